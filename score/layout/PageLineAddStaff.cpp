// A staff inserted, or a hidden one shown again, next to a row of a page
// line. Ossia staves stand directly above (kind 1) or below (kind 2) the
// staff they belong to, so a regular staff is placed beyond the ossias of
// its neighbours.

#include "score/layout/PageLine.h"
#include "score/layout/Page.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Where the staff goes: a staff to reuse, or the index for a new one.
struct TStaffPlace {
  CStaff* reuse = nullptr;
  int32_t index = 0;
};

class CStaffPlacer {
 public:
  CStaffPlacer(const CPageLine& line, const CSystemManager& grid, int32_t x) : m_line(line), m_grid(grid), m_x(x) {}

  TStaffPlace Regular(int32_t c, bool below) const { return below ? RegularBelow(c) : RegularAbove(c); }

  TStaffPlace OssiaAbove(int32_t c, bool below) const {
    if (below) return New(c + 1);
    if (c == 0) return New(0);
    CStaff* above = m_grid.GetStaff(c - 1);
    return IsFreeOssia(above, kOssiaAbove) ? TStaffPlace{above, c - 1} : New(c);
  }

  TStaffPlace OssiaBelow(int32_t c, bool below) const {
    if (!below) return New(c);
    if (c + 1 >= m_grid.GetStaffCount()) return New(m_grid.GetStaffCount());
    CStaff* under = m_grid.GetStaff(c + 1);
    return IsFreeOssia(under, kOssiaBelow) ? TStaffPlace{under, c + 1} : New(c + 1);
  }

 private:
  static TStaffPlace New(int32_t index) { return TStaffPlace{nullptr, index}; }
  bool IsShown(const CStaff* staff) const { return m_line.FindRowOfStaff(staff) != nullptr; }

  // An ossia of the kind that shows nothing at x on this line.
  bool IsFreeOssia(const CStaff* staff, int32_t kind) const {
    if (!staff || staff->GetOssiaKind() != kind) return false;
    CStaffRow* row = m_line.FindRowOfStaff(staff);
    if (!row) return true;
    for (const TOssiaRange& range : row->GetOssiaRanges()) {
      if (range.from <= m_x && m_x <= range.to) return false;
    }
    return true;
  }

  // Upwards past the ossias of the staves above; the highest ossia below a
  // staff that is met decides the index when the regular staff is shown.
  TStaffPlace RegularAbove(int32_t c) const {
    if (c == 0) return New(0);
    int32_t remembered = -1;
    for (int32_t i = c - 1; i >= 0; --i) {
      CStaff* staff = m_grid.GetStaff(i);
      if (!staff) continue;
      if (staff->GetOssiaKind() == kOssiaBelow) {
        remembered = i + 1;
        continue;
      }
      if (staff->GetOssiaKind() == kOssiaAbove) continue;
      if (!IsShown(staff)) return TStaffPlace{staff, i};
      return New(remembered >= 0 ? remembered : i + 1);
    }
    return New(remembered >= 0 ? remembered : 0);
  }

  // Downwards; the lowest ossia above a staff that is met decides.
  TStaffPlace RegularBelow(int32_t c) const {
    int32_t remembered = -1;
    for (int32_t i = c + 1; i < m_grid.GetStaffCount(); ++i) {
      CStaff* staff = m_grid.GetStaff(i);
      if (!staff) continue;
      if (staff->GetOssiaKind() == kOssiaAbove) {
        remembered = i;
        continue;
      }
      if (staff->GetOssiaKind() == kOssiaBelow) continue;
      if (!IsShown(staff)) return TStaffPlace{staff, i};
      return New(remembered >= 0 ? remembered : i);
    }
    return New(remembered >= 0 ? remembered : m_grid.GetStaffCount());
  }

  const CPageLine& m_line;
  const CSystemManager& m_grid;
  int32_t m_x;
};

}  // namespace

CStaff* CPageLine::AddStaff(CEditTransaction& transaction, const CStaffRow* row, bool below, int32_t kind, int32_t x) {
  if (!row || GetRowIndex(row) < 0 || !row->GetStaff()) return nullptr;
  CSystemManager* grid = GetFirstSystem() ? GetFirstSystem()->GetManager() : nullptr;
  CPart* part = m_page ? m_page->GetPart() : nullptr;
  if (!grid || !part) return nullptr;
  const int32_t c = grid->IndexOfStaff(row->GetStaff());
  if (c < 0) return nullptr;
  const CStaffPlacer placer(*this, *grid, x);
  const TStaffPlace place = kind == kOssiaAbove   ? placer.OssiaAbove(c, below)
                            : kind == kOssiaBelow ? placer.OssiaBelow(c, below)
                                                  : placer.Regular(c, below);
  CStaff* staff = place.reuse ? place.reuse : part->InsertStaff(transaction, place.index, kind, row->GetStaff());
  if (!staff) return nullptr;
  if (kind == kRegularStaff) {
    for (const TLineColumn& entry : m_columns) {
      if (CMeasure* measure = staff->GetMeasure(entry.column->GetIndex())) measure->SetVisible(transaction, true);
    }
  }
  staff->SpreadFirstVisibleSpacing(transaction);
  return staff;
}
