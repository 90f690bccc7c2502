// The page steps that complete the stems of every stave before the note
// search: the median stem widths, the sharing of stems that reach across the
// gap between two staves, the removal of stems in a stave's header, the
// beams at the stem ends, the stemless heads, the thin-stem test and the
// heads along every stem.

#include <climits>
#include <cstdint>
#include <vector>

#include "recognition/barlines/WavyLine.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"

namespace {

// Bits of a stave's split flags that the sharing reads: a left part of a
// system split at a gap, its last stave, and a right part's first stave.
constexpr int32_t kShareLeftPart = kSplitLeft;
constexpr int32_t kShareLeftLast = kSplitLeftLast;
constexpr int32_t kShareRightFirst = kSplitRightFirst;
// A wide stem is more than this many pixels across.
constexpr int kThinStemWidth = 2;

// One stave as the sharing sees it: its line table, height and slope.
struct TShareStave {
  CLocStave* stave = nullptr;
  const TStaveRecord* lines = nullptr;
  int height = 0;
  double slope = 0;

  bool Marked() const { return lines->ossiaMark != 0; }
  int32_t Flags() const { return lines->splitFlags; }
  int FirstX() const { return lines->samples[0].x; }
  int LastX() const { return LastSample(*lines).x; }
  int TopAt(int x) const { return lines->samples[0].y[0] + static_cast<int>((x - FirstX()) * slope); }
  int BottomAt(int x) const { return TopAt(x) + height; }
  // An extra stave lying beside the stem rather than over it.
  bool MissesStem(int x, int right) const { return Marked() && (x < FirstX() || right > LastX()); }
};

TShareStave ShareStaveOf(CLocStave* stave) {
  TShareStave s;
  s.stave = stave;
  const CStaveParams& params = stave->GetParams();
  s.lines = params.GetStaveRecord();
  s.height = params.GetStaveHeight();
  s.slope = params.GetSlope();
  return s;
}

// The stem of p reaches up into c (test U).
bool ReachesUp(const TShareStave& p, const TShareStave& c, const RECT& r) {
  const int x = r.left;
  const int topP = p.TopAt(x), botC = c.BottomAt(x);
  if (r.top >= (topP + botC + 1) / 2) return false;
  return r.bottom < topP + p.height / 2 || r.top < botC + c.height / 2;
}

// The stem of p reaches down into c (test D).
bool ReachesDown(const TShareStave& p, const TShareStave& c, const RECT& r) {
  const int x = r.left;
  const int botP = p.BottomAt(x), topC = c.TopAt(x);
  const int t = botP + (3 * (topC - botP) + 5) / 10;
  if (r.bottom <= t) return false;
  return r.top > botP - p.height / 2 || r.bottom > topC - c.height / 2;
}

template <typename TCopy>
void ShareUpwards(const std::vector<TShareStave>& staves, int i, const RECT& r, const TCopy& copy) {
  const auto at = [&staves](int n) -> const TShareStave& { return staves[static_cast<size_t>(n)]; };
  int n = i - 1;
  // Above the left part of a split system lies the stave before that part.
  const auto skipLeftPart = [&] {
    while ((at(n).Flags() & kShareLeftPart) && n > 0) --n;
    return !(n == 0 && (at(n).Flags() & kShareLeftPart));
  };
  if (at(i).Marked()) {
    while (n > 0 && at(n).Marked()) --n;
    if (!at(n).Marked() && n > 0 && (at(n).Flags() & kShareLeftLast) && !skipLeftPart()) return;
    if (!at(n).Marked()) copy(at(n));
    return;
  }
  if (n > 0 && (at(n).Flags() & kShareLeftLast) && !skipLeftPart()) return;
  for (; n >= 0; --n) {
    const TShareStave& c = at(n);
    if (!c.MissesStem(r.left, r.right)) copy(c);
    if (!c.Marked()) return;
  }
}

template <typename TCopy>
void ShareDownwards(const std::vector<TShareStave>& staves, int i, const RECT& r, const TCopy& copy) {
  const int count = static_cast<int>(staves.size());
  const auto at = [&staves](int n) -> const TShareStave& { return staves[static_cast<size_t>(n)]; };
  const auto closesPage = [&](int k) {
    return k == count - 1 && (at(k).Flags() & kShareLeftLast) && (at(k).Flags() & kShareLeftPart);
  };
  int k = i + 1;
  if (at(i).Marked()) {
    while (k < count - 1 && at(k).Marked()) ++k;
    if (closesPage(k)) return;
    if (!at(k).Marked()) copy(at(k));
    return;
  }
  if (closesPage(k)) return;
  for (; k <= count - 1; ++k) {
    const TShareStave& c = at(k);
    if (!c.MissesStem(r.left, r.right)) copy(c);
    if (!c.Marked()) return;
  }
}

}  // namespace

