#pragma once
// The base of every event of a MIDI measure: its status, its tick and play
// tick counted from the start of its bar, the measure that holds it and the
// performance group that made it, if any.

#include <cstdint>

#include "midi/MidiObject.h"

class CEditTransaction;
class CNoteBaseChunk;
class CMidi;
class CMidiMeasure;
class CMidiNoteGroup;
class CMidiTrack;

enum EMidiStatus : int32_t {
  kMidiNoteOff = 128,
  kMidiNoteOn = 144,
  kMidiKeyPressure = 160,
  kMidiControlChange = 176,
  kMidiProgramChange = 192,
  kMidiChannelPressure = 208,
  kMidiPitchBend = 224,
  kMidiMeta = 255,
};

enum EMidiMetaType : int32_t {
  kMidiMetaTrackName = 3,
  kMidiMetaEndOfTrack = 47,
  kMidiMetaTempo = 81,
  kMidiMetaTimeSignature = 88,
  kMidiMetaKeySignature = 89,
};

class CMidiTrackEvent : public CMidiObject {
 public:
  CMidiTrackEvent(uint32_t id, int32_t status) : CMidiObject(id), m_status(status) {}
  ~CMidiTrackEvent() override;
  // The note this event is the twin of; null for any other twin or none.
  CNoteBaseChunk* GetScoreNote() const;

  // The status without channel.
  int32_t GetStatusField() const { return m_status; }
  void SetStatusField(int32_t status) { m_status = status; }
  int32_t GetTick() const { return m_tick; }
  int32_t GetPlayTick() const { return m_playTick; }

  virtual int32_t GetMetaType() const { return 0; }
  virtual bool IsDurationEvent() const { return false; }
  virtual CMidiTrackEvent* GetChainHead() { return this; }
  virtual bool SetTime(int32_t tick);
  virtual bool SetPlayTime(int32_t tick);
  // Enters the measure through CMidiMeasure::InsertEvent; false when the
  // event is in it already.
  virtual bool AttachToMeasure(CMidiMeasure* measure);
  // Leaves the measure through CMidiMeasure::RemoveEvent and is destroyed
  // when asked; false when the event is not in that measure.
  virtual bool DetachFromMeasure(CMidiMeasure* measure, bool destroy);
  // Undoable: the event moves to the absolute tick on its track.
  virtual void SetTimeUndoable(CEditTransaction* transaction, int32_t tick);
  // Undoable: the event leaves its measure and is kept for undo.
  virtual void DeleteUndoable(CEditTransaction* transaction);
  // A group's events are not edited directly.
  virtual bool CanEdit(bool strict) const { return !strict || !m_generator; }

  CMidiMeasure* GetMeasure() const { return m_measure; }
  CMidiTrack* GetTrack() const;
  CMidi* GetMidi() const;
  // The bar's start plus the tick; the tick alone outside a bar.
  int32_t GetAbsoluteTick() const;
  int32_t GetAbsolutePlayTick() const;
  void SetPosition(int32_t tick, int32_t playTick);

  CMidiNoteGroup* GetGenerator() const { return m_generator; }
  void SetGenerator(CMidiNoteGroup* group) { m_generator = group; }

 protected:
  // For the measure's own bookkeeping and the subclasses' attach.
  void SetMeasurePtr(CMidiMeasure* measure) { m_measure = measure; }

 private:
  friend class CMidiMeasure;
  int32_t m_status;
  int32_t m_tick = 0;
  int32_t m_playTick = 0;
  CMidiNoteGroup* m_generator = nullptr;
  CMidiMeasure* m_measure = nullptr;
};
