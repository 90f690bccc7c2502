#include "editing/undo/OpMidiEventTimeChg.h"

#include "midi/MidiMeasure.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"

COpMidiEventTimeChg::COpMidiEventTimeChg(CMidiTrackEvent* event, int32_t tick, bool allowEnd)
    : m_tick(tick), m_oldTick(event ? event->GetAbsoluteTick() : 0), m_allowEnd(allowEnd) {
  if (event) {
    SetMidi(event->GetMidi());
    SetPathTrack(event->GetTrack(), m_ids);
    m_ids[kMidiPathEvent] = event->GetId();
  }
  SetDepth(2);
}

COpMidiEventTimeChg::COpMidiEventTimeChg(CMidi* root, const TMidiPathIds& path, int32_t tick, int32_t oldTick,
                                         bool allowEnd)
    : m_tick(tick), m_oldTick(oldTick), m_allowEnd(allowEnd) {
  SetMidi(root);
  m_ids = path;
  SetDepth(2);
}

bool COpMidiEventTimeChg::Apply() {
  if (!ResolveOwnPath() || !GetPathTrack()) return false;
  CMidiTrack* track = GetPathTrack();
  CMidiTrackEvent* event = nullptr;
  for (CMidiMeasure* measure = track->GetFirstMeasure(); measure && !event; measure = measure->GetNext()) {
    event = measure->FindEventById(m_ids[kMidiPathEvent]);
  }
  if (!event) return false;
  track->MoveEventEx(event, m_tick, m_allowEnd);
  return true;
}

std::unique_ptr<COperation> COpMidiEventTimeChg::CreateInverse() const {
  return std::make_unique<COpMidiEventTimeChg>(GetMidi(), m_ids, m_oldTick, m_tick, m_allowEnd);
}
