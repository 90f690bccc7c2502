// The heads a search found along a stem cut to a chord one stem can carry:
// no two heads of one step at an end where only one fits, no filled
// artefacts between hollow heads, no two heads of a side less than two
// steps apart, the best ones kept.

#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// Scores closer than this are equal.
constexpr double kScoreTie = 0.001;

struct TChordKinds {
  int filled = 0;
  int hollow = 0;
  bool FilledMajority() const { return filled >= hollow; }
};

TChordKinds CountKinds(const std::array<CLocNote, CLocStem::kMaxNotes>& notes, int count) {
  TChordKinds kinds;
  for (int k = 0; k < count; ++k) ++(notes[k].filled ? kinds.filled : kinds.hollow);
  return kinds;
}

}  // namespace

void CLocStem::PruneChordHeads(CStaveParams* params) {
  UpdateDirection();
  for (int k = 0; k < noteCount; ++k) notes[k].valid = 0;

  // Two heads of one step where only one fits: near the top end the left
  // one goes, near the bottom end the right one.
  for (bool removed = true; removed;) {
    removed = false;
    for (int i = 0; i < noteCount && !removed; ++i) {
      for (int j = i + 1; j < noteCount && !removed; ++j) {
        const CLocNote& a = notes[i];
        const CLocNote& b = notes[j];
        if (a.step != b.step || (a.filled == b.filled && noteCount != 2)) continue;
        const int h = a.rect.bottom - a.rect.top;
        const int y = (a.rect.top + a.rect.bottom) / 2;
        if (y < stemRect.top + h) {
          RemoveNote(a.leftOfStem == 1 ? i : j, true);
          removed = true;
        } else if (y > stemRect.bottom - h) {
          RemoveNote(a.leftOfStem == 0 ? i : j, true);
          removed = true;
        }
      }
    }
  }

  // A filled head between two hollow ones a step away each, on one side,
  // is the hollow heads' outlines seen as one: every filled head goes.
  TChordKinds kinds = CountKinds(notes, noteCount);
  if (kinds.filled * 2 <= noteCount && noteCount > 2) {
    for (int k = 2; k < noteCount; ++k) {
      const CLocNote& a = notes[k - 2];
      const CLocNote& b = notes[k - 1];
      const CLocNote& c = notes[k];
      const bool pattern = !a.filled && b.filled && !c.filled;
      const bool oneSide = a.leftOfStem == b.leftOfStem && b.leftOfStem == c.leftOfStem;
      const bool adjacent = std::abs(a.step - b.step) == 1 && std::abs(b.step - c.step) == 1;
      if (pattern && oneSide && adjacent) {
        RemoveNotesByFill(false);
        break;
      }
    }
  }

  // The best heads first, each kept unless a kept head crowds it.
  kinds = CountKinds(notes, noteCount);
  const int H = params ? params->GetStaveHeight() : 0;
  const bool shortStem = stemRect.bottom - stemRect.top < (7 * H + 2) / 4;
  const auto better = [&](const CLocNote& a, const CLocNote& b) {
    if (std::abs(a.score - b.score) >= kScoreTie) return a.score > b.score;
    if (a.filled && b.filled) return direction == 0 ? a.step > b.step : a.step < b.step;
    if (!a.filled && !b.filled) return false;
    return (a.filled != 0) == kinds.FilledMajority();
  };
  std::vector<bool> taken(static_cast<size_t>(noteCount), false);
  for (int pass = 0; pass < noteCount; ++pass) {
    int best = -1;
    for (int k = 0; k < noteCount; ++k) {
      if (taken[static_cast<size_t>(k)]) continue;
      if (best < 0 || better(notes[k], notes[best])) best = k;
    }
    taken[static_cast<size_t>(best)] = true;
    const CLocNote& head = notes[best];
    bool crowded = false;
    for (int k = 0; k < noteCount && !crowded; ++k) {
      const CLocNote& kept = notes[k];
      if (!kept.valid) continue;
      if (kept.leftOfStem == head.leftOfStem) {
        crowded = std::abs(kept.step - head.step) < 2;
      } else {
        crowded = kept.step == head.step && shortStem;
      }
    }
    if (!crowded) notes[best].valid = 1;
  }
  for (int k = noteCount - 1; k >= 0; --k) {
    if (!notes[k].valid) RemoveNote(k, false);
  }
  hasFilledHead = std::any_of(notes.begin(), notes.begin() + noteCount, [](const CLocNote& h) { return h.filled; });

  // A hollow head low on the right under a filled top head is the stem's
  // own end seen as a head.
  if (noteCount > 1) {
    kinds = CountKinds(notes, noteCount);
    if (kinds.filled > 0 && kinds.hollow > 0) {
      int highest = 0, lowest = 0;
      for (int k = 1; k < noteCount; ++k) {
        if (notes[k].step > notes[highest].step) highest = k;
        if (notes[k].step < notes[lowest].step) lowest = k;
      }
      const CLocNote& t = notes[highest];
      const CLocNote& u = notes[lowest];
      const int uHeight = u.rect.bottom - u.rect.top;
      const int room = std::min((stemRect.bottom - stemRect.top) / 2, 2 * uHeight);
      if (t.filled && !u.filled && t.leftOfStem == 0 && u.leftOfStem == 0 && stemRect.bottom - u.rect.bottom < room) {
        CloseSlot(lowest);
      }
    }
  }
}
