#pragma once
// One element record of a staff line in a score file older than version 512:
// a tagged header with the symbol's rectangle in page pixels, then a body
// whose layout depends on the tag and the file's version.

#include <array>
#include <cstdint>

#include "notation/ChordDiagram.h"

class CZidReader;

// Pixels of a page image into layout units (1/360 mm) at the page's
// resolution; a resolution the file gives as 0 or below counts as 300.
int32_t ScaleOldPixels(int32_t value, int32_t dpi);

struct TOldPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TOldPoint&) const = default;
};

struct TOldElement {
  static constexpr uint8_t kHiddenFlag = 0x02;

  uint32_t tag = 0;
  uint8_t length = 0;
  uint8_t flags = 0;
  // Scaled from version 285 on, stored as is before.
  int32_t shift = 0;
  // Scaled; absent (0) for tags that end in '~' or '^'.
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  // What the bodies carry, by tag; unused fields stay 0.
  uint16_t link = 0;
  uint16_t kind = 0;
  int16_t voice = -1;
  std::array<TOldPoint, 4> points{};
  uint8_t numerator = 0, denominator = 0;
  uint8_t tupletN = 0, tupletM = 0;
  uint16_t textKey = 0;
  uint16_t tempoNote = 0, beatsPerMinute = 0;
  // 'stem': duration code, dots, flags (0 a rest, bit 3 stem up), voice and
  // the articulation bytes A to F.
  uint8_t code = 0, dots = 0, stemFlags = 0, stemVoice = 0;
  std::array<uint8_t, 6> articulation{};
  uint8_t playFlag = 0, playMode = 0;
  uint8_t barlineType = 0, endingByte = 0, endingCount = 0;
  uint8_t clefByte = 0;
  uint8_t accidentalCode = 0, accidentalCount = 0;
  uint8_t step = 0, accidental = 0;
  int32_t pedalX = 0;
  uint16_t stepIndex = 0, stepCount = 0;
  TChordDiagram diagram;

  bool HasRectangle() const;
  bool IsHidden() const { return (flags & kHiddenFlag) != 0; }
  int32_t LeftX() const { return x1 + shift; }

  // Header, then body; returns the record's length byte.
  int Read(CZidReader& reader, int32_t dpi);
  void ReadHeader(CZidReader& reader, int32_t dpi);
  void ReadBody(CZidReader& reader, int32_t dpi);

 private:
  void ReadArc(CZidReader& reader, int32_t dpi);
  // Files before version 266 keep only an arc's end points.
  void RebuildArcPoints();
};

// Barline kinds (1 plain, 2 double, 3 final, 4 repeat start, 5 repeat end,
// 6 repeat end and start) of the old barline types.
int MapBarlineKind(uint8_t type);
// The passes an ending starting at this barline covers, as a bit mask.
uint32_t OldEndingMask(uint8_t endingByte, uint8_t count);
inline bool OldEndsEnding(uint8_t endingByte) { return endingByte > 15; }
