// The note heads along a stem: the tries beside it tested with the fuzzy
// head test, the filled-head candidates shown to the filled-head net, the
// hollow heads the candidate finder adds, the chord pruned, then what
// belongs to the heads: accidentals, dots and flags.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/settings/AppSettings.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/HeadCandidateFinder.h"
#include "recognition/stems/StemHeadFinder.h"
#include "recognition/stems/StemMarkFinders.h"
#include "recognition/stems/StemNoteSearch.h"
#include "recognition/stems/StepRowTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

constexpr int kNetHollowHead = 169;
constexpr int kNetFilledHead = 170;
// On: the flags are counted geometrically; off: by the flag net.
constexpr int kOptionGeometricFlags = 520;
// A stem on a page of thin stems may miss a head by the stem's width.
constexpr int kThinStemShift = 3;

bool HoldsBeams(const TLocStemEnd& end) { return end.leftBeams > 0 || end.rightBeams > 0; }

}  // namespace

void CLocStem::PrepareCandidates(CStaveParams* params) {
  TraceEndBeams(0, params);
  TraceEndBeams(1, params);
  BuildHollowTries(params);
  CStepHeadFinder finder;
  finder.Init(stemRect.left, stemRect.top, stemRect.right, stemRect.bottom, page, params);
  TStepRowTable rows;
  CollectCandidateSteps(rows);
  for (int i = 0; i < rows.count; ++i) finder.AddCandidate(rows.rows[i].step, rows.rows[i].y);
  finder.Run();
  ImportFilledCandidates(finder.GetHeads());
}

int CLocStem::FindHeadsFull(CStaveParams* params) {
  beamMode = 0;
  return FindHeads(params);
}

int CLocStem::FindHeadsBeamed(CStaveParams* params) {
  beamMode = 1;
  return FindHeads(params);
}

int CLocStem::FindHeads(CStaveParams* params) {
  if (IsWinRectEmpty(stemRect)) throw CLocExc_BadRect(stemRect.left, stemRect.top, stemRect.right, stemRect.bottom);
  done = 0;
  TraceEndBeams(0, params);
  TraceEndBeams(1, params);
  if (SearchHeads(params) == 0) return 0;
  FindAccidentals(params, 0);
  if (!beamMode) {
    FindDotsByNet(params);
    FindDotsByInk(params);
  }
  if (noteCount == 0) return 0;
  UpdateDirection();
  // Heads at the end the stem points to belong to no stem of this
  // direction.
  const int up = headsRect.top - stemRect.top;
  const int down = stemRect.bottom - headsRect.bottom;
  if ((direction == 0 && up <= 0 && down > 0) || (direction == 1 && up > 0 && down <= 0)) {
    DropAllHeads();
    return 0;
  }
  if (hasFilledHead && !HoldsBeams(endInfo[0]) && !HoldsBeams(endInfo[1]) &&
      FindFlags(params) > 0) {
    DropHollowHeadsInFlags();
  }
  UpdateBounds(true);
  done = 1;
  return 1;
}

int CLocStem::FindFlags(CStaveParams* params) {
  flagsRect = RECT{};
  flagCount = 0;
  if (!page || !params) return 0;
  const bool stemUp = direction == 0;
  flagCount = GetAppPropBool(kOptionGeometricFlags) ? FindStemFlags(*page, stemRect, stemUp, flagsRect, *params)
                                                    : FindStemFlagsWithNet(*page, stemRect, stemUp, flagsRect, *params);
  if (flagCount > 0 && LiesBesideHeads(flagsRect, params)) {
    // Ink within the heads' rows is the heads' and their ledger lines':
    // thickened, their ends beside the stem pass for flag shapes.
    flagCount = 0;
    flagsRect = RECT{};
    return 0;
  }
  if (flagCount > 0) {
    // The flags hang from the stem's free end.
    if (stemUp) {
      flagsRect.top = stemRect.top;
    } else {
      flagsRect.bottom = stemRect.bottom;
    }
  }
  return flagCount;
}

