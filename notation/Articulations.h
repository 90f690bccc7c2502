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

  std::array<int8_t, kSize> bytes{};
};
