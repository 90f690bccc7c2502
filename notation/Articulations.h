#pragma once
// The articulation record of a chord: the marks written at its notes with
// their side, the percentages that turn staccato, tenuto and accents into
// MIDI, and the accidentals of an ornament's auxiliary notes.

#include <array>
#include <cstdint>

class CZidReader;
class CZidWriter;

struct TArticulations {
  static constexpr int kSize = 15;
  static constexpr int kStaccatoPercent = 10;
  static constexpr int kTenutoPercent = 11;
  static constexpr int kAccentPercent = 12;
  static constexpr int kTremoloStrokes = 7;
  static constexpr int kBowing = 8;
  static constexpr int kSforzando = 9;
  static constexpr int kUpperAccidental = 13;
  static constexpr int kLowerAccidental = 14;
  // A file may hold any stroke count; more than four play as four.
  static constexpr int kMaxTremoloStrokes = 4;

  // Marks cleared; the three percentages from the application settings.
  TArticulations();

  // Stored as bytes 0..9, then 12, 10, 11, then 13 and 14; files before
  // version 513 lack byte 9 and files before 517 bytes 13 and 14.
  void Read(CZidReader& reader);
  void Write(CZidWriter& writer) const;

  bool operator==(const TArticulations&) const = default;

  // The marks a palette tool sets, by kind (1 staccato ... 15 inverted
  // mordent); side is -1 above the notes, 1 below. A turn, a mordent and an
  // inverted mordent exclude each other. False for an unknown kind.
  bool SetKind(int kind, int side);
  // The entry of the kind is cleared.
  bool ClearKind(int kind);
  // True when the entry of the kind is set.
  bool HasKind(int kind) const;

  // Marks above the notes: a negative side among bytes 0..6, a bowing or a
  // sforzato/sforzando (both always drawn above).
  bool HasMarksAbove() const;
  bool HasMarksBelow() const;
  void ClearMarksAbove();
  void ClearMarksBelow();
  // The palette tool that shows the first mark on the side (0 none); the
  // fermata is the chord's, handed in.
  uint32_t GetToolAbove(int fermata) const;
  uint32_t GetToolBelow(int fermata) const;
  // Whether the chord has the mark an articulation tool sets, on any side.
  static bool IsArticulationTool(uint32_t tool);
  // The byte of the record an articulation tool sets or clears; -1 for
  // another tool and for the fermata, which is not part of the record.
  static int ByteOfTool(uint32_t tool);
  bool HasToolMark(uint32_t tool, int fermata) const;

  std::array<int8_t, kSize> bytes{};
};
