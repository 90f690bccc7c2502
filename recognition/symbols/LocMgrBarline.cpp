/*
 * Gathers barlines in two forms: items inserted in order, and candidate strokes that Sort turns
 * into groups. Grouping joins strokes that are close in x whatever their rows, then splits each
 * group by system and keeps a system's part only if the strokes cover the lines of every stave in
 * it, apart from one short inked gap. GroupBarlines takes groups away again, so it belongs after
 * Sort, which starts over from the candidates. Erasure and overlap queries look at items and
 * groups alike.
 */
#include "recognition/symbols/LocMgrBarline.h"

#include <algorithm>
#include <memory>

#include "recognition/page/RleImage.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocPageMask.h"
#include "recognition/symbols/LocStave.h"

namespace {

constexpr int kMaxSpans = 100;
constexpr int kGroupReach = 2;
constexpr int kBridgeReach = 3;
// In thousandths of the gap's rows.
constexpr int kBridgeInk = 900;
constexpr int kBridgeBuffer = 4;

bool IsEmpty(const TLocRect& r) { return r.width == 0 || r.height == 0; }

TLocRect UniteRects(const TLocRect& a, const TLocRect& b) {
  const int left = std::min(a.left, b.left);
  const int top = std::min(a.top, b.top);
  const int right = std::max(a.left + a.width, b.left + b.width);
  const int bottom = std::max(a.top + a.height, b.top + b.height);
  return {left, top, right - left, bottom - top};
}

bool OverlapsInX(const TLocRect& a, const TLocRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width;
}

}  // namespace

// For left 10 and width 5, columns 10 to 14, this gives 24 / 2 = 12. With an even width it is the
// left one of the two middle columns: width 4 gives 11.
int GroupMiddle(const TBarlineGroup& group) { return (2 * group.box.left + group.box.width - 1) / 2; }

// The count and the box have to be reset before AddRect, which would otherwise append to the old
// strokes and unite with the old box. Passing kNoStave leaves the key at k, since AddRect keeps
// the smaller of the two.
void TBarlineGroup::Init(int k, const TLocRect& rect, int t) {
  std::fill(std::begin(rects), std::end(rects), TLocRect{});
  count = 0;
  type = t;
  key = k;
  box = {};
  AddRect(rect, kNoStave);
}

void TBarlineGroup::AddRect(const TLocRect& rect, int staveKey) {
  if (count >= kMaxRects) return;
  rects[count++] = rect;
  key = std::min(key, staveKey);
  box = IsEmpty(box) ? rect : UniteRects(box, rect);
}

// Rectangles are sorted by top and merged where their rows overlap; columns play no part in what
// counts as covered. For rows 10 to 50 and one rectangle on rows 15 to 44 the result is 10 to 14
// and 45 to 50.
std::vector<TRowSpan> GetUncoveredSpans(int y0, int y1, std::span<const TLocRect> rects) {
  std::vector<TRowSpan> spans;
  if (rects.empty()) {
    spans.emplace_back(y0, y1);
    return spans;
  }
  std::vector<TLocRect> sorted(rects.begin(), rects.end());
  std::sort(sorted.begin(), sorted.end(), [](const TLocRect& a, const TLocRect& b) {
    return a.top < b.top || (a.top == b.top && a.left < b.left);
  });
  std::vector<TLocRect> merged{sorted.front()};
  for (size_t i = 1; i < sorted.size(); ++i) {
    TLocRect& current = merged.back();
    // A rectangle starting on the row right after the current one is not merged, yet leaves no
    // gap: with the first on rows 0 to 9 and the next from row 10, g is 10 and f is 9, and the
    // test g <= f below rejects it.
    if (sorted[i].top < current.top + current.height) {
      current = UniteRects(current, sorted[i]);
    } else {
      merged.push_back(sorted[i]);
    }
  }
  const auto add = [&spans](int from, int to) {
    if (static_cast<int>(spans.size()) < kMaxSpans) spans.emplace_back(from, to);
  };
  if (y0 < merged.front().top) add(y0, std::min(y1, merged.front().top - 1));
  for (size_t i = 0; i + 1 < merged.size(); ++i) {
    const int g = merged[i].top + merged[i].height;
    const int f = merged[i + 1].top - 1;
    // A gap inside the span is a break of the stroke, not a missing end.
    const bool holdsEnd = (y0 >= g && y0 <= f) || (y1 >= g && y1 <= f);
    if (g <= f && holdsEnd) add(std::max(y0, g), std::min(y1, f));
  }
  const TLocRect& last = merged.back();
  if (y1 > last.top + last.height - 1) add(std::max(y0, last.top + last.height), y1);
  return spans;
}

