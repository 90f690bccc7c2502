#pragma once
// The group of a tempo-change line, kept by the line: a ramp of tempo
// events from the line's begin to its end percentage of the tempo in force
// where it starts, which comes back at its end.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi/MidiAddingGroups.h"

class CMidiSystem;
class CMidiTempo;
class CMidiTrack;
class CTempoChunkData;

class CMidiAccelerando : public CMidiNormalEventAddingGroup {
 public:
  static constexpr int32_t kKind = 1;
  explicit CMidiAccelerando(uint32_t id) : CMidiNormalEventAddingGroup(kKind, id) {}
  // Writes the ramp's events that fall in the measure's bar; without its
  // line, whatever it made goes.
  void Apply(CMidiMeasure* measure) override;
  // The tempo events live in the first track: its measures of the bars the
  // notes lie in count too.
  void CollectMeasures(std::vector<CMidiMeasure*>& measures) const override;
  // A line over no note is applied in no bar, so what it wrote goes with
  // its last note.
  bool RemoveNote(CMidiNote* note) override;

 private:
  // The tempo event in force at the tick, passing over the ramp's own
  // events; the document's initial tempo without one.
  const CMidiTempo* TempoInForce(const CMidiTrack& track, int32_t tick) const;
  // Sets (or makes) the events of the bar from the range's next one on;
  // next ends after the last event used.
  void WriteRamp(const CTempoChunkData& line, CMidiSystem& bar, CMidiTrack& track, size_t& next,
                 size_t& rangeEnd);
  void DropWhatNoNoteReaches() override;
};
