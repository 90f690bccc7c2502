// The three clef families' candidate finders: each cuts the column profile
// of a window into column ranges, has every range scored by its family's
// shape scorer, and keeps the best (start of a stave) or emits the good ones
// as clef changes.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/clefs/ClefReader.h"
#include "recognition/clefs/ClefSearch.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/WinRect.h"
#include "recognition/symbols/LocPage.h"

namespace {

// The queue of a finder's change search, emitting into the stave's list and
// the clef manager.
CClefChangeQueue MakeChangeQueue(CClefReader& owner, const TClefSearch& search) {
  return CClefChangeQueue([&owner, &search](const TRleRect& rect, int code) {
    owner.EmitClefChange(search.stave, search.found, rect, code);
  });
}

// The candidate's rows: the stave's lines at its left offset on a slanted
// stave, the window's otherwise.
TRleRect ClefCandidateRect(const TClefSearch& search, int a, int e, int H) {
  const TRleRect& w = search.window;
  int top = w.top, bottom = w.bottom;
  const TRleRect& b0 = search.leftBounds;
  const TRleRect& b1 = search.rightBounds;
  if (std::abs(b0.top - b1.top) > H / 8) {
    const int span = std::max(1, w.right - w.left);
    top = b0.top + (b1.top - b0.top) * a / span;
    bottom = b0.bottom + (b1.bottom - b0.bottom) * a / span;
  }
  TRleRect r;
  r.Set(w.left + a, top, w.left + e + 1, bottom);
  return r;
}

struct TPeakRange {
  int a = -1;
  int e = -1;
  bool Set() const { return a >= 0; }
};

// Every single range above the threshold, and each joined with up to
// joined ranges before it when they lie close enough, handed to try. The
// middle half of an engraved C clef cuts into four ranges (its thick bar,
// its thin bar and each side of its arms' curves), so its finder joins
// three.
template <typename Try>
void WalkPeakRanges(const uint16_t* profile, int count, int threshold, int H, int joined, Try&& tryRange) {
  std::array<TPeakRange, 3> before{};  // the latest first
  const int kept = std::clamp(joined, 0, static_cast<int>(before.size()));
  int position = 0, right = -1, peak = 0;
  while (FindNextProfilePeak(profile, count, threshold, position, right, peak, false) > 0) {
    const int a = position, e = right;
    tryRange(a, e);
    int nextLeft = a;
    for (int k = 0; k < kept; ++k) {
      const TPeakRange& r = before[static_cast<size_t>(k)];
      if (!r.Set() || e - r.a > H || nextLeft - r.e > H / 2) break;
      tryRange(r.a, e);
      nextLeft = r.a;
    }
    for (int k = static_cast<int>(before.size()) - 1; k > 0; --k) {
      before[static_cast<size_t>(k)] = before[static_cast<size_t>(k - 1)];
    }
    before[0] = {a, e};
  }
}

// A treble clef reaches past the stave's top and bottom lines (lines, the
// candidate's rows before scoring) by a third of a space at least; a chord
// of hollow heads on a stem, which the change search may score as a treble
// clef, stays within them.
bool ReachesPastStave(const TRleRect& symbol, const TRleRect& lines) {
  const int third = (lines.bottom - lines.top) / 12;
  return symbol.top <= lines.top - third && symbol.bottom >= lines.bottom + third;
}

// A treble clef's strokes all curve: its longest straight column of ink
// (the spine's steepest part) is hardly more than a space. A note's stem
// is three spaces and more; a head on it under a slur, its stem crossing
// the lines, scores as a treble clef change, and the clef it makes reads
// every pitch after it in the wrong clef. H is the stave's height.
bool HoldsAStem(const CRleImage& image, const TRleRect& symbol, int H) {
  const int longest = 5 * H / 8;
  for (int x = symbol.left; x < symbol.right; ++x) {
    for (int y = symbol.top; y < symbol.bottom;) {
      int start = y, end = 0;
      const int colour = image.GetColumnRun(x, start, end);
      if (end <= y) break;
      if (colour == kBlackRun && std::min<int>(end, symbol.bottom) - std::max<int>(start, symbol.top) > longest) {
        return true;
      }
      y = end;
    }
  }
  return false;
}

// A bass clef with its dots is two spaces wide or more, even at the smaller
// size of a change; a chord of hollow heads on a stem, which the change
// search may score as one, is hardly wider than a head.
bool WideAsABassClef(const TRleRect& symbol, int H) { return 8 * (symbol.right - symbol.left) >= 3 * H; }

}  // namespace

