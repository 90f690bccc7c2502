// The score objects of a NIFF import: bar columns, staves and measures, and
// the walk of the music pass over them.

#include "import/niff/NiffScoreBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "notation/BarlineChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Turns the systems and staves of an import into bar columns, staves and measures of one part,
// then lets a second pass walk them. The layout pass calls NewBarColumn for a system and then
// SetStaffGeometry for its staves, which fills two parallel lists: the first column of each system
// and the staff rectangles. The music pass starts with ResetSystem and steps with NextSystem and
// NextStaff, while positions measured from the system's left edge are resolved to columns and
// barlines. Columns may be split on the way, so a system is a run of columns whose bounds are
// worked out afresh from the stored pointers. Finish links and paginates the result.
constexpr int64_t kMaxLineDistance = 0xffff;

}  // namespace

CNiffScoreBuilder::CNiffScoreBuilder(CPart* part, CEditTransaction& transaction)
    : m_score(part ? part->GetScore() : nullptr),
      m_transaction(&transaction),
      m_part(part),
      m_grid(part ? part->GetGrid() : nullptr) {
  if (m_transaction) m_transaction->Begin(0);
}

// Closes the transaction level when Finish was not called before, so the part and the transaction
// must outlive the builder.
CNiffScoreBuilder::~CNiffScoreBuilder() { Finish(); }

CSystem* CNiffScoreBuilder::NewBarColumn() {
  if (!m_grid || !m_transaction) return nullptr;
  CSystem* column = nullptr;
  if (m_systemStarts.empty()) {
    column = m_grid->GetSystem(0);
  } else {
    // Tested before any identifier is drawn or list extended, so a refusal leaves the builder as
    // it was.
    if (m_grid->GetSystemCount() >= kMaxColumns) return nullptr;
    const uint32_t systemId = m_transaction->NewObjectId();
    const uint32_t barlineId = m_transaction->NewObjectId();
    column = m_grid->CreateSystemAt(systemId, barlineId, m_grid->GetSystemCount(), 0);
  }
  if (!column) return nullptr;
  for (int32_t i = 0; i < m_grid->GetStaffCount(); ++i) {
    if (!column->GetMeasure(i)) {
      // The staff comes from the grid, so the measure always gets its cell.
      (void)column->AttachMeasure(std::make_unique<CMeasure>(m_transaction->NewObjectId()), m_grid->GetStaff(i));
    }
    // Only the staves that a NIFF staff feeds are shown in the system.
    if (CMeasure* measure = column->GetMeasure(i)) measure->SetVisibleDirect(false);
  }
  m_systemStarts.push_back(column);
  // Grows in step with m_systemStarts, since m_currentSystem indexes both.
  m_staffRects.emplace_back();
  m_currentSystem = static_cast<int32_t>(m_systemStarts.size()) - 1;
  return column;
}

bool CNiffScoreBuilder::EnsureStaff(int32_t index) {
  if (!m_grid || !m_transaction || index < 0 || index >= kMaxStaves) return false;
  CSystem* current = m_currentSystem >= 0 ? m_systemStarts[static_cast<size_t>(m_currentSystem)] : nullptr;
  // Staves are added one by one without gaps: with 2 staves, index 4 adds 2, 3 and 4. Those added
  // before a failure stay.
  while (m_grid->GetStaffCount() <= index) {
    const int32_t at = m_grid->GetStaffCount();
    if (!m_grid->CreateStaffAt(m_transaction->NewObjectId(), kRegularStaff, at)) return false;
    m_grid->CreateMeasuresForStaff(at, DirectTransaction());
    for (int32_t c = 0; c < m_grid->GetSystemCount(); ++c) {
      CSystem* column = m_grid->GetSystem(c);
      // With no current system, current is null and the new measure is shown in every column.
      if (CMeasure* measure = column->GetMeasure(at)) measure->SetVisibleDirect(column != current);
    }
  }
  return true;
}

