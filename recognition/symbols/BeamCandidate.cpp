/*
 * Keeps the stems that one beam line joins and decides which further stems belong to it. Entries
 * fill the front of a fixed array, and their numbers are positions there, so removing or sorting
 * changes what a number refers to. TestStem only judges a rectangle against the line and the ends
 * already held; the caller adds the stem through AddStem, which applies the capacity and
 * cross-stave rules. The stave questions are answered from the stored entries, with the page
 * supplying stem rectangles and stave boundaries.
 */
#include "recognition/symbols/BeamCandidate.h"

#include <algorithm>
#include <vector>

#include "recognition/page/RleImage.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// Rows of [top, bottom) over columns [left, right) that hold no black pixel.
int CountWhiteRows(const CRleImage& image, const RECT& band, uint16_t* buffer) {
  const int rows = band.bottom - band.top;
  if (rows <= 0) return 0;
  // The buffer must have room for one value per row; a row left at zero counts as white.
  std::fill(buffer, buffer + rows, uint16_t{0});
  int min = 0, max = 0, mean = 0;
  image.GetRowProfile(ToShortRect(band.left, band.top, band.right, band.bottom), min, max, mean, buffer);
  int white = 0;
  for (int i = 0; i < rows; ++i) white += buffer[i] == 0;
  return white;
}

}  // namespace

CLocBeamPage::CLocBeamPage(CLocPage* page) : line(page) {
  for (TLocBeamStem& entry : stems) entry.flag = 0;
  ResetStems();
}

void CLocBeamPage::ResetStems() {
  stemCount = 0;
  savedStemCount = 0;
  for (TLocBeamStem& entry : stems) entry = TLocBeamStem{};
  crossStaveFlags = {1, 1};
}

TLocBeamStem* CLocBeamPage::GetStemRecord(int n) {
  if (n < 0 || n >= stemCount) throw CLocExc_BadNumStem(n);
  return &stems[static_cast<size_t>(n)];
}

const TLocBeamStem* CLocBeamPage::GetStemRecord(int n) const {
  if (n < 0 || n >= stemCount) throw CLocExc_BadNumStem(n);
  return &stems[static_cast<size_t>(n)];
}

void CLocBeamPage::GetStemRef(int n, int& stave, int& stem, int& end) const {
  const TLocBeamStem& entry = *GetStemRecord(n);
  stave = entry.stave;
  stem = entry.stem;
  end = entry.end;
}

void CLocBeamPage::SetStemRef(int n, int stave, int stem, int end) {
  TLocBeamStem& entry = *GetStemRecord(n);
  entry.stave = stave;
  entry.stem = stem;
  entry.end = end;
}

void CLocBeamPage::RemoveStem(int n) {
  // Called only for its range check, which throws before any entry has moved.
  GetStemRecord(n);
  for (int i = n; i + 1 < stemCount; ++i) stems[static_cast<size_t>(i)] = stems[static_cast<size_t>(i + 1)];
  --stemCount;
  stems[static_cast<size_t>(stemCount)].stave = -1;
  stems[static_cast<size_t>(stemCount)].stem = -1;
}

int CLocBeamPage::AddStem(int stave, int stem, int end) {
  if (stemCount >= kMaxStems) return -1;
  // An empty candidate takes a stem of any stave; the rule needs staves to compare with.
  if (stemCount > 0 && (crossStaveFlags[0] == 0 || crossStaveFlags[1] == 0)) {
    int lo = stems[0].stave, hi = lo, mid = lo;
    for (int i = 1; i < stemCount; ++i) {
      const int s = stems[static_cast<size_t>(i)].stave;
      if (s > hi) {
        mid = hi;
        hi = s;
      } else if (s < lo) {
        lo = s;
      } else if (lo < s && s < hi) {
        mid = s;
      }
    }
    // mid lies strictly between lo and hi only once three staves are held. Entries on staves 1, 2
    // and 3, in that order, give lo 1, mid 2 and hi 3, so stave 4 is refused here; with the first
    // flag clear, only stave 2 passes the next test.
    if (lo < mid && mid < hi && (stave < lo || stave > hi)) return -1;
    if (crossStaveFlags[0] == 0 && stave != mid) return -1;
  }
  TLocBeamStem& entry = stems[static_cast<size_t>(stemCount)];
  entry = TLocBeamStem{stave, stem, end, 0, 0};
  return stemCount++;
}

