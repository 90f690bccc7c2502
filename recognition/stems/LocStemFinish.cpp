// The last word on a stem after the note pass: whether it stays, its chord's
// dot count, and the small reconciliations the page's clean-up steps ask of
// it against rests, key signatures and other stems.

#include <algorithm>
#include <array>

#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

constexpr int kMostDots = 3;

int Height(const RECT& r) { return r.bottom - r.top; }
int Width(const RECT& r) { return r.right - r.left; }

int OverlapWidth(const RECT& a, const RECT& b) {
  return std::max(0, static_cast<int>(std::min(a.right, b.right) - std::max(a.left, b.left)));
}

int OverlapHeight(const RECT& a, const RECT& b) {
  return std::max(0, static_cast<int>(std::min(a.bottom, b.bottom) - std::max(a.top, b.top)));
}

// What is left of a when b is taken away; a stays whole unless b covers it
// across one side completely, so that the rest is again a rectangle.
RECT SubtractWinRect(const RECT& a, const RECT& b) {
  RECT rest = a;
  if (b.top <= a.top && b.bottom >= a.bottom) {
    if (b.left <= a.left && b.right > a.left) rest.left = std::min(b.right, a.right);
    else if (b.right >= a.right && b.left < a.right) rest.right = std::max(b.left, a.left);
  } else if (b.left <= a.left && b.right >= a.right) {
    if (b.top <= a.top && b.bottom > a.top) rest.top = std::min(b.bottom, a.bottom);
    else if (b.bottom >= a.bottom && b.top < a.bottom) rest.bottom = std::max(b.top, a.top);
  }
  return rest;
}

// The dots a piece of the dots' rectangle of that size still shows: a dot is
// about half the piece's height wide, and a third more for its gap.
int DotsInPiece(int w, int h) {
  const int unit = (h + 1) / 2;
  if (unit <= 0) return 0;
  return ((h / 4 + w) / unit + 2) / 3;
}

}  // namespace

int CLocStem::FinalCheck(CStaveParams* params) {
  if (!params) return 1;
  const int H = params->GetStaveHeight();
  UpdateDirection();
  CheckChordSequence(nullptr);
  if (noteCount <= 0) return 1;
  // A chord is all filled or all hollow: the filled heads are the surer.
  const auto filledEnd = notes.begin() + std::clamp(noteCount, 0, kMaxNotes);
  const auto filledHeads = std::count_if(notes.begin(), filledEnd, [](const CLocNote& h) { return h.filled != 0; });
  if (filledHeads > 0 && filledHeads < filledEnd - notes.begin()) RemoveNotesByFill(true);
  OrderNotes();
  const CLocNote* highest = orderedNotes[0];
  const CLocNote* lowest = orderedNotes[static_cast<size_t>(std::clamp(noteCount, 1, kMaxNotes) - 1)];
  if (!highest || !lowest) return 1;
  // On a short stem the heads must sit at the end the direction says.
  if (Height(stemRect) < (3 * H + 2) / 4) {
    const int above = highest->rect.top - stemRect.top;
    const int below = stemRect.bottom - lowest->rect.bottom;
    if (direction == 0 ? above < below : below < above) return 1;
    if (noteCount == 1) {
      if (direction == 0 && highest->rect.top < stemRect.top + (H + 2) / 4) return 1;
      if (direction == 1 && highest->rect.bottom > stemRect.bottom - (H + 2) / 4) return 1;
    }
  }
  hasFilledHead = filledHeads > 0 ? 1 : 0;
  if (Height(stemRect) <= (3 * H + 4) / 8) return 1;
  UpdateChordDots();
  DropHeadsUnderFlags();
  if (direction == 0) {
    stemRect.bottom = std::max(stemRect.bottom, headsRect.bottom);
  } else {
    stemRect.top = std::min(stemRect.top, headsRect.top);
  }
  UpdateBounds(false);
  FindArticulations(params);
  if ((articulations & 0x300u) && rowCount > 0) ClearArticulationsIn(rowSpan, params);
  return 0;
}

