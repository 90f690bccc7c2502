#pragma once
// A step on the MIDI model, named by the object ids of the path from the MIDI
// root down (part, bar, track, measure, event). The path is found again from
// the ids on every application.

#include <array>
#include <cstdint>

#include "editing/undo/Operation.h"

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

using TMidiPathIds = std::array<uint32_t, kMidiPathLevels>;
using TMidiPathObjects = std::array<CMidiObject*, kMidiPathLevels>;

class CMidiAtomOperation : public CAtomOperation {
 public:
  using CAtomOperation::CAtomOperation;

  // Takes the document's MIDI model, unless a root was given.
  void SetContext(CVarentolio4Doc* document) override;
  // Same merge kind, same kind of atom and the same five ids.
  bool IsSameAs(const COperation& other) const override;

  CMidi* GetMidi() const { return m_midi; }
  void SetMidi(CMidi* midi) { m_midi = midi; }
  int GetDepth() const { return m_depth; }
  // Resolution follows level n when the depth is at least n; a negative depth
  // resolves nothing.
  void SetDepth(int depth) { m_depth = depth; }
  const TMidiPathIds& GetPathIds() const { return m_ids; }

  // Path setters: they write ids only; the objects come from resolution.
  void SetPathPart(CMidiPart* part, TMidiPathIds& ids);
  void SetPathBar(CMidiSystem* bar, TMidiPathIds& ids, bool withPart);
  void SetPathTrack(CMidiTrack* track, TMidiPathIds& ids);
  void SetPathMeasure(CMidiMeasure* measure, TMidiPathIds& ids);
  // True when every id looked up at the levels the depth covers was found.
  bool ResolvePath(CMidi* midi, const TMidiPathIds& ids, TMidiPathObjects& objects) const;

 protected:
  // Finds the own path again; false leaves the document untouched.
  bool ResolveOwnPath() { return ResolvePath(m_midi, m_ids, m_objects); }

  CMidiPart* GetPathPart() const;
  CMidiSystem* GetPathBar() const;
  CMidiTrack* GetPathTrack() const;
  CMidiMeasure* GetPathMeasure() const;
  CMidiTrackEvent* GetPathEvent() const;

  TMidiPathIds m_ids{};
  TMidiPathObjects m_objects{};

 private:
  CMidi* m_midi = nullptr;
  int m_depth = 4;
};
