#pragma once
// One lyric syllable of a time column.

#include <cstdint>
#include <string>

class CZidReader;
class CZidWriter;
class ITextMeasure;

struct TVerticalText {
  // Separators: a hyphen joins the syllable to the next one, an underscore
  // continues it with an extender line.
  static constexpr char kPlain = ' ';
  static constexpr char kHyphen = '-';
  static constexpr char kExtender = '_';

  std::string text;  // UTF-8
  char separator = kPlain;
  int32_t width = 0;  // drawn width in layout units; not stored
  uint8_t verse = 0;
  bool empty = true;

  // The empty flag follows the text.
  void Assign(const std::string& syllable, char separatorChar, uint8_t verseNumber);
  // Takes the other syllable in: false when both are empty; an empty one
  // becomes a copy of the other; two texts join (this one first) and take the
  // other's separator.
  bool Merge(const TVerticalText& other);
  // One byte 1 for an empty entry; otherwise 0, the verse, the separator and
  // the text.
  void Write(CZidWriter& writer) const;
  void Read(CZidReader& reader);
  // "_" and "-" are drawn as lines, never as text.
  bool IsLineOnly() const { return text == "_" || text == "-"; }
  // The drawn width of the text; 0 for an empty entry or a line.
  int32_t MeasureWidth(const ITextMeasure& measure) const;
};
