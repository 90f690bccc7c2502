// The page builder's systems and staves: the page's stave groups become
// systems of the part, with their spacing, margins and ossia staves.

#include <algorithm>
#include <memory>

#include "app/settings/AppSettings.h"
#include "editing/undo/DirectTransaction.h"
#include "notation/BarlineChunk.h"
#include "notation/OssiaChunkData.h"
#include "recognition/page/StaveTable.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/layout/PageLayout.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Builds the part's systems from the page's staves and finally moves their outer space into the
// page margins. TakeStaves makes one system for each run of linked staves, keeping the pixel
// geometry in m_groups and the system in m_pageSystems, then spaces the staves. TakeOssias inserts
// ossia staves into those groups and spaces everything again. FinishPage attaches the ossia spans,
// which still needs the groups, then drops them and adds the page to the part's layout. Stave
// entries are in page pixels, while systems and measures get layout units through ToLayout.
constexpr int kOptionPartLinking = 524;
// Three quarters of an inch: the most a recognised page keeps as its top and
// bottom margin.
constexpr int32_t kMaxPageMargin = 6858;
constexpr int32_t kNameOffsetBase = 2286;

// On, a system with fewer staves than the part uses the topmost ones and new staves are added at
// the bottom; off, it uses the lowest ones and new staves go in at index 0.
bool LinkFromTop() { return GetAppSettingInt(kOptionPartLinking) > 0; }

const TStaffLines& FirstSample(const TStaveRecord& stave) { return stave.samples[0]; }

int32_t LineCount(const TStaffLines& sample) { return std::clamp(sample.count, 0, kMaxStaffLines); }

// The stave's rectangle from its first and last sample; staves of fewer than
// four lines reach as far as five lines would.
void FillStaveEntry(TStaveEntry& entry, const TStaveRecord& stave, int32_t index) {
  const TStaffLines& first = FirstSample(stave);
  const int32_t lines = LineCount(first);
  // Staves of one to three lines all come out four spacings high: with a spacing of 20, one line
  // gets 40 on each side and three lines get 20 on each side of their own 40.
  const int32_t extension = lines < 4 ? (5 - lines) * stave.lineSpacing / 2 : 0;
  entry.left = static_cast<int16_t>(first.x);
  entry.right = static_cast<int16_t>(LastSample(stave).x);
  entry.top = static_cast<int16_t>(TopLine(first) - extension);
  entry.bottom = static_cast<int16_t>(BottomLine(first) + extension);
  entry.staveIndex = index;
  entry.lineCount = lines;
  entry.lineSpacing = stave.lineSpacing;
}

// The first entry overwrites the old bounds instead of widening them, so this can run again after
// a stave is inserted.
void UniteGroup(TStaveGroup& group) {
  bool first = true;
  for (const auto& entry : group.staves) {
    group.left = first ? entry->left : std::min(group.left, entry->left);
    group.top = first ? entry->top : std::min(group.top, entry->top);
    group.right = first ? entry->right : std::max(group.right, entry->right);
    group.bottom = first ? entry->bottom : std::max(group.bottom, entry->bottom);
    first = false;
  }
}

// The staff's connection bits from the stave's links and joins.
uint32_t ConnectionBits(uint32_t bits, const TStaveRecord& stave) {
  // The incoming bits are the staff's own from earlier systems, so a bit not touched here keeps
  // its value. From 0x6, a link to the next stave only leaves 0x2, links both ways leave 0, and a
  // stave without links sets both bits again.
  const bool toNext = stave.linkFlags & kGroupContinued;
  const bool toPrevious = stave.linkFlags & kGroupContinues;
  if (toNext && !toPrevious) bits &= ~0x4u;
  if (toPrevious && !toNext) bits &= ~0x2u;
  if (toNext && toPrevious) bits &= ~0x6u;
  if (!toNext && !toPrevious) bits |= 0x6u;
  // Each call fills its own group of bits: 0x10 to 0x40 for shift 0 and 0x100 to 0x400 for shift
  // 4. A word with only the 4 set gives 0x300 at shift 4; with both 4 and 8 set only the first bit
  // of the group is added. Bits are never cleared here.
  const auto joins = [&bits](int32_t word, uint32_t shift) {
    const bool below = word & 4;
    const bool above = word & 8;
    if (below || above) bits |= 0x10u << shift;
    if (below && !above) bits |= 0x20u << shift;
    if (above && !below) bits |= 0x40u << shift;
  };
  joins(stave.bracketWords[0], 0);
  joins(stave.bracketWords[2], 4);
  return bits;
}

}  // namespace

