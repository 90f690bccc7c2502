// Splitting, merging and reordering bar columns, and dropping empty ones.

#include <algorithm>

#include "editing/undo/Change.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MeasureOperations.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiSystem.h"
#include "notation/ClefChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// One pending exchange of two staves, both given as regular staff indexes, so ossia staves are not
// counted. A move is not erased when a longer chain replaces it; active is cleared, which keeps
// the positions in the list stable for the walk.
struct TStaffMove {
  int32_t from;
  int32_t to;
  bool active;
};

// A move added later goes after the moves of the same source, so that the
// walk over the list meets it.
void InsertMove(std::vector<TStaffMove>& moves, int32_t from, int32_t to) {
  // The search stops at the first larger source, so the list stays sorted by from and equal
  // sources keep the order in which they came.
  auto at = std::find_if(moves.begin(), moves.end(), [from](const TStaffMove& m) { return m.from > from; });
  moves.insert(at, TStaffMove{from, to, true});
}

}  // namespace

// Cuts the column at x: this one keeps the left part and the new column right after it takes the
// rest. Null without a manager or when no column could be inserted, and then nothing has been
// split.
CSystem* CSystem::SplitAt(int32_t x, CEditTransaction& transaction) {
  if (!m_manager) return nullptr;
  // Read before the first Resize, because the new column's width is worked out from the old one: a
  // width of 100 cut at 30 gives 30 and 70.
  const int32_t width = m_layoutWidth;
  CSystem* added = m_manager->InsertSystem(transaction, GetIndex() + 1, 1);
  if (!added) return nullptr;
  const int32_t slots = std::min(GetMeasureCount(), added->GetMeasureCount());
  for (int32_t i = 0; i < slots; ++i) {
    CMeasure* measure = GetMeasure(i);
    CMeasure* right = added->GetMeasure(i);
    if (measure && right) measure->Split(x, right, transaction);
  }
  Resize(transaction, x);
  added->Resize(transaction, width - x);
  // A multi-measure rest stands in one column only, the wider part: at 30 of 100 it moves to the
  // new column, at 50 it stays here.
  if (m_multiRestCount != 0 && x < width / 2) {
    added->SetMultiRest(transaction, m_multiRestCount);
    SetMultiRest(transaction, 0);
  }
  CopyParamsTo(*added, transaction, true, false);
  return added;
}

void CSystem::SwapMeasures(CEditTransaction& transaction, CStaff* staffA, CSystem* columnA, CStaff* staffB,
                           CSystem* columnB) {
  if (!staffA || !staffB || !columnA || !columnB || !m_manager) return;
  // The step names two measures of the grid, so it applies.
  Change<COpSwapMeasures>(transaction, staffA, columnA, staffB, columnB);
}

void CSystem::SwapOssiaMeasures(CEditTransaction& transaction, CStaff* staffA, CSystem* columnA, CStaff* staffB,
                                CSystem* columnB) {
  if (!staffA || !staffB) return;
  // The larger count is used so that the staff with fewer ossias gains the ones it lacks. With two
  // above staffA and none above staffB, both passes create one above staffB, and each measure has
  // a partner to swap with.
  const int32_t above = std::max(staffA->CountOssiaAbove(), staffB->CountOssiaAbove());
  for (int32_t i = 0; i < above; ++i) {
    CStaff* a = staffA->GetOrCreateOssiaAbove(transaction, i, staffB->GetOssiaAbove(i));
    CStaff* b = staffB->GetOrCreateOssiaAbove(transaction, i, a);
    SwapMeasures(transaction, a, columnA, b, columnB);
  }
  const int32_t below = std::max(staffA->CountOssiaBelow(), staffB->CountOssiaBelow());
  for (int32_t i = 0; i < below; ++i) {
    CStaff* a = staffA->GetOrCreateOssiaBelow(transaction, i, staffB->GetOssiaBelow(i));
    CStaff* b = staffB->GetOrCreateOssiaBelow(transaction, i, a);
    SwapMeasures(transaction, a, columnA, b, columnB);
  }
}

// Entry n of order names the regular staff that the n-th visible regular measure goes to. A count
// that differs from the column's visible regular measures changes nothing, as the entries could
// not be matched up.
void CSystem::ReorderStaves(const int32_t* order, int32_t count, CEditTransaction& transaction, int mode) {
  if (!m_manager || count < 0 || (count > 0 && !order)) return;
  if (CountVisibleRegularMeasures() != count) return;
  const int32_t regular = m_manager->CountRegularStaves();
  std::vector<bool> visible;
  std::vector<TStaffMove> moves;
  int32_t next = 0;
  for (int32_t j = 0;; ++j) {
    const CMeasure* measure = GetRegularMeasure(j);
    if (!measure) break;
    visible.push_back(measure->IsVisible());
    if (!measure->IsVisible()) continue;
    // Hidden measures use up no entry. With staves 0 and 2 visible, staff 1 hidden and order {2,
    // 0}, the moves are 0 to 2 and 2 to 0.
    const int32_t target = order[next++];
    if (target != j && target >= 0 && target < regular) moves.push_back({j, target, true});
  }
  // An order that exchanges staves would chain round for ever: each move
  // is resolved a bounded number of times, and the swaps below always leave
  // a permutation whatever was resolved.
  const size_t limit = moves.size() * (moves.size() + 1) + 1;
  // Turns moves into swaps that can run one after another. Once a swap puts a measure on a staff,
  // the one that stood there sits at move.from, so its own move must start from there. For 0 to 1,
  // 1 to 2, 2 to 0 the list becomes 0 to 1, 0 to 2: contents A B C turn into B A C, then C A B.
  for (size_t i = 0; i < moves.size() && moves.size() <= limit; ++i) {
    // A copy, since InsertMove may reallocate the vector.
    const TStaffMove move = moves[i];
    // A hidden target has no move of its own, so nothing needs to be carried on from it.
    if (!move.active || move.to >= static_cast<int32_t>(visible.size()) || !visible[move.to]) continue;
    // Gathered first and inserted after the loop, because inserting would invalidate the iteration
    // over moves.
    std::vector<int32_t> onward;
    for (TStaffMove& other : moves) {
      if (other.active && other.from == move.to) {
        other.active = false;
        // A move back to move.from is already done by the swap itself, so it is dropped.
        if (other.to != move.from) onward.push_back(other.to);
      }
    }
    for (int32_t to : onward) InsertMove(moves, move.from, to);
  }
  for (const TStaffMove& move : moves) {
    if (!move.active) continue;
    CStaff* a = m_manager->GetRegularStaff(move.from);
    CStaff* b = m_manager->GetRegularStaff(move.to);
    SwapMeasures(transaction, a, this, b, this);
    SwapOssiaMeasures(transaction, a, this, b, this);
  }
  // The next column runs the same checks on itself, so the recursion ends at the first column
  // whose visible count differs.
  if (mode == kReorderFollowing) {
    if (CSystem* following = GetNextSystem()) following->ReorderStaves(order, count, transaction, mode);
  }
}

