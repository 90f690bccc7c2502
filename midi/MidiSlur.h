#pragma once
// The MIDI twin of a slur: a note group over the notes of the chords under
// the slur, which it plays legato by lengthening each by the slur's
// extension percent, never past the end of the slur's last note.

#include <cstdint>

#include "midi/MidiAddingGroups.h"

class CMidiSlur : public CMidiNormalNoteAddingGroup {
 public:
  static constexpr int32_t kKind = 10;

  explicit CMidiSlur(uint32_t id) : CMidiNormalNoteAddingGroup(kKind, id) {}

  // The extension byte of the slur (low 7 bits percent, bit 7 off).
  uint8_t GetExtension() const { return m_extension; }
  // Takes the slur's extension; the measures of its notes are rebuilt.
  void Recompute(uint8_t extension);
  void Apply(CMidiMeasure* measure) override;
  // The notes it carried over the removed note's bar line go with it.
  bool RemoveNote(CMidiNote* note) override;

 private:
  uint8_t m_extension = 0;
};