int CLocBeamPage::HasStem(int stave, int stem) const {
  for (int i = 0; i < stemCount; ++i) {
    if (stems[static_cast<size_t>(i)].stave == stave && stems[static_cast<size_t>(i)].stem == stem) return 1;
  }
  return 0;
}

int CLocBeamPage::FindStem(int stave, int stem, int end) const {
  for (int i = 0; i < stemCount; ++i) {
    const TLocBeamStem& entry = stems[static_cast<size_t>(i)];
    if (entry.stave == stave && entry.stem == stem && entry.end == end) return i;
  }
  return -1;
}

CLocStem* CLocBeamPage::GetLocStem(int n) const {
  const TLocBeamStem& entry = *GetStemRecord(n);
  CLocPage* page = GetPage();
  if (!page) throw CLocExc_BadNumStave(entry.stave);
  return page->GetStem(entry.stave, entry.stem);
}

void CLocBeamPage::MergeStems(const CLocBeamPage& other) {
  for (int i = 0; i < other.stemCount; ++i) {
    const TLocBeamStem& entry = other.stems[static_cast<size_t>(i)];
    // A stem that AddStem refuses is left out without notice, and the loop goes on with the next
    // one.
    if (!HasStem(entry.stave, entry.stem)) AddStem(entry.stave, entry.stem, entry.end);
  }
}

void CLocBeamPage::SortStems() {
  const auto before = [](const TLocBeamStem& a, const TLocBeamStem& b) {
    return a.stave < b.stave || (a.stave == b.stave && a.stem > b.stem);
  };
  // Selection sort in place. The stem end is not compared, so two entries for the same stem may
  // come out in either order.
  for (int i = 0; i + 1 < stemCount; ++i) {
    int best = i;
    for (int j = i + 1; j < stemCount; ++j) {
      if (before(stems[static_cast<size_t>(j)], stems[static_cast<size_t>(best)])) best = j;
    }
    if (best != i) std::swap(stems[static_cast<size_t>(i)], stems[static_cast<size_t>(best)]);
  }
}

int CLocBeamPage::GetMajorityStaveAndEnd(int& stave, int& end) const {
  if (stemCount <= 0) throw CLocExc_NoStemsInBeam();
  int bestCount = 0;
  int ends1 = 0;
  for (int i = 0; i < stemCount; ++i) {
    const int s = stems[static_cast<size_t>(i)].stave;
    int count = 0;
    for (int j = 0; j < stemCount; ++j) count += stems[static_cast<size_t>(j)].stave == s;
    // The strict comparison lets the stave met first win a tie. For the end, a tie goes to 1: two
    // stems of each end give 2 >= 4 - 2.
    if (count > bestCount) bestCount = count, stave = s;
    ends1 += stems[static_cast<size_t>(i)].end == 1;
  }
  end = ends1 >= stemCount - ends1 ? 1 : 0;
  return end;
}

int CLocBeamPage::FindOwnerStave() const {
  CLocPage* page = GetPage();
  const int staves = page ? page->GetStaveCount() : 0;
  if (staves == 0) return -1;
  if (staves == 1) return 0;
  // A line rising to the right (or level) gives an empty box: only its
  // stems count then.
  RECT r{line.x0, line.y0, line.x1, line.y1};
  if (IsWinRectEmpty(r)) r = RECT{};
  for (int i = 0; i < stemCount; ++i) {
    RECT united;
    if (UniteWinRects(united, r, GetLocStem(i)->stemRect)) r = united;
  }
  if (IsWinRectEmpty(r)) return -1;
  const int x = (r.left + r.right) / 2;
  for (int i = 0; i < staves; ++i) {
    const int a = page->GetBoundaryBetweenStaves(i, x);
    if (a >= r.bottom) return i;
    if (r.top <= a && a <= r.bottom) {
      // Share of the box above the boundary, in thousandths. For a box from 100 to 200, a boundary
      // at 170 gives 690 and stave i owns it, 150 gives 490 and no stave does, and 120 gives 190
      // and the next stave does. The box is known not to be empty, so the divisor is not zero.
      const int ratio = (a - r.top - 1) * 1000 / (r.bottom - r.top);
      if (ratio > 649) return i;
      if (ratio > 350) return -1;
      return i + 1;
    }
  }
  return -1;
}

