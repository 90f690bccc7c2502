#pragma once
// Text and bitmaps exchanged with other programs. The window toolkit owns the
// system clipboard, so the user interface installs its own IClipboard; without
// one nothing is read and every write fails.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Nothing when the clipboard cannot be opened or holds no text.
  virtual std::optional<std::string> ReadText() = 0;
  [[nodiscard]] virtual bool WriteText(const std::string& text) = 0;
  // A device-independent bitmap: its header (colour table included) followed
  // by its pixels.
  virtual std::optional<std::vector<uint8_t>> ReadDib() = 0;
  [[nodiscard]] virtual bool WriteDib(const std::vector<uint8_t>& dib, size_t headerLength) = 0;
};

// The clipboard the functions below use; null removes it. Not owned.
void SetProgramClipboard(IClipboard* clipboard);

// UTF-8 text; empty when there is none or the clipboard cannot be opened.
std::string GetClipboardText();
[[nodiscard]] bool SetClipboardText(const std::string& text);
// Places the header followed by the pixels as one bitmap. False when the
// header is shorter than a bitmap information header or the clipboard does
// not take it.
[[nodiscard]] bool SetClipboardDib(const void* header, size_t headerLength, const void* pixels, size_t pixelLength);
// The bitmap on the clipboard, header and pixels; nothing when there is none.
std::optional<std::vector<uint8_t>> GetClipboardDib();
