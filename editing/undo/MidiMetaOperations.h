#pragma once
// Value changes of meta events that stay where they are: the key of a
// key-signature event and the tempo of a tempo event.

#include <cstdint>
#include <memory>
#include <string>

#include "editing/undo/MidiAtomOperation.h"

class CEditTransaction;
class CMidiMeasure;
class CMidiMetaKeySignature;
class CMidiMetaText;
class CMidiTempo;
class CMidiTrackEvent;

class COpMidiKeySignatureChg : public CMidiAtomOperation {
 public:
  COpMidiKeySignatureChg(CMidiMetaKeySignature* event, int32_t key, int32_t mode);
  COpMidiKeySignatureChg(CMidi* root, const TMidiPathIds& path, int32_t key, int32_t mode, int32_t oldKey,
                         int32_t oldMode);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_key;
  int32_t m_mode;
  int32_t m_oldKey;
  int32_t m_oldMode;
};

class COpMidiTempoChg : public CMidiAtomOperation {
 public:
  COpMidiTempoChg(CMidiTempo* event, int32_t microseconds);
  COpMidiTempoChg(CMidi* root, const TMidiPathIds& path, int32_t microseconds, int32_t oldMicroseconds);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_microseconds;
  int32_t m_oldMicroseconds;
};

class COpMidiTextChg : public CMidiAtomOperation {
 public:
  COpMidiTextChg(CMidiMetaText* event, std::string text);
  COpMidiTextChg(CMidi* root, const TMidiPathIds& path, std::string text, std::string oldText);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  std::string m_text;
  std::string m_oldText;
};
