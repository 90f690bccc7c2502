#pragma once
// The meta events of a track (status 255): numbers, texts, end of track,
// SMPTE offset, time and key signature and any other data. Each writes its
// Standard MIDI File form, reads its data bytes and hands them over as the
// bytes a score's meta chunk keeps. The tempo event is in MidiTempo.h.

#include <cstdint>
#include <string>
#include <vector>

#include "midi/MidiTrackEvent.h"

class CMidiInstrument;

class CMidiMetaEvent : public CMidiTrackEvent {
 public:
  CMidiMetaEvent(uint32_t id, int32_t type) : CMidiTrackEvent(id, kMidiMeta), m_type(type) {}
  int32_t GetMetaType() const override { return m_type; }

  // Meta events are not sent, except where a class says otherwise.
  int GetMessageCount() const override { return 0; }
  uint32_t GetShortMessage(int /*index*/) const override { return 0; }
  // The data bytes that follow the length in a file; false when they are
  // short or do not fit the kind.
  virtual bool ReadData(int32_t length, CMidiByteBuffer& reader) = 0;
  // The data bytes as written, without status, type and length.
  virtual std::vector<uint8_t> GetDataBytes() const;
  virtual bool SetDataBytes(const std::vector<uint8_t>& bytes);
  // One step; the kept event brings its values back on undo.
  void DeleteUndoable(CEditTransaction& transaction) override;
  // The type's name in column 0; columns 5 and up are titled "Value".
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;

 protected:
  // FF, the type, the length and the data.
  bool WriteMeta(CMidiByteBuffer& buffer, const uint8_t* data, int32_t count) const;
  // The last event of the same type strictly before this one on the track.
  const CMidiMetaEvent* FindPreviousOfType() const;
  // Tempo and metre events of a bar live in its first track's measure.
  static CMidiMeasure* FirstTrackMeasure(CMidiMeasure* measure);

 private:
  int32_t m_type;
};

// Sequence number (type 0), channel prefix (32) and port prefix (33): a
// value written in a fixed count of bytes, most significant first.
class CMidiMetaNumber : public CMidiMetaEvent {
 public:
  // A count below 1 takes the type's own: 2 for a sequence number, 1 for
  // the prefixes, else 4.
  CMidiMetaNumber(uint32_t id, int32_t byteCount, int32_t type);

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  bool ReadData(int32_t length, CMidiByteBuffer& reader) override;

  int32_t GetByteCount() const { return m_byteCount; }
  int32_t GetValue() const { return m_value; }
  void SetValue(int32_t value) { m_value = value; }
  void SetNumberUndoable(CEditTransaction& transaction, int32_t value);
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;

 private:
  int32_t m_byteCount;
  int32_t m_value = 0;
};

// A meta event that carries a text (types 1 and 6 to 9; the classes below
// the others). The bytes are kept as they were read.
class CMidiMetaText : public CMidiMetaEvent {
 public:
  CMidiMetaText(uint32_t id, int32_t type) : CMidiMetaEvent(id, type) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  bool ReadData(int32_t length, CMidiByteBuffer& reader) override;

  virtual std::string GetMetaText() const { return m_text; }
  virtual void SetMetaText(const std::string& text) { m_text = text; }
  virtual void ChangeMetaText(CEditTransaction& transaction, const std::string& text);
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;

 protected:
  const std::string& GetOwnText() const { return m_text; }

 private:
  std::string m_text;
};

class CMidiCopyrightText : public CMidiMetaText {
 public:
  explicit CMidiCopyrightText(uint32_t id) : CMidiMetaText(id, kMidiMetaCopyright) {}
  std::unique_ptr<CMidiTrackEvent> Clone() const override;
};

