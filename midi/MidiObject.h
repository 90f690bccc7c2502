#pragma once
// The base of every object of the MIDI model: its object id and its twin link.

#include <cstdint>

#include "midi/MidiSyncObject.h"

class CMidiObject : public CMidiSyncObject {
 public:
  explicit CMidiObject(uint32_t id) : m_id(id) {}

  uint32_t GetId() const { return m_id; }
  void SetId(uint32_t id) { m_id = id; }

 private:
  uint32_t m_id;
};
