#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/text/TextRecognizer.h"

namespace ocr {

namespace {

// Capitals and the small letters with an ascender or a descender.
constexpr std::string_view kTallLetters = "QWERTYUIOPASDFGHJKLZXCVBNMqtypdfghklb";
constexpr std::string_view kDescenders = "qypjgf)(";
// Small letters whose capital has the same shape.
constexpr std::string_view kShapeAlikeLetters = "cosuvxzw";
// What a small rejected mark may have been before a comma.
constexpr std::string_view kCommaLabels = "l19y5";
constexpr std::string_view kCommaTexts = "l9y5";
constexpr std::string_view kThinMarks = "._-',";

// The word being followed along a line.
struct TRunningWord {
  int right = 0;
  int top = 0;
  int bottom = 0;
  std::string text;
  int lineId = 0;
};

TRunningWord WordOf(const TTextGlyph& g) { return {g.right, g.top, g.bottom, g.text, g.lineId}; }

bool IsCapitalsOnly(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A small mark hanging below the baseline, taken for a comma. Where the
// line has not both baseline points the baseline is its first point, or
// the bottom of its last regular glyph.
bool HangsLikeComma(const TTextLine& line, const TTextGlyph& g) {
  return 0.8 * line.meanHeight >= g.Height() && line.BaselineOrBottomAt(g.CentreX()) + 0.3 * g.Height() < g.bottom;
}

// Whether a mark lies nearer the line's bottom than its middle.
bool IsNearBottom(const TTextLine& line, const TTextGlyph& g) {
  const int cy = g.CentreY();
  return std::abs(cy - line.bottom) < std::abs(cy - (line.top + line.bottom) / 2);
}

}  // namespace

void FixDash(const TTextLine& line, TTextGlyph& g) {
  if (g.text != "-") return;
  bool onBaseline = false;
  if (line.HasSecondPoint()) {
    onBaseline = line.BaselineAt(g.CentreX()) - g.Height() < g.bottom;
  } else if (line.y1 != 0) {
    onBaseline = g.bottom > line.y1 - 3 * g.Height();
  } else {
    onBaseline = IsNearBottom(line, g) && std::abs(g.bottom - line.bottom) < g.Height();
  }
  if (onBaseline) g.text = "_";
}

void FixDot(const TTextLine& line, TTextGlyph& g) {
  if (g.text != ".") return;
  bool onBaseline = true;
  if (line.HasSecondPoint()) {
    onBaseline = line.BaselineAt(g.CentreX()) - g.Height() < g.bottom;
  } else if (line.HasFirstPoint()) {
    onBaseline = line.y1 - g.Height() < g.bottom;
  } else if (IsNearBottom(line, g)) {
    onBaseline = std::abs(g.bottom - line.bottom) < g.Height();
  }
  if (!onBaseline) g.text = "*";
}

void FixCapitalP(const TTextLine& line, TTextGlyph& g) {
  if (g.text == "p" && line.count > 1 && !line.IsDescender(g)) g.text = "P";
}

void CTextRecognizer::ReReadBox(TTextGlyph& g) {
  if (!m_region) return;
  const TPictureBox inRegion = RegionBoxOf({g.left, g.top, g.right, g.bottom});
  const int n = CountInk(*m_region, inRegion, inRegion.left, inRegion.top);
  if (0.99 * n <= g.inkCount) return;
  TTextGlyph fresh;
  int counter = 0;
  if (Segment(*m_region, inRegion, fresh, false, false, counter, inRegion.left, inRegion.top) > 0) g.text = fresh.text;
}

void CTextRecognizer::FixGlyph(const TTextLine& line, TTextGlyph& g) {
  FixDash(line, g);
  FixDot(line, g);
  if (g.status < 0) {
    // A placeholder that tells the rejected glyph's shape.
    if (0.55 * line.meanWidth >= g.Width()) g.text = "~";
    else if (g.Width() >= 1.5 * line.meanWidth) g.text = "*";
    else if (line.IsDescender(g)) g.text = "$";
    else if (line.IsTall(g)) g.text = "^";
    else g.text = "@";
    return;
  }
  if ((HasAnyOf(g.text, kCommaTexts) || HasAnyOf(g.alternative, kCommaTexts)) && HangsLikeComma(line, g)) {
    g.text = ",";
    return;
  }
  if (0.4 * line.meanHeight > g.Height() && !HasAnyOf(g.text, kThinMarks)) {
    g.text = "*";
    return;
  }
  // A box too low for its letter, or one reaching below the baseline, may
  // have lost ink of its glyph to another piece.
  if (HasAnyOf(g.text, kTallLetters)) {
    const int capital = line.capitalCount < 2 ? line.largeHeight : line.capitalHeightSum / line.capitalCount;
    if (g.Height() <= std::ceil(2.0 * capital / 3)) ReReadBox(g);
  }
  if (!HasAnyOf(g.text, kDescenders) && line.IsDescender(g)) ReReadBox(g);
  FixCapitalP(line, g);
  if (HasAnyOf(g.text, kShapeAlikeLetters) && line.IsTall(g)) {
    for (char& c : g.text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
}

void CTextRecognizer::CorrectGlyphs() {
  if (m_results.empty() || m_lines.empty()) return;
  const TTextLine* line = &m_lines[0];
  FixGlyph(*line, m_results[0]);
  TRunningWord word = WordOf(m_results[0]);
  for (size_t i = 1; i < m_results.size(); ++i) {
    TTextGlyph& g = m_results[i];
    if (g.status < 0) {
      if (HasAnyOf(g.alternative, kCommaLabels) && g.right > word.right && HangsLikeComma(*line, g)) {
        word.right = g.right;
        word.top = std::min(word.top, g.top);
        word.text += ',';
      } else if (g.Height() < 0.45 * (word.bottom - word.top)) {
        continue;  // too small to say anything of
      }
    }
    if (g.lineId != word.lineId) {
      line = FindLine(g.lineId);
      if (!line) return;  // every result has a line after the lines pass
      FixGlyph(*line, g);
      word = WordOf(g);
      continue;
    }
    FixGlyph(*line, g);
    double gap = std::max(g.left - word.right, 0);
    if (!g.text.empty() && g.text[0] == '.') gap = gap - g.Width() / 2.0 > 0 ? gap - g.Width() / 2.0 : 1;
    if (!word.text.empty() && word.text.back() == 'f') gap += line->meanWidth / 5.0;
    const double letterGap = line->letterGap;
    const double wordGap = line->wordGap;
    const double tolerance = wordGap > 10 ? 0.1 * wordGap : 0.25 * wordGap;
    bool newWord = gap > wordGap;
    if (std::abs(gap - letterGap) >= tolerance) {
      newWord = !(IsCapitalsOnly(word.text) && gap < 0.25 * g.Width()) && (gap > 2.5 * letterGap || gap > wordGap);
    }
    if (newWord) {
      word = WordOf(g);
    } else if (g.status >= 0 && g.right > word.right) {
      word.right = g.right;
      word.top = std::min(word.top, g.top);
      word.bottom = std::max(word.bottom, g.bottom);
      word.text += g.text;
    }
  }
}

}  // namespace ocr
