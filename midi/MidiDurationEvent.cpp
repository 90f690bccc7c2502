/*
 * Keeps a duration event and its end event in step. The start holds the lengths and creates, moves
 * and removes the end, which exists only while the start lies in a measure and its length is not
 * negative. Changes of tick or length first settle whether there is an end, then place and sort
 * it. The end answers for its messages by asking the start, or the head of a tied chain. Each side
 * clears the other's pointer when it goes.
 */
#include "midi/MidiDurationEvent.h"

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"

CMidiDurationEvent::~CMidiDurationEvent() {
  // An end that names another start by now is left alone.
  if (m_endEvent && m_endEvent->GetStart() == this) RemoveEndEvent();
}

CMidiDurationEndEvent::~CMidiDurationEndEvent() {
  if (m_start) m_start->ForgetEndEvent(this);
}

void CMidiDurationEvent::ForgetEndEvent(const CMidiDurationEndEvent* end) {
  if (m_endEvent == end) m_endEvent = nullptr;
}

// The caller gets an end that already points to this start but lies in no measure; SetEndEvent
// links and attaches it. Without a root its id is 0.
CMidiDurationEndEvent* CMidiDurationEvent::NewEndEvent() {
  CMidi* root = GetMidi();
  auto* end = new CMidiDurationEndEvent(root ? root->NewObjectId() : 0, this, m_endStatus);
  end->SetPosition(GetTick() + m_length, GetPlayTick() + m_playLength);
  return end;
}

void CMidiDurationEvent::SetEndEvent(CMidiDurationEndEvent* end) {
  m_endEvent = end;
  if (!end) return;
  end->SetStart(this);
  end->SetPosition(GetTick() + m_length, GetPlayTick() + m_playLength);
  CMidiMeasure* measure = GetMeasure();
  if (!measure) return;
  if (!end->GetMeasure()) {
    end->AttachToMeasure(measure);
  } else if (end->GetMeasure() != measure) {
    // Detached without being destroyed, since the same object joins the new measure on the next
    // line.
    end->DetachFromMeasure(end->GetMeasure(), false);
    end->AttachToMeasure(measure);
  }
  measure->RepositionEvent(end, this);
}

void CMidiDurationEvent::RemoveEndEvent() {
  CMidiDurationEndEvent* end = m_endEvent;
  m_endEvent = nullptr;
  if (!end) return;
  // Both links are cut before the end can be destroyed, so its destructor finds no start to call
  // back.
  end->SetStart(nullptr);
  if (!end->DetachFromMeasure(end->GetMeasure(), true)) delete end;
}

void CMidiDurationEvent::PlaceEndEvent() {
  if (!m_endEvent) return;
  m_endEvent->SetPosition(GetTick() + m_length, GetPlayTick() + m_playLength);
  if (CMidiMeasure* measure = GetMeasure(); measure && m_endEvent->GetMeasure() == measure) {
    measure->RepositionEvent(m_endEvent, this);
  }
}

// A length of 0 still has an end event; only a negative length or a missing measure takes it away.
void CMidiDurationEvent::UpdateEndEvent() {
  if (!GetMeasure()) {
    RemoveEndEvent();
    return;
  }
  if (m_length >= 0 && !m_endEvent) SetEndEvent(NewEndEvent());
  if (m_length < 0) RemoveEndEvent();
}

bool CMidiDurationEvent::SetTime(int32_t tick) {
  if (tick == GetTick()) return true;
  CMidiTrackEvent::SetTime(tick);
  UpdateEndEvent();
  // An end that already existed is not moved by UpdateEndEvent, so it is placed here. With length
  // 240, a move from tick 480 to 960 takes the end from 720 to 1200.
  PlaceEndEvent();
  return true;
}

void CMidiDurationEvent::SetLength(int32_t ticks) {
  if (ticks == m_length) return;
  m_length = ticks;
  UpdateEndEvent();
  PlaceEndEvent();
}

// Only the play position of the end follows; its place in the measure's list is not touched.
bool CMidiDurationEvent::SetPlayTime(int32_t tick) {
  CMidiTrackEvent::SetPlayTime(tick);
  if (m_endEvent) m_endEvent->SetPlayTime(tick + m_playLength);
  return true;
}

void CMidiDurationEvent::SetPlayLength(int32_t ticks) {
  m_playLength = ticks;
  if (m_endEvent) m_endEvent->SetPlayTime(GetPlayTick() + ticks);
}

void CMidiDurationEvent::SetLengths(int32_t length, int32_t playLength) {
  SetLength(length);
  SetPlayLength(playLength);
}

bool CMidiDurationEvent::AttachToMeasure(CMidiMeasure* measure) {
  if (!CMidiEvent::AttachToMeasure(measure)) return false;
  // Follows the base call because UpdateEndEvent removes the end of an event that has no measure.
  UpdateEndEvent();
  return true;
}

bool CMidiDurationEvent::DetachFromMeasure(CMidiMeasure* measure, bool destroy) {
  // No member is touched after a destroying detach, since this object may be gone; the destructor
  // removes the end event.
  if (destroy) return CMidiEvent::DetachFromMeasure(measure, true);
  if (!CMidiEvent::DetachFromMeasure(measure, false)) return false;
  UpdateEndEvent();
  return true;
}

int CMidiDurationEndEvent::GetMessageCount() const { return m_start ? m_start->GetMessageCount() : 0; }

int32_t CMidiDurationEndEvent::GetStatus(int index) const {
  // The negated index tells the start that its end is asking: message 1 of the end is requested as
  // -1.
  return m_start ? m_start->GetStatus(-index) : CMidiTrackEvent::GetStatus(index);
}

uint32_t CMidiDurationEndEvent::GetShortMessage(int index) const {
  return m_start ? m_start->GetShortMessage(-index) : 0;
}

bool CMidiDurationEndEvent::WriteMessages(CMidiByteBuffer& buffer, int selector) const {
  if (!m_start) return true;
  if (m_chainHead && !m_start->CanEdit(selector != 0)) return m_chainHead->WriteEndMessages(buffer, selector);
  return m_start->WriteEndMessages(buffer, selector);
}

bool CMidiDurationEndEvent::CanEdit(bool strict) const {
  // An end without a start is never editable; one that closes a chain is, even if its own start
  // refuses.
  return m_start && (m_chainHead || m_start->CanEdit(strict));
}
