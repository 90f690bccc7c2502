#pragma once
// The first run of the signs pass, for dynamics alone, over the bands
// between the staves: the symbol driver runs it before the staves' own
// steps, which read the pedal and dynamics marks it leaves.

class CJobProgress;
struct TPageBitmap;
struct TPageState;
struct TStaveTable;

class CDynamicsPass {
 public:
  // Runs on the page state's localiser page, its run-length page and stave
  // cursor.
  explicit CDynamicsPass(TPageState& page) : m_page(&page) {}

  // One signs pass with the flags for dynamics, gap cutting and pairs, no
  // stem collector.
  void RunDynamicsPass(const TPageBitmap* pageInfo, const TStaveTable& staveTable, CJobProgress progress);

 private:
  TPageState* m_page;
};
