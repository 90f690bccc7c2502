#pragma once
// Gives a channel event another instrument, named by its id (0 for none).

#include <cstdint>
#include <memory>

#include "editing/undo/MidiAtomOperation.h"

class CMidiEvent;
class CMidiInstrument;

class COpMidiEventInstrChg : public CMidiAtomOperation {
 public:
  COpMidiEventInstrChg(CMidiEvent* event, CMidiInstrument* instrument);
  COpMidiEventInstrChg(CMidi* root, const TMidiPathIds& path, uint32_t instrumentId, uint32_t oldInstrumentId);

  // False when the event, or an instrument asked for, cannot be found.
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_instrumentId;
  uint32_t m_oldInstrumentId;
};
