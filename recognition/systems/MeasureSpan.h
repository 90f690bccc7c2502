#pragma once
// One measure of a stave between two barlines, as the measure scans read it:
// its rectangle (which the caller first sets to the search window), then its
// three horizontal bands; and the step that lays the spans out over the
// page's staves.

#include <cstdint>

#include "recognition/page/RleRect.h"

struct TBarlineRow;
struct TPageState;
struct TStaffLines;
struct TStaveTable;

struct TMeasureSpan {
  TRleRect rect;
  TRleRect bands[3];
};

// The measure spans of the page's staves, over the page state: the staves
// the bands stop at are the page's, listed by the "measure span bands" step.
class CMeasureSpans {
 public:
  explicit CMeasureSpans(TPageState& page) : m_page(&page) {}

  // The "measure span bands" step: lists the rows and columns of every stave
  // of the table, at which the bands of the other staves' measures stop.
  void FindMeasureSpanBands(const TStaveTable& staves);
  // Measure k of the stave whose barline row is given: true when it exists,
  // with the span filled (its rectangle first set to the search window by
  // the caller).
  bool GetMeasureSpan(int32_t k, const TStaffLines* workLines, TMeasureSpan& span, const TBarlineRow& row) const;
  // The three bands of a span whose rectangle is set: the stave between
  // staffTop and staffBottom widened by a spacing, and the strips above and
  // below it.
  void SetMeasureSpanBands(TMeasureSpan& span, int staffTop, int staffBottom, const TStaffLines& lines) const;

 private:
  TPageState* m_page;
};
