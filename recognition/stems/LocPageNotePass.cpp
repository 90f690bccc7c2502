// The note pass: once every stem has its heads, the stems are cleaned up
// before anything is handed on. Headless stems go (isolated ones are kept as
// barline strokes), a stem copied into two staves stays in one, stems that
// carry two voices are split, overlapping stems settle which one keeps the
// ink, and a last check removes the stems that fail it.

#include <algorithm>
#include <cstdint>

#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"

namespace {

constexpr unsigned kLowMarkBits = 0x100 | 0x200;

TLocRect NotePassLocRect(const RECT& r) { return RectToOriginSize(r.left, r.top, r.right, r.bottom); }

int64_t NotePassArea(const TLocRect& r) { return int64_t{r.width} * r.height; }

bool NotePassHasArea(const RECT& r) { return r.right - r.left > 0 && r.bottom - r.top > 0; }

// Whether r meets a head, an accidental or the flags of any stem of the
// page. Stacked flags curl down into a column of their own that spans the
// stave and is taken for a stem without a head; it is no barline.
bool MeetsAnyNoteInk(CLocPage& page, const TLocRect& r) {
  for (int n = 0; n < CLocPage::kStaveSlots && page.GetStave(n); ++n) {
    CLocStave& stave = *page.GetStave(n);
    for (int j = 0; j < stave.GetStemCount(); ++j) {
      const CLocStem& stem = *stave.GetStem(j);
      if (stem.noteCount >= 1 && stem.flagCount > 0 && NotePassHasArea(stem.flagsRect) &&
          RectsOverlap(r, NotePassLocRect(stem.flagsRect))) {
        return true;
      }
      for (int h = 0; h < std::min(stem.noteCount, CLocStem::kMaxNotes); ++h) {
        const CLocNote& head = stem.notes[static_cast<size_t>(h)];
        if (RectsOverlap(r, NotePassLocRect(head.rect)) || RectsOverlap(r, NotePassLocRect(head.accidentalRect))) {
          return true;
        }
      }
    }
  }
  return false;
}

// Each stem of every stave in turn, from slot 0 to the first empty one; a
// step that fails on one stem goes on with the next. visit answers the index
// to look at next.
template <typename TVisit>
void WalkStems(CLocPage& page, const TVisit& visit) {
  for (int n = 0; n < CLocPage::kStaveSlots && page.GetStave(n); ++n) {
    CLocStave& stave = *page.GetStave(n);
    for (int j = 0; j < stave.GetStemCount();) {
      try {
        j = visit(n, stave, j);
      } catch (const CLocExc&) {
        // Local to this stem: the step passes it over and goes on with the next.
        ++j;
      }
    }
  }
}

}  // namespace

void CLocPage::LocateNotes() {
  RemoveHeadlessStems();
  ResolveSharedStems();
  SplitDoubleStems();
  ResolveStemConflicts();
  if (GetStaveCount() > 1) ResolveStemCopiesAbove();
  beams.ResolveMinorityEnds();
  CheckStemsFinal();
}

void CLocPage::InsertStemAfter(int stave, int index, const CLocStem& stem) {
  try {
    GetOrCreateStave(stave).InsertStem(index + 1, stem);
    beams.OnStemInserted(stave, index, 1);
  } catch (const CLocExc& fault) {
    // The heads split off into the stem would be lost without a word.
    NoteFault(fault.GetText());
  }
}

void CLocPage::RemoveHeadlessStems() {
  WalkStems(*this, [this](int n, CLocStave& stave, int j) {
    const CLocStem& stem = *stave.GetStem(j);
    if (stem.noteCount >= 1) return j + 1;
    const TLocRect r = NotePassLocRect(stem.stemRect);
    if (!MeetsAnyNoteInk(*this, r)) barlines.GetCandidates().push_back(r);
    RemoveStem(n, j);
    return j;
  });
}

void CLocPage::ResolveSharedStems() {
  const int count = GetStaveCount();
  if (count < 2) return;
  for (int i = 0; i + 1 < count; ++i) {
    CLocStave& upper = *GetStave(i);
    CLocStave& lower = *GetStave(i + 1);
    for (int a = 0; a < upper.GetStemCount();) {
      bool removedA = false;
      if (upper.GetStem(a)->shared != 0) {
        for (int b = 0; b < lower.GetStemCount();) {
          const int drop = ChooseCopyToDrop(i, a, i + 1, b);
          if (drop == i) {
            RemoveStem(i, a);
            removedA = true;
            break;
          }
          if (drop == i + 1) {
            RemoveStem(i + 1, b);
          } else {
            ++b;
          }
        }
      }
      if (!removedA) ++a;
    }
  }
}