// Names its track: the track takes its name again whenever one comes or
// goes, and a staff's track keeps the staff's name.
class CMidiTrackNameText : public CMidiMetaText {
 public:
  explicit CMidiTrackNameText(uint32_t id) : CMidiMetaText(id, kMidiMetaTrackName) {}
  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  bool AttachToMeasure(CMidiMeasure* measure) override;
  bool DetachFromMeasure(CMidiMeasure* measure, bool destroy) override;
  // The track's name when the track belongs to a staff.
  std::string GetMetaText() const override;
  // Names the track when it belongs to a staff or this is its first name.
  void SetMetaText(const std::string& text) override;
  // A staff's track renames the staff first.
  void ChangeMetaText(CEditTransaction& transaction, const std::string& text) override;
};

class CMidiLyricText : public CMidiMetaText {
 public:
  explicit CMidiLyricText(uint32_t id) : CMidiMetaText(id, kMidiMetaLyric) {}
  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  // The time of a time column's lyric is not edited in the grid.
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
};

// An instrument's name; with an instrument it is written after a channel
// prefix naming the instrument's channel.
class CMidiInstrumentNameText : public CMidiMetaText {
 public:
  explicit CMidiInstrumentNameText(uint32_t id) : CMidiMetaText(id, kMidiMetaInstrumentName) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  // The instrument's name while there is one.
  std::string GetMetaText() const override;
  // Names the instrument as well.
  void SetMetaText(const std::string& text) override;

  CMidiInstrument* GetInstrument() const { return m_instrument; }
  void SetInstrument(CMidiInstrument* instrument) { m_instrument = instrument; }
  void SetTextInstrumentUndoable(CEditTransaction& transaction, CMidiInstrument* instrument);
  // Lets go of its instrument first, so that undoing gives it back.
  void DeleteUndoable(CEditTransaction& transaction) override;
  // Copies only the instrument.
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;

 private:
  CMidiInstrument* m_instrument = nullptr;
};

// Tells its track when it goes, so that the track never holds a deleted one.
class CMidiMetaEOT : public CMidiMetaEvent {
 public:
  explicit CMidiMetaEOT(uint32_t id) : CMidiMetaEvent(id, kMidiMetaEndOfTrack) {}
  ~CMidiMetaEOT() override;

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  bool ReadData(int32_t length, CMidiByteBuffer& reader) override;
  void SetOwnerTrack(CMidiTrack* track) { m_ownerTrack = track; }

 private:
  CMidiTrack* m_ownerTrack = nullptr;
};

// Hours, minutes, seconds, frames and fractional frames.
class CMidiMetaSMPTE : public CMidiMetaEvent {
 public:
  explicit CMidiMetaSMPTE(uint32_t id) : CMidiMetaEvent(id, kMidiMetaSmpteOffset) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  bool ReadData(int32_t length, CMidiByteBuffer& reader) override;

  // Hours, minutes, seconds and frames, low byte first.
  uint32_t GetPackedTime() const;
  uint8_t GetFractionalFrames() const { return m_bytes[4]; }
  void SetSmpte(uint32_t packed, uint8_t fractionalFrames);
  void SetSmpteUndoable(CEditTransaction& transaction, uint32_t packed, uint8_t fractionalFrames);
  // Columns 5 to 9: hours, minutes, seconds, frames, fractional frames.
  int GetParamCount() const override { return 10; }
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;

 private:
  uint8_t m_bytes[5] = {0, 0, 0, 0, 0};
};

// Shows the metre of its bar; it keeps no values of its own and stands at
// the start of its bar.
class CMidiTimeSignature : public CMidiMetaEvent {
 public:
  explicit CMidiTimeSignature(uint32_t id) : CMidiMetaEvent(id, kMidiMetaTimeSignature) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  bool AttachToMeasure(CMidiMeasure* measure) override;
  bool DetachFromMeasure(CMidiMeasure* measure, bool destroy) override;
  bool SetTime(int32_t tick) override;
  bool SetPlayTime(int32_t tick) override;
  int GetMessageCount() const override { return 1; }
  // 147 in the top byte, the numerator and the denominator's power of two
  // below; a negative index answers the metre in force before this event.
  uint32_t GetShortMessage(int index) const override;
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  // A numerator of 0 reads as 4 and a denominator power above 6 as a
  // quarter.
  bool ReadData(int32_t length, CMidiByteBuffer& reader) override;

