// Two stems side by side: a stem cut by its neighbour's accidental, a stem's
// flags over the neighbour's heads, two voices on one line split into two
// stems, and a copy shared with the neighbouring stave taking its steps from
// there.

#include <algorithm>
#include <vector>

#include "recognition/symbols/BeamLine.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// Clamping to the slot count keeps loops over the notes array within bounds whatever noteCount
// says.
int Held(const CLocStem& stem) { return std::clamp(stem.noteCount, 0, static_cast<int>(CLocStem::kMaxNotes)); }

int CentreRow(const RECT& r) { return (r.top + r.bottom) / 2; }

bool EndHasBeams(const TLocStemEnd& end) { return end.leftBeams != 0 || end.rightBeams != 0; }

// Shared length of two spans, 0 when they only touch or lie apart.
int Overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

// The bottom end's beams go with the lower stem of a split.
void MoveBottomBeams(CLocStem& upper, CLocStem& lower) {
  // The copies come first because the upper stem's end is cleared just below.
  lower.endInfo[1] = upper.endInfo[1];
  lower.endSegment[1] = upper.endSegment[1];
  upper.ClearEndBeams(1);
  ResetLineRecord(upper.endSegment[1]);
}

// A fresh stem for the lower half of a split, bound to the same page.
void StartLowerStem(const CLocStem& upper, CLocStem& lower, const RECT& r) {
  // The assignment replaces whatever lower held, so this has to run before beams or heads are
  // moved into it.
  lower = CLocStem(upper.page);
  lower.done = 1;
  lower.stemRect = lower.bounds = r;
}

// The heads for which move holds go from upper to lower, in slot order.
template <typename TMove>
void MoveHeads(CLocStem& upper, CLocStem& lower, TMove move) {
  // The index stands still after a removal because the next head is then expected in the same
  // slot, and Held is read afresh on each pass. Appending comes before removing, while the slot
  // still holds the head.
  for (int i = 0; i < Held(upper);) {
    if (!move(upper.notes[static_cast<size_t>(i)])) {
      ++i;
      continue;
    }
    lower.AppendNote(upper.notes[static_cast<size_t>(i)], false);
    upper.RemoveNote(i, false);
  }
}

// Runs once the heads are moved: the boxes, the side counts and the orderedNotes pointers are all
// rebuilt from the slots as they now stand. The upper stem becomes the stem up (0), the lower the
// stem down (1).
void FinishSplit(CLocStem& upper, CLocStem& lower) {
  upper.UpdateHeadRects();
  lower.UpdateHeadRects();
  upper.direction = 0;
  lower.direction = 1;
  upper.OrderNotes();
  lower.OrderNotes();
}

}  // namespace

// Returns 1 when the left stem does not survive the cut. loser then names it: 1 for this stem, 0
// for other. loser is also written when the result is 0, so it means something only with a result
// of 1.
int CLocStem::ResolveAccidentalCut(CLocStem& other, int& loser, CStaveParams* params) {
  // Stems sharing columns have no left and right one, so they are left alone and loser stays
  // unset.
  if (stemRect.left < other.stemRect.right && other.stemRect.left < stemRect.right) return 0;
  const int H = params ? params->GetStaveHeight() : 0;
  const bool thisLeft = stemRect.left < other.stemRect.left;
  CLocStem& left = thisLeft ? *this : other;
  CLocStem& right = thisLeft ? other : *this;
  loser = thisLeft ? 1 : 0;
  // An eighth of the stave height, rounded, is half a line spacing: 10 for a height of 80.
  const int near = (H + 4) / 8;
  try {
    for (int a = 0; a < Held(right); ++a) {
      CLocNote& head = *right.GetNote(a);
      if (head.accidentalKind == -1 || !WinRectsMeet(head.accidentalRect, left.stemRect)) continue;
      // The flags of the stem before are no accidental of the head after:
      // that ink is taken already, so the head loses the accidental and
      // the flagged stem keeps its length.
      if (left.flagCount > 0 && WinRectsMeet(head.accidentalRect, left.flagsRect)) {
        head.ClearAccidental();
        continue;
      }
      const RECT& acc = head.accidentalRect;
      // A stem starting above the accidental keeps its upper part, otherwise the part below. A
      // stem over rows 100 to 200 with an accidental at 150 to 180 becomes 100 to 150. Later
      // accidentals are tested against the shortened stem.
      if (left.stemRect.top < acc.top) {
        left.stemRect.bottom = acc.top;
      } else {
        left.stemRect.top = acc.bottom;
      }
      // What remains must be at least three quarters of the stave height, 60 for a height of 80.
      if (left.stemRect.bottom - left.stemRect.top < (3 * H + 2) / 4) return 1;
      bool removed = false;
      // Going backwards, a removal cannot disturb the slots still to be visited.
      for (int i = Held(left) - 1; i >= 0; --i) {
        const RECT& h = left.GetNote(i)->rect;
        const bool outside = h.bottom <= left.stemRect.top || h.top >= left.stemRect.bottom;
        // The overlap must reach half a spacing in both directions, so a head that merely brushes
        // the accidental stays.
        const bool covered = Overlap(h.left, h.right, acc.left, acc.right) >= near &&
                             Overlap(h.top, h.bottom, acc.top, acc.bottom) >= near;
        if (outside || covered) left.RemoveNote(i, true), removed = true;
      }
      if (left.noteCount == 0) return 1;
      if (removed) left.UpdateBounds(true);
    }
  } catch (const CLocExc& fault) {
    // Local to this pair of stems: neither loses its heads to the accidental.
    NoteDroppedElement(fault);
  }
  return 0;
}

