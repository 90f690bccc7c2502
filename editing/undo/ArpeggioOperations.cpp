/*
 * Makes changes to an arpeggio reversible by recording the ids that lead to it and looking it up
 * again when a step is applied. Apply returns false when the path leads nowhere. Inserting and
 * deleting build each other as inverses from the same ids, so an arpeggio comes back under its old
 * id. Spread and limits pass their new and old values to TValueChangeOperation and are written by
 * Store. The ApplyDirect functions change the model at once, without an operation object.
 */
#include "editing/undo/ArpeggioOperations.h"

#include "notation/ArpeggioChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

// Two stages lie below the measure: the column and the arpeggio in it. An insertion uses 1,
// because its arpeggio does not exist yet and only the column can be looked up.
constexpr int kArpeggioDepth = 2;

}  // namespace

CArpeggioAtomOperation::CArpeggioAtomOperation(CArpeggioChunk* arpeggio) {
  SetDepth(kArpeggioDepth);
  CVerticalEventChunk* column = arpeggio->GetColumn();
  // An arpeggio in no column leaves the path unfilled.
  if (!column) return;
  SetPathMeasure(column->GetMeasure(), m_ids, m_objects);
  SetPathObject(kPathChunk, column);
  SetPathObject(kPathChild, arpeggio);
}

CArpeggioAtomOperation::CArpeggioAtomOperation(const TScorePathIds& ids, CScore* score) {
  SetDepth(kArpeggioDepth);
  m_ids = ids;
  SetScore(score);
}

CArpeggioChunk* CArpeggioAtomOperation::FindTarget() {
  return ResolveOwnPath() ? DynCast<CArpeggioChunk>(GetPathChunk(kPathChild)) : nullptr;
}

// The old value is read from the arpeggio here, so the operation has to be made before the spread
// is changed.
COpArpeggioProperty::COpArpeggioProperty(CArpeggioChunk* arpeggio, int32_t spread)
    : TValueChangeOperation(spread, arpeggio->GetSpread(), arpeggio) {}

void COpArpeggioProperty::Store(CArpeggioChunk& arpeggio, int32_t spread) { arpeggio.SetPlayMode(spread); }

// Both limits travel as one pair, upper first, so that undo gives them back together.
COpArpeggioChangePitches::COpArpeggioChangePitches(CArpeggioChunk* arpeggio, int32_t upper, int32_t lower)
    : TValueChangeOperation(std::make_pair(upper, lower),
                            std::make_pair(arpeggio->GetUpperLimit(), arpeggio->GetLowerLimit()), arpeggio) {}

void COpArpeggioChangePitches::Store(CArpeggioChunk& arpeggio, const std::pair<int32_t, int32_t>& limits) {
  arpeggio.SetRange(limits.first, limits.second);
}

// ---- inserting and deleting ----

COpArpeggioIns::COpArpeggioIns(CVerticalEventChunk* column, uint32_t id, int32_t direction)
    : m_direction(direction) {
  SetDepth(1);
  SetPathMeasure(column->GetMeasure(), m_ids, m_objects);
  SetPathObject(kPathChunk, column);
  // Only the id is recorded, for the arpeggio that Apply will create.
  m_ids[kPathChild] = id;
}

COpArpeggioIns::COpArpeggioIns(const TScorePathIds& ids, CScore* score, int32_t direction) : m_direction(direction) {
  SetDepth(1);
  m_ids = ids;
  SetScore(score);
}

bool COpArpeggioIns::Apply() {
  auto* column = ResolveOwnPath() ? DynCast<CVerticalEventChunk>(GetPathChunk(kPathChunk)) : nullptr;
  // The column keeps one arpeggio.
  if (!column || column->GetArpeggio()) return false;
  // The column was checked to hold none, so it takes the arpeggio.
  (void)column->SetArpeggio(std::make_unique<CArpeggioChunk>(m_ids[kPathChild], m_direction));
  // The column owns the arpeggio by now, so it is reached through the column.
  column->GetArpeggio()->UpdateMidi();
  return true;
}

