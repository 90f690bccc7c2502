// The head candidates of a stem's head search and the access to the beam
// lines at its two ends.

#include <algorithm>

#include "recognition/stems/StepRowTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"

namespace {

long long StemRectArea(const RECT& r) {
  return IsWinRectEmpty(r) ? 0 : static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

int CheckedEnd(int end) {
  if (end != 0 && end != 1) throw CLocExc_BadNum(end);
  return end;
}

}  // namespace

// The side is stored inverted here, so a head with leftOfStem 1 becomes a candidate with 0 and the
// reverse. New entries go behind those already held, without a test for duplicates.
void CLocStem::ImportFilledCandidates(std::span<const CLocNote> found) {
  for (const CLocNote& head : found) filledCandidates.push_back(TLocHeadTry{head.rect, 1 - head.leftOfStem, head.step});
}

// A candidate goes when a held head covers at least 60 percent of the smaller of the two boxes.
// With a smaller box of 100 pixels, a common part of 60 gives 600 and the candidate goes, while 59
// gives 590 and it stays. Measuring by the smaller box also catches a small candidate lying inside
// a large head. Empty boxes have area 0 and cover nothing.
void CLocStem::PruneFilledCandidates() {
  const int held = std::clamp(noteCount, 0, static_cast<int>(kMaxNotes));
  int i = 0;
  while (i < static_cast<int>(filledCandidates.size())) {
    const RECT& candidate = filledCandidates[i].rect;
    const bool covered = std::any_of(notes.begin(), notes.begin() + held, [&candidate](const CLocNote& head) {
      RECT common;
      if (!IntersectWinRects(common, candidate, head.rect)) return false;
      const long long smaller = std::min(StemRectArea(candidate), StemRectArea(head.rect));
      return smaller > 0 && StemRectArea(common) * 1000 / smaller > 599;
    });
    if (covered) {
      // The erase moves the next candidate into slot i, so the index must stay or that candidate
      // would go untested.
      RemoveFilledCandidate(i);
    } else {
      ++i;
    }
  }
}

void CLocStem::RemoveFilledCandidate(int n) {
  if (n < 0 || n >= static_cast<int>(filledCandidates.size())) throw CLocExc_BadNum(n);
  filledCandidates.erase(filledCandidates.begin() + n);
}

// Adds to the rows already in the table. The first hollow try at a step sets that row's centre
// height, and later tries at the same step are passed over.
void CLocStem::CollectCandidateSteps(TStepRowTable& table) const {
  table.count = std::clamp(table.count, 0, TStepRowTable::kCapacity);
  for (const TLocHeadTry& t : hollowTries) {
    if (table.count >= TStepRowTable::kCapacity) break;
    const auto known = table.rows.begin() + table.count;
    if (std::find_if(table.rows.begin(), known, [&t](const TStepRow& row) { return row.step == t.step; }) != known) {
      continue;
    }
    table.rows[table.count++] = TStepRow{t.step, (t.rect.top + t.rect.bottom) / 2};
  }
}

TLocBeamLine* CLocStem::GetEndSegment(int end) { return &endSegment[CheckedEnd(end)]; }

TLocBeamLine* CLocStem::GetCheckedEndSegment(int end) {
  TLocBeamLine* line = GetEndSegment(end);
  if (!line->valid) throw CLocExc_NotRecognizedBeam();
  return line;
}

void CLocStem::ClearEndBeams(int end) {
  TLocStemEnd& info = endInfo[CheckedEnd(end)];
  if (info.leftBeams != 0 || info.rightBeams != 0) info.leftBeams = info.rightBeams = 0;
}

// An invalid line is passed over here, where GetCheckedEndSegment would throw.
void CLocStem::EvalEndSegment(int end, CStaveParams* params) {
  TLocBeamLine& line = *GetEndSegment(end);
  if (line.valid && line.lineCount > 1) line.ReestimateLineCount(params);
}
