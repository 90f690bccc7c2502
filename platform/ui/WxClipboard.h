#pragma once
// The system clipboard through the window toolkit. Bitmaps travel as
// "image/bmp", the form other desktop programs read and write.

#include "platform/clipboard/Clipboard.h"

class CWxClipboard : public IClipboard {
 public:
  std::optional<std::string> ReadText() override;
  [[nodiscard]] bool WriteText(const std::string& text) override;
  std::optional<std::vector<uint8_t>> ReadDib() override;
  [[nodiscard]] bool WriteDib(const std::vector<uint8_t>& dib, size_t headerLength) override;
};
