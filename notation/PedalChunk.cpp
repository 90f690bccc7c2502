/*
 * Keeps a pedal mark and its visitors in the other staves of the brace in step. Attaching the mark
 * or changing its position refreshes the visitors, and a changed position also rebuilds the mark's
 * own controller events first. Control runs the other way for event moves: a visitor hands them to
 * its owner, whose new position then reaches the visitors again.
 */
#include "notation/PedalChunk.h"

#include "notation/TempoChangeMoves.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

constexpr uint32_t kPedalFilterTool = 0x10;
constexpr uint32_t kPedalFilterRemove = 0x40;
constexpr uint32_t kPedalFilterAll = 0x100;
constexpr uint32_t kPedalFilterNoTool = 0x10000;
constexpr uint32_t kPedalModeAny = 1;

}  // namespace

void CPedalBaseChunk::MoveEvent(CEditTransaction& transaction, CMidiSystem* bar, int32_t i, int32_t time) {
  (void)i;
  // The same way back as a tempo change's: the measure of the bar first,
  // then the position of the time.
  MoveTempoChunkToTime(this, transaction, bar, time);
}

// ---- mark ----

CPedalChunk::~CPedalChunk() { m_visitors.DeleteAll(); }

void CPedalChunk::RefreshVisitors() {
  // The list calls this factory once for each staff that lacks a visitor. The visitor copies the
  // mark's kind when it is built and keeps a pointer back to the mark.
  m_visitors.Refresh(*this, [this](uint32_t id) { return std::make_unique<CVisitingPedalChunk>(id, this); });
}

bool CPedalChunk::Attach(CMeasure* measure) {
  // The base class attaches first, because the refresh finds the brace through the mark's measure
  // and does nothing without one.
  if (!CPedalBaseChunk::Attach(measure)) return false;
  RefreshVisitors();
  return true;
}

void CPedalChunk::SetPosition(int32_t position) {
  // The comparison has to come before the base call, which overwrites the old position.
  const bool moved = position != GetPosition();
  CPedalBaseChunk::SetPosition(position);
  if (!moved || !GetMeasure()) return;
  RefreshControlEvents(*this);
  RefreshVisitors();
}

bool CPedalChunk::MatchesFilter(uint32_t filter, uint32_t commandId, uint32_t mode) const {
  // A filter of 0x10010 with command 0 matches here in any mode. With 0x40 alone and mode 0,
  // command 0 and the two pedal tools match, and other commands do not.
  if ((filter & kPedalFilterTool) && (filter & kPedalFilterNoTool) && commandId == 0) return true;
  if (mode & kPedalModeAny) return true;
  if ((filter & kPedalFilterRemove) && (commandId == 0 || IsOwnCommand(commandId))) return true;
  return (filter & kPedalFilterAll) != 0;
}

void CPedalChunk::DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const {
  painter.DrawPedalSymbol(x, code, GetKind());
}

// ---- visitor ----

CVisitingPedalChunk::CVisitingPedalChunk(uint32_t id, CPedalChunk* owner)
    : CPedalBaseChunk(id, kTag, owner ? owner->GetKind() : kUp), m_owner(owner) {}

CVisitingPedalChunk::~CVisitingPedalChunk() {
  if (m_owner) m_owner->ForgetVisitor(this);
}

void CVisitingPedalChunk::MoveEvent(CEditTransaction& transaction, CMidiSystem* bar, int32_t i, int32_t time) {
  if (m_owner) m_owner->MoveEvent(transaction, bar, i, time);
}

// ---- inserting ----

CPedalChunk* InsertPedalMark(CEditTransaction& transaction, CMeasure* measure, int32_t kind, int32_t position) {
  return DynCast<CPedalChunk>(InsertSimpleMeasureChunk(transaction, measure, CPedalChunk::kTag, kind, position));
}
