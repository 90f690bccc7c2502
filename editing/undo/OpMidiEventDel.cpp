#include "editing/undo/OpMidiEventDel.h"

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrackEvent.h"

TKeptMidiEvent::~TKeptMidiEvent() { delete event; }

COpMidiEventDel::COpMidiEventDel(CMidiTrackEvent* event) : m_kept(std::make_shared<TKeptMidiEvent>()) {
  if (event) {
    SetMidi(event->GetMidi());
    SetPathMeasure(event->GetMeasure(), m_ids);
    m_ids[kMidiPathEvent] = event->GetId();
  }
  SetDepth(4);
}

COpMidiEventDel::COpMidiEventDel(CMidi* root, const TMidiPathIds& path, std::shared_ptr<TKeptMidiEvent> kept)
    : m_kept(std::move(kept)) {
  SetMidi(root);
  m_ids = path;
  SetDepth(4);
}

bool COpMidiEventDel::Apply() {
  if (!ResolveOwnPath() || !GetPathEvent() || m_kept->event) return false;
  CMidiTrackEvent* event = GetPathEvent();
  // The end of a track and the root's tempo belong to their owners, which
  // move them but never let them go.
  const CMidi* root = GetMidi();
  if (dynamic_cast<CMidiMetaEOT*>(event) || (root && root->GetTempoEvent() == event)) return false;
  if (!event->DetachFromMeasure(GetPathMeasure(), false)) return false;
  m_kept->event = event;
  return true;
}

std::unique_ptr<COperation> COpMidiEventDel::CreateInverse() const {
  return std::make_unique<COpMidiEventRestore>(GetMidi(), m_ids, m_kept);
}

COpMidiEventRestore::COpMidiEventRestore(CMidi* root, const TMidiPathIds& path, std::shared_ptr<TKeptMidiEvent> kept)
    : m_kept(std::move(kept)) {
  SetMidi(root);
  m_ids = path;
  // The event is not in the measure yet: the path ends at the measure.
  SetDepth(3);
}

bool COpMidiEventRestore::Apply() {
  if (!ResolveOwnPath() || !GetPathMeasure() || !m_kept->event) return false;
  CMidiTrackEvent* event = m_kept->event;
  m_kept->event = nullptr;
  GetPathMeasure()->InsertEvent(event);
  return true;
}

std::unique_ptr<COperation> COpMidiEventRestore::CreateInverse() const {
  return std::make_unique<COpMidiEventDel>(GetMidi(), m_ids, m_kept);
}
