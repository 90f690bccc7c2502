#pragma once
// Changes the division (ticks per quarter note) of a MIDI model; every part
// re-times its bars and events.

#include <cstdint>
#include <memory>

#include "editing/undo/MidiAtomOperation.h"

class CMidi;

class COpMidiDivisionChg : public CMidiAtomOperation {
 public:
  // The root's present division is kept for the inverse.
  COpMidiDivisionChg(CMidi* root, int32_t division);
  COpMidiDivisionChg(CMidi* root, int32_t oldDivision, int32_t newDivision);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_oldDivision;
  int32_t m_newDivision;
};
