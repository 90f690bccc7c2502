// What the editor and the view ask of a laid-out page and its lines: where a
// line stands, which line comes before or after it, and which row lies under
// or nearest to the mouse.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/gfx/GfxTypes.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/ScorePainter.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"

namespace {

// The staff positions of a hit on a five-line staff lie strictly between
// these: from its bottom line up to its top line.
constexpr int32_t kHitBelowStaff = 0x87FFF;
constexpr int32_t kHitAboveStaff = 0x88009;
// Serves both as the distance reported when a line has no rows and as the ceiling to which sums
// and distances are cut.
constexpr int32_t kFarAway = std::numeric_limits<int32_t>::max();

// In floating point: the squares of screen distances may pass 64 bits.
double Square(double v) { return v * v; }

}  // namespace

// ---- the page ----

int32_t CPage::GetLineY(const CPageLine* line) const {
  int64_t y = int64_t{m_setup.TopMargin} + m_titleHeight + m_composerHeight;
  for (const auto& each : m_lines) {
    if (each.get() == line) break;
    y += each->GetHeight();
  }
  return static_cast<int32_t>(std::clamp<int64_t>(y, std::numeric_limits<int32_t>::min(), kFarAway));
}

int32_t CPage::GetLineIndex(const CPageLine* line) const {
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (m_lines[i].get() == line) return static_cast<int32_t>(i);
  }
  return -1;
}

bool CPage::IsLastLine(const CPageLine* line) const { return !m_lines.empty() && m_lines.back().get() == line; }

// Index 0 is the page's first line, so only there can the search go on to the previous page. A
// line that is not on this page gives index -1 and null, even with crossPages. A previous page
// without lines also gives null, because GetLine rejects the index -1.
CPageLine* CPage::GetPrevLine(const CPageLine* line, bool crossPages) const {
  if (!line) return GetLine(GetLineCount() - 1);
  const int32_t index = GetLineIndex(line);
  if (index > 0) return GetLine(index - 1);
  if (index < 0 || !crossPages || !m_part) return nullptr;
  const CPage* previous = m_part->GetPreviousPage(this);
  return previous ? previous->GetLine(previous->GetLineCount() - 1) : nullptr;
}

CPageLine* CPage::GetNextLine(const CPageLine* line, bool crossPages) const {
  if (!line) return GetLine(0);
  const int32_t index = GetLineIndex(line);
  // This test must come before the next one: for a foreign line, index + 1 would be 0 and the
  // page's first line would be returned as its successor.
  if (index < 0) return nullptr;
  if (index + 1 < GetLineCount()) return GetLine(index + 1);
  if (!crossPages || !m_part) return nullptr;
  const CPage* next = m_part->GetNextPage(this);
  return next ? next->GetLine(0) : nullptr;
}

void CPage::UpdateScreenPositions(IScorePainter& painter) {
  for (const auto& line : m_lines) line->UpdateScreenPositions(painter);
}

// Writes row and line only on a hit, so after false the caller's values are unchanged.
bool CPage::HitTestLines(const TGfxPoint& point, IScorePainter& painter, CStaffRow*& row, CPageLine*& line) const {
  for (const auto& each : m_lines) {
    if (each->HitTestRows(point, painter, row)) {
      line = each.get();
      return true;
    }
  }
  return false;
}

// Compares the squared distances that DistanceToRows returns for each line. The result is true
// even for a page without lines, so a caller that must notice that case has to set row and line
// beforehand and check them afterwards.
bool CPage::FindNearestRow(const TGfxPoint& point, IScorePainter& painter, CStaffRow*& row, CPageLine*& line) const {
  int32_t best = kFarAway;
  bool first = true;
  for (const auto& each : m_lines) {
    CStaffRow* nearest = nullptr;
    const int32_t distance = each->DistanceToRows(point, painter, nearest);
    // The first line is taken whatever its distance, even one cut to kFarAway, so that a very
    // distant point still finds a line. After that only a strictly smaller distance wins.
    if (first || distance < best) {
      best = distance;
      row = nearest;
      line = each.get();
      first = false;
    }
  }
  return true;
}

// ---- the line ----

bool CPageLine::IsFirstLineOfPage() const { return m_page && m_page->IsFirstLine(this); }

bool CPageLine::IsLastLineOfPage() const { return m_page && m_page->IsLastLine(this); }

bool CPageLine::IsFirstLineOfScore() const {
  const CPart* part = m_page ? m_page->GetPart() : nullptr;
  // A page without a part counts as its own first page. Without a page both sides are null and
  // equal, and IsFirstLineOfPage then makes the result false.
  const CPage* first = part ? part->GetFirstPage() : m_page;
  return first == m_page && IsFirstLineOfPage();
}

int32_t CPageLine::GetY() const { return m_page ? m_page->GetLineY(this) : 0; }

int32_t CPageLine::GetContentY() const { return GetY() + m_extraTop; }

