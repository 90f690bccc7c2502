// The chord layout of a stem and two stems claiming the same heads: heads
// that break the layout go, shared heads stay with one stem, and stems that
// run into each other are cut apart at a gap.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

using THeadFlags = std::array<int, CLocStem::kMaxNotes>;

int HeldNotes(const CLocStem& stem) { return std::clamp(stem.noteCount, 0, static_cast<int>(CLocStem::kMaxNotes)); }

int StemLength(const CLocStem& stem) { return stem.stemRect.bottom - stem.stemRect.top; }

// Positive for a common stretch, 0 when the ranges touch and negative when they lie apart.
int Overlap(int a0, int a1, int b0, int b1) { return std::min(a1, b1) - std::max(a0, b0); }

// The heads flagged (non-zero) removed from the last slot back; whether any
// went.
bool RemoveFlaggedHeads(CLocStem& stem, const THeadFlags& flags, bool (*keep)(const CLocStem&, int, int), int arg) {
  bool removed = false;
  // The flags name slots as they stood before the first removal, hence the walk from the last slot
  // down.
  for (int i = HeldNotes(stem) - 1; i >= 0; --i) {
    if (flags[static_cast<size_t>(i)] == 0 || (keep && keep(stem, i, arg))) continue;
    stem.RemoveNote(i, true);
    removed = true;
  }
  return removed;
}

// The heads' boxes of two stems meeting: their common part (touching gives
// a line).
RECT MeetingRect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace

// Walks the heads from the stem's head end and compares each with the last good one. The first
// head, and one two or more steps on, must be on the normal side; a neighbour one step away must
// be on the opposite side; a repeated step is bad. Given flags limit the removal to flagged heads.
// Returns 1 when a head went.
int CLocStem::CheckChordSequence(const int* flags) {
  const int held = HeldNotes(*this);
  if (held == 0) return 0;
  if (held == 1) {
    // A lone head is judged by its side alone and the flags are not read. Its removal leaves the
    // stem empty, which ResolveSharedHeads takes as this stem losing.
    if (direction == 0 ? leftCount == 1 : rightCount == 1) return 0;
    RemoveNote(0, true);
    return 1;
  }
  OrderNotes();
  // From the stem's head end: the lowest head first for a stem pointing up.
  std::array<CLocNote*, kMaxNotes> walk{};
  for (int k = 0; k < held; ++k)
    walk[static_cast<size_t>(k)] = orderedNotes[static_cast<size_t>(direction == 0 ? held - 1 - k : k)];
  const int normalSide = direction == 0 ? 1 : 0;  // leftOfStem of the normal side
  std::array<bool, kMaxNotes> marked{};
  const CLocNote* last = nullptr;
  for (int k = 0; k < held; ++k) {
    const CLocNote* head = walk[static_cast<size_t>(k)];
    if (!head) continue;
    // The walk follows the order along the stem, but flags and RemoveNote go by slot in notes, so
    // the mark must be stored under the slot.
    const auto slot = static_cast<size_t>(head - notes.data());
    bool bad = false;
    if (!last) {
      bad = head->leftOfStem != normalSide;
    } else if (head->step == last->step) {
      bad = true;
    } else if (std::abs(head->step - last->step) == 1) {
      bad = head->leftOfStem == last->leftOfStem;
    } else {
      bad = head->leftOfStem != normalSide;
    }
    marked[slot] = bad;
    // A bad head is not compared against. On a stem pointing up with left heads at steps 3, 4 and
    // 5, head 4 is bad beside 3, and 5 is then measured from 3, two steps away, and stays.
    if (!bad) last = head;
  }
  if (flags) {
    for (int i = 0; i < held; ++i) marked[static_cast<size_t>(i)] = marked[static_cast<size_t>(i)] && flags[i] != 0;
  }
  bool removed = false;
  for (int i = held - 1; i >= 0; --i) {
    if (!marked[static_cast<size_t>(i)]) continue;
    RemoveNote(i, true);
    removed = true;
  }
  if (!removed) return 0;
  UpdateBounds(true);
  UpdateDirection();
  return 1;
}

