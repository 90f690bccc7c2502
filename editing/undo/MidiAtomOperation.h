#pragma once
// A step on the MIDI model, named by the object ids of the path from the MIDI
// root down (part, bar, track, measure, event). The path is found again from
// the ids on every application.

#include <cstdint>

#include "editing/undo/IdPathOperation.h"

class CMidi;
class CMidiMeasure;
class CMidiObject;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

enum EMidiPathLevel : int {
  kMidiPathPart = 0,
  kMidiPathBar = 1,
  kMidiPathTrack = 2,
  kMidiPathMeasure = 3,
  kMidiPathEvent = 4,
  kMidiPathLevels = 5
};

// Resolution follows level n when the depth is at least n (all levels
// unless told otherwise); a negative depth resolves nothing.
using TMidiIdPathOperation = TIdPathOperation<CMidi, CMidiObject, kMidiPathLevels, kMidiPathEvent>;
using TMidiPathIds = TMidiIdPathOperation::TPathIds;
using TMidiPathObjects = TMidiIdPathOperation::TPathObjects;

class CMidiAtomOperation : public TMidiIdPathOperation {
 public:
  using TMidiIdPathOperation::TMidiIdPathOperation;

  CMidi* GetMidi() const { return GetRoot(); }
  void SetMidi(CMidi* midi) { SetRoot(midi); }
  // Takes the document's MIDI model, unless a root was given.
  void SetContext(CVarentolio4Doc* document) override;

  // Path setters: they write ids only; the objects come from resolution.
  void SetPathPart(CMidiPart* part, TMidiPathIds& ids);
  void SetPathBar(CMidiSystem* bar, TMidiPathIds& ids, bool withPart);
  void SetPathTrack(CMidiTrack* track, TMidiPathIds& ids);
  void SetPathMeasure(CMidiMeasure* measure, TMidiPathIds& ids);
  // True when every id looked up at the levels the depth covers was found.
  bool ResolvePath(CMidi* midi, const TMidiPathIds& ids, TMidiPathObjects& objects) const;

 protected:
  // Finds the own path again; false leaves the document untouched.
  bool ResolveOwnPath() { return ResolvePath(GetMidi(), m_ids, m_objects); }

  CMidiPart* GetPathPart() const;
  CMidiSystem* GetPathBar() const;
  CMidiTrack* GetPathTrack() const;
  CMidiMeasure* GetPathMeasure() const;
  CMidiTrackEvent* GetPathEvent() const;
};