CMeasure* CNiffScoreBuilder::SetStaffGeometry(int32_t index, const TNiffRect& rect) {
  if (m_currentSystem < 0 || !EnsureStaff(index)) return nullptr;
  CSystem* column = m_systemStarts[static_cast<size_t>(m_currentSystem)];
  CMeasure* measure = column->GetMeasure(index);
  if (!measure) return nullptr;
  measure->SetVisibleDirect(true);
  // The score file keeps the spacing in 16 bits; a staff without height
  // keeps a line of spacing.
  const int64_t spacing = (int64_t{rect.bottom} - rect.top) / 4;
  // A height of 32 gives a spacing of 8; a height of 3 divides to 0 and is raised to 1, as is a
  // negative one.
  measure->SetParam(CMeasure::kParamLineDistance,
                    static_cast<int32_t>(std::clamp<int64_t>(spacing, 1, kMaxLineDistance)));
  column->SetWidth(std::max(column->GetWidth(), rect.right - rect.left));
  m_staffRects[static_cast<size_t>(m_currentSystem)].push_back(rect);
  return measure;
}

void CNiffScoreBuilder::ResetSystem() {
  m_currentSystem = -1;
  ResetStaff();
}

void CNiffScoreBuilder::NextSystem() {
  // After ResetSystem the index is -1, so the first call selects system 0.
  if (m_currentSystem + 1 < static_cast<int32_t>(m_systemStarts.size())) ++m_currentSystem;
  ResetStaff();
}

void CNiffScoreBuilder::ResetStaff() {
  m_currentStaff = -1;
  m_staffPlace = -1;
}

// Hidden measures are skipped but not counted: with score staves 0 and 2 shown, the calls give
// staff 0 at place 0, then staff 2 at place 1. When none is left, the last staff stays current.
bool CNiffScoreBuilder::NextStaff() {
  if (m_currentSystem < 0 || !m_grid) return false;
  const CSystem* column = m_systemStarts[static_cast<size_t>(m_currentSystem)];
  for (int32_t i = m_currentStaff + 1; i < m_grid->GetStaffCount(); ++i) {
    const CMeasure* measure = column->GetMeasure(i);
    if (measure && measure->IsVisible()) {
      m_currentStaff = i;
      ++m_staffPlace;
      return true;
    }
  }
  return false;
}

TNiffRect CNiffScoreBuilder::GetCurrentStaffRect() const {
  if (m_currentSystem < 0 || m_staffPlace < 0) return {};
  const std::vector<TNiffRect>& rects = m_staffRects[static_cast<size_t>(m_currentSystem)];
  return static_cast<size_t>(m_staffPlace) < rects.size() ? rects[static_cast<size_t>(m_staffPlace)] : TNiffRect{};
}

// The pointer goes into the vector that SetStaffGeometry appends to, so it must not be kept across
// another call for the same system.
const TNiffRect* CNiffScoreBuilder::GetFirstStaffRect() const {
  if (m_currentSystem < 0) return nullptr;
  const std::vector<TNiffRect>& rects = m_staffRects[static_cast<size_t>(m_currentSystem)];
  return rects.empty() ? nullptr : &rects.front();
}

// The run ends where the next system's first column stands, or at the end of the grid. With starts
// at columns 0 and 3 of 5, the runs are 0 to 2 and 3 to 4. Indexes are read from the columns each
// time because a split shifts those after it.
bool CNiffScoreBuilder::RunOfCurrentSystem(int32_t& first, int32_t& end) const {
  if (m_currentSystem < 0 || !m_grid) return false;
  const auto next = static_cast<size_t>(m_currentSystem) + 1;
  first = m_systemStarts[static_cast<size_t>(m_currentSystem)]->GetIndex();
  end = next < m_systemStarts.size() ? m_systemStarts[next]->GetIndex() : m_grid->GetSystemCount();
  return first >= 0 && first < end;
}

