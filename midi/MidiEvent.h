#pragma once
// The base of every channel event: the instrument through which it plays,
// which gives it its channel and port. Every channel event counts as one use
// of its instrument, both on the instrument and on the track that holds it.

#include <cstdint>
#include <memory>
#include <string>

#include "midi/MidiTrackEvent.h"

class CEditTransaction;
class CMidiByteBuffer;
class CMidi;
class CMidiInstrument;

// The first instrument of the root's set on the channel, or a new one made
// for it; null without a root.
CMidiInstrument* ChannelInstrument(CMidi* root, int channel);

class CMidiEvent : public CMidiTrackEvent {
 public:
  using CMidiTrackEvent::CMidiTrackEvent;
  ~CMidiEvent() override;

  CMidiInstrument* GetInstrument() const { return m_instrument; }
  virtual void SetInstrument(CMidiInstrument* instrument);
  // The voice slot of a score twin, else the instrument's channel; -1
  // without either.
  virtual int GetChannel() const;
  // The status with the instrument's channel and, in bits 24-31, its port.
  int32_t GetStatus(int index) const override;
  // The three bytes of every message, a zero delta time between them.
  bool WriteMessages(CMidiByteBuffer& buffer, int selector) const override;
  // The data bytes of the event in a file; false when they are short.
  virtual bool ReadData(CMidiByteBuffer& reader) = 0;
  // The instrument of the program change in force for the event's channel.
  void ResolveInstrument(CEditTransaction& transaction) override;
  // The first instrument of the document on the channel, or a new one.
  virtual void SetChannelUndoable(CEditTransaction& transaction, int channel);
  // Undoable; at once without a transaction.
  virtual void SetInstrumentUndoable(CEditTransaction& transaction, CMidiInstrument* instrument);
  // The event lets go of its instrument first, so that undoing gives it back.
  void DeleteUndoable(CEditTransaction& transaction) override;
  // The score twin (a chord's note, any other chunk) changes its voice.
  virtual void ChangeVoice(CEditTransaction& transaction, int32_t voice);

  // Column 1 shows the channel, or the voice of a score twin.
  std::string GetColumnText(int column, int selector) const override;
  std::unique_ptr<CMidiParam> CreateParam(int column) override;
  bool ApplyParam(CEditTransaction& transaction, CMidiParam* param) override;

 protected:
  // The uses of one event: the instrument's count and the track's.
  virtual void ReleaseOwnUse();
  virtual void AddOwnUse();
  void StoreInstrument(CMidiInstrument* instrument) { m_instrument = instrument; }
  // The change of this one event, without the root's channel check.
  void ChangeOwnInstrument(CMidiInstrument* instrument);
  // The channel byte of a message: 0 to 15 from the instrument, 0 without.
  int32_t GetChannelBits() const;
  // A key or pitch as the instrument transposes it, within 0..127.
  int32_t TransposedKey(int32_t key) const;

 private:
  CMidiInstrument* m_instrument = nullptr;
};
