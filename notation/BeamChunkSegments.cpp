// A beam's segments, its staff and its copies: the span framework over the
// beam's chords instead of markers.

#include <memory>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/Change.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/SpanOperations.h"
#include "notation/BeamChunk.h"
#include "notation/BeamChunkData.h"
#include "notation/SpanPaste.h"
#include "notation/StemChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

std::unique_ptr<CLongChunk> CBeamChunkData::NewSegment(uint32_t id) { return std::make_unique<CBeamChunk>(id, this); }

bool CBeamChunkData::GetEndMeasures(CMeasure*& first, CMeasure*& last) const {
  first = m_chords.empty() ? nullptr : m_chords.front()->GetMeasure();
  last = m_chords.empty() ? nullptr : m_chords.back()->GetMeasure();
  return first && last;
}

int32_t CBeamChunkData::GetStartX() const { return m_chords.empty() ? 0 : m_chords.front()->GetStemX(-1); }

int32_t CBeamChunkData::GetEndX() const { return m_chords.empty() ? 0 : m_chords.back()->GetStemX(-1); }

void CBeamChunkData::RebuildSegments() {
  SortChords();
  BuildSegments();
  // Extents only: the stems take the line when the staff lays out.
  CLongChunkData::LayoutSegments();
}

void CBeamChunkData::LayoutSegments() {
  CLongChunkData::LayoutSegments();
  LayoutStems();
}

void CBeamChunkData::MoveToEndsStaff(CEditTransaction& transaction) {
  if (m_chords.empty()) return;
  CMeasure* measure = m_chords.front()->GetMeasure();
  CStaff* staff = measure ? measure->GetStaff() : nullptr;
  for (const CStemChunk* chord : m_chords) {
    const CMeasure* m = chord->GetMeasure();
    if (!m || m->GetStaff() != staff) {
      // A beam across staves is not drawn: it goes, or is gone already.
      (void)DeleteUndoable(transaction, 0);
      return;
    }
  }
  if (!staff || staff == GetStaff()) return;
  // The step names this beam and a staff of the score, so it applies.
  Change<COpLongChunkChangeStaff>(transaction, this, staff);
}

CBeamChunkData* CBeamChunkData::CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                                    const CPasteAssociationsMap& map) const {
  if (!staff) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0 || !transaction.Execute(std::make_unique<COpLongChunkCreate>(staff, kTag, id, 0))) return nullptr;
  auto* copy = dynamic_cast<CBeamChunkData*>(staff->FindSpanById(id));
  if (!copy) return nullptr;
  for (const CStemChunk* chord : m_chords) {
    if (auto* copied = DynCast<CStemChunk>(map.Find(chord->GetId()))) copy->AssociateChunk(transaction, copied);
  }
  const CStemChunk* ownFirst = GetFirstStem();
  const CStemChunk* copyFirst = copy->GetFirstStem();
  if (!ownFirst || !copyFirst || copyFirst->GetTag() != tags::kStem) return copy;
  if (ownFirst->GetTag() == tags::kStem) {
    const int32_t shift = (FirstHeadCode(copyFirst) - FirstHeadCode(ownFirst)) * CStemChunk::kStepUnits;
    copy->ChangeStartPosition(transaction, m_startPosition + shift);
    copy->ChangeEndPosition(transaction, m_endPosition + shift);
  } else {
    // Tablature chords carry no line of their own: the copy finds its side.
    copy->ComputeDirection(transaction);
  }
  return copy;
}
