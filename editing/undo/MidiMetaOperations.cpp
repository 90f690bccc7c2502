/*
 * Reads and writes the key, tempo and text of meta events. The root that Write receives is not
 * needed here, since the values are complete in themselves, and no Write in these steps refuses.
 */
#include "editing/undo/MidiMetaOperations.h"

#include <algorithm>

#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiTempo.h"

// Takes the old values from the caller, so no event has to be at hand.
COpMidiKeySignatureChg::COpMidiKeySignatureChg(CMidi* root, const TMidiPathIds& path, int32_t key, int32_t mode,
                                               int32_t oldKey, int32_t oldMode)
    : TMidiEventValueOperation(root, path, TMidiPair{key, mode}, TMidiPair{oldKey, oldMode}) {}

TMidiPair COpMidiKeySignatureChg::Read(const CMidiMetaKeySignature& event) { return {event.GetKey(), event.GetMode()}; }

bool COpMidiKeySignatureChg::Write(CMidiMetaKeySignature& event, const TMidiPair& value, CMidi* root) {
  (void)root;
  // The key is held to -7..7, so 9 is stored as 7; the mode is passed on unchecked.
  event.SetKeyAndMode(std::clamp(value.first, -7, 7), value.second);
  return true;
}

int32_t COpMidiTempoChg::Read(const CMidiTempo& event) { return event.GetMicrosecondsPerQuarter(); }

bool COpMidiTempoChg::Write(CMidiTempo& event, const int32_t& microseconds, CMidi* root) {
  (void)root;
  event.SetMicrosecondsPerQuarter(microseconds);
  return true;
}

std::string COpMidiTextChg::Read(const CMidiMetaText& event) { return event.GetMetaText(); }

bool COpMidiTextChg::Write(CMidiMetaText& event, const std::string& text, CMidi* root) {
  (void)root;
  event.SetMetaText(text);
  return true;
}
