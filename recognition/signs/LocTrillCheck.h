#pragma once
// The trill check of the signs pass: whether a box above a stave holds the
// trill sign, the letters t and r side by side. The first letter is grown
// from the ink of the box's left half, the second letter and a trailing
// part are joined when they fit beside it, the ink must be spread the way
// the letters spread it, and the trill net has the last word.

#include <cstdint>
#include <vector>

#include "recognition/classifiers/nets/SymbolData.h"
#include "recognition/page/LocRect.h"

class CLocPage;
class CLocStave;

class CLocTrillCheck {
 public:
  explicit CLocTrillCheck(CLocPage* page) : m_page(page) {}

  // The letters' box, the net's class (201 a trill) and score; all zero
  // when a test fails.
  morvane::SymbolData Check(const TLocRect& box);

  // The ink tests of the letters' box for line spacing sp.
  bool CheckSize(const TLocRect& f, int sp) const;
  bool CheckLeftHeavier(const TLocRect& f);
  bool CheckRows(const TLocRect& f);
  bool CheckColumns(const TLocRect& f);
  bool IsTopLeftSparse(const TLocRect& f);

 private:
  bool OverlapsStaveArea(const TLocRect& box) const;
  bool IsBelowLastStave(const TLocRect& box) const;
  CLocStave* FindOwnStave(const TLocRect& box);
  // The region of ink grown from the first black pixel of seedRect, within
  // limit pixels each way; empty when there is none or it outgrows them.
  TLocRect GrowFrom(const TLocRect& seedRect, int limit);
  TLocRect GrowFirstLetter(const TLocRect& box, int sp);
  void GrowSecondLetter(TLocRect& f, int sp);
  void GrowTrailingPart(TLocRect& f);
  morvane::SymbolData NetSquare(const TLocRect& f, int sp);
  int Black(const TLocRect& r);

  CLocPage* m_page;
  std::vector<uint16_t> m_buffer;
};
