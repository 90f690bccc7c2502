#pragma once
// The second look for hollow heads beside a stem once its tries are tested:
// probes of the tries' median size, left and right of the stem, on every
// staff position the stem reaches and on and between the ledger lines
// beyond the stave, kept where the stem-note nets see a hollow head. It is
// the stem note search of the pipeline, laid out from the stem's tries.

#include <span>
#include <utility>

#include "recognition/stems/LedgerLineFinder.h"
#include "recognition/stems/StemNoteSearch.h"

class CStaveParams;
struct TStaffLines;

class CHeadCandidateFinder : public TStemNoteSearch {
 public:
  // The tries first to last (exclusive) are the stem's hollow tries.
  CHeadCandidateFinder(CLocStem* stem, const TLocHeadTry* first, const TLocHeadTry* last, CStaveParams* params);

  // The hollow heads found, at most 16.
  void Run(TStemNoteList& found);
  // The probe size, the beam zones and the stem's rows widened by half a
  // spacing.
  TStemNoteArea InitSearch() const;
  // The median width and height of the tries.
  std::pair<int, int> MedianTrySize() const;
  // The rows on and between the ledger lines above and below the stave.
  void ScanBeyondStave(const TStemNoteArea& area, TStemNoteList& found);
  // One group of ledger lines (from the stave outwards): a row on each line,
  // one between each two and one half a gap beyond the last.
  void AddLedgerRows(const TLedgerStack& group, const TStaffLines& lines, const TStemNoteArea& area,
                     TStemNoteList& found);

  // The row services of the search, by the names the finder's steps use.
  void ScanStaveRows(const TStemNoteArea& area, TStemNoteList& found) { ScanFreeSteps(area, found); }
  // j counts half spacings down from the top line: its step code is 136 - j.
  void TestRow(int j, int y, const TStemNoteArea& area, TStemNoteList& found) { TestStep(j, y, area, found); }
  bool TestTry(const TLocHeadTry& probe, TStemNoteList& found);
  static bool IsRowAllowed(int y, const TStemNoteArea& area) { return IsStepYFree(y, area); }
  void SetBeamZones(TStemNoteArea& area) const { GetBlockedBands(area); }
  morvane::SymbolData ClassifyStemNote(int& classId, const TLocRect& square, bool onLine) const {
    return ClassifyHead(classId, square, onLine);
  }

 private:
  CLocStem* m_stem;
  std::span<const TLocHeadTry> m_tries;
  CStaveParams* m_params;
};