  // The bar's values, or 4/4 with a click of 120 and 8 thirty-seconds
  // outside a bar.
  int32_t GetNumerator() const;
  int32_t GetDenominator() const;
  int32_t GetClick() const;
  int32_t GetThirtySeconds() const;
  // The count of halvings from the denominator to 1.
  int32_t GetDenominatorPower() const;
  void SetMetreValuesUndoable(CEditTransaction& transaction, int32_t numerator, int32_t denominator, int32_t click,
                              int32_t thirtySeconds);
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;
  // Columns 5 to 8: the bar's four metre values; a score's bar keeps its
  // time.
  int GetParamCount() const override { return 9; }
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
};

class CMidiMetaKeySignature : public CMidiMetaEvent {
 public:
  explicit CMidiMetaKeySignature(uint32_t id) : CMidiMetaEvent(id, kMidiMetaKeySignature) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  // Sharps limited to -7..7; a mode other than 1 is major.
  bool ReadData(int32_t length, CMidiByteBuffer& reader) override;

  // Sharps (flats negative), -7..7; mode 0 major, 1 minor.
  int32_t GetKey() const { return m_key; }
  int32_t GetMode() const { return m_mode; }
  void SetKeyAndMode(int32_t key, int32_t mode) {
    m_key = key;
    m_mode = mode;
  }
  void SetKeyAndModeUndoable(CEditTransaction& transaction, int32_t key, int32_t mode);
  void SetSharpsUndoable(CEditTransaction& transaction, int32_t key);
  void SetModeUndoable(CEditTransaction& transaction, int32_t mode);
  // Columns 5 and 6: key and tonality; a score's bar keeps its time.
  int GetParamCount() const override { return 7; }
  std::string GetColumnTitle(int column) const override;
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;

 private:
  int32_t m_key = 0;
  int32_t m_mode = 0;
};

// Any other meta type: its bytes as they came.
class CMidiMetaData : public CMidiMetaEvent {
 public:
  CMidiMetaData(uint32_t id, int32_t type) : CMidiMetaEvent(id, type) {}

  std::unique_ptr<CMidiTrackEvent> Clone() const override;
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  bool ReadData(int32_t length, CMidiByteBuffer& reader) override;
  std::vector<uint8_t> GetDataBytes() const override { return m_data; }
  bool SetDataBytes(const std::vector<uint8_t>& bytes) override;

  const std::vector<uint8_t>& GetData() const { return m_data; }
  void SetData(std::vector<uint8_t> data) { m_data = std::move(data); }
  void SetDataUndoable(CEditTransaction& transaction, const std::vector<uint8_t>& bytes);
  CMidiTrackEvent* CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) override;
  // Column 5: the bytes in hexadecimal.
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;

 private:
  std::vector<uint8_t> m_data;
};

// New meta events at a tick of a measure, each in one step with its value.
CMidiMetaNumber* InsertNumberEvent(CEditTransaction& transaction, int32_t type, CMidiMeasure* measure, int32_t tick,
                                   int32_t value);
CMidiMetaSMPTE* InsertSmpteEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick, uint32_t packed,
                                 uint8_t fractionalFrames);
CMidiMetaText* InsertTextEvent(CEditTransaction& transaction, int32_t type, CMidiMeasure* measure, int32_t tick,
                               const std::string& text);
CMidiMetaData* InsertDataEvent(CEditTransaction& transaction, int32_t type, CMidiMeasure* measure, int32_t tick,
                               const std::vector<uint8_t>& bytes);
CMidiMetaKeySignature* InsertKeySignatureEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick,
                                               int32_t sharps, int32_t mode);
// The metre belongs to the bar: the bar's time signature is set.
CMidiTimeSignature* InsertTimeSignatureEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick,
                                             int32_t numerator, int32_t denominator, int32_t click,
                                             int32_t thirtySeconds);
// Neither clears a repeat mark nor brings the end of the track up to date:
// the track's own update calls it.
CMidiMetaEOT* InsertEndOfTrack(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick);