void CScoreCursor::TakeStaves(const TStaveTable& staves) {
  if (!m_groups || !m_part || !m_part->GetGrid()) return;
  const int32_t count = std::clamp(staves.count, 0, kMaxStaves);
  // Each call returns the index after its group, at least one further on, so the loop ends.
  for (int32_t start = 0; start < count;) start = AddStaveGroup(staves, start);
  // Spacing waits until all groups are in, since each gap needs the bottom of the stave before it,
  // even across groups.
  SetStaveSpacing();
  m_pageState = kStateStaves;
}

int32_t CScoreCursor::AddStaveGroup(const TStaveTable& staves, int32_t start) {
  const int32_t count = std::clamp(staves.count, 0, kMaxStaves);
  int32_t end = start + 1;
  while (end < count && (staves.staves[end - 1].groupFlags & kGroupContinued)) ++end;
  const int32_t j = end - start;
  const TStaveRecord& last = staves.staves[end - 1];
  const int32_t width = ToLayout(LastSample(last).x - FirstSample(last).x);

  CSystemManager& grid = *m_part->GetGrid();
  // Staves are only ever added, up to the largest group met; smaller groups leave the surplus
  // measures out of use through MarkVisibleStaves.
  while (grid.CountRegularStaves() < j) {
    CStaff* staff = grid.CreateStaffAt(NextId(), kRegularStaff, LinkFromTop() ? grid.GetStaffCount() : 0);
    grid.CreateMeasuresForStaff(staff->GetIndex(), DirectTransaction());
  }
  CSystem* system = nullptr;
  if (m_pageSystems.empty() && grid.GetSystemCount() == 1) {
    system = grid.GetSystem(0);
  } else {
    system = grid.AppendNewSystem(grid.GetSystemCount(), std::max(width, 1), kBarlineSingle);
  }
  m_pageSystems.push_back(system);
  // This has to come before the loop over the measures below, because InUseMeasure counts only
  // visible ones.
  MarkVisibleStaves(system, j);
  system->SetWidth(width);

  auto group = std::make_unique<TStaveGroup>();
  for (int32_t i = start; i < end; ++i) {
    auto entry = std::make_unique<TStaveEntry>();
    FillStaveEntry(*entry, staves.staves[i], i);
    // The raw pointer stays valid when the group is moved into m_groups, since only its owner
    // changes, not its address.
    entry->group = group.get();
    group->staves.push_back(std::move(entry));
  }
  UniteGroup(*group);
  const int32_t leftOffset = ToLayout(group->left);
  system->SetParam(kSystemLeftIndent, leftOffset);
  // The two indents and the width add up to the page width less one: 20000 with a left offset of
  // 1500 and a width of 17000 leaves 1499.
  system->SetParam(kSystemRightIndent, m_pageSetup.Width - leftOffset - width - 1);
  UpdateStatistics(j);

  for (int32_t i = 0; i < j; ++i) {
    CMeasure* measure = InUseMeasure(system, i);
    if (!measure) break;
    const TStaveRecord& stave = staves.staves[start + i];
    const TStaffLines& first = FirstSample(stave);
    const int32_t lines = LineCount(first);
    if (CStaff* staff = measure->GetStaff()) staff->SetBracketFlagsDirect(ConnectionBits(staff->GetBracketFlags(), stave));
    // The average distance between lines: five lines from 100 to 180 give 80 / 4 = 20. A single
    // line has no distance of its own and takes the stave's measured spacing.
    const int32_t spacing = lines == 1 ? stave.lineSpacing : lines > 1 ? (BottomLine(first) - TopLine(first)) / (lines - 1) : 0;
    measure->SetParam(CMeasure::kParamLineDistance, ToLayout(spacing));
    TPageImageRect image;
    // These are pixels of the page as recognized, so on an enlarged page they stay too large until
    // FinishPage scales them back.
    image.Set(m_pageIndex, first.x, TopLine(first), LastSample(stave).x, BottomLine(first));
    measure->SetPageImageRectDirect(image);
    int32_t lineCount = lines;
    if (lineCount == 0) {
      // A stave without recognized lines continues with the line count of the measure before it in
      // the same staff.
      const CMeasure* previous = measure->GetPrevMeasureInStaff();
      lineCount = previous ? previous->GetLineCount() : CMeasure::kDefaultLineCount;
    }
    measure->SetLineCount(lineCount);
  }
  // Each call adds one group here and one system to m_pageSystems, so a slot's system number
  // indexes both.
  m_groups->push_back(std::move(group));
  return end;
}

void CScoreCursor::UpdateStatistics(int32_t staves) {
  ++m_systems;
  if (staves < m_smallestStaves) {
    m_smallestStaves = staves;
    m_smallestCount = 1;
    // m_pages counts finished pages and grows only in FinishPage, so the current page is one more.
    // A tie raises the count but keeps the page where the number first occurred.
    m_smallestPage = m_pages + 1;
  } else if (staves == m_smallestStaves) {
    ++m_smallestCount;
  }
  if (staves > m_largestStaves) {
    m_largestStaves = staves;
    m_largestCount = 1;
    m_largestPage = m_pages + 1;
  } else if (staves == m_largestStaves) {
    ++m_largestCount;
  }
}

