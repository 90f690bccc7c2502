// The accidentals in front of the heads of a chord: each head tries a double
// sharp, a flat (or two) and a sharp or natural; heads that claim the same
// sign leave it to the better claim and search further left.

#include "recognition/signatures/HeadAccidentals.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

#include "recognition/signatures/AccidentalParentheses.h"
#include "recognition/signatures/AccidentalProfiles.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"

namespace {

// Passes over the chord are bounded: every repeated pass moves some head's
// search further left, but a page of noise should not keep it busy.
constexpr int kMaxHeadPasses = 32;
// How far left of a head its sign is looked for, in spacings: just in
// front of a lone head; the signs of a chord stand in up to three columns.
constexpr int kLoneHeadReach = 3;
constexpr int kChordReach = 8;

TRleRect Union(const TRleRect& a, const TRleRect& b) {
  TRleRect out;
  if (!UnionRleRects(out, a, b)) out = a.IsEmpty() ? b : a;
  return out;
}

void KeepBetter(THeadAccidentalWork& w, int score, int code, const TRleRect& rect) {
  if (score > w.score) {
    w.score = score;
    w.code = code;
    w.rect = rect;
  }
}

// The largest column count of an accidental's box: the tie-break between
// two heads claiming the same sign.
int LargestColumn(const CRleImage& rle, const TRleRect& r, uint16_t* buffer) {
  return TakeColumnProfile(rle, r.left, r.top, r.right, r.bottom, buffer).max;
}

void Reactivate(THeadAccidentalWork& w, int left) {
  if (w.box.left == left) return;
  w.box.left = static_cast<int16_t>(left);
  w.active = true;
}

// The signs of a second stand in columns left of the pair, each on its own
// head's row: the right stroke of one head's sharp or natural, with the
// ends of its bars, stands in front of the other head like a flat's stem
// and bowl (F G sharp read F flat G sharp on a grey page). A flat whose stem
// is a stroke of the sign of a head a step or two away is none.
void DropFlatsInNeighbourSigns(std::span<THeadAccidentalWork> heads, int step) {
  for (THeadAccidentalWork& h : heads) {
    if (h.code != kAccidentalFlat) continue;
    for (const THeadAccidentalWork& other : heads) {
      if (&other == &h || (other.code != kAccidentalSharp && other.code != kAccidentalNatural)) continue;
      if (std::abs(other.centre - h.centre) > 2 * step) continue;
      const TRleRect& f = h.rect;
      const TRleRect& sign = other.rect;
      if (sign.left < f.left && f.left < sign.right && sign.right < f.right) {
        h.code = kAccidentalNone;
        h.score = 0;
        break;
      }
    }
  }
}

// Two heads claiming one sign: the lower score loses it and searches left of
// the winner's sign; then heads on nearly the same row line up their
// searches.
void ResolveConflicts(std::span<THeadAccidentalWork> heads, const CRleImage& rle, uint16_t* buffer) {
  const int count = static_cast<int>(heads.size());
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      THeadAccidentalWork& a = heads[static_cast<size_t>(i)];
      THeadAccidentalWork& b = heads[static_cast<size_t>(j)];
      if (a.code == 0 || b.code == 0) continue;
      if (CHeadAccidentals::OverlapPerMille(a.rect, b.rect) <= 500) continue;
      bool aLoses = a.score < b.score;
      if (a.score == b.score) aLoses = LargestColumn(rle, a.rect, buffer) < LargestColumn(rle, b.rect, buffer);
      THeadAccidentalWork& loser = aLoses ? a : b;
      const THeadAccidentalWork& winner = aLoses ? b : a;
      loser.code = kAccidentalNone;
      loser.score = 0;
      loser.done = false;
      loser.active = true;
      loser.box.left = winner.rect.left;
    }
  }
  for (int i = 0; i < count; ++i) {
    const THeadAccidentalWork& h = heads[static_cast<size_t>(i)];
    for (int j = std::max(0, i - 2); j <= std::min(count - 1, i + 2); ++j) {
      THeadAccidentalWork& other = heads[static_cast<size_t>(j)];
      if (j == i || std::abs(h.centre - other.centre) > 5) continue;
      if (h.code == 0) {
        if (other.box.left > h.box.left) Reactivate(other, h.box.left);
      } else if (other.code == 0 && other.box.left > h.rect.left - 1) {
        Reactivate(other, h.rect.left - 1);
      }
    }
  }
}