// Each stem in turn plays the flagged one. A result of 1 means the stem whose heads were tested
// should go, with loser 0 for other and 1 for this stem, as in ResolveAccidentalCut.
int CLocStem::ResolveFlagConflict(CLocStem& other, int& loser, CStaveParams* params) {
  const int H = params ? params->GetStaveHeight() : 0;
  for (int pass = 0; pass < 2; ++pass) {
    CLocStem& flagged = pass == 0 ? *this : other;
    CLocStem& heads = pass == 0 ? other : *this;
    loser = pass;
    if (flagged.flagCount <= 0 || !WinRectsMeet(heads.headsRect, flagged.stemRect)) continue;
    const int gap = heads.stemRect.left - flagged.stemRect.right;
    // A stem just right of the flagged one, pointing the same way and with no heads on its right,
    // loses outright. For a stave height of 80 the gap may be 1 to 25.
    if (flagged.direction == heads.direction && gap > 0 && gap < H / 3 && heads.rightCount == 0) return 1;
    for (int i = Held(heads) - 1; i >= 0; --i) {
      const CLocNote& head = heads.notes[static_cast<size_t>(i)];
      // Flags enclose white space that can pass for a hollow head, so filled heads are kept here.
      if (head.filled == 0 && WinRectsMeet(head.rect, flagged.flagsRect)) heads.RemoveNote(i, true);
    }
    if (heads.noteCount == 0) return 1;
  }
  return 0;
}

// Two voices show either as beams at both ends, or as heads on both sides with the stem running on
// past them at both ends by three eighths of the stave height, 30 for a height of 80. headsRect
// and the side counts must be current.
bool CLocStem::NeedsSplit(CStaveParams* params) const {
  if (noteCount < 2) return false;
  if (EndHasBeams(endInfo[0]) && EndHasBeams(endInfo[1])) return true;
  const int H = params ? params->GetStaveHeight() : 0;
  const int reach = 3 * H / 8;
  return leftCount > 0 && rightCount > 0 && headsRect.top - stemRect.top >= reach &&
         stemRect.bottom - headsRect.bottom >= reach;
}

void CLocStem::Split(CLocStem& lower) {
  const int held = Held(*this);
  const bool anyFilled =
      std::any_of(notes.begin(), notes.begin() + held, [](const CLocNote& h) { return h.filled != 0; });
  const bool anyHollow =
      std::any_of(notes.begin(), notes.begin() + held, [](const CLocNote& h) { return h.filled == 0; });
  if (anyFilled && anyHollow) {
    SplitBySide(lower);
    return;
  }
  int m = 0;
  int equalStep = -1;
  bool equalFound = false;
  for (int i = 0; i < held && !equalFound; ++i) {
    for (int j = i + 1; j < held; ++j) {
      // Two heads on one step are taken as one from each voice, and the cut goes between their
      // centres.
      if (notes[static_cast<size_t>(i)].step != notes[static_cast<size_t>(j)].step) continue;
      m = (CentreRow(notes[static_cast<size_t>(i)].rect) + CentreRow(notes[static_cast<size_t>(j)].rect) + 1) / 2;
      equalStep = notes[static_cast<size_t>(i)].step;
      equalFound = true;
      break;
    }
  }
  if (!equalFound) {
    std::vector<int> centres;
    for (int i = 0; i < held; ++i) centres.push_back(CentreRow(notes[static_cast<size_t>(i)].rect));
    std::sort(centres.begin(), centres.end());
    int gapStart = -1, gapEnd = -1;
    if (FindGapInStem(1, headsRect.top, headsRect.bottom, stemRect.left, stemRect.right - 1, gapStart, gapEnd)) {
      m = (gapStart + gapEnd) / 2;
      // The cut is pulled back among the heads. With centres 100 and 101 and a gap at 95, m
      // becomes 101 and then 100, so the first head stays and the second moves.
      if (centres.front() > m) m = centres.front() + 1;
      if (centres.back() <= m) m = centres.back() - 1;
    } else if (held == 2) {
      m = (centres[0] + centres[1] + 1) / 2;
    } else {
      size_t closest = 0;
      for (size_t k = 1; k + 1 < centres.size(); ++k) {
        if (centres[k + 1] - centres[k] < centres[closest + 1] - centres[closest]) closest = k;
      }
      m = (centres[closest] + centres[closest + 1] + 1) / 2;
    }
  }
  // The lower rectangle needs the old bottom, so it is built before this stem is shortened.
  StartLowerStem(*this, lower, RECT{stemRect.left, m + 1, stemRect.right, stemRect.bottom});
  stemRect.bottom = m;
  MoveBottomBeams(*this, lower);
  // The step test is needed when both centres are 100: m is then 100 too, neither head lies below
  // it, and the right one moves by its side alone.
  MoveHeads(*this, lower, [m, equalStep](const CLocNote& h) {
    return CentreRow(h.rect) > m || (equalStep >= 0 && h.step == equalStep && h.leftOfStem == 0);
  });
  FinishSplit(*this, lower);
}

