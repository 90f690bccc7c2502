#pragma once
// The text reader of the symbol recognisers: reads the characters inside one
// rectangle of the page (ending and multi-measure-rest numbers, the figure
// of an octave line), or one digit there, confirmed by the recognition
// engine's all-symbol net (tuplet numbers). A reader serves one rectangle:
// build it, read once, walk the results, destroy it.

#include <functional>
#include <memory>
#include <vector>

#include "recognition/classifiers/nets/SymbolData.h"
#include "recognition/classifiers/text/TextGlyph.h"
#include "recognition/page/LocRect.h"

struct TBitmapInfoHeader;

namespace morvane {
class Morvane;
}

namespace ocr {

class CTextRecognizer;
class IGlyphClassifier;

// What the all-symbol net answers about a rectangle of the page (class 0
// and score 0 when it cannot tell).
using AllSymbolNet = std::function<morvane::SymbolData(const TLocRect& rect)>;

class CTextReader {
 public:
  // The engine's all-symbol net confirms digits; the character tree reads.
  // The engine is not owned and may be null.
  explicit CTextReader(morvane::Morvane* engine);
  CTextReader(AllSymbolNet allNet, std::unique_ptr<IGlyphClassifier> classifier);
  ~CTextReader();
  CTextReader(const CTextReader&) = delete;
  CTextReader& operator=(const CTextReader&) = delete;

  // page is the 1-bit page as recognition holds it: a bottom-up bitmap
  // header, its palette, then the rows, ink as clear bits. The rectangle is
  // in page pixels, right and bottom exclusive, and is cut to the page.
  void ReadRect(const TBitmapInfoHeader* page, int left, int top, int right, int bottom);
  // Reads the rectangle as one glyph; a digit of the all-symbol net replaces
  // the reading when the net is sure or the reading is not.
  void ReadDigit(const TBitmapInfoHeader* page, int left, int top, int right, int bottom);

  // In page coordinates: line by line after ReadRect, the one glyph's
  // reading after ReadDigit.
  const std::vector<TTextGlyph>& GetResults() const;

 private:
  AllSymbolNet m_allNet;
  std::unique_ptr<CTextRecognizer> m_recognizer;
};

}  // namespace ocr
