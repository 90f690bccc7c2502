#pragma once
// The fixed record of a guitar chord: its name parts and its fret diagram.

#include <array>
#include <cstdint>
#include <string>

class CZidReader;
class CZidWriter;

struct TChordDiagram {
  // Note bytes (root and bass): bits 0-5 the letter (1 C ... 7 B, 0 a space,
  // 8 and above none), then the sign bits.
  static constexpr uint8_t kLetterMask = 0x3f;
  static constexpr uint8_t kSharp = 0x40;
  static constexpr uint8_t kFlat = 0x80;
  static constexpr int kMaxStrings = 16;
  // String entries.
  static constexpr uint16_t kFretMask = 0x000f;
  static constexpr int kMarkShift = 4;
  static constexpr uint16_t kMarkMask = 0x0030;
  static constexpr uint16_t kBarre = 0x0080;
  static constexpr int kBarreRowShift = 8;
  static constexpr int kBarreEndShift = 12;
  enum EMark : int { kNoMark = 0, kFingered = 1, kMuted = 2 };

  uint8_t root = 0;
  uint8_t bass = 0;
  std::array<char, 4> quality{};
  std::array<char, 6> extension1{};
  std::array<char, 10> extension2{};
  uint8_t stringsAndRows = 0;
  uint8_t firstFret = 0;
  std::array<uint16_t, kMaxStrings> strings{};

  bool operator==(const TChordDiagram&) const = default;

  void Clear() { *this = TChordDiagram{}; }
  int GetStringCount() const { return stringsAndRows >> 4; }
  int GetRowCount() const { return stringsAndRows & 0x0f; }
  void SetShape(int stringCount, int rowCount) {
    stringsAndRows = static_cast<uint8_t>(((stringCount & 0x0f) << 4) | (rowCount & 0x0f));
  }
  int GetFirstFret() const { return firstFret & 0x0f; }

  // Texts are kept zero-terminated in their fields: longer ones are cut.
  static void SetField(char* field, size_t size, const std::string& text);
  static std::string FieldText(const char* field, size_t size);

  // Entries for as many strings as the record counts.
  void Write(CZidWriter& writer) const;
  void Read(CZidReader& reader);
};