void CScoreCursor::MarkVisibleStaves(CSystem* system, int32_t count) const {
  const int32_t n = system->GetMeasureCount();
  const bool fromTop = LinkFromTop();
  int32_t marked = 0;
  for (int32_t k = 0; k < n; ++k) {
    // With four staves and a count of 2 this marks staves 0 and 1 from the top, or 3 and 2 from
    // the bottom. Ossia staves use up none of the count and start out hidden.
    CMeasure* measure = system->GetMeasure(fromTop ? k : n - 1 - k);
    if (!measure) continue;
    const bool inUse = !measure->IsOnOssiaStaff() && marked < count;
    if (inUse) ++marked;
    measure->SetVisibleDirect(inUse);
  }
}

CMeasure* CScoreCursor::InUseMeasure(const CSystem* system, int32_t n) {
  if (!system || n < 0) return nullptr;
  for (int32_t k = 0; k < system->GetMeasureCount(); ++k) {
    CMeasure* measure = system->GetMeasure(k);
    // n goes down only at visible measures: with the first of three hidden, n = 1 gives the third.
    if (measure && measure->IsVisible() && n-- == 0) return measure;
  }
  return nullptr;
}

void CScoreCursor::SetStaveSpacing() {
  CMeasure* previous = nullptr;
  const CStaff* previousStaff = nullptr;
  int32_t previousBottom = 0;
  ResetSlot(kOwnSlot);
  while (SetSystem(kOwnSlot, kNext)) {
    while (SetStaff(kOwnSlot, kNext)) {
      const TStaveEntry* entry = GetStaff(kOwnSlot);
      CMeasure* measure = GetSlotMeasure(kOwnSlot);
      if (!measure) continue;
      CStaff* staff = measure->GetStaff();
      // For the first stave the previous bottom is 0, so its gap is the space from the page's top
      // edge.
      int32_t gap = ToLayout(entry->top - previousBottom);
      if (gap < 0) {
        if (staff) staff->SetOverlap(gap);
        gap = 0;
      } else if (staff && staff != previousStaff) {
        // Skipping a staff that also held the previous stave keeps an overlap just noted on it
        // from being wiped.
        staff->SetOverlap(0);
      }
      if (previous) {
        // Two neighbours share the gap in equal halves, while the first stave of the page keeps
        // its whole gap as top distance. Only the first column of each group is set here; later
        // columns copy the values when they are split off.
        gap /= 2;
        previous->SetParam(CMeasure::kParamBottomDistance, gap);
      }
      measure->SetParam(CMeasure::kParamTopDistance, gap);
      previous = measure;
      previousStaff = staff;
      previousBottom = entry->bottom;
    }
  }
  if (previous) previous->SetParam(CMeasure::kParamBottomDistance, m_pageSetup.Height - ToLayout(previousBottom));
}

void CScoreCursor::TakeOssias(const TStaveTable& staves) {
  if (!m_groups) return;
  const int32_t count = std::clamp(staves.count, 0, kMaxStaves);
  int32_t a = 0;
  ResetSlot(kOwnSlot);
  while (SetSystem(kOwnSlot, kNext)) {
    while (SetStaff(kOwnSlot, kNext)) {
      // The table lists an ossia before the stave it belongs to. AddOssia leaves the slot on the
      // inserted ossia, so the next step of the walk returns to the owner just as a moves on to
      // the owner's record, and the two stay in step.
      if (a < count && staves.staves[a].ossiaMark) AddOssia(staves.staves[a], kOwnSlot);
      if (TStaveEntry* entry = GetStaff(kOwnSlot)) entry->staveIndex = a;
      ++a;
    }
  }
  SetStaveSpacing();
}

