#pragma once
// Moves an event to an absolute tick on its track (CMidiTrack::MoveEventEx).
// The event is named by its track and its id, since the move may take it
// into another measure.

#include <cstdint>
#include <memory>

#include "editing/undo/MidiAtomOperation.h"

class COpMidiEventTimeChg : public CMidiAtomOperation {
 public:
  COpMidiEventTimeChg(CMidiTrackEvent* event, int32_t tick, bool allowEnd);
  COpMidiEventTimeChg(CMidi* root, const TMidiPathIds& path, int32_t tick, int32_t oldTick, bool allowEnd);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_tick;
  int32_t m_oldTick;
  bool m_allowEnd;
};
