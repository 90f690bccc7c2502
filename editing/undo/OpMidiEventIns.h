#pragma once
// Makes a bare event of a status and kind with a given id at a tick of a
// measure; its inverse deletes it again.

#include <cstdint>
#include <memory>

#include "editing/undo/MidiAtomOperation.h"
#include "editing/undo/OpMidiEventDel.h"

class CMidiMeasure;

class COpMidiEventIns : public CMidiAtomOperation {
 public:
  // The id comes from the transaction's NewObjectId.
  COpMidiEventIns(CMidiMeasure* measure, uint32_t id, int32_t tick, int32_t status, int32_t kind);
  // The path names the measure, with the event's id at the event level.
  COpMidiEventIns(CMidi* root, const TMidiPathIds& path, const TMidiEventKind& kind);

  // False when the measure is gone, already holds an event of the id, or
  // the status names no event class.
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  TMidiEventKind m_kind;
};