bool CLocStem::LiesBesideHeads(const RECT& rect, CStaveParams* params) const {
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  const int margin = record ? record->lineSpacing / 2 : 0;
  // The heads' rows without the hollow heads the flags hold, which go with
  // the flags.
  int top = 0, bottom = 0;
  bool any = false;
  for (int k = 0; k < std::min(noteCount, static_cast<int>(kMaxNotes)); ++k) {
    const CLocNote& head = notes[static_cast<size_t>(k)];
    RECT common{};
    if (!(head.filled && !head.hollowByInk) && IntersectWinRects(common, head.rect, rect)) continue;
    top = any ? std::min<int>(top, head.rect.top) : head.rect.top;
    bottom = any ? std::max<int>(bottom, head.rect.bottom) : head.rect.bottom;
    any = true;
  }
  return any && rect.top >= top - margin && rect.bottom <= bottom + margin;
}

void CLocStem::DropHollowHeadsInFlags() {
  bool dropped = false;
  for (int k = std::min(noteCount, static_cast<int>(kMaxNotes)) - 1; k >= 0; --k) {
    const CLocNote& head = notes[static_cast<size_t>(k)];
    RECT common{};
    if ((head.filled && !head.hollowByInk) || !IntersectWinRects(common, head.rect, flagsRect)) continue;
    RemoveNote(k, false);
    dropped = true;
  }
  if (dropped) OrderNotes();
}

void CLocStem::UpdateDirection() {
  if (HoldsBeams(endInfo[0])) {
    direction = 0;
  } else if (HoldsBeams(endInfo[1]) || leftCount == 0) {
    direction = 1;
  } else {
    direction = rightCount > 0 && stemRect.bottom - headsRect.bottom >= headsRect.top - stemRect.top ? 1 : 0;
  }
}

int CLocStem::SearchHeads(CStaveParams* params) {
  while (noteCount > 0) GiveBackNote();
  if (BuildHollowTries(params) == 0) return 0;
  try {
    std::vector<CLocNote> refused;
    TestHollowTries(params, refused);
    TestFilledCandidates(params);
    AddHeadsFromTries(params, refused);
    if (noteCount > 0) {
      PruneChordHeads(params);
      UpdateHeadRects();
    }
  } catch (const CLocExc_NoEmptyNote& fault) {
    // Every slot the search may fill is used: what it found stays.
    NoteDroppedElement(fault);
  } catch (const CLocExc& fault) {
    // Local to this stem: the heads the search reached stay.
    NoteDroppedElement(fault);
  }
  OrderNotes();
  const int H = params ? params->GetStaveHeight() : 0;
  if (!beamMode && params && stemRect.bottom - stemRect.top >= (3 * H + 2) / 4) {
    for (int k = 0; k < noteCount; ++k) {
      const int width = notes[k].rect.right - notes[k].rect.left;
      if (notes[k].filled) {
        params->AddToAverage1(width);
      } else {
        params->AddToAverage2(width);
      }
    }
  }
  return noteCount;
}

void CLocStem::TestHollowTries(CStaveParams* params, std::vector<CLocNote>& refused) {
  const TLocRect typical = TypicalFilledHead(page, params);
  const RECT reference = RectFromOriginSize(typical);
  const TLocRect stem = RectToOriginSize(stemRect.left, stemRect.top, stemRect.right, stemRect.bottom);
  const bool thinStems = page && page->GetThinStems() != 0;
  for (const TLocHeadTry& t : hollowTries) {
    CLocNote& head = TakeEmptyNote();
    head.netCheck = beamMode == 0 ? 1 : 0;
    const int leftOfStem = t.side == 0 ? 1 : 0;
    if (!head.TestHead(leftOfStem, t.step, t.rect, &stem, &reference, params) && thinStems) {
      const int shift = t.side == 0 ? -kThinStemShift : kThinStemShift;
      const RECT shifted{t.rect.left + shift, t.rect.top, t.rect.right + shift, t.rect.bottom};
      const RECT none{};
      head.TestHead(leftOfStem, t.step, shifted, &stem, &none, params);
    }
    if (head.valid) {
      ++(t.side == 0 ? leftCount : rightCount);
    } else {
      if (head.hollowByInk) refused.push_back(head);
      GiveBackNote();
    }
  }
  AdmitHollowThirds(refused, params);
}