void CScoreCursor::AddOssia(const TStaveRecord& ossia, int slot) {
  TStaveGroup* group = GetSystem(slot);
  CMeasure* owner = GetSlotMeasure(slot);
  CStaff* ownerStaff = owner ? owner->GetStaff() : nullptr;
  if (!group || !ownerStaff || !m_part) return;
  // An ossia goes directly above the stave it belongs to, below ossias
  // already there.
  auto position = static_cast<size_t>(m_slots[slot].stave);
  while (position < group->staves.size() && group->staves[position]->ossia) ++position;
  auto entry = std::make_unique<TStaveEntry>();
  FillStaveEntry(*entry, ossia, 0);
  entry->ossia = 1;
  entry->group = group;
  group->staves.insert(group->staves.begin() + static_cast<std::ptrdiff_t>(position), std::move(entry));
  UniteGroup(*group);
  // The slot now stands on the ossia, whose entry the caller goes on to number.
  m_slots[slot].stave = static_cast<int32_t>(position);

  CSystemManager& grid = *m_part->GetGrid();
  CStaff* staff = grid.CreateStaffAt(NextId(), kOssiaAbove, ownerStaff->GetIndex());
  grid.CreateMeasuresForStaff(staff->GetIndex(), DirectTransaction());
  const int32_t spacing = ToLayout(BottomLine(FirstSample(ossia)) - TopLine(FirstSample(ossia))) / 4;
  for (CSystem* system = m_pageSystems[static_cast<size_t>(m_slots[slot].system)]; system;) {
    CMeasure* measure = system->GetMeasure(staff->GetIndex());
    if (measure) {
      // Being visible, the ossia's measure counts in InUseMeasure, which keeps the ranks there
      // equal to the positions in the group's list. Only the columns of this group are marked.
      measure->SetVisibleDirect(true);
      measure->SetParam(CMeasure::kParamLineDistance, spacing);
    }
    if (NextIsPageSystem(system)) break;
    system = system->GetNextSystem();
  }
}

void CScoreCursor::AttachOssiaRanges() {
  if (!m_groups || !m_transaction) return;
  ResetSlot(kOwnSlot);
  while (SetSystem(kOwnSlot, kNext)) {
    while (SetStaff(kOwnSlot, kNext)) {
      const TStaveEntry* entry = GetStaff(kOwnSlot);
      if (!entry || !entry->ossia) continue;
      int32_t start = 0;
      int32_t end = 0;
      CMeasure* first = MeasureAtPageX(kOwnSlot, entry->left, start);
      CMeasure* last = MeasureAtPageX(kOwnSlot, entry->right, end);
      if (first && last) (void)CreateOssiaSpan(*m_transaction, first, start, last, end);
    }
  }
}

void CScoreCursor::FinishPage() {
  JoinTiesAcrossLines();
  AttachOssiaRanges();
  m_pageState = kStatePart;
  // Nothing after this point may use the stave groups; the ossia ranges above still read their
  // pixel edges.
  m_groups.reset();
  if (m_imageScale > 1) ShrinkPageImageRects(m_imageScale);
  if (!m_pageSystems.empty()) {
    int32_t left = INT32_MAX;
    int32_t right = INT32_MAX;
    for (const CSystem* system : m_pageSystems) {
      // The smallest indent on each side becomes the page margin and each system keeps only its
      // excess: left indents of 1500 and 1700 give a margin of 1500 and indents of 0 and 200.
      left = std::min(left, system->GetParam(kSystemLeftIndent));
      right = std::min(right, system->GetParam(kSystemRightIndent));
    }
    for (CSystem* system : m_pageSystems) {
      system->SetParam(kSystemLeftIndent, system->GetParam(kSystemLeftIndent) - left);
      system->SetParam(kSystemNameOffset, kNameOffsetBase - left);
      system->SetParam(kSystemRightIndent, system->GetParam(kSystemRightIndent) - right);
    }
    m_pageSetup.LeftMargin = left;
    m_pageSetup.RightMargin = right;
    if (CMeasure* top = m_pageSystems.front()->FirstVisibleMeasure()) {
      const int32_t space = top->GetParam(CMeasure::kParamTopDistance);
      // What exceeds the cap stays with the measure, so the stave does not move: 8000 splits into
      // a margin of 6858 and a distance of 1142.
      m_pageSetup.TopMargin = std::min(space, kMaxPageMargin);
      top->SetParam(CMeasure::kParamTopDistance, space - m_pageSetup.TopMargin);
    }
    if (CMeasure* bottom = m_pageSystems.back()->LastVisibleMeasure()) {
      const int32_t space = bottom->GetParam(CMeasure::kParamBottomDistance);
      // At least four line distances stay below the last stave. A space of 6000 with a line
      // distance of 500 gives a margin of 4000 and leaves 2000; a space of 1000 gives no margin
      // and stays whole.
      const int32_t margin = space - 4 * bottom->GetParam(CMeasure::kParamLineDistance);
      m_pageSetup.BottomMargin = std::clamp(margin, 0, kMaxPageMargin);
      bottom->SetParam(CMeasure::kParamBottomDistance, space - m_pageSetup.BottomMargin);
    }
  }
  if (m_part) {
    // The layout is changed as a local copy and takes effect only when SetLayoutDirect writes it
    // back.
    TPageLayout layout = m_part->GetLayout();
    layout.AddRecognizedPage(m_pageSetup);
    // The systems were measured on this page: laid out on any other paper
    // they would break where the scan did not.
    layout.Mode = kLayoutFromRecognition;
    m_part->SetLayoutDirect(layout);
  }
  ++m_pages;
}
