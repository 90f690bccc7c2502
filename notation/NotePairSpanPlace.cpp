// Where a span between two note heads lies: from the first note's chord to
// the second's, on the staff of both; and its copy in a paste.

#include <memory>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/SpanOperations.h"
#include "notation/NoteChunk.h"
#include "notation/NotePairSpan.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

CStemChunk* CNotePairSpan::ChordOf(const CNoteChunk* note) { return note ? note->GetStem() : nullptr; }

CMeasure* CNotePairSpan::MeasureOf(const CNoteChunk* note) {
  const CStemChunk* chord = ChordOf(note);
  return chord && chord->GetColumn() ? chord->GetColumn()->GetMeasure() : nullptr;
}

bool CNotePairSpan::GetEndMeasures(CMeasure*& first, CMeasure*& last) const {
  first = MeasureOf(m_first);
  last = MeasureOf(m_second);
  return first && last;
}

int32_t CNotePairSpan::GetStartX() const {
  const CStemChunk* chord = ChordOf(m_first);
  return chord ? chord->GetStemX(-1) : 0;
}

int32_t CNotePairSpan::GetEndX() const {
  const CStemChunk* chord = ChordOf(m_second);
  return chord ? chord->GetStemX(-1) : 0;
}

void CNotePairSpan::MoveToEndsStaff(CEditTransaction& transaction) { FollowAnchorsStaff(transaction); }

CNotePairSpan* CNotePairSpan::PasteCopy(CStaff* staff, CEditTransaction& transaction,
                                        const CPasteAssociationsMap& map) const {
  if (!staff) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0 || !transaction.Execute(std::make_unique<COpLongChunkCreate>(staff, GetTag(), id, 0))) return nullptr;
  auto* copy = dynamic_cast<CNotePairSpan*>(staff->FindSpanById(id));
  if (!copy) return nullptr;
  for (const CNoteChunk* note : {m_first, m_second}) {
    if (!note) continue;
    if (auto* noteCopy = dynamic_cast<CNoteChunk*>(map.Find(note->GetId()))) {
      // The copied span and the pasted note are both in the score: the step applies.
      transaction.Perform(std::make_unique<COpLongChunkAssociate>(copy, noteCopy));
    }
  }
  return copy;
}
