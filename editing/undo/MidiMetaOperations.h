#pragma once
// Value changes of meta events that stay where they are: the key of a
// key-signature event, the tempo of a tempo event and the text of a text
// event. Each finds its event again in the measure it was in.

#include <cstdint>
#include <memory>
#include <string>

#include "editing/undo/MidiEventValueOperations.h"

class CMidiMetaKeySignature;
class CMidiMetaText;
class CMidiTempo;

// Key (first) and mode (second).
class COpMidiKeySignatureChg : public TMidiEventValueOperation<COpMidiKeySignatureChg, CMidiMetaKeySignature,
                                                               TMidiPair, EMidiEventPlace::kInMeasure> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  COpMidiKeySignatureChg(CMidi* root, const TMidiPathIds& path, int32_t key, int32_t mode, int32_t oldKey,
                         int32_t oldMode);
  static TMidiPair Read(const CMidiMetaKeySignature& event);
  static bool Write(CMidiMetaKeySignature& event, const TMidiPair& value, CMidi* root);
};

class COpMidiTempoChg
    : public TMidiEventValueOperation<COpMidiTempoChg, CMidiTempo, int32_t, EMidiEventPlace::kInMeasure> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static int32_t Read(const CMidiTempo& event);
  static bool Write(CMidiTempo& event, const int32_t& microseconds, CMidi* root);
};

class COpMidiTextChg
    : public TMidiEventValueOperation<COpMidiTextChg, CMidiMetaText, std::string, EMidiEventPlace::kInMeasure> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static std::string Read(const CMidiMetaText& event);
  static bool Write(CMidiMetaText& event, const std::string& text, CMidi* root);
};
