#pragma once
// Deletes an instrument of a MIDI model's instrument set, keeping its output
// settings so that the inverse creates it again with the same id.

#include <cstdint>
#include <memory>

#include "editing/undo/MidiAtomOperation.h"
#include "editing/undo/OpMidiInstrumentIns.h"

class CMidiInstrument;

class COpMidiInstrumentDel : public CMidiAtomOperation {
 public:
  explicit COpMidiInstrumentDel(CMidiInstrument* instrument);
  COpMidiInstrumentDel(CMidi* root, uint32_t id, const TMidiInstrumentOutput& output);

  // False when the instrument is no longer in the set.
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  TMidiInstrumentOutput m_output;
};