void CLocPage::CheckStems() {
  const int count = GetStaveCount();
  std::vector<TShareStave> staves;
  for (int i = 0; i < count; ++i) staves.push_back(ShareStaveOf(GetStave(i)));
  // A stave whose parameters never took a line table has no place to share.
  for (const TShareStave& s : staves) {
    if (!s.lines) return;
  }
  for (int i = 0; i < count; ++i) {
    const TShareStave& p = staves[static_cast<size_t>(i)];
    for (int j = 0; j < p.stave->GetStemCount(); ++j) {
      CLocStem& stem = *p.stave->GetStem(j);
      if (stem.shared != 0) continue;
      const RECT r = stem.stemRect;
      const auto copyUp = [&](const TShareStave& c) {
        if (ReachesUp(p, c, r)) c.stave->InsertStemOrdered(stem);
      };
      const auto copyDown = [&](const TShareStave& c) {
        if (ReachesDown(p, c, r) && !(c.Flags() & kShareRightFirst)) c.stave->InsertStemOrdered(stem);
      };
      if (i > 0) ShareUpwards(staves, i, r, copyUp);
      if (i < count - 1) ShareDownwards(staves, i, r, copyDown);
    }
  }
}

void CLocPage::DropStemsBeforeFirstMeasure(const int* limits, int n) {
  for (int i = 0; i < n; ++i) {
    CLocStave& stave = GetOrCreateStave(i);
    for (int j = 0; j < stave.GetStemCount();) {
      if (stave.GetStem(j)->stemRect.left < limits[i]) {
        RemoveStem(i, j);
      } else {
        ++j;
      }
    }
  }
}

void CLocPage::LocateHeadsAlongStems() {
  try {
    for (int n = 0; n < kStaveSlots && GetStave(n); ++n) GetStave(n)->TraceAllStemEnds(1);
  } catch (const CLocExc& fault) {
    NoteFault(fault.GetText());
  }
}

void CLocPage::BuildNotes() {
  try {
    for (int n = 0; n < kStaveSlots && GetStave(n); ++n) GetStave(n)->FindStemlessNotes();
  } catch (const CLocExc& fault) {
    NoteFault(fault.GetText());
  }
}

void CLocPage::LinkStems() {
  for (int n = 0; n < GetStaveCount(); ++n) GetStave(n)->CheckCandidatesAgainstBeams(n);
}

void CLocPage::TakeArpeggioStems() {
  if (!m_state) return;
  const CWavyLineTest wavy(*m_state);
  std::vector<int16_t> work;
  for (int n = 0; n < GetStaveCount(); ++n) {
    CLocStave& stave = *GetStave(n);
    const TStaveRecord* lines = stave.GetParams().GetStaveRecord();
    if (!lines || lines->lineSpacing <= 0) continue;
    for (int j = 0; j < stave.GetStemCount();) {
      const CLocStem& stem = *stave.GetStem(j);
      const int height = stem.stemRect.bottom - stem.stemRect.top;
      const bool beamed = stem.beamMode != 0 || stem.endInfo[0].leftBeams > 0 || stem.endInfo[0].rightBeams > 0 ||
                          stem.endInfo[1].leftBeams > 0 || stem.endInfo[1].rightBeams > 0;
      if (beamed || stem.stemless != 0 || height <= 0) {
        ++j;
        continue;
      }
      // The line swings about the stroke taken for the stem: half a space
      // each side holds its swing.
      RECT line{stem.stemRect.left - lines->lineSpacing / 2, stem.stemRect.top,
                stem.stemRect.right + lines->lineSpacing / 2, stem.stemRect.bottom};
      work.assign(static_cast<size_t>(2 * height) + 2, 0);
      if (!wavy.IsWavyVerticalLine(line, work, INT_MAX / 4, height / 5)) {
        ++j;
        continue;
      }
      AddArpeggioCandidate(n, line.left, line.top, line.right, line.bottom);
      RemoveStem(n, j);
    }
  }
}

void CLocPage::CheckStemHeights() {
  int wide = 0, thin = 0;
  const int count = GetStaveCount();
  for (int n = 0; n < count; ++n) {
    const CLocStave& stave = *GetStave(n);
    for (int j = 0; j < stave.GetStemCount(); ++j) {
      const RECT& r = stave.GetStem(j)->stemRect;
      ++(r.right - r.left > kThinStemWidth ? wide : thin);
    }
  }
  // Each page decides for itself: a flag left from the page before would
  // send the head search of a page of normal stems down the thin-stem path.
  m_thinStems = count == 0 || wide == 0 || thin * 1000 / wide >= 500 ? 1 : 0;
}

void CLocPage::LocateChords() {
  try {
    for (int n = 0; n < kStaveSlots && GetStave(n); ++n) GetStave(n)->FindAllHeads();
  } catch (const CLocExc& fault) {
    NoteFault(fault.GetText());
  }
}
