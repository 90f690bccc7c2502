#pragma once
// The wavy vertical line test on the run-length page: an arpeggio sign, or a
// barline drawn wavy, is a tall narrow line whose edges swing with one
// regular period. It reads the page's state and keeps nothing of its own.

#include <cstdint>
#include <span>

struct RECT;
struct TPageState;

class CWavyLineTest {
 public:
  explicit CWavyLineTest(const TPageState& page) : m_page(page) {}

  // True when the rectangle holds a tall wavy line (an arpeggio); the
  // rectangle then shrinks to the line. The work buffer holds at least twice
  // the rectangle's height.
  bool IsWavyVerticalLine(RECT& rect, std::span<int16_t> work, int heightLimit, int periodLimit) const;
  bool IsWavyBarline(int left, int top, int right, int bottom) const;
  // A thin wavy stroke at least twice as high as wide and no wider than
  // limit (an arpeggio).
  bool IsArpeggioShape(int left, int top, int right, int bottom, int limit) const;
  // The black run of row y found from a quarter into the band (or the next
  // run from there): its start and end when it lies inside the band, else -1
  // in both.
  void FindRunInBand(int& left, int& right, int y) const;

 private:
  const TPageState& m_page;
};
