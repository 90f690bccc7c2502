#pragma once
// The horizontal layout of one time column: offsets of its rests and chords
// so that voices sounding together do not collide, and the x of every
// accidental, stacked leftwards where they would overlap. Offsets and widths
// are in quarters of a head width; rows are staff positions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CDurationChunk;
class CNoteChunk;
class CStemChunk;
class CVerticalEventChunk;

// One staff position that carries an accidental.
struct TAccidentalSlot {
  int32_t position = 0;
  bool placed = false;
  int32_t x = 0;
  int32_t order = 0;
  // The leftmost head with an accidental at the position.
  int32_t headX = 0;
  int32_t up = 0;
  int32_t down = 0;
  int32_t width = 0;
  // The first such head stands on the normal side of its stem.
  bool headSide = false;
};

class TColumnLayout {
 public:
  // Rows lie in a band of this many staff positions around the staff; a
  // column is laid out for every note inserted or moved, so its rows and
  // voices are kept here rather than allocated.
  static constexpr int32_t kRowBand = 0x200;
  static constexpr size_t kMaxVoices = 4;

  explicit TColumnLayout(CVerticalEventChunk& column) : m_column(column) {}
  void Run();

 private:
  struct TRow {
    const CNoteChunk* owner;
    int32_t x;
  };

  bool ListVoices();
  bool MakeRows();
  void PlaceRest(CDurationChunk& rest);
  void PlaceChord(CStemChunk& chord);
  // Rows from..to, held to the inner band of the rows.
  void SetRows(int32_t from, int32_t to, int32_t x);
  TRow* Row(int32_t position);
  bool CollectAccidentals();
  void OrderAccidentals();
  void PlaceAccidentals();
  int32_t LeftmostX(int32_t position) const;
  void WriteAccidentals();

  CVerticalEventChunk& m_column;
  std::array<CDurationChunk*, kMaxVoices> m_voiceStore{};
  std::span<CDurationChunk*> m_voices;
  TRow m_rows[kRowBand];  // the rows in use are set by MakeRows
  int32_t m_bottom = 0;
  int32_t m_top = 0;
  std::vector<TAccidentalSlot> m_accidentals;
};
