#pragma once
// Takes an event out of its measure and keeps the event itself, so that
// undoing puts the very same event back; the kept event goes with the last
// of the two steps that hold it.

#include <cstdint>
#include <memory>

#include "editing/undo/MidiAtomOperation.h"

class CMidiTrackEvent;

// The event while no measure holds it.
struct TKeptMidiEvent {
  ~TKeptMidiEvent();
  CMidiTrackEvent* event = nullptr;
};

class COpMidiEventDel : public CMidiAtomOperation {
 public:
  explicit COpMidiEventDel(CMidiTrackEvent* event);
  COpMidiEventDel(CMidi* root, const TMidiPathIds& path, std::shared_ptr<TKeptMidiEvent> kept);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  std::shared_ptr<TKeptMidiEvent> m_kept;
};

// The inverse: the kept event goes back into the measure it came from.
class COpMidiEventRestore : public CMidiAtomOperation {
 public:
  COpMidiEventRestore(CMidi* root, const TMidiPathIds& path, std::shared_ptr<TKeptMidiEvent> kept);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  std::shared_ptr<TKeptMidiEvent> m_kept;
};
