#pragma once
// Stand-ins for the steps of the symbol run that examine the barline columns
// of the measure table and trace the vertical strokes at each system's
// start. Their finders are not built: they find nothing, so box 8 of every
// stave row stays empty and the measures start where the clef and the key
// end.

struct TMeasureSlot;
struct TPageState;
struct TStaveRefs;
struct TStaveTable;

class CStaveStartStandIns {
 public:
  // The finders will read the page's run-length page; the stand-ins do not.
  explicit CStaveStartStandIns(const TPageState& page) : m_page(&page) {}

  // The "stave start columns" and "barline columns" steps: one barline
  // column of the measure table (slot 0 the staves' starts) examined on
  // every stave, which may set box 8 of a stave's row, where the following
  // measure starts. A stand-in that examines nothing yet: box 8 stays empty.
  void AnalyseBarlineColumn(TMeasureSlot& slot, const TStaveTable& staves) const;
  // The "stave start verticals" step on the first stave of each system: the
  // preparation at its line start and the vertical strokes traced there
  // from startX. Stand-ins that find nothing yet.
  void PrepareStaveStart(const TStaveRefs& staves, int startX) const;
  void TraceStaveStartVerticals(const TStaveRefs& staves, int startX) const;

 private:
  [[maybe_unused]] const TPageState* m_page;
};