void CLocMgrBarline::AddBarline(int stave, const RECT& rect, int skip, int type) {
  int at = 0;
  while (at < GetCount()) {
    const TLocMgrData& item = *GetItem(at);
    // Left edges ascend here, whereas the base's CompareItems puts the greater left edge first
    // within a stave.
    if (item.stave > stave || (item.stave == stave && item.rect.left >= rect.left)) break;
    ++at;
  }
  Append(std::make_unique<TBarlineData>(stave, rect, type, skip));
  // The base keeps its list private, so the new item is appended and swapped down to its place.
  // With three items and at = 1 it starts at index 3 and moves to 2, then 1, while the items it
  // passes keep their order.
  for (int i = GetCount() - 1; i > at; --i) SwapItems(i, i - 1);
}

const CLocMgrBarline::TBarlineData& CLocMgrBarline::GetBarline(int i) const {
  // The cast holds only for items put in by AddBarline; the base's AddItem and AddRectItem append
  // records of other types.
  return static_cast<const TBarlineData&>(*GetItem(i));
}

std::vector<CLocMgrBarline::TBarlineRecord> CLocMgrBarline::GetBarlines() const {
  std::vector<TBarlineRecord> records;
  for (int i = 0; i < GetCount(); ++i) {
    const TBarlineData& b = GetBarline(i);
    records.push_back({b.stave, b.rect.left, b.rect.top, b.rect.right, b.rect.bottom, b.type, b.skip});
  }
  return records;
}

// The strict test on the widened stroke bridges one blank column: a box ending at column 9 takes a
// stroke starting at 11, but not one at 12. The pointer leads into m_groups and is invalid once
// that vector grows.
TBarlineGroup* CLocMgrBarline::FindGroup(const TLocRect& r) {
  const TLocRect widened{r.left - kGroupReach, r.top, r.width + 2 * kGroupReach, r.height};
  for (TBarlineGroup& group : m_groups) {
    if (OverlapsInX(group.box, widened)) return &group;
  }
  return nullptr;
}

std::vector<int> CLocMgrBarline::StavesOf(const TLocRect& r) const {
  int found[CLocPage::kStaveSlots];
  RECT rect = RectFromOriginSize(r);
  const int n = GetPage() ? GetPage()->FindStavesOfRect(&rect, found) : 0;
  return {found, found + n};
}

// Strokes that touch a stave go first and may open groups. The others wait until all of these
// exist, so the result does not depend on where they stand among the candidates; one that meets no
// group is left out.
void CLocMgrBarline::BuildGroups(CScoreCursor* cursor) {
  m_groups.clear();
  std::vector<TLocRect> aside;
  for (const TLocRect& candidate : m_candidates) {
    const std::vector<int> staves = StavesOf(candidate);
    if (staves.empty()) {
      aside.push_back(candidate);
    } else if (TBarlineGroup* group = FindGroup(candidate)) {
      group->AddRect(candidate, staves.front());
    } else {
      m_groups.emplace_back().Init(staves.front(), candidate, 1);
    }
  }
  // Strokes between the staves only lengthen barlines found on them.
  for (const TLocRect& candidate : aside) {
    if (TBarlineGroup* group = FindGroup(candidate)) group->AddRect(candidate, TBarlineGroup::kNoStave);
  }
  RebuildGroupsBySystem(cursor);
  std::sort(m_groups.begin(), m_groups.end(),
            [](const TBarlineGroup& a, const TBarlineGroup& b) { return a.key < b.key; });
}

