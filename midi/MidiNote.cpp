#include "midi/MidiNote.h"

#include <algorithm>
#include <climits>

#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiTrack.h"
#include "notation/NoteBaseChunk.h"

namespace {

int32_t ClampMidiValue(int32_t value) { return std::clamp(value, 0, 127); }

}  // namespace

CMidiNote::CMidiNote(uint32_t id, int32_t status) : CMidiDurationEvent(id, status, kMidiNoteOff) {}

CMidiNote::CMidiNote(uint32_t id, int32_t pitch, int32_t velocity, int32_t tick, int32_t length)
    : CMidiDurationEvent(id, kMidiNoteOn, kMidiNoteOff),
      m_pitch(ClampMidiValue(pitch)),
      m_velocity(velocity),
      m_playVelocity(velocity),
      m_offVelocity(velocity),
      m_playOffVelocity(velocity) {
  SetPosition(tick, tick);
  SetLengths(length, length);
}

CMidiNote::CMidiNote(uint32_t id, const CMidiNote& source)
    : CMidiDurationEvent(id, source.GetStatusField(), source.GetEndStatus()),
      m_pitch(source.m_pitch),
      m_velocity(source.m_velocity),
      m_playVelocity(source.m_playVelocity),
      m_offVelocity(source.m_offVelocity),
      m_playOffVelocity(source.m_playOffVelocity),
      m_voice(source.m_voice) {
  SetPosition(source.GetTick(), source.GetPlayTick());
  SetLength(source.GetLength());
}

CMidiNote::~CMidiNote() {
  CMidiNote* prev = m_prevTied;
  CMidiNote* next = m_nextTied;
  m_prevTied = nullptr;
  m_nextTied = nullptr;
  if (prev) {
    prev->m_nextTied = nullptr;
    prev->UpdateEndEvent();
  }
  if (next) {
    next->m_prevTied = nullptr;
    next->UpdateEndEvent();
  }
  SetPrevGenerated(nullptr);
  SetNextGenerated(nullptr);
  if (GetInstrument()) {
    ReleaseOwnUse();
    StoreInstrument(nullptr);
  }
}

void CMidiNote::SetNextGenerated(CMidiNote* note) {
  if (note == m_nextGenerated) return;
  if (m_nextGenerated) m_nextGenerated->m_prevGenerated = nullptr;
  m_nextGenerated = note;
  if (!note) return;
  if (note->m_prevGenerated) note->m_prevGenerated->m_nextGenerated = nullptr;
  note->m_prevGenerated = this;
}

void CMidiNote::SetPrevGenerated(CMidiNote* note) {
  if (note == m_prevGenerated) return;
  if (note) {
    note->SetNextGenerated(this);
    return;
  }
  m_prevGenerated->m_nextGenerated = nullptr;
  m_prevGenerated = nullptr;
}

bool CMidiNote::AddToGroup(CMidiNoteGroup* group) {
  if (!group || std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end()) return false;
  m_groups.push_back(group);
  return true;
}

bool CMidiNote::RemoveFromGroup(CMidiNoteGroup* group) {
  const auto it = std::find(m_groups.begin(), m_groups.end(), group);
  if (it == m_groups.end()) return false;
  m_groups.erase(it);
  return true;
}

void CMidiNote::SetPitch(int32_t pitch) { m_pitch = ClampMidiValue(pitch); }

void CMidiNote::ReleaseOwnUse() {
  GetInstrument()->ReleaseUse();
  if (CMidiTrack* track = GetTrack()) track->ReleaseNoteInstrumentUse(GetInstrument());
}

void CMidiNote::AddOwnUse() {
  GetInstrument()->AddUse();
  if (CMidiTrack* track = GetTrack()) track->AddNoteInstrumentUse(GetInstrument());
}

CMidiNote* CMidiNote::GetFirstTied() {
  CMidiNote* note = this;
  while (note->m_prevTied) note = note->m_prevTied;
  return note;
}

CMidiNote* CMidiNote::GetLastTied() {
  CMidiNote* note = this;
  while (note->m_nextTied) note = note->m_nextTied;
  return note;
}

int32_t CMidiNote::GetTiedLength(int selector) {
  int64_t sum = 0;
  for (CMidiNote* note = GetFirstTied(); note; note = note->m_nextTied) {
    sum += selector == 1 ? note->GetPlayLength() : note->GetLength();
  }
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void CMidiNote::SetNextTied(CMidiNote* note) {
  if (note == m_nextTied) return;
  CMidiNote* old = m_nextTied;
  m_nextTied = note;
  if (old) {
    old->m_prevTied = nullptr;
    old->UpdateEndEvent();
  }
  if (note) {
    CMidiNote* former = note->m_prevTied;
    note->m_prevTied = this;
    if (former && former != this) {
      former->m_nextTied = nullptr;
      former->UpdateEndEvent();
    }
  }
  UpdateEndEvent();
}

void CMidiNote::SetPrevTied(CMidiNote* note) {
  if (note == m_prevTied) return;
  if (note) {
    note->SetNextTied(this);
    return;
  }
  CMidiNote* old = m_prevTied;
  m_prevTied = nullptr;
  if (old) {
    old->m_nextTied = nullptr;
    old->UpdateEndEvent();
  }
  UpdateEndEvent();
}

void CMidiNote::UpdateEndEvent() {
  if (!GetMeasure()) {
    RemoveEndEvent();
    return;
  }
  CMidiNote* last = GetLastTied();
  bool isLast = m_nextTied == nullptr;
  bool needsEnd = true;
  // A chain of score notes that adds up to nothing sounds nothing.
  if (dynamic_cast<CNoteBaseChunk*>(GetScoreObject()) && GetTiedLength(0) < 1) {
    isLast = false;
    needsEnd = false;
  }
  if (GetEndEvent() && !isLast) {
    CMidiDurationEndEvent* end = GetEndEvent();
    ForgetEndEvent(end);
    if (last->GetEndEvent() || !needsEnd || last == this) {
      end->SetStart(nullptr);
      if (!end->DetachFromMeasure(end->GetMeasure(), true)) delete end;
    } else {
      if (end->GetMeasure() && end->GetMeasure() != last->GetMeasure()) end->DetachFromMeasure(end->GetMeasure(), false);
      last->SetEndEvent(end);
    }
    return;
  }
  if (needsEnd && !last->GetEndEvent() && last->GetMeasure()) last->SetEndEvent(last->NewEndEvent());
}
