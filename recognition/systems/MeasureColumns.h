#pragma once
// The symbol columns of a measure: in each of the measure's three bands the
// runs of columns that hold more ink than the staff lines alone give, the ink
// of rectangles already accounted for left out, merged into one list that the
// later localisers walk.

#include <array>
#include <cstdint>
#include <vector>

#include "recognition/page/ProfileOps.h"
#include "recognition/page/StaveScan.h"

struct TMeasureSpan;
struct TPageState;

struct TMeasureColumnBuffers {
  // Entries (first column, width, largest count, centre row).
  TRunList merged;
  std::array<TRunList, 3> bands;
  // Rectangles (left, top, right, bottom) already accounted for: the first
  // list for the first and second band, the second for the third band.
  std::array<TRunList, 2> excluded;
  // One value a column of the page each.
  std::vector<uint16_t> bandProfile;
  std::vector<uint16_t> partProfile;
  THistogramRecord histogram;

  explicit TMeasureColumnBuffers(int pageWidth);
  // A rectangle appended to exclusion list n: false when the list is full.
  bool Exclude(int n, const TRleRect& r);
};

// The runs of the band's columns whose count reaches the threshold appended
// to the list as (first column, width, largest count, 0), word 1 set to the
// first of them; the list stops growing at 1000 words. The list's entry
// count.
int CollectColumnGroups(int threshold, const TRleRect& band, const uint16_t* profile, TRunList& list);
// The three lists' entries from their word 1 merged by first column into
// out from its word 1: groups closer than max(2, unit / 2) joined, each
// widened by unit / 2 on the left and unit rounded down to even on the
// right, its value the larger of a quarter of its count and 2 units. Out's
// entry count.
int MergeColumnGroups(TRunList& out, const TRunList& first, const TRunList& second, const TRunList& third,
                      int unit);

// The symbol columns of one measure of a stave, over the page state (its
// run-length page, unit and size).
class CMeasureColumns {
 public:
  explicit CMeasureColumns(const TPageState& page) : m_page(&page) {}

  // The symbol columns of a measure of the context's current stave into
  // the buffers' merged list (from its word 1): 0, nothing merged, when the
  // span's first band is empty, else 1.
  int FindMeasureSymbolColumns(const TStaveContext& context, TMeasureColumnBuffers& buffers,
                               const TMeasureSpan& span) const;
  // Each merged group of the measure gets as its centre row the middle of
  // the longest stretch of ink in its columns over the span, rows that an
  // accounted-for rectangle spans across the group left out.
  void FinishMeasureColumns(const TStaveContext& context, TMeasureColumnBuffers& buffers,
                            const TMeasureSpan& span) const;

 private:
  const TPageState* m_page;
};
