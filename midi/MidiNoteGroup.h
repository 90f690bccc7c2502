#pragma once
// A performance group: the MIDI side of a score object that changes how
// notes sound (articulations, ornaments, spans, playback styles). It is
// registered with every measure it acts on and applied to each of them when
// the measure is rebuilt. This base holds the kind, the measure links and
// the hooks the measures call; the groups themselves fill in Apply.

#include <cstdint>
#include <vector>

#include "midi/MidiObject.h"

class CMidiMeasure;
class CMidiTrackEvent;

class CMidiNoteGroup : public CMidiObject {
 public:
  CMidiNoteGroup(int32_t kind, uint32_t id) : CMidiObject(id), m_kind(kind) {}
  // Every measure it is registered with lets go of it.
  ~CMidiNoteGroup() override;

  int32_t GetKind() const { return m_kind; }
  // The absolute tick where the group starts; 0 in the base.
  virtual int32_t GetStartTick() const { return 0; }
  // The group's effect on the notes of one measure.
  virtual void Apply(CMidiMeasure* measure) = 0;
  // A measure the group is registered with was marked modified; the base
  // has that measure rebuilt.
  virtual void OnMeasureChanged(CMidiMeasure* measure);
  // An event that names the group as its generator is going.
  virtual void ForgetGeneratedEvent(CMidiTrackEvent* event) { (void)event; }

  // Both sides of the link with a measure; false when the link was already
  // as asked (the measure then does its own half).
  bool TakeMeasure(CMidiMeasure* measure);
  bool LetGoOfMeasure(CMidiMeasure* measure);
  const std::vector<CMidiMeasure*>& GetMeasures() const { return m_measures; }

 private:
  int32_t m_kind;
  std::vector<CMidiMeasure*> m_measures;
};
