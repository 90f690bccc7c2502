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

  // A root given at construction is kept; else the document's is taken.
  void SetContext(CVarentolio4Doc* document) override;
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_oldDivision;
  int32_t m_newDivision;
};