std::unique_ptr<COperation> COpArpeggioIns::CreateInverse() const {
  return std::make_unique<COpArpeggioDel>(m_ids, GetScore(), m_direction);
}

COpArpeggioDel::COpArpeggioDel(CArpeggioChunk* arpeggio)
    : CArpeggioAtomOperation(arpeggio), m_direction(arpeggio->GetDirection()) {}

COpArpeggioDel::COpArpeggioDel(const TScorePathIds& ids, CScore* score, int32_t direction)
    : CArpeggioAtomOperation(ids, score), m_direction(direction) {}

bool COpArpeggioDel::Apply() {
  CArpeggioChunk* arpeggio = FindTarget();
  if (!arpeggio) return false;
  // Read again while the arpeggio still exists, since an inverse made afterwards rebuilds it from
  // m_direction. If the step was made with direction 0 and the arpeggio now has 1, that inverse
  // restores 1.
  m_direction = arpeggio->GetDirection();
  arpeggio->RemoveFromColumn(true);
  return true;
}

std::unique_ptr<COperation> COpArpeggioDel::CreateInverse() const {
  return std::make_unique<COpArpeggioIns>(m_ids, GetScore(), m_direction);
}

// ---- links between staves ----

COpArpeggioConnect::COpArpeggioConnect(CArpeggioChunk* upper, CArpeggioChunk* lower, bool connect)
    : CArpeggioAtomOperation(upper), m_connect(connect) {
  CVerticalEventChunk* column = lower->GetColumn();
  if (!column) return;
  // The inherited path leads to the upper arpeggio, so the lower one needs a second path of its
  // own.
  SetPathMeasure(column->GetMeasure(), m_lowerIds, m_lowerObjects);
  m_lowerIds[kPathChunk] = column->GetId();
  m_lowerIds[kPathChild] = lower->GetId();
}

bool COpArpeggioConnect::Apply() {
  CArpeggioChunk* upper = FindTarget();
  if (!upper || !ResolvePath(GetScore(), m_lowerIds, m_lowerObjects)) return false;
  auto* lower = DynCast<CArpeggioChunk>(m_lowerObjects[kPathChild]);
  if (!lower) return false;
  // A link continues an arpeggio on another staff of the same bar column;
  // arpeggios of different columns or parts never link.
  if (m_lowerIds[kPathPart] != m_ids[kPathPart] || m_lowerIds[kPathSystem] != m_ids[kPathSystem]) return false;
  // Unlinking acts only while lower is still the arpeggio below upper; a link to another arpeggio
  // is left alone, and the step still counts as applied.
  if (m_connect) {
    upper->SetLinkedArpeggio(lower, true);
  } else if (upper->GetArpeggioBelow() == lower) {
    upper->SetLinkedArpeggio(nullptr, true);
  }
  return true;
}

std::unique_ptr<COperation> COpArpeggioConnect::CreateInverse() const {
  // Copying keeps both paths, which the constructor could only build from live arpeggios.
  auto inverse = std::make_unique<COpArpeggioConnect>(*this);
  inverse->m_connect = !m_connect;
  inverse->Prepare();
  return inverse;
}

void COpArpeggioProperty::ApplyDirect(CArpeggioChunk* arpeggio, int32_t spread) { arpeggio->SetPlayMode(spread); }

void COpArpeggioChangePitches::ApplyDirect(CArpeggioChunk* arpeggio, int32_t upper, int32_t lower) {
  arpeggio->SetRange(upper, lower);
}

void COpArpeggioDel::ApplyDirect(CArpeggioChunk* arpeggio) { arpeggio->RemoveFromColumn(true); }

// Unlike Apply, disconnecting here clears the link below upper without comparing it with lower.
void COpArpeggioConnect::ApplyDirect(CArpeggioChunk* upper, CArpeggioChunk* lower, bool connect) {
  upper->SetLinkedArpeggio(connect ? lower : nullptr, true);
}