void CLocStem::SplitBySide(CLocStem& lower) {
  const int held = Held(*this);
  RECT filledBox{}, hollowBox{};
  bool hasFilled = false, hasHollow = false;
  int filledLeft = 0, filledRight = 0, heights = 0;
  for (int i = 0; i < held; ++i) {
    const CLocNote& h = notes[static_cast<size_t>(i)];
    heights += h.rect.bottom - h.rect.top;
    RECT& box = h.filled ? filledBox : hollowBox;
    bool& has = h.filled ? hasFilled : hasHollow;
    // The first head of a kind sets its box; a union with the initial zero rectangle would stretch
    // it to the page origin.
    box = has ? RECT{std::min(box.left, h.rect.left), std::min(box.top, h.rect.top), std::max(box.right, h.rect.right),
                     std::max(box.bottom, h.rect.bottom)}
              : h.rect;
    has = true;
    if (h.filled) ++(h.leftOfStem ? filledLeft : filledRight);
  }
  // With only one kind of head there is nothing to divide, and lower is left untouched.
  if (held == 0 || heights < 1 || !hasFilled || !hasHollow) return;
  const int e = (heights + held / 2) / held;
  // The kind that moves to the lower stem: 1 filled, 0 hollow.
  int k = 0;
  // Heads left of the line belong to a stem up, so the kind that owns the left side stays in the
  // upper stem. The first test that holds decides; rows are compared only when both kinds stand on
  // both sides.
  if (filledRight == 0 || leftCount == filledLeft) {
    k = 0;
  } else if (filledLeft == 0 || filledRight == rightCount) {
    k = 1;
  } else {
    k = filledBox.bottom <= hollowBox.top ? 0 : 1;
  }
  StartLowerStem(*this, lower, stemRect);
  // Each stem ends half an average head inside its outermost head. With e 20, a staying box ending
  // at 150 gives a bottom of 140, and a moving box starting at 130 gives a top of 140.
  stemRect.bottom = (k ? hollowBox : filledBox).bottom - e / 2;
  lower.stemRect.top = (k ? filledBox : hollowBox).top + e / 2;
  lower.bounds = lower.stemRect;
  MoveBottomBeams(*this, lower);
  // The comparison relies on filled being exactly 0 or 1.
  MoveHeads(*this, lower, [k](const CLocNote& h) { return h.filled == k; });
  FinishSplit(*this, lower);
}

void CLocStem::AssignStepsFromNeighbour(const CLocStem& neighbour, CStaveParams* params, int flag) {
  const int held = Held(*this);
  if (held < 2 || !params) return;
  const int H = params->GetStaveHeight();
  const auto [x0, y0] = params->GetTopLeft();
  // The stave's top line is followed along its slope to the stem's column.
  const int top = y0 + static_cast<int>((stemRect.left - x0) * params->GetSlope());
  const int bottom = top + H;
  // Half a line spacing is one step; the floor of 1 keeps the division below from dividing by
  // zero.
  const int q = std::max((H + 4) / 8, 1);
  OrderNotes();
  const int placement = flag ? -1 : 1;
  // orderedNotes falls in step, so with flag set the walk goes down from the highest head and
  // spares the lowest; otherwise it climbs from the lowest and spares the highest. With three
  // heads that is 0, 1 or 2, 1.
  const int first = flag ? 0 : held - 1;
  const int last = flag ? held - 2 : 1;
  for (int k = first; flag ? k <= last : k >= last; k += flag ? 1 : -1) {
    CLocNote& head = *orderedNotes[static_cast<size_t>(k)];
    const int centre = CentreRow(head.rect);
    const int half = (head.rect.bottom - head.rect.top) / 2;
    if (centre < top - half || centre > bottom + half) continue;
    head.placement = placement;
    int best = 0;
    const CLocNote* match = nullptr;
    for (int n = 0; n + 1 < Held(neighbour); ++n) {
      const RECT& r = neighbour.notes[static_cast<size_t>(n)].rect;
      const int ow = Overlap(head.rect.left, head.rect.right, r.left, r.right);
      const int oh = Overlap(head.rect.top, head.rect.bottom, r.top, r.bottom);
      // The neighbour's head with the largest sum of shared width and height wins, and a tie keeps
      // the earlier one.
      if (ow <= 0 || oh <= 0 || ow + oh <= best) continue;
      best = ow + oh;
      match = &neighbour.notes[static_cast<size_t>(n)];
    }
    // Without a match the step is counted up from the bottom line, which is 128. With q 10, bottom
    // 180 and centre 160, (5 + 20) / 10 gives 2, so step 130.
    head.step = match ? match->step : 128 + (q / 2 + bottom - centre) / q;
  }
}
