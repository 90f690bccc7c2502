#pragma once
// The base of every object of the MIDI model: its object id, the three state
// flags by which the MIDI views select and mark, and the twin link.

#include <cstdint>

#include "midi/MidiSyncObject.h"

// The id of an object that has none yet.
constexpr uint32_t kNoMidiObjectId = 0xFFFFFFFFu;

class CMidiObject : public CMidiSyncObject {
 public:
  explicit CMidiObject(uint32_t id) : m_id(id) {}

  uint32_t GetId() const { return m_id; }
  void SetId(uint32_t id) { m_id = id; }

  virtual bool IsSelected() const { return m_selected != 0; }
  virtual void Select() { m_selected = 1; }
  virtual void Deselect() { m_selected = 0; }
  virtual bool IsMarked() const { return m_marked != 0; }
  virtual void Mark() { m_marked = 1; }
  virtual void Unmark() { m_marked = 0; }
  virtual bool IsMarkKept() const { return m_markKept != 0; }
  virtual void SetMarkKept(bool value) { m_markKept = value ? 1 : 0; }
  // Copies the mark into the kept mark; overrides of the three take part.
  virtual bool KeepMark() {
    SetMarkKept(IsMarked());
    return IsMarkKept();
  }

 private:
  uint32_t m_id;
  uint8_t m_selected = 0;
  uint8_t m_marked = 0;
  uint8_t m_markKept = 0;
};
