#include "recognition/classifiers/text/TextGlyph.h"

#include <algorithm>
#include <cmath>

#include "recognition/classifiers/text/TextLine.h"

namespace ocr {

namespace {

// Marks that sit on or under the baseline, or are too small to say much of
// the line's size.
constexpr std::string_view kLowMarks = "-_,.";
constexpr std::string_view kLowMarksAndQuote = "-_,.\"";
// The most that a glyph of an unlike size may lie right of the line.
constexpr int kFarGap = 40;

}  // namespace

bool HasAnyOf(std::string_view text, std::string_view set) {
  return text.find_first_of(set) != std::string_view::npos;
}

bool TTextGlyph::IsSameLine(const TTextLine& line) const {
  const TTextGlyph& lastGlyph = line.last;
  if (line.right - right > 2 && !HasAnyOf(text, ",.") && lastGlyph.status < 0) return false;
  if (Height() == 0) return false;
  const double ratio = static_cast<double>(line.meanHeight) / Height();
  int overlap = static_cast<int>(std::trunc(0.35 * std::min(Height(), line.bottom - line.top)));
  if ((ratio < 0.5 || ratio > 2) && left - line.right > kFarGap && !HasAnyOf(text, kLowMarks) &&
      !HasAnyOf(lastGlyph.text, kLowMarks)) {
    return false;
  }
  // Small marks overlap little with the letters beside them.
  if (HasAnyOf(lastGlyph.text, kLowMarksAndQuote) || HasAnyOf(text, kLowMarksAndQuote)) overlap -= 3;
  return line.bottom >= top + overlap && bottom - overlap >= line.top;
}

bool TTextGlyph::IsNearLine(const TTextLine& line) const {
  if (right <= line.right || bottom < line.top || top >= line.top) return false;
  if (Height() >= 0.75 * (line.bottom - line.top)) return false;
  return Height() < 20 || left - line.right < 2 * Width();
}

}  // namespace ocr
