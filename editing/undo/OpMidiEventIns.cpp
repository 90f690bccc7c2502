/*
 * Creates a bare event under an id fixed beforehand, so that after an undo and redo other steps
 * can still find it by the same path. Apply resolves the measure and inserts there; the inverse
 * receives the same ids and uses the one at the event level to find what to delete.
 */
#include "editing/undo/OpMidiEventIns.h"

#include "midi/Midi.h"
#include "midi/MidiEventFactory.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"

COpMidiEventIns::COpMidiEventIns(CMidiMeasure* measure, uint32_t id, int32_t tick, int32_t status, int32_t kind)
    : m_kind{tick, status, kind} {
  if (measure && measure->GetTrack() && measure->GetTrack()->GetPart()) {
    SetMidi(measure->GetTrack()->GetPart()->GetMidi());
    SetPathMeasure(measure, m_ids);
  }
  m_ids[kMidiPathEvent] = id;
  // The event does not exist yet: the path ends at its measure.
  SetDepth(kMidiPathMeasure);
}

COpMidiEventIns::COpMidiEventIns(CMidi* root, const TMidiPathIds& path, const TMidiEventKind& kind) : m_kind(kind) {
  SetMidi(root);
  m_ids = path;
  SetDepth(kMidiPathMeasure);
}

bool COpMidiEventIns::Apply() {
  if (!ResolveOwnPath() || !GetPathMeasure()) return false;
  CMidiMeasure* measure = GetPathMeasure();
  const uint32_t id = m_ids[kMidiPathEvent];
  // Two events with one id in a measure would leave the path ambiguous.
  if (measure->FindEventById(id)) return false;
  return InsertNewEvent(measure, id, m_kind.tick, m_kind.status, m_kind.kind) != nullptr;
}

std::unique_ptr<COperation> COpMidiEventIns::CreateInverse() const {
  return std::make_unique<COpMidiEventDel>(GetMidi(), m_ids, m_kind);
}
