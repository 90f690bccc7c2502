/*
 * Forwards text and bitmap requests to whichever IClipboard is installed, read afresh from one
 * shared atomic pointer at each call. With none installed, reads come back empty and writes fail,
 * so callers need no check of their own.
 */
#include "platform/clipboard/Clipboard.h"

#include <atomic>

namespace {

// The smallest bitmap information header.
constexpr size_t kMinDibHeader = 40;

// The static inside the function is initialised on first use, so the order of static initialisers
// does not matter.
std::atomic<IClipboard*>& Installed() {
  static std::atomic<IClipboard*> clipboard{nullptr};
  return clipboard;
}

}  // namespace

void SetProgramClipboard(IClipboard* clipboard) { Installed() = clipboard; }

std::string GetClipboardText() {
  IClipboard* clipboard = Installed();
  if (!clipboard) return {};
  return clipboard->ReadText().value_or(std::string());
}

bool SetClipboardText(const std::string& text) {
  IClipboard* clipboard = Installed();
  return clipboard && clipboard->WriteText(text);
}

bool SetClipboardDib(const void* header, size_t headerLength, const void* pixels, size_t pixelLength) {
  IClipboard* clipboard = Installed();
  // No pixels at all is accepted; a null pixel pointer is refused only when a length comes with
  // it.
  if (!clipboard || !header || headerLength < kMinDibHeader || (pixelLength > 0 && !pixels)) return false;
  std::vector<uint8_t> dib(static_cast<const uint8_t*>(header), static_cast<const uint8_t*>(header) + headerLength);
  if (pixelLength > 0) {
    dib.insert(dib.end(), static_cast<const uint8_t*>(pixels), static_cast<const uint8_t*>(pixels) + pixelLength);
  }
  return clipboard->WriteDib(dib, headerLength);
}

std::optional<std::vector<uint8_t>> GetClipboardDib() {
  IClipboard* clipboard = Installed();
  if (!clipboard) return std::nullopt;
  return clipboard->ReadDib();
}