int32_t CPageLine::GetRowY(const CStaffRow* row) const {
  int64_t y = int64_t{GetContentY()} + m_verticalGap;
  for (const auto& each : m_rows) {
    // The space above is added before the row is compared, so the result is the top of the row's
    // staff and not of its spacing. With content at 1000, a gap of 200, a first row of 300 above,
    // 800 staff and 400 below, and 300 above the second row, the second row stands at 3000. A row
    // that is not on the line gets the y below all rows.
    y += each->GetSpaceAbove();
    if (each.get() == row) break;
    y += int64_t{each->GetStaffHeight()} + each->GetSpaceBelow();
  }
  return static_cast<int32_t>(std::clamp<int64_t>(y, std::numeric_limits<int32_t>::min(), kFarAway));
}

int32_t CPageLine::CountRegularRows() const {
  return static_cast<int32_t>(
      std::count_if(m_rows.begin(), m_rows.end(), [](const auto& row) { return !row->IsOssia(); }));
}

CStaffRow* CPageLine::GetRegularRow(int32_t n) const {
  for (const auto& row : m_rows) {
    if (row->IsOssia()) continue;
    // n counts down on regular rows only; ossia rows use up no number. In a line of regular,
    // ossia, regular, n = 1 gives the third row. A negative n matches nothing and ends in null.
    if (n-- == 0) return row.get();
  }
  return nullptr;
}

bool CPageLine::HasStaff(const CStaff* staff) const { return staff && FindRowOfStaff(staff); }

TStaffSlot* CPageLine::FindStaffSlot(const CStaff* staff) const {
  if (!m_slotPool) return nullptr;
  for (int32_t index : m_staffSlots) {
    TStaffSlot* slot = m_slotPool->Get(index);
    if (slot && slot->staff == staff) return slot;
  }
  return nullptr;
}

TStaffSlot* CPageLine::FindStaffSlotAt(const TGfxPoint& point) const {
  if (!m_slotPool) return nullptr;
  for (int32_t index : m_staffSlots) {
    TStaffSlot* slot = m_slotPool->Get(index);
    // The edges belong to the slot. UpdateSlotRects fills these rectangles while the line is
    // drawn, so the answer is only as current as that drawing.
    if (slot && point.x >= slot->left && point.x <= slot->right && point.y >= slot->top &&
        point.y <= slot->bottom) {
      return slot;
    }
  }
  return nullptr;
}

void CPageLine::UpdateScreenPositions(IScorePainter& painter) {
  for (const auto& row : m_rows) row->UpdateScreenPositions(painter);
}

// The painter converts relative to its current object, so each row is made current before the
// conversion, and the caller's object is put back on every path. XToPosition is given the point's
// y here: it yields a staff position.
bool CPageLine::HitTestRows(const TGfxPoint& point, IScorePainter& painter, CStaffRow*& row) const {
  const void* before = painter.GetCurrentObject();
  bool hit = false;
  for (const auto& each : m_rows) {
    if (point.x < each->GetStartX() || point.x > each->GetEndX()) continue;
    painter.SetCurrentObject(each.get());
    const int32_t position = painter.XToPosition(point.y);
    // Both bounds are exclusive, which leaves 0x88000 to 0x88008: nine positions, the five lines
    // and the four spaces between them.
    if (position > kHitBelowStaff && position < kHitAboveStaff) {
      row = each.get();
      hit = true;
      break;
    }
  }
  painter.SetCurrentObject(before);
  return hit;
}

int32_t CPageLine::DistanceToRows(const TGfxPoint& point, IScorePainter& painter, CStaffRow*& row) const {
  const void* before = painter.GetCurrentObject();
  // Zoom is a percentage. Zero or a negative value counts as 100, which also keeps the division
  // below from dividing by zero.
  const double zoom = painter.GetZoom() > 0 ? painter.GetZoom() : 100.0;
  const auto unzoomed = [zoom](int64_t d) { return std::trunc(static_cast<double>(d) * 100.0 / zoom); };
  double best = kFarAway;
  CStaffRow* nearest = nullptr;
  for (const auto& each : m_rows) {
    painter.SetCurrentObject(each.get());
    // The sum of squares of the horizontal and vertical gaps; a gap is 0 while the point lies
    // within the row's extent in that direction. At zoom 200, a point 30 left of the row and 60
    // below its bottom line gives 30 * 30 + 30 * 30 = 1800, since only the vertical gap is divided
    // by the zoom.
    double d = 0;
    if (point.x < each->GetStartX()) d += Square(int64_t{each->GetStartX()} - point.x);
    if (point.x > each->GetEndX()) d += Square(int64_t{point.x} - each->GetEndX());
    const int32_t top = painter.PositionToX(each->GetTopLine());
    const int32_t bottom = painter.PositionToX(each->GetBottomLine());
    if (point.y < top) d += Square(unzoomed(int64_t{top} - point.y));
    if (point.y > bottom) d += Square(unzoomed(int64_t{bottom} - point.y));
    if (!nearest || d < best) {
      best = d;
      nearest = each.get();
    }
  }
  if (nearest) row = nearest;
  painter.SetCurrentObject(before);
  // Cut down before the cast, because converting a double beyond the int32_t range is undefined.
  // Gaps of more than about 46340 units therefore all compare as equal.
  return static_cast<int32_t>(std::min<double>(best, kFarAway));
}
