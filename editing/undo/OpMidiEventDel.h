#pragma once
// Takes an event out of its measure and deletes it. The step keeps what
// makes a bare event of the same class again (its tick in the bar, status
// and kind); the event's other values come back through the inverses of the
// steps that the deleting routine recorded before the delete.

#include <cstdint>
#include <memory>

#include "editing/undo/MidiAtomOperation.h"

class CMidiTrackEvent;

// What a bare event is made from again: its status and kind (the meta type
// of a meta event, the type byte of a system message, the controller number
// of a controller, else 0), at its tick within its bar.
struct TMidiEventKind {
  int32_t tick = 0;
  int32_t status = 0;
  int32_t kind = 0;
};

TMidiEventKind MidiEventKindOf(const CMidiTrackEvent& event);

class COpMidiEventDel : public CMidiAtomOperation {
 public:
  explicit COpMidiEventDel(CMidiTrackEvent* event);
  COpMidiEventDel(CMidi* root, const TMidiPathIds& path, const TMidiEventKind& kind);

  // False when the event is gone, or is the end of its track or the root's
  // tempo, which their owners keep.
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  TMidiEventKind m_kind;
};
