/*
 * Edits barline, bracket and brace groups on a copy of the staves' flag words, one row per staff.
 * The constructor reads the words; the joins and the normalising then change only the rows,
 * working from adjacent rows, so row order must match staff order on the page. Nothing reaches the
 * staves until Apply writes the changed words back through the transaction.
 */
#include "score/model/BracketLayout.h"

#include <cassert>
#include <cstddef>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

bool Has(uint32_t word, uint32_t bit) { return (word & bit) != 0; }

}  // namespace

TBracketLayout::TBracketLayout(CPart* part) : m_part(part) {
  const CSystemManager* grid = part ? part->GetGrid() : nullptr;
  if (!grid) return;
  m_rows.reserve(static_cast<size_t>(grid->GetStaffCount()));
  for (int32_t i = 0; i < grid->GetStaffCount(); ++i) {
    CStaff* staff = grid->GetStaff(i);
    // A null staff still gets a row, with no flags, so that row indexes match the grid's staff
    // indexes.
    m_rows.push_back({staff, staff ? staff->GetBracketFlags() : 0});
  }
}

TBracketRow& TBracketLayout::RowAt(int32_t index) {
  assert(index >= 0 && index < GetRowCount());
  return m_rows[static_cast<size_t>(index)];
}

const TBracketRow& TBracketLayout::RowAt(int32_t index) const {
  assert(index >= 0 && index < GetRowCount());
  return m_rows[static_cast<size_t>(index)];
}

std::string TBracketLayout::GetRowName(int32_t index) const {
  const CStaff* staff = RowAt(index).staff;
  return staff ? staff->GetName() : std::string();
}

void TBracketLayout::InsertRow(int32_t index, CStaff* staff) {
  // An index equal to the row count appends; anything beyond is ignored.
  if (index < 0 || index > GetRowCount()) return;
  m_rows.insert(m_rows.begin() + index, TBracketRow{staff, staff ? staff->GetBracketFlags() : 0});
}

void TBracketLayout::InsertStaff(int32_t index, CStaff* staff, const CStaff* neighbour) {
  if (index < 0 || index > GetRowCount()) return;
  InsertRow(index, staff);
  if (!neighbour || !staff) return;
  // The neighbour only decides the direction: the joins read whichever row is adjacent to the
  // index, so the neighbour's row must already be there.
  const bool neighbourAbove = neighbour->GetStaffNumber() < staff->GetStaffNumber();
  for (const TBracketBits& bits : {kBarlineGroupBits, kBracketBits, kBraceBits}) {
    if (neighbourAbove) {
      JoinWithPrevious(index, bits);
    } else {
      JoinWithNext(index, bits);
    }
  }
}

void TBracketLayout::JoinWithNext(int32_t index, const TBracketBits& bits) {
  if (index < 0 || index + 1 >= GetRowCount()) return;
  JoinWithNeighbour(index, index + 1, bits.first, bits);
}

void TBracketLayout::JoinWithPrevious(int32_t index, const TBracketBits& bits) {
  if (index <= 0 || index >= GetRowCount()) return;
  JoinWithNeighbour(index, index - 1, bits.last, bits);
}

// The row takes over the neighbour's place in its groups: edge is the mark
// the neighbour carries at the end facing the row (first below, last above).
void TBracketLayout::JoinWithNeighbour(int32_t index, int32_t neighbourIndex, uint32_t edge, const TBracketBits& bits) {
  uint32_t& word = RowAt(index).flags;
  uint32_t& neighbour = RowAt(neighbourIndex).flags;
  if (!Has(neighbour, bits.member)) {
    // Next to a row outside such a group, the row also loses the marks it brought from its own
    // staff.
    word &= ~(bits.member | bits.first | bits.last);
    return;
  }
  word &= ~(bits.first | bits.last);
  const CStaff* staff = RowAt(index).staff;
  if (staff && staff->IsOssia()) {
    // Inside a group an ossia is a plain member; beyond a group's end it stays out of brackets and
    // braces, and the neighbour keeps its end mark.
    if (!Has(neighbour, edge)) {
      word |= bits.member;
    } else if (bits.member == kBarlineGroupBits.member) {
      // An ossia beyond the end of a barline group gets a group of its own.
      word |= bits.member | bits.first | bits.last;
    } else {
      word &= ~bits.member;
    }
    return;
  }
  word |= bits.member;
  // The end mark moves outwards with the group: joining a bracket row 0x30 from above leaves that
  // row 0x10 and gives this one 0x30.
  if (Has(neighbour, edge)) {
    neighbour &= ~edge;
    word |= edge;
  }
}

void TBracketLayout::Normalise(const TBracketBits& bits) {
  for (int32_t i = 0; i < GetRowCount(); ++i) {
    uint32_t& word = RowAt(i).flags;
    if (!Has(word, bits.member)) continue;
    const uint32_t previous = i > 0 ? RowAt(i - 1).flags : 0;
    const uint32_t next = i + 1 < GetRowCount() ? RowAt(i + 1).flags : 0;
    // Two adjacent barline members 0x1, 0x1 with no group around them become 0x3 and 0x5.
    if (!Has(previous, bits.member) || Has(previous, bits.last)) word |= bits.first;
    if (!Has(next, bits.member) || Has(next, bits.first)) word |= bits.last;
  }
}

void TBracketLayout::NormaliseAll() {
  for (const TBracketBits& bits : {kBarlineGroupBits, kBracketBits, kBraceBits}) Normalise(bits);
}

void TBracketLayout::Apply(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepChangeBracketing);
  for (const TBracketRow& row : m_rows) {
    if (row.staff && row.flags != row.staff->GetBracketFlags()) row.staff->SetBracketFlags(transaction, row.flags);
  }
  // Pedals wait until all words are written, and are re-evaluated even for staves whose word
  // stayed the same.
  const CSystemManager* grid = m_part ? m_part->GetGrid() : nullptr;
  for (int32_t i = 0; grid && i < grid->GetStaffCount(); ++i) {
    if (CStaff* staff = grid->GetStaff(i)) staff->ReevaluatePedals();
  }
}
