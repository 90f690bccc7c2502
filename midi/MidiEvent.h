#pragma once
// The base of every channel event: the instrument through which it plays,
// which gives it its channel and port. Every channel event counts as one use
// of its instrument, both on the instrument and on the track that holds it.

#include <cstdint>

#include "midi/MidiTrackEvent.h"

class CEditTransaction;
class CMidiInstrument;

class CMidiEvent : public CMidiTrackEvent {
 public:
  using CMidiTrackEvent::CMidiTrackEvent;
  ~CMidiEvent() override;

  CMidiInstrument* GetInstrument() const { return m_instrument; }
  virtual void SetInstrument(CMidiInstrument* instrument);
  // The instrument's channel; -1 without one.
  virtual int GetChannel() const;
  // Undoable; at once without a transaction.
  virtual void SetInstrumentUndoable(CEditTransaction* transaction, CMidiInstrument* instrument);
  // The event lets go of its instrument first, so that undoing gives it back.
  void DeleteUndoable(CEditTransaction* transaction) override;

 protected:
  // The uses of one event: the instrument's count and the track's.
  virtual void ReleaseOwnUse();
  virtual void AddOwnUse();
  void StoreInstrument(CMidiInstrument* instrument) { m_instrument = instrument; }

 private:
  CMidiInstrument* m_instrument = nullptr;
};
