/*
 * Notes what is needed to make a bare event again, then detaches the event from its measure. The
 * constructor that takes an event reads its ids and kind while it still exists. Apply finds it
 * afresh through those ids, and CreateInverse hands the same ids and kind to a COpMidiEventIns.
 */
#include "editing/undo/OpMidiEventDel.h"

#include "editing/undo/OpMidiEventIns.h"
#include "midi/Midi.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrackEvent.h"

TMidiEventKind MidiEventKindOf(const CMidiTrackEvent& event) {
  TMidiEventKind made{event.GetTick(), event.GetStatusField(), 0};
  if (made.status == kMidiMeta || made.status == kMidiSysCommon) {
    made.kind = event.GetMetaType();
  } else if (const auto* controller = dynamic_cast<const CMidiControlEvent*>(&event)) {
    made.kind = controller->GetController();
  }
  return made;
}

COpMidiEventDel::COpMidiEventDel(CMidiTrackEvent* event) {
  if (event) {
    SetMidi(event->GetMidi());
    SetPathMeasure(event->GetMeasure(), m_ids);
    m_ids[kMidiPathEvent] = event->GetId();
    m_kind = MidiEventKindOf(*event);
  }
  // The path runs down to the event, one level deeper than an insertion's, because here the event
  // must already exist.
  SetDepth(kMidiPathEvent);
}

COpMidiEventDel::COpMidiEventDel(CMidi* root, const TMidiPathIds& path, const TMidiEventKind& kind) : m_kind(kind) {
  SetMidi(root);
  m_ids = path;
  SetDepth(kMidiPathEvent);
}

bool COpMidiEventDel::Apply() {
  if (!ResolveOwnPath() || !GetPathEvent()) return false;
  CMidiTrackEvent* event = GetPathEvent();
  // The end of a track and the root's tempo belong to their owners, which
  // move them but never let them go.
  const CMidi* root = GetMidi();
  // The refusal comes before the detach, so a false result here leaves the measure unchanged.
  if (dynamic_cast<CMidiMetaEOT*>(event) || (root && root->GetTempoEvent() == event)) return false;
  return event->DetachFromMeasure(GetPathMeasure(), true);
}

std::unique_ptr<COperation> COpMidiEventDel::CreateInverse() const {
  return std::make_unique<COpMidiEventIns>(GetMidi(), m_ids, m_kind);
}