// The right flat of a double flat whose left one was found: a flat's stem
// just right of it (its bowl touching that stem hides the right flat from
// the flat score) with a bowl after it, before the head at x. Its right
// edge, or 0.
int RightFlatEnd(const CRleImage& rle, const TRleRect& flat, int x, int y, int H) {
  const int S = H / 4;
  for (int c = flat.right - 1; c <= flat.right + S / 3 && c < x; ++c) {
    int start = y, end = 0;
    if (rle.GetColumnRun(c, start, end) != kBlackRun || start > y - S || end <= y + S / 4) continue;
    if (end - start >= 13 * H / 16) return 0;
    int stemEnd = c;
    while (stemEnd + 1 < x) {
      int s2 = y, e2 = 0;
      if (rle.GetColumnRun(stemEnd + 1, s2, e2) != kBlackRun || s2 > y - S) break;
      ++stemEnd;
    }
    // The bowl: ink right of the stem in the bowl's lower half.
    int right = 0;
    for (int row : {y + S / 4, y + S / 8}) {
      int position = stemEnd + 1;
      while (position < x && position < c + 5 * S / 4) {
        int from = position, to = 0;
        const int colour = rle.GetRowRun(from, to, row);
        if (to <= position) break;
        if (colour == kBlackRun && to <= x) right = std::max(right, to);
        position = to;
      }
    }
    return right - c >= S / 2 ? right : 0;
  }
  return 0;
}

// A reminder sign in parentheses: "(" just left of the sign and ")" between
// it and the head (whose box starts at headLeft). The parentheses join the
// sign's box, so that the strokes, which pass for stems, stay the sign's.
// A sharp's test may take its right stroke and the ")" for its two strokes:
// the ")" is then looked for from the middle of that box on.
void TakeParentheses(const CRleImage& rle, THeadAccidentalWork& w, int headLeft, int H) {
  const int S = H / 4;
  const TRleRect& sign = w.rect;
  TRleRect open, close;
  if (!FindParenthesis(rle, sign.left - S, sign.left, w.centre, S, true, open)) return;
  if (!FindParenthesis(rle, sign.right, headLeft, w.centre, S, false, close) &&
      !FindParenthesis(rle, (sign.left + sign.right) / 2, headLeft, w.centre, S, false, close)) {
    return;
  }
  if (open.right > close.left) return;
  w.code |= kAccidentalParenthesised;
  w.rect = Union(Union(w.rect, open), close);
}

}  // namespace

int CHeadAccidentals::OverlapPerMille(const TRleRect& a, const TRleRect& b) {
  const int64_t area = int64_t{a.right - a.left} * (a.bottom - a.top);
  TRleRect common;
  if (area <= 0 || !IntersectRleRects(common, a, b)) return 0;
  return static_cast<int>(int64_t{common.right - common.left} * (common.bottom - common.top) * 1000 / area);
}

bool CHeadAccidentals::CheckFlatAgainstSharp(THeadAccidentalWork& work, uint16_t* buffer) const {
  if (work.flatCode != kAccidentalFlat) return false;
  if (work.signCode != kAccidentalSharp && work.signCode != kAccidentalNatural) return false;
  // A flat has one tall stroke, its stem; a second stroke right of it in
  // the flat's top or bottom quarter (above or below its bowl) belongs to a
  // sharp or natural.
  const TRleRect& f = work.flatRect;
  const int left = f.left + std::max(1, (f.right - f.left) / 4);
  const int quarter = (f.bottom - f.top) / 4;
  bool second = false;
  for (const int top : {int{f.top}, f.bottom - quarter}) {
    const TAccidentalProfile part = TakeColumnProfile(m_page->rleImage, left, top, f.right, top + quarter, buffer);
    if (quarter > 0 && !part.IsEmpty() && 4 * part.max >= 3 * quarter) second = true;
  }
  if (!second) return false;
  work.flatCode = kAccidentalNone;
  work.flatScore = 0;
  return true;
}