int CLocPage::ChooseCopyToDrop(int i, int a, int k, int b) {
  CLocStave* upper = GetStave(i);
  if (!upper) throw CLocExc_BadNumStave(i);
  CLocStave* lower = GetStave(k);
  if (!lower) throw CLocExc_BadNumStave(k);
  const CLocStem& q = *upper->GetStem(a);
  const CLocStem& s = *lower->GetStem(b);
  if (q.shared == 0 || s.shared == 0 || !EqualRect(q.stemRect, s.stemRect) || q.noteCount != s.noteCount) return -1;

  if (q.noteCount == 1) {
    const TLocRect head = NotePassLocRect(q.notes[0].rect);
    if (upper->OverlapsLineArea(&head)) return k;
  }
  if (s.noteCount == 1) {
    const TLocRect head = NotePassLocRect(s.notes[0].rect);
    if (lower->OverlapsLineArea(&head)) return i;
  }

  const TLocRect rq = NotePassLocRect(q.rowSpan);
  const TLocRect rs = NotePassLocRect(s.rowSpan);
  if (NotePassHasArea(q.rowSpan) && NotePassHasArea(s.rowSpan)) {
    const bool qInLower = lower->OverlapsLineArea(&rq);
    const bool sInUpper = upper->OverlapsLineArea(&rs);
    if (qInLower && !sInUpper) return i;
    if (!qInLower && sInUpper) return k;
  }

  const int y = GetBoundaryBetweenStaves(i, q.stemRect.left);
  if (q.noteCount < 1) return i;
  int below = 0, above = 0;
  for (int n = 0; n < std::min(q.noteCount, CLocStem::kMaxNotes); ++n) {
    const TLocRect hq = NotePassLocRect(q.notes[static_cast<size_t>(n)].rect);
    const TLocRect hs = NotePassLocRect(s.notes[static_cast<size_t>(n)].rect);
    const int64_t smaller = std::min(NotePassArea(hq), NotePassArea(hs));
    // An empty head cannot agree with anything; it counts as a disagreement
    // rather than a division by nothing.
    if (smaller <= 0 || int64_t{RectIntersectionArea(hq, hs)} * 1000 / smaller < 750) {
      return lower->LineAreaGap(&rs) < upper->LineAreaGap(&rq) ? i : k;
    }
    ++(y < (hq.height + 2 * hq.top - 1) / 2 ? below : above);
  }
  // Ties drop the upper copy.
  return below < above ? k : i;
}

void CLocPage::SplitDoubleStems() {
  WalkStems(*this, [this](int n, CLocStave& stave, int j) {
    CLocStem& stem = *stave.GetStem(j);
    if (!stem.NeedsSplit(&stave.GetParams())) return j + 1;
    // A full stave could not take the lower voice: splitting anyway would
    // lose its heads.
    if (stave.GetStemCount() >= CLocStave::kMaxStems) return j + 1;
    CLocStem lower(this);
    stem.Split(lower);
    InsertStemAfter(n, j, lower);
    return j + 2;
  });
}

void CLocPage::ResolveStemConflicts() {
  WalkStems(*this, [this](int n, CLocStave& stave, int a) {
    CStaveParams& params = stave.GetParams();
    const int h = params.GetStaveHeight();
    for (int b = a + 1; b < stave.GetStemCount();) {
      CLocStem& sa = *stave.GetStem(a);
      CLocStem& sb = *stave.GetStem(b);
      if (sb.bounds.right < sa.bounds.left - h) break;
      if ((sa.articulations & kLowMarkBits) && sb.rowCount > 0) sa.ClearArticulationsIn(sb.rowSpan, &params);
      if ((sb.articulations & kLowMarkBits) && sa.rowCount > 0) sb.ClearArticulationsIn(sa.rowSpan, &params);
      RECT common;
      if (!IntersectRect(common, sa.bounds, sb.bounds)) {
        ++b;
        continue;
      }
      int loser = 0;
      const bool conflict = sa.ResolveAccidentalCut(sb, loser, &params) == 1 ||
                            sa.ResolveFlagConflict(sb, loser, &params) == 1 ||
                            sa.ResolveSharedHeads(sb, loser, &params) == 1;
      if (!conflict) {
        sa.ClearAccidentalsUnder(sb, &params);
        ++b;
      } else if (loser == 1) {
        RemoveStem(n, a);
        return a;
      } else {
        RemoveStem(n, b);
      }
    }
    return a + 1;
  });
}

void CLocPage::CheckStemsFinal() {
  WalkStems(*this, [this](int n, CLocStave& stave, int j) {
    if (!stave.GetStem(j)->FinalCheck(&stave.GetParams())) return j + 1;
    RemoveStem(n, j);
    return j;
  });
}
