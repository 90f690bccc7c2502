// The steps of a pedal line, their visitors, and the line's segments.

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "midi/MidiBuilder.h"
#include "notation/LongPedalChunkData.h"
#include "notation/SymbolFilter.h"
#include "notation/TempoChangeMoves.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ItemPool.h"
#include "score/layout/PageLine.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// In MIDI, controller 64 is the sustain pedal: values of 64 and up hold it down and lower ones let
// it go, so the steps send 127 to press and 0 to lift.
constexpr int32_t kDamperController = 64;
// A bit of the mode argument of MatchesFilter; when set, the segment matches whatever the filter
// and command are.
constexpr uint32_t kModeAny = 1;
// Drag flags of the steps' handles, and the handles' shapes.
constexpr int32_t kDragMove = 1;
constexpr int32_t kDragPlace = 2;
constexpr int32_t kDragHeight = 4;
constexpr int32_t kInnerHandle = 2;
constexpr int32_t kEndHandle = 3;

// The chunk's events go and are made again for what it declares now.
void RemakeControlEvents(CMeasureChunk& chunk) {
  // Removal comes first and does not depend on a measure, so a chunk outside a measure, or in one
  // without a MIDI twin, ends up with no events.
  RemoveControlChunkMidiEvents(&chunk, true);
  CMeasure* measure = chunk.GetMeasure();
  // The built event lives in the twin measure; no pointer to it is kept here.
  if (CMidiMeasure* twin = measure ? measure->GetMidiMeasure() : nullptr) (void)BuildChunk(&chunk, twin, nullptr);
}

}  // namespace

// ---- step ----

CLongPedalStepChunk::~CLongPedalStepChunk() {
  // The line lets go of the step while it is still a step.
  if (CLongPedalChunkData* line = GetLine()) line->DetachEnd(this);
  // A visitor with an owner calls ForgetVisitor on it as it is destroyed, so the visitors go here,
  // while the step's members still exist.
  m_visitors.DeleteAll();
}

// The cast is unchecked: a step may be linked only to a pedal line. A step without a line yields
// null, which the callers test for.
CLongPedalChunkData* CLongPedalStepChunk::GetLine() const { return static_cast<CLongPedalChunkData*>(GetSpan()); }

void CLongPedalStepChunk::SetLine(CLongPedalChunkData* line) {
  // The old events go while the step is still linked to its old line, because the count, voices
  // and values it declares all depend on the line. Only after the new link is set are events built
  // again. A null line leaves the stored span id as it was.
  RemoveControlChunkMidiEvents(this, true);
  SetSpanLink(line);
  if (line) SetStoredSpanId(line->GetId());
  RefreshEvents();
}

void CLongPedalStepChunk::RefreshEvents() {
  RemakeControlEvents(*this);
  for (CMeasureChunk* visitor : m_visitors.Get()) RemakeControlEvents(*visitor);
}

bool CLongPedalStepChunk::IsFirstStep() const {
  const CLongPedalChunkData* line = GetLine();
  return line && !line->GetSteps().empty() && line->GetSteps().front() == this;
}

bool CLongPedalStepChunk::IsLastStep() const {
  const CLongPedalChunkData* line = GetLine();
  return line && !line->GetSteps().empty() && line->GetSteps().back() == this;
}

// Each of four voices gets its own run of events: two for the first step (0, 127), three for an
// inner one (0, 0, 127) and one for the last (0), which makes 8, 12 and 4. GetEventVoice and
// GetEventValue must test the step's role in this same order, or the indexes no longer fit the
// count.
int32_t CLongPedalStepChunk::GetEventCount() const {
  if (!GetLine()) return 0;
  // The first-step test comes first: a single step presses the pedal.
  if (IsFirstStep()) return 8;
  return IsLastStep() ? 4 : 12;
}

int32_t CLongPedalStepChunk::GetEventVoice(int32_t i) const {
  if (IsFirstStep()) return (i / 2) % 4;
  // For an inner step, event 7 gives 7 / 3 = 2, so voice 2, and 7 % 3 = 1, so value 0; event 8 is
  // the same voice's 127.
  return IsLastStep() ? i % 4 : (i / 3) % 4;
}

int32_t CLongPedalStepChunk::GetEventController(int32_t i) const {
  (void)i;
  return kDamperController;
}

int32_t CLongPedalStepChunk::GetEventValue(int32_t i) const {
  if (IsFirstStep()) return i % 2 == 1 ? 127 : 0;
  return IsLastStep() ? 0 : (i % 3 == 2 ? 127 : 0);
}

int32_t CLongPedalStepChunk::GetEventTime(int32_t i) const {
  (void)i;
  // All events of a step share its time, so only their index tells a lift from the press that
  // follows it.
  return GetTime();
}

void CLongPedalStepChunk::MoveEvent(CEditTransaction& transaction, CMidiSystem* bar, int32_t i, int32_t time) {
  (void)i;
  // Moving any one event moves the whole step, since the events have no times of their own.
  MoveTempoChunkToTime(this, transaction, bar, time);
}

void CLongPedalStepChunk::RefreshVisitors() {
  m_visitors.Refresh(*this, [this](uint32_t id) { return std::make_unique<CLongPedalStepVisitingChunk>(id, this); });
}

bool CLongPedalStepChunk::Attach(CMeasure* measure) {
  // Visitors are made only once the base class has accepted the measure.
  if (!CLongChunkEnd::Attach(measure)) return false;
  RefreshVisitors();
  return true;
}

