#include "recognition/classifiers/text/TextReader.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "images/library/ImageRec.h"
#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/text/DigitClass.h"
#include "recognition/classifiers/text/TextBlob.h"
#include "recognition/classifiers/text/TextRecognizer.h"
#include "recognition/classifiers/text/TextSegmenter.h"

namespace ocr {

namespace {

constexpr int kFirstDigitClass = 17;
// Above this the net's digit overrules a clear reading.
constexpr float kSureNetScore = 0.9f;

struct TPageRect {
  int left, top, right, bottom;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The rectangle of the page, cut to the page, as an image with ink as set
// bits; null when nothing of it lies on the page or the page is not a
// bottom-up 1-bit bitmap.
std::unique_ptr<CImage> CutRegion(const TBitmapInfoHeader* page, TPageRect& rect) {
  if (!page || page->biBitCount != 1 || page->biWidth <= 0 || page->biHeight <= 0 ||
      page->biSize < sizeof(TBitmapInfoHeader)) {
    return nullptr;
  }
  const int pageWidth = page->biWidth;
  const int pageHeight = page->biHeight;
  rect.left = std::clamp(rect.left, 0, pageWidth);
  rect.top = std::clamp(rect.top, 0, pageHeight);
  rect.right = std::clamp(rect.right, rect.left, pageWidth);
  rect.bottom = std::clamp(rect.bottom, rect.top, pageHeight);
  if (rect.Width() <= 0 || rect.Height() <= 0) return nullptr;
  const auto* bits = reinterpret_cast<const uint8_t*>(page) + page->biSize +
                     static_cast<size_t>(PaletteEntryCount(page)) * sizeof(TRgbQuad);
  const size_t stride = static_cast<size_t>(ImageStrideFor(pageWidth, 1));
  auto region = std::make_unique<CImage>(rect.Width(), rect.Height());
  region->Fill(0);
  // Eight pixels at a time: the page's bits from the rectangle's left edge,
  // inverted, and those past its right edge left clear. A text band is cut
  // for every line read, thousands of pixels wide.
  const int bytes = (rect.Width() + 7) / 8;
  const int lastBits = rect.Width() - 8 * (bytes - 1);
  const auto lastMask = static_cast<uint8_t>(0xFF << (8 - lastBits));
  const int shift = rect.left % 8;
  for (int y = 0; y < rect.Height(); ++y) {
    const uint8_t* row = bits + static_cast<size_t>(pageHeight - 1 - (rect.top + y)) * stride;
    uint8_t* out = region->GetRow(y);
    for (int i = 0; i < bytes; ++i) {
      const size_t at = static_cast<size_t>(rect.left / 8 + i);
      const unsigned pair = (unsigned{row[at]} << 8) | (at + 1 < stride ? row[at + 1] : 0u);
      auto ink = static_cast<uint8_t>(~(pair >> (8 - shift)));
      if (i == bytes - 1) ink &= lastMask;
      out[i] = ink;
    }
  }
  return region;
}

// The finder's piece images hold their ink as clear bits.
void InvertImage(CImage& image) {
  const int bytes = (image.GetWidth() + 7) / 8;
  for (int y = 0; y < image.GetHeight(); ++y) {
    uint8_t* row = image.GetRow(y);
    for (int i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(~row[i]);
  }
}

}  // namespace

CTextReader::CTextReader(morvane::Morvane* engine)
    : m_allNet([engine](const TLocRect& rect) { return engine ? *engine->ClassifyAll(rect) : morvane::SymbolData{}; }),
      m_recognizer(std::make_unique<CTextRecognizer>()) {}

CTextReader::CTextReader(AllSymbolNet allNet, std::unique_ptr<IGlyphClassifier> classifier)
    : m_allNet(std::move(allNet)), m_recognizer(std::make_unique<CTextRecognizer>(std::move(classifier))) {}

CTextReader::~CTextReader() = default;

const std::vector<TTextGlyph>& CTextReader::GetResults() const { return m_recognizer->GetResults(); }

void CTextReader::ReadRect(const TBitmapInfoHeader* page, int left, int top, int right, int bottom) {
  TPageRect rect{left, top, right, bottom};
  const std::unique_ptr<CImage> region = CutRegion(page, rect);
  if (!region) return;
  // The finder consumes the ink of its own copy; it gathers the pieces
  // into lines, the dots of i and j and the halves of colons joined.
  CTextSegmenter finder;
  finder.SetImage(CutRegion(page, rect));
  finder.SetZones({RECT{0, 0, rect.Width(), rect.Height()}});
  finder.Segment();
  m_recognizer->SetRegion(region.get(), rect.left, rect.top);
  TTextGlyph glyph;
  for (const ::TTextLine& line : finder.GetLines()) {
    for (const TTextBlob& piece : line.blobs) {
      InvertImage(*piece.image);
      glyph.inkCount = std::max(piece.pixelCount, 0);  // unknown once pieces are joined
      m_recognizer->ReadGlyph(*piece.image, piece.x, piece.y, piece.x + piece.width, piece.y + piece.height, glyph,
                              true);
    }
  }
  m_recognizer->RunPasses();
  m_recognizer->SetRegion(nullptr, rect.left, rect.top);
}

void CTextReader::ReadDigit(const TBitmapInfoHeader* page, int left, int top, int right, int bottom) {
  TPageRect rect{left, top, right, bottom};
  const std::unique_ptr<CImage> region = CutRegion(page, rect);
  if (!region) return;
  m_recognizer->SetRegion(region.get(), rect.left, rect.top);
  TTextGlyph glyph;
  m_recognizer->ReadGlyph(*region, 0, 0, rect.Width(), rect.Height(), glyph, false);
  m_recognizer->SetRegion(nullptr, rect.left, rect.top);
  const morvane::SymbolData net = m_allNet(TLocRect{rect.left, rect.top, rect.Width(), rect.Height()});
  std::vector<TTextGlyph>& results = m_recognizer->GetResults();
  if (results.empty() || !IsDigitClass(net.classId)) return;
  if (net.score > kSureNetScore || results.front().status != kGlyphRead) {
    results.front().text = std::string(1, static_cast<char>('0' + net.classId - kFirstDigitClass));
  }
}

}  // namespace ocr