void CClefReader::EmitClefChange(int s, std::span<int16_t> found, const TRleRect& rect, int code) {
  // A full list only loses the overlap tests of later searches: the clef
  // itself is still recorded.
  InsertSortedRect(rect, found);
  RECT r;
  SetRectFromRleRect(r, rect);
  m_page.locPage->clefs.AddItem(s, r, code);
}

void CClefReader::FindTrebleClef(TClefSearch& search) {
  const TRleRect& w = search.window;
  const int H = w.bottom - w.top, width = w.right - w.left;
  if (width <= 0 || H <= 0) return;
  const int m = search.minimum;
  int t = (5 * H + 8) / 16 + (H < 30 ? 1 : 0);
  if (m > 2) {
    t = std::max(t, m + (H + 4) / 7);
    t = std::min(t, (5 * m + 1) / 2 - 1);
    const int u = (H - m) / 6;
    t = std::min(t, m + u + u / 2);
  }
  CClefChangeQueue pending = MakeChangeQueue(*this, search);
  for (int pass = 0; pass < 2; ++pass) {
    int threshold = t;
    if (pass == 1) {
      TRleRect lower = w;
      lower.top = static_cast<int16_t>(w.top + (5 * H + 4) / 8);
      std::fill(search.profile, search.profile + width, uint16_t{0});
      int m1 = 0, max = 0, mean = 0;
      m_page.rleImage.GetColumnProfile(lower, m1, max, mean, search.profile);
      threshold = std::max({(t - 1) / 2 - 2, (H + 5) / 10 + 1, m1 + 1});
    }
    WalkPeakRanges(search.profile, width, threshold, H, 2, [&](int a, int e) {
      if (e - a < H / 4 || e - a > H) return;
      TRleRect rect = ClefCandidateRect(search, a, e, H);
      if (pass == 1 && search.mode == 0 && pending.OverlapsEmitted(rect)) return;
      const TRleRect lines = rect;
      const double score = ScoreTrebleClef(rect, search.scratch, search.mode);
      if (search.mode == 0 && (!ReachesPastStave(rect, lines) || HoldsAStem(m_page.rleImage, rect, H))) return;
      if (search.mode == 1) {
        if (score > search.bestScore) search.bestScore = score, search.best = rect;
      } else {
        pending.Offer(rect, score, 0x81);
      }
    });
    if (search.mode == 0) pending.Flush();
  }
}

void CClefReader::FindCClef(TClefSearch& search) {
  const TRleRect& w = search.window;
  const int H = w.bottom - w.top, width = w.right - w.left;
  if (width <= 0 || H <= 0) return;
  TRleRect middle = w;
  middle.top = static_cast<int16_t>(w.top + (H + 2) / 4);
  middle.bottom = static_cast<int16_t>(w.bottom - (H + 2) / 4);
  std::fill(search.profile, search.profile + width, uint16_t{0});
  int min = 0, max = 0, mean = 0;
  m_page.rleImage.GetColumnProfile(middle, min, max, mean, search.profile);
  const int t = (5 * H + 8) / 16;
  CClefChangeQueue pending = MakeChangeQueue(*this, search);
  WalkPeakRanges(search.profile, width, t, H, 3, [&](int a, int e) {
    if (e - a < H / 4 || e - a > H) return;
    TRleRect rect = ClefCandidateRect(search, a, e, H);
    const int staveTop = rect.top, staveBottom = rect.bottom;
    const double score = ScoreCClef(rect, search.scratch);
    const int kind = CClefKind(rect.top, rect.bottom, staveTop, staveBottom);
    if (search.mode == 1) {
      if (score > search.bestScore) search.bestScore = score, search.best = rect, search.bestKind = kind;
    } else {
      pending.Offer(rect, score, 0x80 + kind);
    }
  });
  if (search.mode == 0) pending.Flush();
}

namespace {

enum class EBassColumn { kLevel, kRises, kFalls };

EBassColumn ClassifyBassColumn(const uint16_t* v, int i) {
  const int here = v[i];
  const bool rises = (i >= 2 && here >= v[i - 2] + 3) || (i >= 3 && here >= v[i - 3] + 3);
  if (rises) return EBassColumn::kRises;
  const bool falls = (i >= 2 && here <= v[i - 2] - 3) || (i >= 3 && here <= v[i - 3] - 3);
  return falls ? EBassColumn::kFalls : EBassColumn::kLevel;
}

// The scan of the bass-clef finder: column ranges that begin where the
// smoothed profile settles and end where, after a fall, it rises again.
class CBassScan {
 public:
  CBassScan(const uint16_t* v, int width, int H, int start) : m_v(v), m_w(width), m_H(H), m_S(start), m_i(start + 2) {}