// Pairs the heads of both stems whose boxes overlap. Flag 1 marks a head shared at the same step,
// 2 one that overlaps a head of another step. lo and hi span the shared steps and stay at 255 and
// 0 when there are none. Returns 1 when anything was shared or in conflict. The flags hold only
// until a head is removed from either stem.
int CLocStem::MatchHeads(CLocStem& other, const RECT& r, int* fa, int* fb, int& shared, int& conflicts, int& lo,
                         int& hi) {
  std::fill(fa, fa + kMaxNotes, 0);
  std::fill(fb, fb + kMaxNotes, 0);
  shared = conflicts = 0;
  lo = 255, hi = 0;
  bool updateThis = false, updateOther = false;
  try {
    for (int a = 0; a < HeldNotes(*this); ++a) {
      CLocNote& ha = *GetNote(a);
      if (!WinRectsMeet(ha.rect, r)) continue;
      const int width = ha.rect.right - ha.rect.left, height = ha.rect.bottom - ha.rect.top;
      for (int b = 0; b < HeldNotes(other); ++b) {
        CLocNote& hb = *other.GetNote(b);
        const int ow = Overlap(ha.rect.left, ha.rect.right, hb.rect.left, hb.rect.right);
        const int oh = Overlap(ha.rect.top, ha.rect.bottom, hb.rect.top, hb.rect.bottom);
        // The common part must reach a fifth of this head's width and a sixth of its height: a
        // head 20 wide and 18 high needs 4 by 3 pixels.
        if (ow <= 0 || oh <= 0 || 5 * ow < width || 6 * oh < height) continue;
        if (ha.step == hb.step) {
          ++shared;
          // A shared step overrides a 2 set by an earlier overlap, though conflicts keeps its
          // count.
          fa[a] = fb[b] = 1;
          lo = std::min(lo, ha.step), hi = std::max(hi, ha.step);
          // A head printed once carries its accidental for both stems.
          if ((ha.accidentalKind == -1) != (hb.accidentalKind == -1)) {
            if (ha.accidentalKind == -1) {
              ha.CopyAccidental(hb), updateThis = true;
            } else {
              hb.CopyAccidental(ha), updateOther = true;
            }
          }
          break;
        }
        if (fa[a] == 0) fa[a] = 2, ++conflicts;
        if (fb[b] == 0) fb[b] = 2;
      }
    }
  } catch (const CLocExc&) {
    // Local to this pair of stems: their heads are taken as not shared.
    return 0;
  }
  if (updateThis) UpdateBounds(true);
  if (updateOther) other.UpdateBounds(true);
  return shared > 0 || conflicts > 0 ? 1 : 0;
}

// Scores 0 to 2, and the higher score wins. One point is for length: with a stave height of 28 the
// stem must be over 16 pixels. The other is for a stem that stands clear of its heads by more than
// a quarter of the stave height at one end only, with no majority of heads on the wrong side for
// that end. An up stem crossed by the flags of a down stem also earns it when it runs on far
// enough below its heads.
int CLocStem::StemEvidence(CStaveParams* params, const CLocStem& other) const {
  const int H = params ? params->GetStaveHeight() : 0;
  const int e = StemLength(*this) > (4 * H + 6) / 7 ? 1 : 0;
  const int a = (H + 2) / 4;
  const int up = headsRect.top - stemRect.top;
  const int down = stemRect.bottom - headsRect.bottom;
  const bool cond = up > a && down < a ? leftCount < rightCount : up >= a || a >= down || rightCount < leftCount;
  const bool flaggedAcross = direction == 0 && other.direction == 1 && other.flagCount > 0 &&
                             WinRectsMeet(other.flagsRect, stemRect) && down > a;
  return cond && !flaggedAcross ? e : e + 1;
}

// Only shortens the stem, then drops the heads it no longer reaches by more than about a sixth of
// their height. For a head 18 high the margin is 3 pixels. Returns 1 when heads went, so a cut
// that costs no head returns 0.
int CLocStem::TrimStem(int top, int bottom) {
  bool changed = false;
  if (stemRect.top < top) stemRect.top = top, changed = true;
  if (stemRect.bottom > bottom) stemRect.bottom = bottom, changed = true;
  if (!changed) return 0;
  bool removed = false;
  for (int i = HeldNotes(*this) - 1; i >= 0; --i) {
    const RECT& h = notes[static_cast<size_t>(i)].rect;
    const int c = (h.bottom - h.top + 3) / 6;
    if (h.top + c >= stemRect.bottom || stemRect.top >= h.bottom - c) {
      RemoveNote(i, true);
      removed = true;
    }
  }
  if (removed && noteCount > 0) UpdateBounds(true);
  return removed ? 1 : 0;
}