void CLocMgrBarline::RebuildGroupsBySystem(CScoreCursor* cursor) {
  std::vector<TBarlineGroup> rebuilt;
  for (const TBarlineGroup& group : m_groups) {
    const std::span<const TLocRect> rects(group.rects, static_cast<size_t>(group.count));
    const int x = GroupMiddle(group);
    // A group spanning several systems yields one barline for each, and a group that covers no
    // complete system yields none.
    for (const auto& [first, last] : GetSystemRuns(StavesOf(group.box), cursor)) {
      bool passes = true;
      int top = 0;
      int bottom = 0;
      for (int n = first; n <= last && passes; ++n) {
        CLocStave& stave = GetPage()->GetOrCreateStave(n);
        const auto [lineTop, lineBottom] = stave.GetOuterLinesAt(x);
        if (n == first) top = lineTop;
        bottom = lineBottom;
        const TStaveRecord* lines = stave.GetParams().GetStaveRecord();
        // A quarter of the line spacing, rounded, may be missing at either end of the stave: a
        // spacing of 20 gives 22 / 4 = 5 rows. Without a stave record the tolerance is 0.
        const int d = ((lines ? lines->lineSpacing : 0) + 2) / 4;
        const int y0 = lineTop + d;
        const int y1 = lineBottom - d;
        const std::vector<TRowSpan> gaps = GetUncoveredSpans(y0, y1, rects);
        passes = gaps.empty() || IsGapBridged(x, y0, y1, gaps, n);
      }
      // One failing stave drops the whole system's barline. A kept one becomes a single rectangle
      // with the old box's columns, running from the first stave's top line to the last stave's
      // bottom line, in place of the separate strokes.
      if (passes) rebuilt.emplace_back().Init(first, {group.box.left, top, group.box.width, bottom - top + 1}, 1);
    }
  }
  m_groups = std::move(rebuilt);
}

bool CLocMgrBarline::IsGapBridged(int x, int y0, int y1, const std::vector<TRowSpan>& gaps, int stave) const {
  if (gaps.size() != 1) return false;
  const auto [from, to] = gaps.front();
  const int length = to - from + 1;
  // The gap may take up at most half of the rows: of 40 rows, 20 pass, while 21 exceed the
  // remaining 19.
  if (length > (y1 - y0 + 1) - length) return false;
  const CRleImage* image = GetPage() ? GetPage()->GetRleImage() : nullptr;
  if (!image || length <= 0) return false;
  // The stave's own work buffer, whose first entry is overwritten here. Each probe is one column
  // wide, so only that entry is read.
  uint16_t* buffer = GetPage()->GetOrCreateStave(stave).GetParams().GetTrBuf(kBridgeBuffer);
  for (int c = x - kBridgeReach; c <= x + kBridgeReach; ++c) {
    // A column outside the page leaves the profile untouched: it counts none.
    buffer[0] = 0;
    int least = 0;
    int most = 0;
    int mean = 0;
    const TRleRect column{static_cast<int16_t>(c), static_cast<int16_t>(from), static_cast<int16_t>(c + 1),
                          static_cast<int16_t>(to + 1)};
    image->GetColumnProfile(column, least, most, mean, buffer);
    // Strictly above the limit: in a gap of 20 rows, 18 black give 900 and fail, 19 give 950 and
    // pass. One such column is enough.
    if (buffer[0] * 1000 / (to + 1 - from) > kBridgeInk) return true;
  }
  return false;
}

void CLocMgrBarline::RemoveGroupsInRegions(std::span<const RECT> arpeggios) {
  for (const RECT& box : arpeggios) {
    const TLocRect stroke{box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1};
    const auto found = std::find_if(m_groups.begin(), m_groups.end(),
                                    [&stroke](const TBarlineGroup& group) { return RectsOverlap(group.box, stroke); });
    if (found != m_groups.end()) m_groups.erase(found);
  }
}

void CLocMgrBarline::GroupBarlines(const TArpeggioCollector& arpeggios) {
  std::vector<RECT> boxes;
  for (int i = 0; i < arpeggios.GetCount(); ++i) boxes.push_back(arpeggios.GetSegment(i));
  RemoveGroupsInRegions(boxes);
}

void CLocMgrBarline::Clear() {
  CLocMgr::Clear();
  m_candidates.clear();
  m_groups.clear();
  // These pointers are not owned; clearing the list frees no barline.
  m_itemBarlines.clear();
}

void CLocMgrBarline::Sort() {
  // The items need no sorting here, as AddBarline inserts them in order. Without a page no stroke
  // finds a stave, so no group is made.
  BuildGroups(GetPage() ? GetPage()->GetPageBuilder() : nullptr);
}

void CLocMgrBarline::EraseFromMask(CLocPageMask& mask) {
  CLocMgr::EraseFromMask(mask);
  // Candidates that ended up in no group stay in the mask.
  for (const TBarlineGroup& group : m_groups) {
    for (int k = 0; k < group.count; ++k) mask.EraseRect(RectFromOriginSize(group.rects[k]));
  }
}

// The largest overlap with any single item or group stroke, not the sum over them.
int CLocMgrBarline::GetMaxOverlapArea(const TLocRect& rect) const {
  int best = CLocMgr::GetMaxOverlapArea(rect);
  for (const TBarlineGroup& group : m_groups) {
    for (int k = 0; k < group.count; ++k) best = std::max(best, RectIntersectionArea(rect, group.rects[k]));
  }
  return best;
}