int CLocBeamPage::TestStem(const RECT& stemRect, int q, CStaveParams* params, int& end) const {
  const int left = stemRect.left, top = stemRect.top, right = stemRect.right, bottom = stemRect.bottom;
  // q is the outer limit on both sides; the smaller allowance f below decides from where on the
  // gap must also be black.
  if (left > line.x1 + q || right < line.x0 - q) return 0;
  const int h = params->GetStaveHeight();
  const int t = line.thickness;
  const int e = line.GetYAt((left + right + 1) / 2);
  // A twentieth of the stave height, rounded, but at least 4: a height of 200 gives 10, one of 60
  // gives 4.
  const int f = std::max((h + 10) / 20, 4);
  CLocPage* page = GetPage();
  const CRleImage* image = page ? page->GetRleImage() : nullptr;

  // A stem beyond an end of the line belongs to it only across black.
  RECT gap{};
  bool hasGap = true;
  if (left > line.x1 + f) {
    gap = RECT{line.x1 + 1, std::min(line.y1, e), left - 1, std::max(line.y1, e) + t};
  } else if (right < line.x0 - f) {
    gap = RECT{right + 1, std::min(line.y0, e), line.x0 - 1, std::max(line.y0, e) + t};
  } else {
    hasGap = false;
  }
  if (hasGap) {
    if (gap.right < gap.left) std::swap(gap.left, gap.right);
    // A negative thickness can put the bottom above the top, so the strip is put in order before
    // it is clipped and read.
    if (gap.bottom < gap.top) std::swap(gap.top, gap.bottom);
    if (page) page->ClipWinRectToPage(gap);
    if (!line.IsMostlyBlack(gap, params->GetTrBuf(4))) return 0;
  }

  const int u = (t + 1) / 2;
  // Stems shorter than the stave height get twice the slack on the side where the stem would run
  // into the line. With t = 9, u is 5 and D is 10 for a short stem, so its top may lie from e - 5
  // to e + 19.
  int D = bottom - top < h ? 2 * u : u;
  int found = -1;
  if (e - u <= top && top <= e + t + D) {
    found = 0;
  } else if (e - D <= bottom && bottom <= e + t + u) {
    found = 1;
  } else if (top < e && top < e + t && bottom > e && bottom > e + t) {
    // The stem crosses the whole line, so the longer part decides. With top 100, bottom 200, e 170
    // and t 8 the middle is 174; 74 rows above against 26 below make it the bottom end.
    const int middle = e + t / 2;
    found = middle - top >= bottom - middle ? 1 : 0;
  } else {
    // Neither end touches the line. Within one stave height the stem can still belong, if the rows
    // between it and the line are mostly not white.
    if (top > e + h || bottom < e - h) return 0;
    RECT band{left, 0, right, 0};
    if (e < top) {
      band.top = e, band.bottom = top, found = 0;
    } else {
      band.top = bottom, band.bottom = e, found = 1;
    }
    // A third of the gap may be white, or D rows if that is more: a gap of 40 rows allows 14.
    D = std::max(D, (band.bottom - band.top + 2) / 3);
    if (!image) return 0;
    if (CountWhiteRows(*image, band, params->GetTrBuf(4)) > D) return 0;
  }

  // A stem that only comes near the line takes the side of the stems held.
  const int bandTop = std::min(e, e + t), bandBottom = std::max(e, e + t);
  const bool overlaps = !(bottom <= bandTop || top > bandBottom || right < line.x0 || left > line.x1);
  if (!overlaps) {
    int z = 0;
    for (int i = 0; i < stemCount; ++i) z += stems[static_cast<size_t>(i)].end == 0;
    const bool mixed = z > 0 && z < stemCount;
    // With three stems held, z = 3 demands the top end and z = 0 the bottom end, while 1 or 2
    // accepts either.
    if (!mixed && found != (z == 0 ? 1 : 0)) return 0;
  }
  // Written only on success; after a return of 0 the caller's value is unchanged.
  end = found;
  return 1;
}