// Returns 1 when one stem should go as a whole; loser is then 1 for this stem and 0 for the other.
// With 0 both stay, perhaps with fewer heads, and loser means nothing. The chord layout is settled
// first, then StemEvidence decides between the stems.
int CLocStem::ResolveSharedHeads(CLocStem& other, int& loser, CStaveParams* params) {
  if (!WinRectsMeet(headsRect, other.headsRect)) return 0;
  try {
    const int H = params ? params->GetStaveHeight() : 0;
    THeadFlags fa{}, fb{};
    int shared = 0, conflicts = 0, lo = 255, hi = 0;
    const auto match = [&] {
      return MatchHeads(other, MeetingRect(headsRect, other.headsRect), fa.data(), fb.data(), shared, conflicts, lo,
                        hi);
    };
    // Both chord checks on the flagged heads: 1 and the loser when a stem is
    // left without heads, else whether heads went.
    int decided = -1;
    const auto checkBoth = [&] {
      const int mine = CheckChordSequence(fa.data());
      const int theirs = other.CheckChordSequence(fb.data());
      if (noteCount == 0) return loser = 1, decided = 1, true;
      if (other.noteCount == 0) return loser = 0, decided = 1, true;
      return mine != 0 || theirs != 0;
    };
    // A removal shifts slots and changes the boxes, so the heads are matched again until neither
    // check removes one. Each repeat has cost at least one head, which ends the loop.
    do {
      if (!match()) return 0;
    } while (checkBoth() && decided < 0);
    if (decided >= 0) return decided;

    const int g = StemEvidence(params, other), h = other.StemEvidence(params, *this);
    if (direction == other.direction) {
      bool otherLoses = h < g;
      if (g == h) {
        // At equal evidence the left one of two up stems loses, and the right one of two down
        // stems.
        otherLoses = direction == 0 ? other.stemRect.left < stemRect.left : other.stemRect.left > stemRect.left;
      }
      CLocStem& lost = otherLoses ? other : *this;
      loser = otherLoses ? 0 : 1;
      const int wrongSide = lost.direction == 0 ? 1 : 0;  // 1: right of the stem
      const int wrong = wrongSide == 1 ? lost.rightCount : lost.leftCount;
      // The loser goes whole unless it has heads on both sides. An up stem with two heads left and
      // one right loses only the right one and stays.
      if (wrong == 0 || wrong == lost.noteCount) return 1;
      lost.DropSideGroup(wrongSide);
      return 0;
    }
    if (g == h) {
      CLocStem& up = direction == 0 ? *this : other;
      CLocStem& down = direction == 0 ? other : *this;
      // The shorter of two one-head stems whose heads differ goes.
      const auto shorterLoses = [&] {
        // Stems sharing a head both stay. At equal length the other stem goes.
        if (shared > 0) return 0;
        loser = StemLength(*this) < StemLength(other) ? 1 : 0;
        return 1;
      };
      if (noteCount == 1 && other.noteCount == 1) return shorterLoses();
      if (shared == 0) return 0;
      const int u = (H + 2) / 4;
      const int pageHeight = page ? page->GetPageHeight() : up.stemRect.bottom;
      // Only stems that overlap in height can have run into each other.
      bool cut = down.stemRect.top < up.stemRect.bottom;
      while (cut) {
        cut = false;
        int gapStart = -1, gapEnd = -1;
        // Looks from the up stem's lower end to a quarter of the stave height above the down
        // stem's top. The part above a gap is kept, and for the down stem below, the part under
        // it.
        if (up.FindGapInStem(0, up.stemRect.bottom, std::max(down.stemRect.top - u, 0), up.stemRect.left,
                             up.stemRect.right - 1, gapStart, gapEnd)) {
          up.TrimStem(up.stemRect.top, std::min(gapStart, gapEnd));
          cut = true;
        }
        if (down.FindGapInStem(0, down.stemRect.top, std::min(up.stemRect.bottom + u, pageHeight), down.stemRect.left,
                               down.stemRect.right - 1, gapStart, gapEnd)) {
          down.TrimStem(std::max(gapStart, gapEnd), down.stemRect.bottom);
          cut = true;
        }
        if (!cut) break;
        if (noteCount == 0) return loser = 1, 1;
        if (other.noteCount == 0) return loser = 0, 1;
        // The trimming may have taken the heads in dispute, and then nothing is left to settle.
        if (!match()) return 0;
        checkBoth();
        if (decided >= 0) return decided;
        // The flags name slots, which the chord checks may have moved.
        if (!match()) return 0;
        if (noteCount == 1 && other.noteCount == 1) return shorterLoses();
      }
      CLocStem& giving = (other.direction == 1 && noteCount > 1) || other.noteCount == 1 ? other : *this;
      CLocStem& keeping = &giving == this ? other : *this;
      THeadFlags& givingFlags = &giving == this ? fa : fb;
      THeadFlags& keepingFlags = &giving == this ? fb : fa;
      // The giving stem keeps one shared step and the keeping stem gives up just that one. With
      // steps 3, 4 and 5 shared and a giving stem pointing down, it keeps 5 and the other stem
      // keeps 3 and 4. The giving stem's heads flagged as conflicts go too, unless they stand at
      // the kept step.
      const int kept = giving.direction == 1 ? hi : lo;
      for (int i = HeldNotes(keeping) - 1; i >= 0; --i) {
        if (keepingFlags[static_cast<size_t>(i)] != 0 && keeping.notes[static_cast<size_t>(i)].step == kept) {
          keeping.RemoveNote(i, true);
          break;
        }
      }
      RemoveFlaggedHeads(
          giving, givingFlags,
          [](const CLocStem& s, int i, int step) { return s.notes[static_cast<size_t>(i)].step == step; }, kept);
      UpdateBounds(true);
      other.UpdateBounds(true);
      return 0;
    }
    // With unequal evidence the weaker stem loses its flagged heads, shared and conflicting alike,
    // and the stronger one is left as it is.
    CLocStem& weaker = g < h ? *this : other;
    RemoveFlaggedHeads(weaker, &weaker == this ? fa : fb, nullptr, 0);
    if (weaker.noteCount == 0) return loser = &weaker == this ? 1 : 0, 1;
    weaker.UpdateBounds(true);
    return 0;
  } catch (const CLocExc&) {
    // Local to this pair of stems: both keep their heads.
    return 0;
  }
}