// Returns 1 only when a staff was created. On 0 the out parameter decides: a staff already there,
// or null when none is free.
int32_t CSystem::FindOrCreateFreeStaff(CEditTransaction& transaction, CStaff** staff) {
  *staff = nullptr;
  int32_t last = -1;
  for (int32_t i = 0; i < GetMeasureCount(); ++i) {
    if (GetMeasure(i) && GetMeasure(i)->IsVisible()) last = i;
  }
  // Free means below the lowest visible measure; hidden measures above it are passed over. With
  // nothing visible, last stays -1 and slot 0 is taken.
  const int32_t k = last + 1;
  if (k < GetMeasureCount()) {
    *staff = GetStaffOf(k);
    return 0;
  }
  if (!m_manager || m_manager->GetStaffCount() >= 2) return 0;
  *staff = m_manager->InsertStaff(transaction, kRegularStaff, m_manager->GetStaffCount());
  return *staff ? 1 : 0;
}

// Each swap makes another staff of the target occupied, so the next search lands below it. On
// false this column is kept and the swaps made so far remain in the transaction.
bool CSystem::MoveVisibleMeasuresTo(CSystem& target, CEditTransaction& transaction) {
  for (int32_t i = 0; i < GetMeasureCount() && AnyVisibleFrom(i); ++i) {
    CStaff* free = nullptr;
    const bool created = target.FindOrCreateFreeStaff(transaction, &free) == 1;
    if (!free) return false;
    CStaff* own = GetStaffOf(i);
    if (created && own) {
      free->SetBracketFlags(transaction, own->GetBracketFlags());
      free->SetStaffTemplate(transaction, own->GetInstrumentIndex());
    }
    SwapMeasures(transaction, free, &target, own, this);
  }
  // The events must move before Delete, while this column still has its twin.
  CMidiSystem* twin = GetMidiSystem();
  CMidiSystem* targetTwin = target.GetMidiSystem();
  if (twin && targetTwin) twin->MoveEventsTo(targetTwin);
  Delete(transaction);
  return true;
}

bool CSystem::MergeInto(CSystem& source, CEditTransaction& transaction) {
  return source.MoveVisibleMeasuresTo(*this, transaction);
}

// Empty slots count as empty measures, but a time signature that the column owns keeps it from
// being empty.
bool CSystem::IsEmpty() const {
  for (const auto& measure : m_measures) {
    if (measure && !measure->HasNoContent()) return false;
  }
  return !OwnsTimeSignature();
}

bool CSystem::AllFollowingEmpty() const {
  for (const CSystem* column = this; column; column = column->GetNextSystem()) {
    if (!column->IsEmpty()) return false;
  }
  return true;
}

bool CSystem::AllPrecedingEmpty() const {
  for (const CSystem* column = this; column; column = column->GetPrevSystem()) {
    if (!column->IsEmpty()) return false;
  }
  return true;
}

bool CSystem::DeleteIfEmpty(CRemovedList* removed, bool onlyAtEnds) {
  if (!IsEmpty()) return false;
  // An empty column goes if everything on at least one side of it is empty too. With content in
  // columns 1 and 3 of five, 0 and 4 qualify and 2 stays.
  if (onlyAtEnds && !AllPrecedingEmpty() && !AllFollowingEmpty()) return false;
  DeleteDirect(0, removed);
  return true;
}

// Hands the end clefs of an empty column to the measures that follow on the same staves, as start
// clefs. Columns with content are left alone.
void CSystem::KeepClefChanges(uint32_t& counter) {
  if (!IsEmpty()) return;
  for (const auto& measure : m_measures) {
    if (!measure) continue;
    const CClefChunk* clef = measure->GetEndClef();
    CMeasure* next = measure->GetNextMeasureInStaff();
    if (!clef || !next) continue;
    const CMeasure* previous = measure->GetPrevMeasureInStaff();
    // The same clef object at the end of the previous measure means that the clef did not change
    // here, so there is nothing to hand on.
    if (previous && previous->GetEndClef() == clef) continue;
    // The new clef is in the measure now; the pointer is not needed here.
    (void)next->CreateStartClef(*clef, ++counter);
  }
}
