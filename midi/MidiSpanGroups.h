#pragma once
// The note groups of spans and ornaments (crescendo, accelerando, glissando,
// trill, two-chord tremolo, arpeggio): each span makes and owns its group,
// the builder gives it the notes. Each keeps its place in the group order by
// its kind; what it does to the performance is its Apply.

#include <cstdint>
#include <vector>

class CMidiTrack;

#include "midi/MidiAccelerando.h"
#include "midi/MidiAddingGroups.h"
#include "midi/MidiCrescendo.h"
#include "midi/MidiGlissando.h"
#include "midi/MidiNoteGroup.h"
#include "midi/MidiTrill.h"

class CMidiArpeggio : public CMidiNoteGroup {
 public:
  static constexpr int32_t kKind = 11;
  explicit CMidiArpeggio(uint32_t id) : CMidiNoteGroup(kKind, id) {}
  // Staggers the starts of the chord's notes by pitch over the spread; only
  // the top arpeggio of a chain over staves plays, for the whole chain.
  void Apply(CMidiMeasure* measure) override;
  // The measures of the notes of the whole chain: a change on any staff of
  // it rebuilds every staff the spread reaches.
  void CollectMeasures(std::vector<CMidiMeasure*>& measures) const override;
  void MarkMeasuresChanged() override;
  // A spread reaching over a bar line is rebuilt in all its bars.
  void OnMeasureChanged(CMidiMeasure* measure) override;
};

class CMidiAltTremolo : public CMidiNormalNoteAddingGroup {
 public:
  static constexpr int32_t kKind = 17;
  explicit CMidiAltTremolo(uint32_t id) : CMidiNormalNoteAddingGroup(kKind, id) {}
  // The two chords alternate in notes of the tremolo's stroke value over
  // their joint length; the second chord's note plays last.
  void Apply(CMidiMeasure* measure) override;
  void OnMeasureChanged(CMidiMeasure* measure) override;
  // A chord's note leaving takes the whole figure with it.
  bool RemoveNote(CMidiNote* note) override;

 private:
  void PlayAlternating(TGeneratedRange& range, CMidiTrack& track, CMidiNote& first, CMidiNote& second,
                       int32_t division, int32_t strokes);
};
