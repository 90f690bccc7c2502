// System grouping inside stave detection. Until staves are joined by the
// strokes at their starts, every stave is a system of its own.

#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/StaveTable.h"

int CPageRecognizer::DetectSystems() {
  TStaveTable& table = *m_staveTable;
  for (int s = 0; s < table.count; ++s) table.staves[s].groupFlags &= ~(kGroupContinued | kGroupContinues);
  return 1;
}

int CPageRecognizer::SplitSystemsAtGaps() { return 1; }
