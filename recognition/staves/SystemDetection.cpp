// System detection inside stave detection: the strokes that join staves at
// their starts make systems of them, and the barlines that run on through the
// gaps at their right ends link them.

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>

#include "app/progress/WorkerRequests.h"
#include "recognition/page/ColumnProfiler.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/staves/SystemDetection.h"

namespace {

constexpr int32_t kGroupStartStroke = 2;
constexpr int32_t kLinkConnection = 2;
constexpr int32_t kLinkNext = 4;
constexpr int32_t kLinkPrevious = 8;
constexpr int32_t kLinkSystem = 16;
constexpr int kLowerBracket = 4;
constexpr int kUpperBracket = 8;

const TStaffLines& FirstSample(const TStaveRecord& s) { return s.samples[0]; }

void MoveStart(TStaveRecord& stave, int x) {
  stave.xStart = x;
  stave.samples[0].x = x;
}

void ShowMemoryMessage() { WorkerMessageBox("Get systems: Not enough memory.", "ERROR"); }

// The stroke that crosses the gap between two staves at their right ends:
// its column and the columns it covers.
struct TGapStroke {
  int x = 0;
  int from = 0;
  int to = 0;  // exclusive
};

// Whether every column from the window's start to x is at least half dark:
// the edge of a dark margin, where a joining stroke has paper beside it.
bool DarkFromWindowStart(const CColumnProfiler& profile, int x, int rows) {
  for (int c = profile.Left(); c < x; ++c) {
    if (2 * profile.At(c) < rows) return false;
  }
  return true;
}

}  // namespace

void PairStaves(TStaveTable& table) {
  const int n = table.count;
  int unmatched = 0;
  for (int s = 0; s < n; ++s) {
    const int32_t group = table.staves[s].groupFlags;
    const int32_t link = table.staves[s].linkFlags;
    const bool even = s % 2 == 0;
    const int32_t own = even ? kGroupContinued : kGroupContinues;
    const int32_t other = even ? kGroupContinues : kGroupContinued;
    if (!(group & own) || (group & other)) return;
    const int32_t ownLink = even ? kLinkNext : kLinkPrevious;
    const int32_t otherLink = even ? kLinkPrevious : kLinkNext;
    if (!(link & ownLink) || (link & otherLink)) ++unmatched;
  }
  if (2 * unmatched >= n) return;
  for (int s = 0; s < n; ++s) table.staves[s].linkFlags |= s % 2 == 0 ? kLinkNext : kLinkPrevious;
}

void CSystemDetection::StartOutsideDarkMargin(TStaveRecord& stave, CColumnProfiler& profile) const {
  const TStaffLines& first = FirstSample(stave);
  const int S = stave.lineSpacing;
  const int top = TopLine(first) - S;
  const int bottom = BottomLine(first) + S;
  profile.Take(stave.xStart, top, std::min(stave.xEnd, stave.xStart + 16 * S), bottom);
  const int rows = profile.Rows();
  if (rows <= 0) return;
  // Between the lines a stave is white; a margin is dark there too. A turned
  // page's uncovered corner may lie before the margin.
  int dark = stave.xStart;
  while (dark < stave.xStart + S && 2 * profile.At(dark) < rows) ++dark;
  int x = dark;
  while (x < profile.Right() && 4 * profile.At(x) >= rows) ++x;
  // Braces and brackets are narrower than two spacings.
  if (x < profile.Right() && x - dark > 2 * S) MoveStart(stave, x);
}

