/*
 * Stands in for a time column and passes accidentals, ledger lines and pitches on to it, while
 * drawing and saving do nothing. The two objects know each other: the destructor makes the column
 * drop the copy, and ForgetVisited clears the pointer from the other side, which is why each
 * forwarding method tests it.
 */
#include "score/chunks/VisitingVe.h"

#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Tags.h"

CVisitingVe::CVisitingVe(uint32_t id, CVerticalEventChunk* visited, int32_t side)
    : CVeBaseChunk(id, tags::kVisitingVertical), m_visited(visited), m_side(side) {
  if (visited) SetPosition(visited->GetPosition());
}

CVisitingVe::~CVisitingVe() {
  if (m_visited) m_visited->ForgetVisitingCopy(this);
}

void CVisitingVe::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)painter, (void)item, (void)flags, (void)extra;
}

void CVisitingVe::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                     std::vector<int32_t>& newItems) {
  (void)pool, (void)xOffset, (void)space, (void)newItems;
}

void CVisitingVe::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const { (void)writer, (void)copyMarkedOnly; }

void CVisitingVe::SaveDependents(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)writer, (void)copyMarkedOnly;
}

bool CVisitingVe::CanMoveTo(int32_t position, int32_t* adjusted) const {
  if (adjusted) *adjusted = position;
  return true;
}

// The position changes directly, and the transaction receives no record of it.
void CVisitingVe::Move(CEditTransaction& transaction, int32_t position) {
  (void)transaction;
  ApplyMove(position);
}

bool CVisitingVe::Delete(CEditTransaction& transaction, int32_t flag) {
  (void)transaction, (void)flag;
  // A copy that is in no measure has nothing to leave, and the call still reports success.
  if (CMeasure* measure = GetMeasure()) Detach(measure, true, nullptr);
  return true;
}

void CVisitingVe::ApplyAccidentalState(TAccidentalTable& running) {
  if (m_visited) {
    m_visited->ApplyVoicesToState(running, m_side, m_stateBefore, m_stateAfter);
  } else {
    // Without a column the running accidentals pass through unchanged, so the states before and
    // after are equal.
    m_stateBefore = running;
    m_stateAfter = running;
  }
}

void CVisitingVe::DrawLedgerLines(IScorePainter& painter, int32_t side) {
  if (m_visited) m_visited->DrawLedgerLines(painter, side);
}

void CVisitingVe::CollectPitches(TPitchList& list) {
  if (m_visited) m_visited->CollectPitches(list);
}
