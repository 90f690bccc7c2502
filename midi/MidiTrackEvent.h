#pragma once
// The base of every event of a MIDI measure: its status, its tick and play
// tick counted from the start of its bar, the measure that holds it and the
// performance group that made it, if any.

#include <cstdint>
#include <memory>
#include <string>

#include "midi/MidiObject.h"

class CEditTransaction;
class CMidiByteBuffer;
class CNoteBaseChunk;
class CMidi;
class CMidiMeasure;
class CMidiNoteGroup;
class CMidiParam;
class CMidiTrack;
class CMidiTrackEvent;

enum EMidiStatus : int32_t {
  kMidiNoteOff = 128,
  kMidiNoteOn = 144,
  kMidiKeyPressure = 160,
  kMidiControlChange = 176,
  kMidiProgramChange = 192,
  kMidiChannelPressure = 208,
  kMidiPitchBend = 224,
  kMidiSysEx = 240,
  kMidiSysCommon = 247,
  kMidiMeta = 255,
};

enum EMidiMetaType : int32_t {
  kMidiMetaSequenceNumber = 0,
  kMidiMetaText = 1,
  kMidiMetaCopyright = 2,
  kMidiMetaTrackName = 3,
  kMidiMetaInstrumentName = 4,
  kMidiMetaLyric = 5,
  kMidiMetaMarker = 6,
  kMidiMetaCuePoint = 7,
  kMidiMetaProgramName = 8,
  kMidiMetaDeviceName = 9,
  kMidiMetaChannelPrefix = 32,
  kMidiMetaPortPrefix = 33,
  kMidiMetaEndOfTrack = 47,
  kMidiMetaTempo = 81,
  kMidiMetaSmpteOffset = 84,
  kMidiMetaTimeSignature = 88,
  kMidiMetaKeySignature = 89,
};

// Counts, over all threads, the changes to the order of events held in
// measures: a measure that found its events in order knows they still are
// while the count stands.
void CountMidiEventOrderChange(const CMidiTrackEvent* event);
uint64_t GetMidiEventOrderChanges();
// True when the change that brought the count to the given one was this
// thread's, to the event.
bool WasLastMidiEventOrderChange(const CMidiTrackEvent* event, uint64_t count);

class CMidiTrackEvent : public CMidiObject {
 public:
  CMidiTrackEvent(uint32_t id, int32_t status) : CMidiObject(id), m_status(status) {}
  ~CMidiTrackEvent() override;
  // The note this event is the twin of; null for any other twin or none.
  CNoteBaseChunk* GetScoreNote() const;

  // The status without channel.
  int32_t GetStatusField() const { return m_status; }
  void SetStatusField(int32_t status) {
    m_status = status;
    OrderKeyChanged();
  }
  int32_t GetTick() const { return m_tick; }
  int32_t GetPlayTick() const { return m_playTick; }

  // A new event of the same class and data in no measure; null where a
  // class cannot be copied.
  virtual std::unique_ptr<CMidiTrackEvent> Clone() const { return nullptr; }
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
  virtual void SetTimeUndoable(CEditTransaction& transaction, int32_t tick);
  // Undoable: the event leaves its measure and is kept for undo.
  virtual void DeleteUndoable(CEditTransaction& transaction);
  // A group's events are not edited directly.
  virtual bool CanEdit(bool strict) const { return !strict || !m_generator; }

  // The messages sent to the output: status byte (with channel) in bits 0-7,
  // the data bytes in bits 8-23, the port in bits 24-31. Negative indexes
  // stand for the end of a duration.
  virtual int GetMessageCount() const { return 1; }
  virtual int32_t GetStatus(int index) const;
  virtual uint32_t GetShortMessage(int index) const;
  // Names the event in lists.
  virtual std::string GetText() const { return {}; }
  // Appends the event's Standard MIDI File bytes (without the delta time);
  // selector 1 writes the performed values. False when the buffer cannot
  // grow.
  virtual bool WriteMessages(CMidiByteBuffer& buffer, int selector) const;
  // Undoable copy at a tick of another measure; null where a class makes
  // none.
  virtual CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick);

  // The event's parameters, one a column of the MIDI event grid: their
  // count, title, text (selector 1 shows the performed times), the parameter
  // that edits a cell (null where the cell cannot be edited) and the
  // undoable change an edited parameter makes; false for a parameter of
  // another kind or column.
  virtual int GetParamCount() const { return 6; }
  virtual std::string GetColumnTitle(int column) const;
  virtual std::string GetColumnText(int column, int selector) const;
  virtual std::unique_ptr<CMidiParam> CreateParam(int column);
  virtual bool ApplyParam(CEditTransaction& transaction, CMidiParam* param);
  // The instrument of the program change in force; channel events only.
  virtual void ResolveInstrument(CEditTransaction& /*transaction*/) {}

  CMidiMeasure* GetMeasure() const { return m_measure; }
  CMidiTrack* GetTrack() const;
  CMidi* GetMidi() const;
  // The bar's start plus the tick; the tick alone outside a bar.
  int32_t GetAbsoluteTick() const;
  int32_t GetAbsolutePlayTick() const;
  // The tick a view of a time base shows: base 1 the play tick, any other
  // base the written tick.
  int32_t GetTimeInBar(int base) const { return base == 1 ? m_playTick : m_tick; }
  // Base 1: the bar's start plus the play tick, 0 outside a bar.
  int32_t GetAbsoluteTime(int base) const;
  void SetPosition(int32_t tick, int32_t playTick);
  // Rebuilds the measure that holds the event from its pending changes.
  void FlushMeasure();
  // Whether the event's measure is the twin of a score measure.
  bool HasScoreMeasure() const;

  CMidiNoteGroup* GetGenerator() const { return m_generator; }
  void SetGenerator(CMidiNoteGroup* group) { m_generator = group; }

 protected:
  // For the measure's own bookkeeping and the subclasses' attach.
  void SetMeasurePtr(CMidiMeasure* measure) { m_measure = measure; }
  // Every change to what orders the event among the events of its tick
  // (tick, status, meta type, controller and value) reports here, so that a
  // measure that lists it takes its order as unknown again.
  void OrderKeyChanged() const {
    if (m_listings.count > 0) CountMidiEventOrderChange(this);
  }

 private:
  friend class CMidiMeasure;
  // How many measure lists hold the event; a copy of the event is in none.
  struct TListings {
    int32_t count = 0;
    // Where the event stands among the events of its tick while its
    // measure puts off sorting (CMidiMeasure): lower first.
    int64_t place = 0;
    // Where the event stood in that measure's list when last put there
    // (checked before use: the event may be in another list since).
    size_t index = 0;
    TListings() = default;
    TListings(const TListings& /*other*/) {}
    TListings& operator=(const TListings& /*other*/) { return *this; }
  };
  TListings m_listings;
  int32_t m_status;
  int32_t m_tick = 0;
  int32_t m_playTick = 0;
  CMidiNoteGroup* m_generator = nullptr;
  CMidiMeasure* m_measure = nullptr;
};
