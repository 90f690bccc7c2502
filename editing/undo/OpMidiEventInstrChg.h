#pragma once
// Gives a channel event another instrument, named by its id (0 for none).

#include <cstdint>
#include <memory>

#include "editing/undo/MidiEventValueOperations.h"

class CMidiEvent;
class CMidiInstrument;

class COpMidiEventInstrChg
    : public TMidiEventValueOperation<COpMidiEventInstrChg, CMidiEvent, uint32_t, EMidiEventPlace::kInMeasure> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  COpMidiEventInstrChg(CMidiEvent* event, CMidiInstrument* instrument);

  static uint32_t Read(const CMidiEvent& event);
  // False when an instrument asked for cannot be found.
  static bool Write(CMidiEvent& event, const uint32_t& instrumentId, CMidi* root);
};
