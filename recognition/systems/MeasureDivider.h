#pragma once
// The division of the page's staves into measures: each stave's barline
// block laid out over the measure table, and the symbol columns near the
// start of each of its measures.

#include <vector>

#include "recognition/page/BarlineTable.h"

struct TMeasureColumnBuffers;
struct TMeasureSlot;
struct TPageState;
struct TRleRect;
struct TStaveBlock;
struct TStaveContext;
struct TStaveTable;

class CMeasureDivider {
 public:
  // Reads the page's run-length page, unit and size.
  explicit CMeasureDivider(TPageState& page) : m_page(&page) {}

  // Every stave's measures into the measure table, from slot 0's start: the
  // start barline stretched over the clef and key, the barline box of each
  // measure's end, the short stretch after the last barline left out. True.
  // The symbol columns of every measure go into the buffers' merged list,
  // stave after stave (the lists restart with each stave).
  bool DivideMeasures(TStaveTable& staves, TBarlineTable& staveBarlines, std::vector<TMeasureSlot>& measures,
                      const std::vector<TStaveBlock>& map, TMeasureColumnBuffers& columns) const;
  // The symbol columns of each measure of the context's stave (the block's
  // measures, within the window when it is not empty), each measure looked
  // at over its first two stave heights H; the lists start empty.
  void FindStaveMeasureColumns(const TStaveContext& context, const TBarlineRow& row, const TRleRect& window, int H,
                               TMeasureColumnBuffers& columns) const;

 private:
  TPageState* m_page;
};
