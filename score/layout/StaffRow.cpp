/*
 * Gathers one staff's measures along a page line and derives the range of staff-line positions
 * they cover. AddMeasure is called in column order: the first measure fixes staff space and
 * distances, later ones can only widen the range, and EnsureStaffHeight belongs after the last.
 * Chunk and width lookups go through the same measure vector. The display lists hold indices into
 * pools the row does not own, so those pools must outlive it.
 */
#include "score/layout/StaffRow.h"

#include <algorithm>
#include <array>

#include "score/chunks/MeasureChunk.h"
#include "score/layout/LayoutUnits.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

CStaffRow::CStaffRow(CStaff* staff, CPageLine* line, TDisplayItemPool* displayPool, TNudgeHandlePool* handlePool,
                     TVelocityHandlePool* velocityPool, TTempoPointPool* tempoPool)
    : m_displayPool(displayPool),
      m_handlePool(handlePool),
      m_velocityPool(velocityPool),
      m_tempoPool(tempoPool),
      m_staff(staff),
      m_line(line),
      m_flags(static_cast<int32_t>(staff ? staff->GetBracketFlags() : 0) | kBarlineGroup) {}

CStaffRow::~CStaffRow() { ClearDisplayLists(); }

void CStaffRow::ClearDisplayLists() {
  ReleaseItems(m_displayPool, m_symbolItems);
  ReleaseItems(m_displayPool, m_barlineItems);
  ReleaseItems(m_displayPool, m_timeColumnItems);
  ReleaseItems(m_velocityPool, m_velocityHandles);
  ReleaseItems(m_tempoPool, m_tempoPoints);
  ReleaseItems(m_handlePool, m_nudgeHandles);
  m_listsBuilt = m_tempoBuilt = m_velocityBuilt = m_handlesBuilt = false;
}

CMeasure* CStaffRow::GetMeasure(int32_t i) const {
  return i >= 0 && static_cast<size_t>(i) < m_measures.size() ? m_measures[static_cast<size_t>(i)] : nullptr;
}

int32_t CStaffRow::GetMeasureIndex(const CMeasure* measure) const {
  const auto it = std::find(m_measures.begin(), m_measures.end(), measure);
  return it == m_measures.end() ? -1 : static_cast<int32_t>(it - m_measures.begin());
}

void CStaffRow::AddMeasure(CMeasure* measure) {
  const int32_t reference = measure->GetBottomLinePosition();
  // Neighbouring staff lines lie two positions apart: five lines from 32768 give 32768 + 10 - 2 =
  // 32776.
  const int32_t top = ClampToLayout(int64_t{reference} + 2 * int64_t{measure->GetLineCount()} - 2);
  // The first measure assigns the range outright, because the placeholder 0x8004 (32772) is itself
  // a plausible position and would otherwise stay inside the range.
  if (m_measures.empty()) {
    m_staffSpace = std::max(measure->GetParam(CMeasure::kParamLineDistance), 1);
    m_spaceAbove = measure->GetParam(CMeasure::kParamTopDistance);
    m_spaceBelow = measure->GetParam(CMeasure::kParamBottomDistance);
    m_topLine = top;
    m_bottomLine = reference;
  }
  m_measures.push_back(measure);
  measure->SetLayoutLineDistance(m_staffSpace);
  m_topLine = std::max(m_topLine, top);
  m_bottomLine = std::min(m_bottomLine, reference);
}

void CStaffRow::EnsureStaffHeight() {
  // Three lines span 2 * 3 - 2 = 4 positions and are replaced, four span 6 and stay. Measures
  // added afterwards would widen the replaced range.
  if (int64_t{m_topLine} - m_bottomLine > 4) return;
  m_topLine = kFiveLineTop;
  m_bottomLine = kFiveLineBottom;
}

int32_t CStaffRow::GetStaffHeight() const {
  // Two positions make one staff space, so a five-line staff with space 10 is 8 * 10 / 2 = 40
  // high.
  return ClampToLayout((int64_t{m_topLine} - m_bottomLine) * m_staffSpace / 2);
}

bool CStaffRow::IsOssia() const { return m_staff && m_staff->IsOssia(); }

bool CStaffRow::IsTablature() const { return m_staff && m_staff->IsTablatureStaff(); }

int32_t CStaffRow::GetStaffIndex() const { return m_staff ? m_staff->GetIndex() : -1; }

int32_t CStaffRow::GetRegularIndex() const { return m_staff ? m_staff->GetRegularIndex() : -1; }

int32_t CStaffRow::GetStartWidth(int32_t i) const {
  const CMeasure* measure = GetMeasure(i);
  return measure ? measure->GetClefWidth(m_staffSpace) : 0;
}

int32_t CStaffRow::GetKeyWidth(int32_t i) const {
  const CMeasure* measure = GetMeasure(i);
  return measure ? measure->GetKeySignatureWidth(m_staffSpace, i == 0) : 0;
}

CMeasureChunk* CStaffRow::FindChunk(const CMeasureChunk* after, uint32_t tag) const {
  size_t i = 0;
  if (after) {
    // The search resumes in the measure that holds the given chunk; a chunk from outside the row
    // ends it at once.
    const int32_t at = GetMeasureIndex(after->GetMeasure());
    if (at < 0) return nullptr;
    i = static_cast<size_t>(at);
  }
  for (; i < m_measures.size(); ++i) {
    if (CMeasureChunk* found = m_measures[i]->FindNextChunk(after, tag)) return found;
    // Later measures are searched from their start, since the given chunk is not in them.
    after = nullptr;
  }
  return nullptr;
}

// Marks are added and never cleared here, so a second call with other neighbours keeps those of
// the first.
void CStaffRow::UpdateGroupMarks(const CStaff* previous, const CStaff* next) {
  if (!m_staff) return;
  struct TGroup {
    int32_t member, start, end;
  };
  static constexpr std::array<TGroup, 3> kGroups{{{kBarlineGroup, kBarlineGroupStart, kBarlineGroupEnd},
                                                  {kBracket, kBracketStart, kBracketEnd},
                                                  {kBrace, kBraceStart, kBraceEnd}}};
  // Walks away from the row's staff until the neighbouring row's staff (the
  // group is already marked open there) or a staff that carries the mark.
  const auto markMissing = [this](const CStaff* neighbour, int32_t mark, bool upward) {
    if (m_flags & mark) return;
    if (!neighbour) {
      m_flags |= mark;
      return;
    }
    for (const CStaff* s = upward ? m_staff->GetPrevStaff() : m_staff->GetNextStaff(); s;
         s = upward ? s->GetPrevStaff() : s->GetNextStaff()) {
      if (s == neighbour) return;
      // A staff hidden between the two rows holds the mark, so this row takes it over. If staff 1
      // opens a bracket but is hidden, the row of staff 2 gets the start mark.
      if (static_cast<int32_t>(s->GetBracketFlags()) & mark) break;
    }
    m_flags |= mark;
  };
  for (const TGroup& group : kGroups) {
    if (!(m_flags & group.member)) continue;
    markMissing(previous, group.start, true);
    markMissing(next, group.end, false);
  }
}

void CStaffRow::SetScreenPlace(int32_t startX, int32_t endX, int32_t bottomY, int32_t middleY) {
  m_startX = startX;
  m_endX = endX;
  m_bottomY = bottomY;
  m_middleY = middleY;
}
