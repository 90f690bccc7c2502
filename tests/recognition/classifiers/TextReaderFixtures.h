#pragma once
// What the text recogniser's tests share: a classifier whose readings the
// test scripts, glyph records by box and text, and 1-bit pages in the form
// recognition holds them (header, palette, bottom-up rows, ink as clear
// bits).

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "images/library/ImageRec.h"
#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/text/GlyphClassifier.h"
#include "recognition/classifiers/text/TextGlyph.h"
#include "recognition/classifiers/text/Vector.h"

// Every box the classifier was asked about, in order.
struct TScriptLog {
  std::vector<TPictureBox> boxes;
  int outlierQuestions = 0;
};

// Reads what the script answers for a box (in the region's pixels) and the
// number of earlier questions about the same box; labels in the tree's form
// ("*" in front for a rejection). Labels listed as implausible fail the
// outlier test.
class CScriptedClassifier : public ocr::IGlyphClassifier {
 public:
  using TScript = std::function<std::string(const TPictureBox& box, int askedBefore)>;

  CScriptedClassifier(TScript script, std::shared_ptr<TScriptLog> log, std::vector<std::string> implausible = {})
      : m_script(std::move(script)), m_log(std::move(log)), m_implausible(std::move(implausible)) {}

  std::string ClassifyGlyph(const CVector& /*features*/, const TPictureBox& box) override {
    int asked = 0;
    for (const TPictureBox& b : m_log->boxes)
      asked += b.left == box.left && b.top == box.top && b.right == box.right && b.bottom == box.bottom;
    m_log->boxes.push_back(box);
    return m_script(box, asked);
  }
  bool IsOutsideClassRange(const CVector& /*features*/, char first, char second) override {
    ++m_log->outlierQuestions;
    const std::string label = first ? std::string{first, second} : std::string(1, second);
    for (const std::string& s : m_implausible) {
      if (s == label) return true;
    }
    return false;
  }

 private:
  TScript m_script;
  std::shared_ptr<TScriptLog> m_log;
  std::vector<std::string> m_implausible;
};

// A glyph as a result of the recogniser holds it (page coordinates).
inline ocr::TTextGlyph Glyph(int left, int top, int right, int bottom, const std::string& text,
                             int status = ocr::kGlyphRead) {
  ocr::TTextGlyph g;
  g.left = left;
  g.top = top;
  g.right = right;
  g.bottom = bottom;
  g.text = text;
  g.status = status;
  return g;
}

// A 1-bit page as the text reader is handed it (header, palette and rows in
// one block), made white.
class CPackedPage {
 public:
  CPackedPage(int width, int height) : m_width(width), m_height(height), m_stride(ImageStrideFor(width, 1)) {
    m_block.resize(sizeof(TBitmapInfoHeader) + 2 * sizeof(TRgbQuad) + static_cast<size_t>(m_stride) * height, 0xFF);
    TBitmapInfoHeader header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biXPelsPerMeter = header.biYPelsPerMeter = 11811;  // 300 dpi
    header.biClrUsed = 2;
    std::memcpy(m_block.data(), &header, sizeof header);
    const TRgbQuad palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    std::memcpy(m_block.data() + sizeof header, palette, sizeof palette);
  }

  const TBitmapInfoHeader* Header() const { return reinterpret_cast<const TBitmapInfoHeader*>(m_block.data()); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  void SetInk(int x, int y, bool ink) {
    uint8_t& byte = Row(y)[x / 8];
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = ink ? static_cast<uint8_t>(byte & ~bit) : static_cast<uint8_t>(byte | bit);
  }
  bool IsInk(int x, int y) const { return ((Row(y)[x / 8] >> (7 - x % 8)) & 1) == 0; }
  // Right and bottom exclusive.
  void InkRect(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) SetInk(x, y, true);
  }

 private:
  uint8_t* Row(int y) {
    return m_block.data() + sizeof(TBitmapInfoHeader) + 2 * sizeof(TRgbQuad) +
           static_cast<size_t>(m_height - 1 - y) * m_stride;
  }
  const uint8_t* Row(int y) const { return const_cast<CPackedPage*>(this)->Row(y); }

  int m_width;
  int m_height;
  int m_stride;
  std::vector<uint8_t> m_block;
};
