#pragma once
// The scores of a sharp, a natural and a flat in a candidate box, and the
// feature sums of those scores turned into confidences per mille: a sum at
// or below the threshold gives 0.

#include <cstdint>

#include "recognition/page/RleRect.h"

struct TPageState;

constexpr int kSharpThreshold = 33;
constexpr int kNaturalThreshold = 28;
constexpr int kFlatThreshold = 18;

int SharpConfidence(int sum);
int NaturalConfidence(int sum);
int FlatConfidence(int sum);

class CAccidentalScorer {
 public:
  // Reads the page's run-length page.
  explicit CAccidentalScorer(const TPageState& page) : m_page(&page) {}

  // Each rates a candidate box (f or b its expected row, w the sign's half
  // width, n the row of f within the box, H the stave height) and sets out
  // to the box when it finds the sign: a confidence per mille, 0 for none.
  // The buffer holds a value a column (row) of the page.
  int ScoreSharp(const TRleRect& box, TRleRect& out, int f, int w, int n, int H, uint16_t* buffer) const;
  int ScoreNatural(const TRleRect& box, TRleRect& out, int f, int w, int n, int H, uint16_t* buffer) const;
  int ScoreFlat(const TRleRect& box, TRleRect& out, int b, int H, uint16_t* buffer) const;

 private:
  const TPageState* m_page;
};
