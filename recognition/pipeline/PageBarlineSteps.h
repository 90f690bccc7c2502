#pragma once
// The barline stages that join the page's barlines to the localiser page:
// the system barlines over the page builder's systems, and the hand-over of
// every stave barline to the localiser page's barline manager. They work on
// the page's state handed to them.

#include "recognition/page/BarlineTable.h"

class CSystemBarlines;
struct TPageState;
struct TStaveTable;

class CPageBarlineSteps {
 public:
  explicit CPageBarlineSteps(TPageState& page) : m_page(page) {}

  // The system barlines stage over the page: the page builder's systems
  // (none without a builder) and a hand-over of the barlines to the
  // localiser page's barline manager.
  CSystemBarlines MakeSystemBarlines();
  // Every stave barline, and every gap piece within 2 units of one, to the
  // localiser page's barline manager.
  void HandOverBarlines(const TStaveTable& staves, const TBarlineTable& staveBarlines,
                        const TBarlineTable& gapBarlines);

 private:
  TPageState& m_page;
};