CSystem* CNiffScoreBuilder::FindColumnAt(int32_t x, int32_t& offset) const {
  offset = 0;
  int32_t first = 0;
  int32_t end = 0;
  if (!RunOfCurrentSystem(first, end)) return nullptr;
  if (x < 0) {
    offset = x;
    return m_grid->GetSystem(first);
  }
  int64_t start = 0;
  for (int32_t i = first; i < end; ++i) {
    CSystem* column = m_grid->GetSystem(i);
    const int64_t width = column->GetWidth();
    // The range is half open: with widths 100 and 50, x 100 is offset 0 of the second column and x
    // 150 is outside the run.
    if (x >= start && x < start + width) {
      offset = static_cast<int32_t>(x - start);
      return column;
    }
    start += width;
  }
  return nullptr;
}

int32_t CNiffScoreBuilder::EdgeTolerance(const CSystem& first) const {
  // Nine eighths of a staff space of the system's first shown staff, in
  // layout units like the positions it is compared with.
  const CMeasure* measure = first.FirstVisibleMeasure();
  const int32_t spacing = measure ? measure->GetParam(CMeasure::kParamLineDistance) : CMeasure::kDefaultLineDistance;
  // Integer division rounds down: a spacing of 8 gives 9, and 10 gives 11.
  return std::max(spacing, 0) * 9 / 8;
}

CSystem* CNiffScoreBuilder::SplitColumn(CSystem& column, int32_t left, int32_t x) {
  if (m_grid->GetSystemCount() >= kMaxColumns) return nullptr;
  const int32_t width = column.GetWidth();
  // The new column takes the old one's right barline; the new barline
  // stands between the two.
  CSystem* right = m_grid->InsertSystem(DirectTransaction(), column.GetIndex() + 1, 1);
  if (!right) return nullptr;
  right->FillMissingMeasures();
  column.CopyParamsTo(*right, DirectTransaction(), true, false);
  // Both widths come from the value read before the insertion and are set after the parameters are
  // copied. A column at left 200 of width 100, split at 230, keeps 30 and gives 70 to the new one,
  // so the run's total width is unchanged.
  right->SetWidth(left + width - x);
  column.SetWidth(x - left);
  return right;
}

// Edges are tried before a split, so a barline close to an existing one reuses it and no sliver of
// a column arises. With a tolerance of 9 and a column from 0 to 100, x 95 returns the right
// barline and x 50 splits the column in two. The tolerance also accepts an x slightly left of the
// run or past its end.
CBarlineChunk* CNiffScoreBuilder::FindBarlineAt(int32_t x) {
  int32_t first = 0;
  int32_t end = 0;
  if (!RunOfCurrentSystem(first, end)) return nullptr;
  const int64_t tolerance = EdgeTolerance(*m_grid->GetSystem(first));
  int64_t start = 0;
  for (int32_t i = first; i < end; ++i) {
    CSystem* column = m_grid->GetSystem(i);
    const int64_t width = column->GetWidth();
    if (std::llabs(x - start) <= tolerance) return column->GetLeftBarline();
    if (std::llabs(x - (start + width)) <= tolerance) return column->GetRightBarline();
    if (x > start && x < start + width) {
      if (!SplitColumn(*column, static_cast<int32_t>(start), x)) return nullptr;
      // After the split this column ends at x, so its right barline is the new one.
      return column->GetRightBarline();
    }
    start += width;
  }
  return nullptr;
}

bool CNiffScoreBuilder::IsSharedSystemStart(const CBarlineChunk* barline) const {
  return m_currentSystem > 0 && barline &&
         barline == m_systemStarts[static_cast<size_t>(m_currentSystem)]->GetLeftBarline();
}

void CNiffScoreBuilder::Finish() {
  if (m_finished) return;
  // Set first, so the destructor's call does nothing after an explicit one and End is called once
  // for the Begin of the constructor.
  m_finished = true;
  if (m_grid) {
    m_grid->RelinkAllKeySignaturesAndClefs();
    m_grid->LinkTimeSignatures();
    m_grid->UpdateAllColumnTimes();
  }
  // Pages are rebuilt after the links and column times are updated, and before the transaction
  // level closes.
  if (m_score) (void)m_score->RebuildPages(m_part);  // it answers 1 whatever it does
  if (m_transaction) m_transaction->End();
}