void CLocStem::AdmitHollowThirds(const std::vector<CLocNote>& refused, CStaveParams* params) {
  // The head net sees a square three spacings high: round a hollow head with
  // another touching it a third away it sees a column of rings, and refuses
  // heads whose outline and interior the ink test passed. Two such heads, or
  // one beside a head the net took, vouch for each other.
  const auto passedByInk = [](const CLocNote& a, const CLocNote& b) {
    return &a != &b && a.hollowByInk && a.leftOfStem == b.leftOfStem && std::abs(a.step - b.step) == 2;
  };
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  for (const CLocNote& head : refused) {
    const bool vouched =
        std::any_of(refused.begin(), refused.end(), [&](const CLocNote& other) { return passedByInk(other, head); }) ||
        std::any_of(notes.begin(), notes.begin() + std::clamp(noteCount, 0, static_cast<int>(kMaxNotes)),
                    [&](const CLocNote& other) { return passedByInk(other, head); });
    // The white box between a barline and the stem, closed by two staff
    // lines, passes the ink test too; the net is what refuses it.
    if (!vouched || !image || !record || IsBoxBeforeStroke(*image, head.rect, stemRect, record->lineSpacing)) continue;
    CLocNote& admitted = TakeEmptyNote();
    admitted = head;
    admitted.valid = 1;
    ++(head.leftOfStem ? leftCount : rightCount);
  }
}

void CLocStem::TestFilledCandidates(CStaveParams* params) {
  if (filledCandidates.empty()) return;
  PruneFilledCandidates();
  for (const TLocHeadTry& candidate : filledCandidates) {
    CLocNote& head = TakeEmptyNote();
    if (ConfirmFilledCandidate(candidate, params, head)) {
      ++(candidate.side == 0 ? leftCount : rightCount);
    } else {
      GiveBackNote();
    }
  }
}

bool CLocStem::ConfirmFilledCandidate(const TLocHeadTry& candidate, CStaveParams* params, CLocNote& head) {
  morvane::Morvane* engine = page ? page->GetEngine() : nullptr;
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  if (!engine || !record) return false;
  const int side = 3 * record->lineSpacing + 1;
  const int cx = (candidate.rect.left + candidate.rect.right) / 2;
  const int cy = (candidate.rect.top + candidate.rect.bottom) / 2;
  morvane::SymbolData answer;
  const int classId = engine->ClassifySolidNotehead(answer, TLocRect{cx - side / 2, cy - side / 2, side, side}).classId;
  if (classId != kNetHollowHead && classId != kNetFilledHead) return false;
  head.valid = 1;
  head.netConfirmed = 1;
  head.rect = candidate.rect;
  head.leftOfStem = candidate.side == 0 ? 1 : 0;
  head.filled = classId == kNetFilledHead ? 1 : 0;
  head.step = candidate.step;
  return true;
}

void CLocStem::AddHeadsFromTries(CStaveParams* params, const std::vector<CLocNote>& refused) {
  if (beamMode || hollowTries.empty()) return;
  const TLocHeadTry* first = hollowTries.data();
  CHeadCandidateFinder finder(this, first, first + hollowTries.size(), params);
  TStemNoteList found;
  finder.Run(found);
  for (int k = 0; k < found.count; ++k) {
    const TStemNoteList::TEntry& entry = found.entries[static_cast<size_t>(k)];
    CLocNote& head = TakeEmptyNote();
    head.valid = 1;
    head.rect = entry.rect;
    head.leftOfStem = entry.side == 0 ? 1 : 0;
    head.filled = 0;
    head.step = entry.code;
    // The nets judge a square round the probe, which on thickened ink they
    // may take a step from the head's place; a head the ink test passed a
    // step away, refused by the head net alone, says where the head is.
    for (const CLocNote& passed : refused) {
      if (passed.leftOfStem == head.leftOfStem && std::abs(passed.step - head.step) == 1 &&
          !HasNoteAtStep(passed.step)) {
        head.rect = passed.rect;
        head.step = passed.step;
        break;
      }
    }
    ++(entry.side == 0 ? leftCount : rightCount);
  }
}
