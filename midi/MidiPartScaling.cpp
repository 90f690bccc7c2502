// The velocity and duration scaling that the MIDI views offer for a part.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"

namespace {

// Clamping happens in double, before the cast, so a huge product can't overflow the integer. The
// negated test also sends NaN to the low bound. With the range 1 to 127, 64 times 1.5 gives 96 and
// 100 times 1.5 gives 127.
int32_t Scaled(int32_t value, double factor, int32_t low, int32_t high) {
  const double scaled = std::round(static_cast<double>(value) * factor);
  if (!(scaled >= low)) return low;
  return scaled > high ? high : static_cast<int32_t>(scaled);
}

// The first note of each tied chain that the user made: notes of a group
// are made again by their group.
std::vector<CMidiNote*> ChainHeads(const CMidiPart& part) {
  std::vector<CMidiNote*> notes;
  for (int i = 0; i < part.GetTrackCount(); ++i) {
    for (CMidiMeasure* measure = part.GetTrack(i)->GetFirstMeasure(); measure; measure = measure->GetNext()) {
      for (CMidiTrackEvent* event : measure->GetEvents()) {
        auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
        if (note && !note->GetPrevTied() && !note->GetGenerator()) notes.push_back(note);
      }
    }
  }
  return notes;
}

}  // namespace

bool ScaleVelocitiesDurations(CEditTransaction& transaction, CMidiPart* part, double velocityFactor,
                              double durationFactor) {
  if (!part || (velocityFactor == 1.0 && durationFactor == 1.0)) return false;
  bool changed = false;
  // The heads are gathered before the first edit, so the event lists aren't being walked while
  // notes change.
  for (CMidiNote* note : ChainHeads(*part)) {
    const int32_t velocity = Scaled(note->GetVelocity(), velocityFactor, 1, 127);
    const int32_t length = note->GetTiedLength(0);
    // A note can shrink to one tick but not vanish, and two lengths at the upper bound still add
    // up within 32 bits.
    const int32_t newLength = Scaled(length, durationFactor, 1, INT32_MAX / 2);
    // Comparing after the clamp means a note already at 127 that is scaled up records no edit and
    // doesn't count as a change.
    if (velocity != note->GetVelocity()) {
      note->ChangePitchVelocityUndoable(transaction, note->GetPitch(), velocity);
      changed = true;
    }
    if (newLength != length) {
      note->SetTiedLengthUndoable(transaction, newLength);
      changed = true;
    }
  }
  return changed;
}
