#pragma once
// The arpeggio table of the localiser page: the vertical wavy segments found
// on a page, joined where they continue each other, and at the emission
// attached to the chords just right of them, across both staves of a piano
// arpeggio.

#include <array>
#include <cstddef>
#include <cstdint>

#include "recognition/page/WinRect.h"

class CArpeggioChunk;
class CLocPage;
class CScoreCursor;

class TArpeggioCollector {
 public:
  static constexpr int kCapacity = 100;

  explicit TArpeggioCollector(CLocPage* page) : m_page(page) {}
  TArpeggioCollector(const TArpeggioCollector&) = delete;
  TArpeggioCollector& operator=(const TArpeggioCollector&) = delete;

  void Reset();
  // The segment joins the one it continues in the same column, or is held
  // on its own; false only when the table is full.
  bool AddSegment(int left, int top, int right, int bottom, int stave);
  // Each chord of the cursor's page with an arpeggio just left of it gets
  // an arpeggio, linked to the one the same segment gave a chord of another
  // stave. 0 when the cursor has no system; the table is empty afterwards.
  int EmitAll(CScoreCursor* cursor, int slot);
  // The first segment not yet used on stave t that reaches it and ends just
  // left of the chord, overlapping it vertically; -1 for none.
  int FindForChord(int t, const RECT& chord) const;

  int GetCount() const { return m_count; }
  RECT GetSegment(int i) const;
  int GetFirstStave(int i) const { return m_first[static_cast<size_t>(i)]; }
  int GetLastStave(int i) const { return m_last[static_cast<size_t>(i)]; }

 private:
  struct TSegment {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
  };
  void SetStaveRange(int t, int i);

  int16_t m_count = 0;
  // Running means of twice the segments' widths: the column tolerance and
  // the largest gap bridged.
  double m_m1 = 0;
  double m_m2 = 0;
  std::array<TSegment, kCapacity> m_segments{};
  std::array<int16_t, kCapacity> m_first{};
  std::array<int16_t, kCapacity> m_last{};
  std::array<uint8_t, kCapacity> m_used{};
  std::array<CArpeggioChunk*, kCapacity> m_chunks{};
  CLocPage* m_page;
};

using CLocArpeggioTable = TArpeggioCollector;