  // The next candidate [a, e], or false when the scan is over.
  bool Next(int& a, int& e, int windowLeft) {
    while (m_S < m_w && ++m_guard < 16 * (m_w + 8)) {
      if (m_lastFresh && Combinable()) {
        m_lastFresh = false;
        a = m_remembered[0].a - windowLeft, e = m_i;
        return true;
      }
      m_lastFresh = false;
      if (m_S >= 0 && m_P >= 0 && m_P < m_S && m_S - m_Q <= m_H / 8 + 1) {
        a = m_P, e = m_i;
        if (m_freshStart >= 0) m_S = m_P = m_freshStart;
        return true;
      }
      if (!FreshScan()) return false;
      m_lastFresh = true;
      m_remembered[0] = m_remembered[1];
      m_remembered[1] = m_remembered[2];
      m_remembered[2] = {windowLeft + m_S, windowLeft + m_i};
      m_freshStart = m_S;
      a = m_S, e = m_i;
      return true;
    }
    return false;
  }

 private:
  bool Combinable() const {
    for (const TPeakRange& r : m_remembered) {
      if (!r.Set()) return false;
    }
    const int gap = (m_H + 8) / 16;
    return m_remembered[1].a - m_remembered[0].e <= gap && m_remembered[2].a - m_remembered[1].e <= gap;
  }

  // False when the search ends.
  bool FreshScan() {
    m_P = m_S, m_Q = m_i, m_S = m_i;
    for (int rounds = 0; rounds <= m_w; ++rounds) {
      int T = 0;
      Scan(T);
      if (m_i == m_S || (m_i == m_S + 1 && m_i >= m_w)) return false;
      if (m_i < m_S + m_H / 8 - 1) {
        if (m_i >= m_w) return false;
        continue;
      }
      m_i -= 1;
      return true;
    }
    return false;
  }

  void Scan(int& T) {
    for (; m_i < m_w; ++m_i) {
      const int i = m_i;
      switch (ClassifyBassColumn(m_v, i)) {
        case EBassColumn::kRises:
          if (T == -1) return;
          T = 1, m_Lv = -1;
          break;
        case EBassColumn::kFalls:
          T = -1, m_Lv = -1;
          break;
        case EBassColumn::kLevel: {
          const bool counts = m_S > m_Q + 2 || (m_P >= 0 && m_v[i] < m_v[m_P] + 3);
          if (!counts) {
            if (m_Lv < 0) m_Lv = i;
          } else if (T == 0) {
            m_S = m_Lv = i;
          } else if (T == -1 && m_Lv >= 0 && i - m_Lv > 2) {
            m_i -= 2;
            return;
          } else if (m_Lv < 0) {
            m_Lv = i;
          } else if (i - m_Lv > 2 && 3 * std::abs(m_v[i] - m_v[m_S]) < i - m_Lv) {
            T = 0, m_S = m_Lv = i;
          }
          break;
        }
      }
    }
  }

  const uint16_t* m_v;
  int m_w, m_H;
  int m_S, m_i;
  int m_P = -1, m_Q = -1, m_Lv = -1;
  int m_freshStart = -1;
  bool m_lastFresh = false;
  int m_guard = 0;
  std::array<TPeakRange, 3> m_remembered{};
};

}  // namespace

void CClefReader::FindBassClef(TClefSearch& search, int H) {
  const TRleRect& w = search.window;
  const int width = w.right - w.left;
  if (width <= 2 || H <= 0) return;
  uint16_t* v = search.profile;
  for (int round = 0; round < 2; ++round) {
    for (int i = 1; i <= width - 2; ++i) v[i] = static_cast<uint16_t>((v[i - 1] + 2 * v[i] + v[i + 1] + 2) / 4);
  }
  int start = 0;
  if (search.mode == 1) {
    const int bound = std::min(width, (w.bottom - w.top) / 3);
    start = bound;
    for (int i = 0; i < bound; ++i) {
      if (v[i] > (H + 2) / 4) {
        start = i;
        break;
      }
    }
  }
  if (start >= width) return;
  CClefChangeQueue pending = MakeChangeQueue(*this, search);
  CBassScan scan(v, width, H, start);
  int a = 0, e = 0;
  while (scan.Next(a, e, w.left)) {
    if (a < 0 || e < a || e >= width) continue;
    TRleRect rect = ClefCandidateRect(search, a, e, H);
    const double score = ScoreBassClef(rect, search.scratch, search.mode, *search.record);
    if (search.mode == 0 && !WideAsABassClef(rect, H)) continue;
    if (search.mode == 1) {
      if (score > search.bestScore) search.bestScore = score, search.best = rect;
    } else {
      pending.Offer(rect, score, 0x82);
    }
  }
  if (search.mode == 0) pending.Flush();
}
