#pragma once
// The three bands of a stave that the column scans look at: zone A above the
// stave, zone B the stave itself with margins, zone C below it, for the whole
// stave or for one section of it between two x intervals of the symbol
// driver. Each zone keeps clear of the neighbouring staves.

#include <array>
#include <cstdint>
#include <vector>

#include "recognition/page/RleRect.h"
#include "recognition/page/StaveScan.h"

struct TPageState;
struct TStaffLines;

struct TStaveZones {
  // The driver copies the start and end x of the stave's first interval into
  // values 0 and 2; a section never starts left of value 2.
  std::array<int16_t, 4> header{};
  TRleRect above;   // zone A
  TRleRect inside;  // zone B
  TRleRect below;   // zone C
};

// The driver's x intervals of one stave: sections lie between them.
struct TStaveSections {
  static constexpr int kCapacity = 64;
  struct TInterval {
    int start = 0;
    int end = 0;
  };
  int count = 0;  // n: intervals first .. n - 1 are in use
  int first = 0;  // f
  std::array<TInterval, kCapacity> intervals{};
};

// The zones of a stave on the page, from its lines and its neighbours'.
class CStaveZoneFinder {
 public:
  // Reads the page's size and unit.
  explicit CStaveZoneFinder(const TPageState& page) : m_page(&page) {}

  // The three zones of a stave, clear of its neighbours: always 1. The two
  // work records receive the lines at the stave's ends.
  int ComputeStaveZones(const TStaveRefs& staves, TStaffLines& left, TStaffLines& right, TStaveZones* out) const;
  // The zones of section k of the stave, between the driver's intervals k - 1
  // and k: 0, nothing written, when the section starts within a spacing of
  // the stave's end.
  int ComputeSectionZones(int k, const TStaveRefs& staves, TStaffLines& left, TStaffLines& right,
                          TStaveZones* out, const TStaveSections& sections) const;

 private:
  const TPageState* m_page;
};

// The work of the stroke measurements of a stave: two profile buffers as
// long as the page's longer side, the strokes found, and the rectangles
// already accounted for above and below the stave.
struct TStrokeBuffers {
  explicit TStrokeBuffers(int pageLength);
  std::vector<uint16_t> profile;
  std::vector<uint16_t> partProfile;
  // Entries (x, width, value, extra) from word 1 on.
  TRunList runs;
  // Entries (left, top, right, bottom), from word 4 to the end.
  TRunList above;
  TRunList below;
};

// The column-run lists of a stave's zones on the page.
class CStaveRunLists {
 public:
  // Reads the page's unit.
  explicit CStaveRunLists(const TPageState& page) : m_page(&page) {}

  // The runs of columns whose profile
  // reaches the threshold appended (while the list holds fewer than 1000
  // values), each with its greatest count: the list's entry count.
  int FindProfileRuns(int16_t threshold, const TRleRect& rect, const uint16_t* profile, TRunList* list) const;
  // The entry in its place by (x, width): 0 when the list is full.
  static int InsertSortedEntry(const int16_t* entry, TRunList* list);
  // The three lists' runs joined by x into out, runs less than a unit apart
  // merged: out's entry count.
  int MergeRunLists(TRunList* out, const TRunList* l1, const TRunList* l2, const TRunList* l3) const;
  // p1 less p2 (never below 0) over the columns the rectangles share: 0 when they share
  // none.
  static int SubtractProfile(const TRleRect& r1, uint16_t* p1, const TRleRect& r2, const uint16_t* p2);
  // The runs from index first cut at the steep rises and falls of the
  // band's profile into strokes of their own. 1.
  int SplitRunsIntoStrokes(int16_t h, int first, const TRleRect& band, TRunList* list, const uint16_t* profile) const;
  // The strokes standing above the stave that reach more than two line
  // spacings into the band over it (zone A, up to the stave above): each a
  // new entry of the buffers' runs (x, width, top row, height), one stroke
  // each, widened over the columns as dark as its darkest. 1.
  int FindTallStrokesAbove(const TStaveRefs& staves, TStrokeBuffers& buffers, const TStaveZones* zones) const;
  // The runs from the buffers' first index, measured over zones A and C
  // with the accounted-for rectangles left out: each run widened over the
  // columns darker than the band's ink threshold (runs that then meet are
  // joined), then a copy of it appended for every vertical stretch of ink
  // in its columns longer than half a line spacing (value the stretch's
  // length, extra its middle row). 1.
  int MeasureStrokeRuns(const TStaveRefs& staves, TStrokeBuffers& buffers, const TStaveZones* zones) const;

 private:
  const TPageState* m_page;
};
