#include <algorithm>
#include <cstdlib>

#include "recognition/classifiers/text/TextRecognizer.h"

namespace ocr {

namespace {

bool IsValidCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '&' || u == '%') return true;
  // The umlauts and the sharp s of the single-byte code page.
  return u == 0xE4 || u == 0xC4 || u == 0xFC || u == 0xDC || u == 0xF6 || u == 0xD6 || u == 0xDF;
}

bool HoldsValidCharacter(const std::string& text) { return std::any_of(text.begin(), text.end(), IsValidCharacter); }

bool StartsWithAnyOf(const std::string& text, std::string_view set) {
  return !text.empty() && set.find(text[0]) != std::string_view::npos;
}

// Both stand on the same rows, give or take a sixth of their height.
bool AlikeInHeight(const TTextGlyph& a, const TTextGlyph& b) {
  const int slack = std::max(2, std::max(a.Height(), b.Height()) / 6);
  return std::abs(a.top - b.top) <= slack && std::abs(a.bottom - b.bottom) <= slack;
}

}  // namespace

void CTextRecognizer::RejectEmptyLines() {
  for (size_t first = 0; first < m_results.size();) {
    size_t end = first;
    bool valid = false;
    while (end < m_results.size() && m_results[end].lineId == m_results[first].lineId) {
      valid = valid || HoldsValidCharacter(m_results[end].text);
      ++end;
    }
    if (!valid) {
      for (size_t i = first; i < end; ++i) m_results[i].status = kGlyphRejected;
    }
    first = end;
  }
}

double CTextRecognizer::TryMerge(TTextGlyph& r, const TTextGlyph& m) {
  if (r.status == kGlyphSplitPiece && m.status == kGlyphSplitPiece) return 0;
  if (!m_region) return 0;
  const TPictureBox merged{std::min(r.left, m.left), std::min(r.top, m.top), std::max(r.right, m.right),
                           std::max(r.bottom, m.bottom)};
  const TPictureBox inRegion = RegionBoxOf(merged);
  TTextGlyph t;
  int counter = 0;
  const double score = Segment(*m_region, inRegion, t, false, false, counter, inRegion.left, inRegion.top);
  if (score > 0) {
    r.left = merged.left;
    r.top = merged.top;
    r.right = merged.right;
    r.bottom = merged.bottom;
    r.status = kGlyphRead;
    r.alternative.clear();
    r.text = t.text;
  }
  return score;
}

bool CTextRecognizer::JoinItalicM(const TTextLine& line, TTextGlyph& r, const TTextGlyph& m) {
  // The hairline joining an italic m's first stroke to the rest is lost
  // when the page is made bilevel: bar and n are one m.
  if (m.text != "n" || line.IsTall(r) || m.left - r.right > r.Width() || !AlikeInHeight(r, m)) return false;
  TTextGlyph joined = r;
  if (TryMerge(joined, m) <= 0 || joined.text != "m") return false;
  r = joined;
  return true;
}

void CTextRecognizer::MergeGlyphs() {
  if (m_lines.empty()) return;
  size_t lineIndex = 0;
  TTextLine line = m_lines[0];
  for (size_t i = 0; i < m_results.size(); ++i) {
    if (m_results[i].lineId != line.id) {
      if (++lineIndex >= m_lines.size()) return;
      line = m_lines[lineIndex];
    }
    if (i + 1 >= m_results.size() || m_results[i + 1].lineId != m_results[i].lineId) continue;
    TTextGlyph& r = m_results[i];
    const TTextGlyph& m = m_results[i + 1];
    const int gap = m.left - r.right;
    bool removeNext = false;
    bool removeThis = false;
    if (r.status == kGlyphReRead && m.left < r.right && r.right - m.left >= m.Width() / 2) {
      removeNext = true;
    } else if (m.status == kGlyphReRead && m.left < r.right && r.right - m.left >= r.Width() / 2) {
      removeThis = true;
    } else if (r.status < 0 && gap < 5 && (m.status < 0 || m.Width() < 2 * r.Width())) {
      removeNext = TryMerge(r, m) > 0;
    } else if (StartsWithAnyOf(r.text, "lI")) {
      // A short piece after a bar may be the rest of a letter; two bars of
      // small-letter height side by side may be one letter.
      if (StartsWithAnyOf(m.text, "lI*") && m.Height() < 0.7 * r.Height() && gap <= r.Width()) {
        removeNext = TryMerge(r, m) > 0;
      } else if (StartsWithAnyOf(m.text, "lI") && !line.IsTall(r) && !line.IsTall(m) && gap <= r.Width()) {
        removeNext = TryMerge(r, m) > 0;
      } else {
        removeNext = JoinItalicM(line, r, m);
      }
    } else if (r.text == "1") {
      // The slanted bar of an italic m's first stroke reads as a one too.
      removeNext = JoinItalicM(line, r, m);
    }
    // After a removal the walk goes on past the pair.
    if (removeNext) m_results.erase(m_results.begin() + static_cast<std::ptrdiff_t>(i + 1));
    else if (removeThis) m_results.erase(m_results.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace ocr
