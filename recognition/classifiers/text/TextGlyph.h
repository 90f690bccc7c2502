#pragma once
// One glyph of the text recogniser: its box, what was read in it and how
// sure the reading is, and the line it was given. The recogniser's types
// live in their own namespace: the pipeline's segmenter has a text line of
// its own.

#include <string>
#include <string_view>

namespace ocr {

class TTextLine;

// What a glyph's status says.
constexpr int kGlyphRejected = -1;     // not read, or the tree rejected it
constexpr int kGlyphImplausible = -2;  // the tree's label lies outside its class's range
constexpr int kGlyphRead = 1;
constexpr int kGlyphSplitPiece = 2;  // read as a piece of a split glyph
constexpr int kGlyphReRead = 3;      // read again from the region image

struct TTextGlyph {
  // Right and bottom exclusive; page coordinates once in the result list.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  std::string text = "*";
  std::string alternative;
  int status = kGlyphRejected;
  int lineId = 0;
  int inkCount = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (top + bottom) / 2; }

  // Whether the glyph continues the line: it overlaps the line's height
  // enough and is not too far off in size and distance.
  bool IsSameLine(const TTextLine& line) const;
  // A small glyph right of the line reaching up into it from below.
  bool IsNearLine(const TTextLine& line) const;
};

// Whether text holds any of the characters of set.
bool HasAnyOf(std::string_view text, std::string_view set);

}  // namespace ocr
