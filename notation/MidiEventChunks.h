#pragma once
// The MIDI event chunks with values only: controllers, channel and key
// pressure, pitch bend and program changes.

#include <cstdint>

#include "notation/MidiChunk.h"
#include "score/model/Tags.h"

class CMidiValueChunk : public CMidiChunk {
 public:
  using CMidiChunk::CMidiChunk;
  void CopyTo(CMeasure* target, CEditTransaction* transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;
};

class CControlEvChunk : public CMidiValueChunk {
 public:
  explicit CControlEvChunk(uint32_t id) : CMidiValueChunk(id, MakeTag("ctrl")) {}

 protected:
  // Controller, then value, 32 bits each.
  void ReadTail(CZidReader& reader) override;
  void WriteTail(CZidWriter& writer) const override;
};

class CChanPressureChunk : public CMidiValueChunk {
 public:
  explicit CChanPressureChunk(uint32_t id, uint32_t tag = MakeTag("chpr")) : CMidiValueChunk(id, tag) {}

 protected:
  // The pressure, 32 bits.
  void ReadTail(CZidReader& reader) override;
  void WriteTail(CZidWriter& writer) const override;
};

class CKeyPressureChunk : public CChanPressureChunk {
 public:
  explicit CKeyPressureChunk(uint32_t id) : CChanPressureChunk(id, MakeTag("kepr")) {}

 protected:
  // The pressure, then the key, 32 bits each.
  void ReadTail(CZidReader& reader) override;
  void WriteTail(CZidWriter& writer) const override;
};

class CPitchBendChunk : public CMidiValueChunk {
 public:
  explicit CPitchBendChunk(uint32_t id) : CMidiValueChunk(id, MakeTag("bend")) {}

 protected:
  void ReadTail(CZidReader& reader) override;
  void WriteTail(CZidWriter& writer) const override;
};

class CProgramChangeChunk : public CMidiValueChunk {
 public:
  explicit CProgramChangeChunk(uint32_t id) : CMidiValueChunk(id, MakeTag("pchg")) {}

  // Only the low byte is a program.
  void ChangeProgram(CEditTransaction* transaction, int32_t program);

 protected:
  void ReadTail(CZidReader& reader) override;
  void WriteTail(CZidWriter& writer) const override;
};

// Makes the value chunk of the tag ('ctrl', 'chpr', 'kepr', 'bend', 'pchg'),
// or null for another tag.
CMidiChunk* CreateMidiValueChunk(uint32_t tag, uint32_t id);