void CLocStem::DropHeadsUnderFlags() {
  if (flagCount <= 0) return;
  int filledHeads = 0;
  for (int i = 0; i < noteCount; ++i) filledHeads += notes[static_cast<size_t>(i)].filled ? 1 : 0;
  if (filledHeads < 2) return;
  // A flag's curl beside the stem's free end looks like a filled head.
  for (int i = 0; i < noteCount && noteCount > 2;) {
    const CLocNote& head = notes[static_cast<size_t>(i)];
    const int h = Height(head.rect);
    const bool covered = head.filled && OverlapWidth(flagsRect, head.rect) > 0 && 2 * OverlapHeight(flagsRect, head.rect) > h;
    const bool nearFlagEnd = direction == 0 ? head.rect.top - stemRect.top < 3 * h / 2
                                            : stemRect.bottom - head.rect.bottom < 3 * h / 2;
    if (covered && nearFlagEnd) {
      RemoveNote(i, true);
    } else {
      ++i;
    }
  }
  OrderNotes();
  UpdateHeadRects();
}

void CLocStem::UpdateChordDots() {
  std::array<int, kMostDots + 1> heads{};
  for (int i = 0; i < std::clamp(noteCount, 0, kMaxNotes); ++i) {
    heads[static_cast<size_t>(std::clamp(notes[static_cast<size_t>(i)].dotCount, 0, kMostDots))]++;
  }
  // On a tie the smaller count stays: a stray dot does not dot a chord.
  int winner = 0;
  for (int n = 1; n <= kMostDots; ++n) {
    if (heads[static_cast<size_t>(n)] > heads[static_cast<size_t>(winner)]) winner = n;
  }
  chordDots = winner;
  if (chordDots == 0) return;
  dotsRight = headsRect.right;
  for (int i = 0; i < std::clamp(noteCount, 0, kMaxNotes); ++i) {
    const CLocNote& head = notes[static_cast<size_t>(i)];
    if (head.dotCount == chordDots) dotsRight = std::max(dotsRight, static_cast<int>(head.dotsRect.right));
  }
  bounds.right = std::max(bounds.right, dotsRight);
}

int CLocStem::ReduceDotsUnder(const RECT& r) {
  if (chordDots == 0) return 0;
  bool changed = false;
  for (int i = 0; i < std::clamp(noteCount, 0, kMaxNotes); ++i) {
    CLocNote& head = notes[static_cast<size_t>(i)];
    if (head.dotCount <= 0 || !WinRectsMeet(head.dotsRect, r)) continue;
    const int w = Width(head.dotsRect);
    if (head.dotCount == 1 || OverlapWidth(head.dotsRect, r) > (3 * w + 2) / 4) {
      head.SetDots(0, RECT{});
      changed = true;
      continue;
    }
    const RECT rest = SubtractWinRect(head.dotsRect, r);
    const int count = DotsInPiece(Width(rest), Height(rest));
    if (count < head.dotCount) {
      head.SetDots(count, rest);
      changed = true;
    }
  }
  if (!changed) return 0;
  UpdateChordDots();
  return 1;
}

int CLocStem::ClearAccidentalsUnder(const CLocStem& other, CStaveParams* params) {
  const int H = params ? params->GetStaveHeight() : 0;
  bool changed = false;
  for (int j = 0; j < std::clamp(other.noteCount, 0, kMaxNotes); ++j) {
    const CLocNote& theirs = other.notes[static_cast<size_t>(j)];
    if (theirs.accidentalKind == -1) continue;
    for (int i = 0; i < std::clamp(noteCount, 0, kMaxNotes); ++i) {
      CLocNote& mine = notes[static_cast<size_t>(i)];
      if (mine.accidentalKind == -1) continue;
      const int w = OverlapWidth(mine.accidentalRect, theirs.accidentalRect);
      const int h = OverlapHeight(mine.accidentalRect, theirs.accidentalRect);
      if (w > 0 && h > 0 && w >= H / 8 && h >= H / 4) {
        mine.ClearAccidental();
        changed = true;
      }
    }
  }
  if (changed) UpdateBounds(true);
  return changed ? 1 : 0;
}

int CLocStem::ResolveKeySignatureOverlap(const RECT& keyRect, int keyFlag, int keyAccidentals, int& out) {
  int result = 0;
  for (int i = 0; i < noteCount; ++i) {
    if (i >= kMaxNotes) throw CLocExc_BadNumNote(i);
    CLocNote& head = notes[static_cast<size_t>(i)];
    if (head.accidentalKind == -1 || !WinRectsMeet(head.accidentalRect, keyRect)) continue;
    const bool close = head.rect.left - head.accidentalRect.right < Width(head.rect);
    // A lone head after a long flagged signature is more likely one of its
    // signs than a head with its own accidental.
    const bool signatureWins = keyFlag != 0 && keyAccidentals > 2 && noteCount == 1;
    if (close && !signatureWins) {
      out = 1;
      return 1;
    }
    head.ClearAccidental();
    result = 1;
  }
  return result;
}
