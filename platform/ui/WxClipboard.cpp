/*
 * Moves text and bitmaps through the toolkit's clipboard, opened anew for each call and closed on
 * every return path. Bitmaps travel as whole BMP files: writing puts a file header before the
 * bitmap, and reading checks it and takes it off. Failures come back as an empty optional or
 * false.
 */
#include "platform/ui/WxClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace {

constexpr size_t kBmpFileHeader = 14;
const char* const kBmpFormat = "image/bmp";

// Writes the low byte first, as BMP files require on any machine. The four bytes from at must
// already exist.
void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Opens the clipboard for one exchange and closes it whatever happens.
class CClipboardOpen {
 public:
  CClipboardOpen() : m_open(wxTheClipboard->Open()) {}
  ~CClipboardOpen() {
    // Closes only what this object opened, so a failed Open is not followed by a Close.
    if (m_open) wxTheClipboard->Close();
  }
  CClipboardOpen(const CClipboardOpen&) = delete;
  CClipboardOpen& operator=(const CClipboardOpen&) = delete;
  bool IsOpen() const { return m_open; }

 private:
  bool m_open;
};

}  // namespace

std::optional<std::string> CWxClipboard::ReadText() {
  CClipboardOpen clipboard;
  if (!clipboard.IsOpen() || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return std::nullopt;
  wxTextDataObject text;
  if (!wxTheClipboard->GetData(text)) return std::nullopt;
  return text.GetText().utf8_string();
}

bool CWxClipboard::WriteText(const std::string& text) {
  CClipboardOpen clipboard;
  // SetData takes ownership of the object, which is made only once the clipboard is open.
  return clipboard.IsOpen() && wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
}

std::optional<std::vector<uint8_t>> CWxClipboard::ReadDib() {
  CClipboardOpen clipboard;
  const wxDataFormat format(kBmpFormat);
  if (!clipboard.IsOpen() || !wxTheClipboard->IsSupported(format)) return std::nullopt;
  wxCustomDataObject data(format);
  if (!wxTheClipboard->GetData(data)) return std::nullopt;
  const auto* bytes = static_cast<const uint8_t*>(data.GetData());
  const size_t size = data.GetSize();
  // A bitmap file: its file header, then the bitmap.
  if (!bytes || size <= kBmpFileHeader || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  return std::vector<uint8_t>(bytes + kBmpFileHeader, bytes + size);
}

bool CWxClipboard::WriteDib(const std::vector<uint8_t>& dib, size_t headerLength) {
  // The file's total size must fit the 32-bit size field, and the pixels cannot start past the
  // end.
  if (dib.size() > 0xFFFFFFFFu - kBmpFileHeader || headerLength > dib.size()) return false;
  std::vector<uint8_t> file(kBmpFileHeader, 0);
  file[0] = 'B';
  file[1] = 'M';
  PutLe32(file, 2, static_cast<uint32_t>(kBmpFileHeader + dib.size()));
  // The pixels' offset in the file: a headerLength of 40 gives 14 + 40 = 54.
  PutLe32(file, 10, static_cast<uint32_t>(kBmpFileHeader + headerLength));
  file.insert(file.end(), dib.begin(), dib.end());
  CClipboardOpen clipboard;
  if (!clipboard.IsOpen()) return false;
  auto* data = new wxCustomDataObject(wxDataFormat(kBmpFormat));
  data->SetData(file.size(), file.data());
  return wxTheClipboard->SetData(data);
}
