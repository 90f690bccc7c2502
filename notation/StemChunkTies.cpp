// Chords: ties over all heads, and moving the heads up and down.

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "editing/undo/EditTransaction.h"
#include "score/model/TagCast.h"

namespace {

// True when the note or one that it is tied from is selected.
bool TiedFromSelected(const CNoteChunk* head) {
  // Goes back from note to note along the ties, starting with the head itself.
  for (const CNoteBaseChunk* note = head; note; note = note->GetTiedPrevious()) {
    if (note->IsSelected()) return true;
    // Ties that lead round to the starting note end the walk here instead of repeating it forever.
    if (note->GetTiedPrevious() == head) break;
  }
  return false;
}

}  // namespace

// Answers a chord only if all tied heads lead to the same one. Heads without a tie do not count,
// but a tie with a missing end makes the answer null.
CStemChunk* CStemChunk::GetTiedChord(int32_t direction) const {
  CStemChunk* found = nullptr;
  for (const CNoteChunk* head : m_heads) {
    const CTieChunkData* tie = head->GetTie(direction);
    if (!tie) continue;
    const CNoteChunk* other = direction == CNoteBaseChunk::kTieIn ? tie->GetFirstNote() : tie->GetSecondNote();
    CStemChunk* chord = other ? other->GetStem() : nullptr;
    if (!chord || (found && found != chord)) return nullptr;
    found = chord;
  }
  return found;
}

void CStemChunk::TieAllHeads(CEditTransaction& transaction, bool flip) {
  if (!ResolvesIdPaths(transaction)) return;
  CEditLevel level(transaction, cmd::kStepInsertMultipleTie);
  // Ties change no head order, but a copy keeps the walk safe.
  for (CNoteChunk* head : THeadList(m_heads)) {
    // Heads already tied onward are left alone, so a repeated call, such as the one from
    // RetieHeads, adds only what is missing.
    if (head->GetTiedNext()) continue;
    CNoteChunk* target = head->FindTieTarget();
    if (!target) continue;
    // The staff bits are masked off so that the bare position can be compared. Heads on or under
    // the middle line get their tie below, unless flip reverses it.
    const bool below = (head->GetPosition() & ~CNoteChunk::kStaffBits) <= CNoteChunk::kMiddleLine;
    head->TieTo(transaction, target, false, flip ? !below : below);
  }
}

void CStemChunk::DeleteAllTies(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepDeleteMultipleTie);
  for (CNoteChunk* head : THeadList(m_heads)) head->DeleteOutgoingTie(transaction);
}

bool CStemChunk::HasTieCandidate() const {
  for (const CNoteChunk* head : m_heads) {
    if (!head->GetTie(CNoteBaseChunk::kTieOut) && head->FindTieTarget()) return true;
  }
  return false;
}

bool CStemChunk::HasOutgoingTie() const {
  for (const CNoteChunk* head : m_heads) {
    if (head->GetTie(CNoteBaseChunk::kTieOut)) return true;
  }
  return false;
}

void CStemChunk::MoveVertically(CEditTransaction& transaction, int32_t steps, int32_t staves) {
  for (CNoteChunk* head : THeadList(m_heads)) {
    // A note tied from a selected one follows that one's move.
    const CNoteBaseChunk* previous = head->GetTiedPrevious();
    if (previous && TiedFromSelected(Cast<CNoteChunk>(previous))) continue;
    const int32_t position = head->GetPosition();
    // The staff is counted from the own one, with -1 above and 1 below. A head on the staff above
    // moved by one gives 1 - 1 = 0 and returns to its own staff.
    int32_t offset = staves;
    if (position & CNoteChunk::kStaffAbove) offset -= 1;
    if (position & CNoteChunk::kStaffBelow) offset += 1;
    int32_t bits = CNoteChunk::kOwnStaff;
    // Anything beyond one staff away stays at the neighbouring staff: a head below moved down
    // again gives 2 and remains below.
    if (offset > 0) bits = CNoteChunk::kStaffBelow;
    if (offset < 0) bits = CNoteChunk::kStaffAbove;
    head->ChangePosition(transaction, ((position & ~CNoteChunk::kStaffBits) + steps) | bits, false);
  }
}