namespace {

// The profilers of system detection: one for the windows it measures, and
// two for the short windows below the upper stave and above the lower one.
struct TSystemProfiles {
  CColumnProfiler& profile;
  CColumnProfiler& below;
  CColumnProfiler& above;
};

// Strokes at the staves' starts: the group flags of every stave.
void MarkStartStrokes(const CSystemDetection& detection, TStaveTable& table, CColumnProfiler& profile) {
  const int U = detection.Page().unit;
  const int n = table.count;
  for (int s = 0; s < n; ++s) {
    TStaveRecord& stave = table.staves[s];
    const TStaffLines& first = FirstSample(stave);
    const int S = stave.lineSpacing;
    detection.StartOutsideDarkMargin(stave, profile);
    stave.groupFlags = stave.linkFlags = stave.barlineFlags = 0;
    profile.Take(first.x - S, TopLine(first) - 2 * S, first.x + S, first.GetLineY(3));
    if (profile.Max() < 2 * S + S / 2) {
      stave.xStart = profile.LastBelow(std::max(U, 2));
    } else {
      stave.groupFlags = profile.Max() > 4 * S ? (kGroupStartStroke | kGroupContinues) : kGroupStartStroke;
      MoveStart(stave, profile.LastAtLeast(2 * S + S / 2) - U);
    }
    const int x = stave.xStart;
    profile.Take(x - S, first.GetLineY(1), x + S, BottomLine(first) + 2 * S);
    if (profile.Max() > 4 * S) {
      if (stave.groupFlags == 0) stave.xStart = profile.LastAtLeast(4 * S) - U;
      stave.groupFlags |= kGroupContinued;
    }
  }
  if (n > 0) {
    table.staves[0].groupFlags &= ~kGroupContinues;
    table.staves[n - 1].groupFlags &= ~kGroupContinued;
  }
}

// Joins at the starts: neighbours whose gap a stroke crosses at their
// starts belong to one system and start at the stroke. False when a window
// would be as wide as the page.
bool JoinStaveStarts(const CSystemDetection& detection, TStaveTable& table, CColumnProfiler& profile) {
  const int W = detection.Page().bitmap.width;
  const int U = detection.Page().unit;
  const int n = table.count;
  int joins = 0;
  int previousJoin = 0;
  int joinBefore = 0;
  for (int s = 0; s + 1 < n; ++s) {
    TStaveRecord& u = table.staves[s];
    TStaveRecord& l = table.staves[s + 1];
    const int S = std::max(u.lineSpacing, l.lineSpacing);
    const int left = std::max<int>(U, std::min(u.xStart, l.xStart) - 2 * S);
    const int right = std::min(W, std::max(u.xStart, l.xStart) + 2 * S);
    const int gap = TopLine(FirstSample(l)) - BottomLine(FirstSample(u));
    const int e = (gap - 2 * S) / 4;
    if (right - left >= W) {
      ShowMemoryMessage();
      return false;
    }
    profile.Take(left, BottomLine(FirstSample(u)) + e, right, TopLine(FirstSample(l)) - e);
    const int h = profile.Rows();
    int x0 = profile.LastAtLeast(h / 2 + h / 4) - U;
    const bool joined = h > 0 && profile.Max() > h / 8 + h / 2 && x0 > profile.Left() + U && x0 < profile.Left() + 4 * h &&
                        !DarkFromWindowStart(profile, x0, h);
    if (!joined) {
      u.groupFlags &= ~kGroupContinued;
      l.groupFlags &= ~kGroupContinues;
      joins = 0;
      continue;
    }
    ++joins;
    if (x0 + 2 * U < u.xStart && x0 + 2 * U < l.xStart) {
      const int weaker = profile.LastAtLeast(h / 2) - U;
      if (weaker > x0 && weaker < profile.Right() - 2 * U) x0 = weaker;
    } else if (u.xStart < x0 - 2 * U && l.xStart < x0 - 2 * U) {
      const int stronger = profile.LastAtLeast(h - h / 8) - U;
      if (stronger > profile.Left() + 2 * U) x0 = stronger;
    }
    if (u.xStart > x0 + (h + 4) / 8 || l.xStart > x0 + (h + 4) / 8) {
      u.bracketWords[1] = kUpperBracket;
      l.bracketWords[1] = kLowerBracket;
    }
    MoveStart(u, x0);
    MoveStart(l, x0);
    // A bracket over part of a system starts right of the system's own
    // stroke: the stave above such a run takes the run's stroke back.
    const int t = U == 1 ? 4 : 2 * U;
    if (joins >= 2 && std::abs(x0 - previousJoin) > t && (joins == 2 || std::abs(x0 - joinBefore) <= t)) {
      TStaveRecord& above = table.staves[s - 1];
      if (above.xStart >= x0 - 2 * U) {
        MoveStart(above, x0);
        above.bracketWords[1] = kLowerBracket;
      }
    }
    joinBefore = previousJoin;
    previousJoin = x0;
    u.groupFlags |= kGroupContinued;
    l.groupFlags |= kGroupContinues;
    for (TStaveRecord* stave : {&u, &l}) {
      const TStaffLines& first = FirstSample(*stave);
      const int Ss = stave->lineSpacing;
      profile.Take(x0 - Ss / 2, TopLine(first) - 2 * Ss, x0 + Ss - Ss / 2, first.GetLineY(2));
      const int remeasured = profile.LastAtLeast(3 * Ss) - U;
      if (std::abs(remeasured - stave->xStart) <= 2 * U) MoveStart(*stave, remeasured);
    }
  }
  return true;
}

// The stroke that crosses the gap between the staves u and l at their
// right ends, when there is one; connect tells whether it is narrow enough
// to join the staves (their system's barline). The lower stave's end may
// move to the stroke.
struct TGapStrokeFound {
  bool found = false;
  bool connect = false;
  TGapStroke stroke;
};

TGapStrokeFound FindGapStroke(const CSystemDetection& detection, TStaveRecord& u, TStaveRecord& l,
                              const TSystemProfiles& profiles) {
  CColumnProfiler& profile = profiles.profile;
  const int W = detection.Page().bitmap.width;
  const int U = detection.Page().unit;
  const bool high = detection.Page().dpi > 192;
  const int S = std::max(u.lineSpacing, l.lineSpacing);
  const int Sl = l.lineSpacing;
  const TStaffLines& ul = LastSample(u);
  const TStaffLines& ll = LastSample(l);
  int left = std::max(0, std::min(u.xEnd, l.xEnd) - 4 * S);
  int right = std::min(W, std::max(u.xEnd, l.xEnd) + S / 2);
  for (const TStaveRecord* stave : {&u, &l}) {
    if (stave->endTrim[2] > 0) right = std::min(right, (stave->endTrim[2] + stave->endTrim[3] + 1) / 2);
  }
  const int d = TopLine(ll) - BottomLine(ul);
  const int I = d / 2 + (high ? d / 16 : 0);
  const bool joinedPair = (u.groupFlags & kGroupContinued) && (l.groupFlags & kGroupContinues);
  auto shortProfilesReach = [&](int from) {
    profiles.below.Take(from, ul.GetLineY(3), right, ul.GetLineY(3) + 3 * u.lineSpacing);
    profiles.above.Take(from, ll.GetLineY(1) - 3 * l.lineSpacing, right, ll.GetLineY(1));
    return 2 * profiles.below.Max() > profiles.below.Rows() && 2 * profiles.above.Max() > profiles.above.Rows();
  };
  TGapStrokeFound result;
  TGapStroke& stroke = result.stroke;
  profile.Take(left, BottomLine(ul), right, TopLine(ll));
  if (shortProfilesReach(left) && profile.Max() > I) {
    result.found = true;
    stroke.x = profile.LastAtLeast(I / 2 + I / 4);
    stroke.from = stroke.x;
    stroke.to = stroke.x + 1;
    if (joinedPair) {
      const int strong = std::max(2 * Sl, profile.Max() - (profile.Max() - profile.Mean()) / 3);
      while (stroke.to < profile.Right() && profile.At(stroke.to) >= Sl) ++stroke.to;
      while (stroke.from > profile.Left() &&
             (profile.At(stroke.from - 1) >= strong || profile.At(stroke.from - 2) >= strong))
        --stroke.from;
      if (stroke.to - stroke.from < U + Sl) {
        const int before = l.xEnd - stroke.to;
        if (before > U && before < U + Sl) {
          l.xEnd = stroke.to;
          l.samples[std::max(0, l.sampleCount - 1)].x = stroke.to;
        }
        result.connect = true;
      }
    }
  } else {
    left = std::max(0, left - 8 * S);
    profile.Take(left, BottomLine(ul), right, TopLine(ll));
    const int threshold = high ? d - d / 4 : d - d / 2;
    if (profile.Max() > threshold && shortProfilesReach(left)) {
      result.found = true;
      stroke.x = profile.LastAtLeast(I / 2 + I / 4);
      stroke.from = stroke.x;
      stroke.to = stroke.x + 1;
      if (joinedPair) {
        while (stroke.to < profile.Right() && profile.At(stroke.to) >= Sl) ++stroke.to;
        while (stroke.from > profile.Left() && profile.At(stroke.from - 1) >= 2 * Sl) --stroke.from;
        result.connect = stroke.to - stroke.from < U + Sl;
      }
    }
  }
  return result;
}

// The staves u and l are linked when the stroke is a barline piece of both.
void ConnectAtStroke(const CSystemDetection& detection, TStaveRecord& u, TStaveRecord& l, const TGapStroke& stroke) {
  const int U = detection.Page().unit;
  int passed = 0;
  for (TStaveRecord* stave : {&u, &l}) {
    TStaffLines lines{};
    lines.x = stroke.x;
    InterpolateStaffLines(lines, *stave);
    lines.x = stroke.x;
    TRleRect probe;
    probe.Set(std::min(stroke.x - 2 * U, stroke.from - U / 2), TopLine(lines),
              std::max(stroke.x + 2 * U, stroke.to + U / 2), BottomLine(lines));
    if (!detection.Page().ClipRleRect(probe, probe)) continue;
    if (detection.TestStaveConnection(*stave, probe, stave->lineWeight / 8 + stave->lineSpacing) ==
        EStrokeSides::kBarline) {
      stave->linkFlags |= kLinkConnection;
      ++passed;
    }
  }
  if (passed == 2) {
    u.linkFlags |= kLinkNext;
    l.linkFlags |= kLinkPrevious;
  }
}

// A stave that ends before the stroke runs on to a full-height stroke just
// after its end.
void ExtendEndToStroke(const CSystemDetection& detection, TStaveRecord& stave, int strokeX, CColumnProfiler& profile) {
  if (stave.xEnd >= strokeX) return;
  const int U = detection.Page().unit;
  const TStaffLines& last = LastSample(stave);
  profile.Take(stave.xEnd - U, TopLine(last), stave.xEnd + 2 * stave.lineSpacing, BottomLine(last));
  const int h = profile.Rows();
  const int x = profile.LastAtLeast(h - h / 8);
  if (x > stave.xEnd) {
    stave.xEnd = x;
    stave.samples[std::max(0, stave.sampleCount - 1)].x = x;
  }
}

// Links at the right ends: the barlines that run on through the gaps.
void LinkStaveEnds(const CSystemDetection& detection, TStaveTable& table, const TSystemProfiles& profiles) {
  for (int s = 0; s + 1 < table.count; ++s) {
    TStaveRecord& u = table.staves[s];
    TStaveRecord& l = table.staves[s + 1];
    const TGapStrokeFound gap = FindGapStroke(detection, u, l, profiles);
    if (gap.connect) ConnectAtStroke(detection, u, l, gap.stroke);
    if (!gap.found) continue;
    ExtendEndToStroke(detection, l, gap.stroke.x, profiles.profile);
    if (s == 0) ExtendEndToStroke(detection, u, gap.stroke.x, profiles.profile);
  }
}

// Systems whose staves are not all connected at their right ends are
// linked as a whole.
void LinkWholeSystems(TStaveTable& table) {
  const int n = table.count;
  for (int first = 0; first < n;) {
    int end = first + 1;
    while (end < n && (table.staves[end - 1].groupFlags & kGroupContinued)) ++end;
    bool allConnected = true;
    bool allLinked = true;
    for (int s = first; s + 1 < end; ++s) {
      allConnected = allConnected && (table.staves[s].linkFlags & kLinkConnection);
      allLinked = allLinked && (table.staves[s].linkFlags & kLinkNext);
    }
    if (!allConnected) {
      for (int s = first; s + 1 < end; ++s) {
        table.staves[s].linkFlags |= kLinkSystem | kLinkNext;
        table.staves[s + 1].linkFlags |= kLinkSystem | kLinkPrevious;
      }
    }
    if (end - first > 2 && allLinked) {
      for (int s = first; s < end; ++s) table.staves[s].linkFlags |= kLinkSystem;
    }
    first = end;
  }
  if (n % 2 == 0) PairStaves(table);
}

}  // namespace

EStepResult CSystemDetection::DetectSystems(CJobProgress progress) {
  TStaveTable& table = *m_page.staveTable;
  const int W = m_page.bitmap.width;
  const int H = m_page.bitmap.height;
  std::optional<CColumnProfiler> profiles[3];
  try {
    for (auto& p : profiles) p.emplace(m_page.rleImage, W, H);
  } catch (const std::bad_alloc&) {
    ShowMemoryMessage();
    // Stave detection goes on with the staves ungrouped: the page fails.
    m_page.NoteFault("systems: not enough memory");
    return EStepResult::kFailed;
  }
  const TSystemProfiles windows{*profiles[0], *profiles[1], *profiles[2]};
  CProgressStage stage(progress, 4);
  MarkStartStrokes(*this, table, windows.profile);
  if (stage.Step() == EProgress::kStop) return EStepResult::kFailed;
  if (!JoinStaveStarts(*this, table, windows.profile)) return EStepResult::kFailed;
  if (stage.Step() == EProgress::kStop) return EStepResult::kFailed;
  LinkStaveEnds(*this, table, windows);
  if (stage.Step() == EProgress::kStop) return EStepResult::kFailed;
  LinkWholeSystems(table);
  stage.Step();
  return EStepResult::kDone;
}