void CLongPedalStepChunk::SetPosition(int32_t position) {
  // Compared before the base call, which overwrites the old position. An unchanged position, or a
  // step outside a measure, needs no new events, visitors or segments.
  const bool moved = position != GetPosition();
  CLongChunkEnd::SetPosition(position);
  if (!moved || !GetMeasure()) return;
  RefreshControlEvents(*this);
  RefreshVisitors();
  if (CLongPedalChunkData* line = GetLine()) line->RebuildSegments();
}

void CLongPedalStepChunk::CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                             const TDisplayItem* selected) {
  const CLongPedalChunkData* line = GetLine();
  if (!line) return;
  const int32_t code = line->GetBasePitch();
  const int32_t height = line->GetProperty0();
  // An end step gets two handles, one on the base pitch and one at the far side of the line; an
  // inner step gets one halfway that only moves it. With base 10 and height 6 they stand at 10 and
  // 16, and at 13 for an inner step.
  if (IsFirstStep() || IsLastStep()) {
    TakeNudgeHandle(pool, newIndices, kDragPlace | kDragMove, kEndHandle, code, selected);
    TakeNudgeHandle(pool, newIndices, kDragHeight | kDragMove, kEndHandle, code + height, selected);
  } else {
    TakeNudgeHandle(pool, newIndices, kDragMove, kInnerHandle, code + height / 2, selected);
  }
}

void CLongPedalStepChunk::Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
  CLongPedalChunkData* line = GetLine();
  if (!line || !GetMeasure()) return;
  if (handle.key & kDragPlace) line->ChangeBasePitch(transaction, value);
  // The height is kept relative to the base pitch: a handle dragged to 16 over a base of 10 stores
  // 6.
  if (handle.key & kDragHeight) line->ChangeProperty0(transaction, value - line->GetBasePitch());
  if (handle.key & kDragMove) {
    int32_t left = 0;
    const CPageLine page = LineOfHandle(handle, *GetMeasure(), left);
    // The handle's x counts from the left edge that LineOfHandle reports, so that edge is added to
    // get a page position.
    MoveToPageX(page, left + x, transaction);
  }
}

bool CLongPedalStepChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  if (CLongPedalChunkData* line = GetLine()) {
    // The step names the line and this step of it, so it applies.
    Change<COpLongChunkDeassociate>(transaction, line, this);
  }
  return CMeasureChunk::Delete(transaction, flag);
}

CLongPedalStepVisitingChunk::~CLongPedalStepVisitingChunk() {
  // A visitor without an owner has no list to be taken from.
  if (m_owner) m_owner->ForgetVisitor(this);
}

// ---- segment ----

CLongPedalChunkData* CLongPedalChunk::GetLine() const { return static_cast<CLongPedalChunkData*>(GetSpan()); }

int32_t CLongPedalChunk::GetCommandId() const {
  const CLongPedalChunkData* line = GetLine();
  // A segment without a line answers with the hooked command.
  return line && line->GetKind() == CLongPedalChunkData::kSlanted ? cmd::kToolPedalSlanted : cmd::kToolPedalHooked;
}

bool CLongPedalChunk::MatchesFilter(uint32_t filter, uint32_t command, uint32_t mode) const {
  const auto commandId = static_cast<int32_t>(command);
  if (mode & kModeAny) return true;
  if ((filter & kFilterRemove) && (commandId == 0 || commandId == cmd::kToolPedalHooked || commandId == cmd::kToolPedalSlanted)) return true;
  // This test settles the hooked tool before kFilterAll is looked at, so a slanted line is refused
  // here even when that bit is set.
  if ((filter & kFilterTool) && commandId == cmd::kToolPedalHooked) {
    const CLongPedalChunkData* line = GetLine();
    return line && line->GetKind() == CLongPedalChunkData::kHooked;
  }
  if (filter & kFilterAll) return true;
  return (filter & kFilterTool) && (filter & kFilterNoTool) && commandId == 0;
}

void CLongPedalChunk::CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                         const TDisplayItem* selected) {
  for (CLongPedalStepChunk* step : m_steps) step->CreateNudgeHandles(pool, newIndices, selected);
}

void CLongPedalChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                         std::vector<int32_t>& newItems) {
  (void)space;
  const CLongPedalChunkData* line = GetLine();
  if (!line) return;
  const int32_t index = pool.Take();
  pool.Get(index)->Set(this, GetLeftX() + xOffset, line->GetBasePitch(), GetRightX() + xOffset,
                       line->GetBasePitch() + line->GetProperty0(), 0);
  newItems.push_back(index);
}

void CLongPedalChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  const CLongPedalChunkData* line = GetLine();
  // This return must stay ahead of PushColor, which needs its matching PopColor at the end.
  if (!line || !GetFirstDrawItem()) return;
  painter.PushColor(ColorFlags(flags), -1, 0);
  const int32_t nearCode = line->GetBasePitch();
  const int32_t farCode = nearCode + line->GetProperty0();
  std::vector<int32_t> notches;
  for (const CLongPedalStepChunk* step : m_steps) {
    // The end steps are the line's own ends, so only inner steps make notches. A notch is measured
    // from the segment's left edge: a step at 130 in a segment starting at 100 gives 30.
    if (step->IsFirstStep() || step->IsLastStep()) continue;
    notches.push_back(step->GetX() - GetLeftX());
  }
  painter.DrawPedalSpan(line->GetKind(), GetLeftX() - GetLengthBefore(), GetLeftX(), GetRightX(),
                        GetRightX() + GetLengthAfter(), nearCode, farCode, notches);
  painter.PopColor(1);
}

CLongPedalChunk::CLongPedalChunk(uint32_t id, CLongPedalChunkData* line) : CLongChunk(id, kTag, line) {}