bool CHeadAccidentals::FindHeadAccidentals(TRleRect* heads, uint16_t* values, int count, uint16_t* buffer,
                                          const TStaveRecord& stave) const {
  count = std::clamp(count, 0, kMaxChordHeads);
  if (count == 0) return false;
  std::array<THeadAccidentalWork, kMaxChordHeads> work{};
  int chordLeft = heads[0].left;
  for (int i = 0; i < count; ++i) {
    work[static_cast<size_t>(i)].box = heads[i];
    work[static_cast<size_t>(i)].centre = values[i];
    chordLeft = std::min<int>(chordLeft, heads[i].left);
  }
  TStaffLines lines;
  lines.x = chordLeft;
  lines.count = 5;
  if (stave.sampleCount >= 1) InterpolateStaffLines(lines, stave);
  const int H = StaveHeightAt(lines);
  const int spacings = count > 1 ? kChordReach : kLoneHeadReach;

  for (int pass = 0; pass < kMaxHeadPasses; ++pass) {
    bool found = false;
    for (int i = 0; i < count; ++i) {
      THeadAccidentalWork& w = work[static_cast<size_t>(i)];
      if (!w.active || w.done) continue;
      w.active = false;
      w.doubleSharpScore = w.signScore = w.flatScore = 0;
      w.signCode = w.flatCode = kAccidentalNone;
      w.code = kAccidentalNone;
      w.score = 0;
      const int x = w.box.left;
      const int y = w.centre;
      // A double sharp may stand a few columns left of the head, as the
      // signs of a chord do.
      const int reach = std::max(x - (spacings - 1) * (H / 4), SignSearchLeft(m_page->rleImage, x, y, H, spacings) + H / 4);
      for (int probe = x; probe > reach && w.doubleSharpScore <= 0;
           probe -= std::max(1, H / 16)) {
        w.doubleSharpScore = TestDoubleSharp(probe, y, H, w.doubleSharpRect, buffer);
      }
      w.signScore = TestSharpOrNatural(x, y, lines, w.signCode, w.signRect, buffer, spacings);
      if (w.signScore <= 0) w.signCode = kAccidentalNone;
      w.flatScore = TestFlat(x, y, lines, w.flatRect, buffer, spacings);
      if (w.flatScore > 0) {
        w.flatCode = kAccidentalFlat;
        const int savedLeft = w.box.left;
        w.box.left = w.flatRect.left;
        const int flatWidth = w.flatRect.right - w.flatRect.left;
        TRleRect second;
        const int secondScore = TestFlat(w.flatRect.left, y, lines, second, buffer);
        int signCode = 0;
        TRleRect sign;
        if (const int rightEnd = RightFlatEnd(m_page->rleImage, w.flatRect, x, y, H); rightEnd > 0) {
          w.flatCode = kAccidentalDoubleFlat;
          w.flatRect.right = static_cast<int16_t>(rightEnd);
        } else if (secondScore > 0 && w.flatRect.left - second.right <= flatWidth / 4) {
          w.flatCode = kAccidentalDoubleFlat;
          w.flatScore = std::max(w.flatScore, secondScore);
          w.flatRect = Union(w.flatRect, second);
        } else if (const int signScore = TestSharpOrNatural(w.flatRect.left, y, lines, signCode, sign, buffer);
                   signScore > 0 && w.flatRect.left - sign.right <= flatWidth / 4) {
          w.flatScore = (w.flatScore + signScore) / 2;
          w.flatRect = Union(w.flatRect, sign);
        } else {
          w.box.left = static_cast<int16_t>(savedLeft);
        }
      }
      CheckFlatAgainstSharp(w, buffer);
      if (w.doubleSharpScore > 0) KeepBetter(w, w.doubleSharpScore, kAccidentalDoubleSharp, w.doubleSharpRect);
      if (w.signCode != kAccidentalNone) KeepBetter(w, w.signScore, w.signCode, w.signRect);
      if (w.flatCode != kAccidentalNone) KeepBetter(w, w.flatScore, w.flatCode, w.flatRect);
      if (w.code != kAccidentalNone) {
        w.done = true;
        found = true;
      }
    }
    ResolveConflicts(std::span(work.data(), static_cast<size_t>(count)), m_page->rleImage, buffer);
    if (!found) break;
  }

  DropFlatsInNeighbourSigns(std::span(work.data(), static_cast<size_t>(count)), std::max(1, H / 8));
  bool any = false;
  for (int i = 0; i < count; ++i) {
    THeadAccidentalWork& w = work[static_cast<size_t>(i)];
    if (w.code != kAccidentalNone) TakeParentheses(m_page->rleImage, w, heads[i].left, H);
    values[i] = static_cast<uint16_t>(w.code);
    if (w.code != kAccidentalNone) {
      heads[i] = w.rect;
      any = true;
    }
  }
  return any;
}
