#include "editing/undo/MidiAtomOperation.h"

#include "app/document/Varentolio4Doc.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"

namespace {

uint32_t IdOf(const CMidiObject* object) { return object ? object->GetId() : 0; }

}  // namespace

void CMidiAtomOperation::SetContext(CVarentolio4Doc* document) {
  if (!m_midi) m_midi = document ? document->GetMidi() : nullptr;
}

bool CMidiAtomOperation::IsSameAs(const COperation& other) const {
  const auto* atom = dynamic_cast<const CMidiAtomOperation*>(&other);
  return atom && CAtomOperation::IsSameAs(other) && atom->m_ids == m_ids;
}

void CMidiAtomOperation::SetPathPart(CMidiPart* part, TMidiPathIds& ids) { ids[kMidiPathPart] = IdOf(part); }

void CMidiAtomOperation::SetPathBar(CMidiSystem* bar, TMidiPathIds& ids, bool withPart) {
  ids[kMidiPathBar] = IdOf(bar);
  if (withPart) SetPathPart(bar ? bar->GetPart() : nullptr, ids);
}

void CMidiAtomOperation::SetPathTrack(CMidiTrack* track, TMidiPathIds& ids) {
  ids[kMidiPathTrack] = IdOf(track);
  SetPathPart(track ? track->GetPart() : nullptr, ids);
}

void CMidiAtomOperation::SetPathMeasure(CMidiMeasure* measure, TMidiPathIds& ids) {
  ids[kMidiPathMeasure] = IdOf(measure);
  SetPathTrack(measure ? measure->GetTrack() : nullptr, ids);
  ids[kMidiPathBar] = IdOf(measure ? measure->GetSystem() : nullptr);
}

bool CMidiAtomOperation::ResolvePath(CMidi* midi, const TMidiPathIds& ids, TMidiPathObjects& objects) const {
  objects.fill(nullptr);
  if (!midi) return false;
  if (ids[kMidiPathPart] == 0 || m_depth < 0) return true;
  CMidiPart* part = midi->FindPartById(ids[kMidiPathPart]);
  if (!part) return false;
  objects[kMidiPathPart] = part;

  const bool lookTrack = ids[kMidiPathTrack] != 0 && m_depth >= 2;
  const bool lookBar = ids[kMidiPathBar] != 0 && m_depth >= 1;
  CMidiTrack* track = lookTrack ? part->FindTrackById(ids[kMidiPathTrack]) : nullptr;
  CMidiSystem* bar = lookBar ? part->FindSystemById(ids[kMidiPathBar]) : nullptr;
  if ((lookTrack && !track) || (lookBar && !bar)) return false;
  objects[kMidiPathTrack] = track;
  objects[kMidiPathBar] = bar;

  if (ids[kMidiPathMeasure] == 0 || m_depth < 3) return true;
  CMidiMeasure* measure = nullptr;
  if (bar) {
    measure = bar->FindMeasureById(ids[kMidiPathMeasure]);
  } else if (track) {
    measure = track->FindMeasureById(ids[kMidiPathMeasure]);
  }
  if (!measure) return false;
  objects[kMidiPathMeasure] = measure;

  if (m_depth < 4 || ids[kMidiPathEvent] == 0) return true;
  CMidiTrackEvent* event = measure->FindEventById(ids[kMidiPathEvent]);
  if (!event) return false;
  objects[kMidiPathEvent] = event;
  return true;
}

CMidiPart* CMidiAtomOperation::GetPathPart() const { return static_cast<CMidiPart*>(m_objects[kMidiPathPart]); }

CMidiSystem* CMidiAtomOperation::GetPathBar() const { return static_cast<CMidiSystem*>(m_objects[kMidiPathBar]); }

CMidiTrack* CMidiAtomOperation::GetPathTrack() const { return static_cast<CMidiTrack*>(m_objects[kMidiPathTrack]); }

CMidiMeasure* CMidiAtomOperation::GetPathMeasure() const {
  return static_cast<CMidiMeasure*>(m_objects[kMidiPathMeasure]);
}

CMidiTrackEvent* CMidiAtomOperation::GetPathEvent() const {
  return static_cast<CMidiTrackEvent*>(m_objects[kMidiPathEvent]);
}
