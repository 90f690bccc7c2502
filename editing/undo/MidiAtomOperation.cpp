/*
 * Turns MIDI objects into paths of ids and finds the objects again from those ids. The setters
 * climb from an object to its owners and write an id per level, 0 where there is no object.
 * ResolvePath goes the other way, from the root down, as far as the step's depth allows. An id of
 * 0 is skipped without failing, while an id that is looked up and not found fails the whole path.
 */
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
  if (!GetMidi()) SetMidi(document ? document->GetMidi() : nullptr);
}

void CMidiAtomOperation::SetPathPart(CMidiPart* part, TMidiPathIds& ids) { ids[kMidiPathPart] = IdOf(part); }

void CMidiAtomOperation::SetPathBar(CMidiSystem* bar, TMidiPathIds& ids, bool withPart) {
  ids[kMidiPathBar] = IdOf(bar);
  // Without withPart the part id already in the path stays as it is.
  if (withPart) SetPathPart(bar ? bar->GetPart() : nullptr, ids);
}

void CMidiAtomOperation::SetPathTrack(CMidiTrack* track, TMidiPathIds& ids) {
  ids[kMidiPathTrack] = IdOf(track);
  SetPathPart(track ? track->GetPart() : nullptr, ids);
}

void CMidiAtomOperation::SetPathMeasure(CMidiMeasure* measure, TMidiPathIds& ids) {
  ids[kMidiPathMeasure] = IdOf(measure);
  SetPathTrack(measure ? measure->GetTrack() : nullptr, ids);
  // The part id has come through the track, so only the bar is still to be written; it stays 0 for
  // a measure without one.
  ids[kMidiPathBar] = IdOf(measure ? measure->GetSystem() : nullptr);
}

bool CMidiAtomOperation::ResolvePath(CMidi* midi, const TMidiPathIds& ids, TMidiPathObjects& objects) const {
  objects.fill(nullptr);
  if (!midi) return false;
  // True with every object null: callers must therefore test the objects they need besides the
  // result.
  if (ids[kMidiPathPart] == 0 || GetDepth() < 0) return true;
  CMidiPart* part = midi->FindPartById(ids[kMidiPathPart]);
  if (!part) return false;
  objects[kMidiPathPart] = part;

  // A depth of 1 looks up the bar and ignores a track id; a depth of 2 looks up both where their
  // ids are set.
  const bool lookTrack = ids[kMidiPathTrack] != 0 && GetDepth() >= 2;
  const bool lookBar = ids[kMidiPathBar] != 0 && GetDepth() >= 1;
  CMidiTrack* track = lookTrack ? part->FindTrackById(ids[kMidiPathTrack]) : nullptr;
  CMidiSystem* bar = lookBar ? part->FindSystemById(ids[kMidiPathBar]) : nullptr;
  if ((lookTrack && !track) || (lookBar && !bar)) return false;
  objects[kMidiPathTrack] = track;
  objects[kMidiPathBar] = bar;

  if (ids[kMidiPathMeasure] == 0 || GetDepth() < 3) return true;
  CMidiMeasure* measure = nullptr;
  // The bar goes first when both are known, so a measure that is not in that bar counts as lost
  // even if the track holds it. With neither, the measure cannot be found and the path fails.
  if (bar) {
    measure = bar->FindMeasureById(ids[kMidiPathMeasure]);
  } else if (track) {
    measure = track->FindMeasureById(ids[kMidiPathMeasure]);
  }
  if (!measure) return false;
  objects[kMidiPathMeasure] = measure;

  if (GetDepth() < 4 || ids[kMidiPathEvent] == 0) return true;
  CMidiTrackEvent* event = measure->FindEventById(ids[kMidiPathEvent]);
  if (!event) return false;
  objects[kMidiPathEvent] = event;
  return true;
}

CMidiPart* CMidiAtomOperation::GetPathPart() const { return GetPathObject<CMidiPart>(kMidiPathPart); }

CMidiSystem* CMidiAtomOperation::GetPathBar() const { return GetPathObject<CMidiSystem>(kMidiPathBar); }

CMidiTrack* CMidiAtomOperation::GetPathTrack() const { return GetPathObject<CMidiTrack>(kMidiPathTrack); }

CMidiMeasure* CMidiAtomOperation::GetPathMeasure() const {
  return GetPathObject<CMidiMeasure>(kMidiPathMeasure);
}

CMidiTrackEvent* CMidiAtomOperation::GetPathEvent() const {
  return GetPathObject<CMidiTrackEvent>(kMidiPathEvent);
}
