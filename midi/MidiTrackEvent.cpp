#include "midi/MidiTrackEvent.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "import/buffer/MidiByteBuffer.h"
#include "editing/undo/OpMidiEventDel.h"
#include "editing/undo/OpMidiEventTimeChg.h"
#include "midi/MidiMetaEvents.h"

#include "midi/MidiEventValuesUndo.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiEventRedirects.h"
#include "midi/MidiNoteGroup.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"

CMidiTrackEvent::~CMidiTrackEvent() {
  if (CMidiNoteGroup* group = m_generator) {
    m_generator = nullptr;
    group->ForgetGeneratedEvent(this);
  }
}

bool CMidiTrackEvent::SetTime(int32_t tick) {
  if (tick == m_tick) return true;
  m_tick = tick;
  OrderKeyChanged();
  return true;
}

bool CMidiTrackEvent::SetPlayTime(int32_t tick) {
  m_playTick = tick;
  return true;
}

bool CMidiTrackEvent::AttachToMeasure(CMidiMeasure* measure) {
  if (measure == m_measure) return false;
  m_measure = measure;
  if (measure) measure->InsertEvent(this);
  return true;
}

bool CMidiTrackEvent::DetachFromMeasure(CMidiMeasure* measure, bool destroy) {
  if (!measure || measure != m_measure) return false;
  m_measure = nullptr;
  measure->RemoveEvent(this, false);
  // A measure's event is owned by its list: once out of it, only the event can end itself.
  if (destroy) delete this;
  return true;
}

CMidiTrack* CMidiTrackEvent::GetTrack() const { return m_measure ? m_measure->GetTrack() : nullptr; }

CMidi* CMidiTrackEvent::GetMidi() const {
  const CMidiTrack* track = GetTrack();
  const CMidiPart* part = track ? track->GetPart() : nullptr;
  return part ? part->GetMidi() : nullptr;
}

int32_t CMidiTrackEvent::GetAbsoluteTick() const {
  const CMidiSystem* bar = m_measure ? m_measure->GetSystem() : nullptr;
  return (bar ? bar->GetStartTick() : 0) + m_tick;
}

int32_t CMidiTrackEvent::GetAbsoluteTime(int base) const {
  if (base != 1) return GetAbsoluteTick();
  const CMidiSystem* bar = m_measure ? m_measure->GetSystem() : nullptr;
  return bar ? bar->GetStartTick() + m_playTick : 0;
}

int32_t CMidiTrackEvent::GetAbsolutePlayTick() const {
  if (!m_measure) return 0;
  const CMidiSystem* bar = m_measure->GetSystem();
  return (bar ? bar->GetStartTick() : 0) + m_playTick;
}

void CMidiTrackEvent::SetTimeUndoable(CEditTransaction& transaction, int32_t tick) {
  CMidiTrack* track = GetTrack();
  if (!track || tick == GetAbsoluteTick()) return;
  // An event of a score chunk moves with its chunk (it may be made anew).
  if (MoveScoreTwin(*this, transaction, tick)) {
    track->UpdateEndOfTrack(transaction, false);
    return;
  }
  // The end of a track may lie exactly at the end of the last bar.
  const bool allowEnd = dynamic_cast<CMidiMetaEOT*>(this) != nullptr;
  // The move and the end of the track that follows it are one step.
  CEditLevel level(transaction, 0);
  // The step names this event on its track, so it applies.
  ChangeOr<COpMidiEventTimeChg>(transaction, [&] { track->MoveEventToTick(this, tick, allowEnd); }, this, tick, allowEnd);
  track->UpdateEndOfTrack(transaction, false);
}

void CMidiTrackEvent::DeleteUndoable(CEditTransaction& transaction) {
  if (!m_measure) return;
  CMidiTrack* track = GetTrack();
  CEditLevel level(transaction, 0);
  // Undoing makes a bare event again: its values come back by these steps.
  RecordMidiEventValues(transaction, *this);
  // The step names this event in its measure, so it applies.
  ChangeOr<COpMidiEventDel>(transaction, [&] { DetachFromMeasure(m_measure, true); }, this);
  if (track) track->UpdateEndOfTrack(transaction, false);
}

void CMidiTrackEvent::SetPosition(int32_t tick, int32_t playTick) {
  SetTime(tick);
  SetPlayTime(playTick);
}

void CMidiTrackEvent::FlushMeasure() {
  if (m_measure) m_measure->FlushPendingUpdates(true);
}

int32_t CMidiTrackEvent::GetStatus(int /*index*/) const { return m_status; }

uint32_t CMidiTrackEvent::GetShortMessage(int index) const { return static_cast<uint32_t>(GetStatus(index)) & 0xFF; }

bool CMidiTrackEvent::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  return buffer.WriteByte(static_cast<uint8_t>(GetStatus(1)));
}

CMidiTrackEvent* CMidiTrackEvent::CopyTo(CEditTransaction& /*transaction*/, CMidiMeasure* /*measure*/,
                                         int32_t /*tick*/) {
  return nullptr;
}
