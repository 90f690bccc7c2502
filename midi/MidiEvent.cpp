/*
 * Ties a channel event to the instrument it plays through and builds its file bytes from that
 * link. An instrument change releases the old uses, stores the new pointer and adds the new uses,
 * so the counts on instrument and track move together. Undoable changes go through a step while
 * the event lies in a measure and are made directly otherwise. Status, channel and transposed key
 * are worked out from the instrument on each call, not stored in the event.
 */
#include "midi/MidiEvent.h"

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiEventValueOperations.h"
#include "editing/undo/OpMidiEventInstrChg.h"
#include "editing/undo/OperationSupport.h"
#include "import/buffer/MidiByteBuffer.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "score/chunks/Chunk.h"

// A channel outside 0 to 15 gives null. A new instrument is made only when the set has none on the
// channel.
CMidiInstrument* ChannelInstrument(CMidi* root, int channel) {
  if (!root || channel < 0 || channel > 15) return nullptr;
  if (CMidiInstrumentSet* set = root->GetInstrumentSet()) {
    if (CMidiInstrument* found = set->FindByChannel(channel)) return found;
  }
  return root->CreateChannelInstrument(static_cast<uint8_t>(channel));
}

CMidiEvent::~CMidiEvent() {
  // In a destructor the virtual call reaches this class's own ReleaseOwnUse, not an override in a
  // derived class.
  if (m_instrument) ReleaseOwnUse();
}

// Needs an instrument. The track's count is changed only if the event is in a track at this
// moment.
void CMidiEvent::ReleaseOwnUse() {
  m_instrument->ReleaseUse();
  if (CMidiTrack* track = GetTrack()) track->ReleaseInstrumentUse(m_instrument);
}

void CMidiEvent::AddOwnUse() {
  m_instrument->AddUse();
  if (CMidiTrack* track = GetTrack()) track->AddInstrumentUse(m_instrument);
}

void CMidiEvent::ChangeOwnInstrument(CMidiInstrument* instrument) {
  if (instrument == m_instrument) return;
  // Both use helpers work on m_instrument, so the release must come before the assignment and the
  // add after it.
  if (m_instrument) ReleaseOwnUse();
  m_instrument = instrument;
  if (m_instrument) AddOwnUse();
}

void CMidiEvent::SetInstrument(CMidiInstrument* instrument) {
  if (instrument == m_instrument) return;
  ChangeOwnInstrument(instrument);
  // The root checks its channels only after the uses have moved, so it sees the finished change.
  if (CMidi* root = GetMidi()) root->CheckInstrumentChannels();
}

int CMidiEvent::GetChannel() const {
  if (const auto* chunk = dynamic_cast<const CChunk*>(GetScoreObject())) {
    const int32_t voice = chunk->GetVoice();
    // A voice from 0 to 3 takes precedence over the instrument's channel; any other voice falls
    // through to it.
    if (voice >= 0 && voice <= 3) return voice;
  }
  return m_instrument ? m_instrument->GetChannel() : -1;
}

int32_t CMidiEvent::GetChannelBits() const { return m_instrument ? (m_instrument->GetChannel() & 0x0F) : 0; }

int32_t CMidiEvent::GetStatus(int /*index*/) const {
  if (!m_instrument) return GetStatusField();
  // A status field of 0x90 on channel 2 and port 1 gives 0x01000092. The port is shifted as
  // unsigned so that a high port cannot overflow a signed value.
  return static_cast<int32_t>(static_cast<uint32_t>(GetStatusField() | GetChannelBits()) |
                              (static_cast<uint32_t>(m_instrument->GetPort() & 0xFF) << 24));
}

int32_t CMidiEvent::TransposedKey(int32_t key) const {
  // Added in 64 bits and then limited: key 120 raised by 12 is 132 and comes out as 127.
  const int64_t shifted = int64_t{key} + (m_instrument ? m_instrument->GetTransposition() : 0);
  return static_cast<int32_t>(std::clamp<int64_t>(shifted, 0, 127));
}

bool CMidiEvent::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  // Messages count from 1. The delta time before the first is not written here; each later one
  // gets a zero delta.
  for (int i = 1; i <= GetMessageCount(); ++i) {
    if (i >= 2 && !buffer.WriteVarLen(0)) return false;
    const uint32_t message = GetShortMessage(i);
    // The lowest byte goes first: 0x00403C90 is written as 90 3C 40. The port in bits 24-31 is
    // left out.
    const uint8_t bytes[3] = {static_cast<uint8_t>(message), static_cast<uint8_t>(message >> 8),
                              static_cast<uint8_t>(message >> 16)};
    if (!buffer.Write(3, bytes)) return false;
  }
  return true;
}

void CMidiEvent::ResolveInstrument(CEditTransaction& transaction) {
  const CMidiTrack* track = GetTrack();
  const CMidiPart* part = track ? track->GetPart() : nullptr;
  if (!part || !m_instrument) return;
  // Looks for the same channel and port as the present instrument; if nothing is found, the event
  // keeps what it has.
  CMidiInstrument* found = part->FindInstrumentAt(this, m_instrument->GetChannel(), m_instrument->GetPort());
  if (found && found != m_instrument) SetInstrumentUndoable(transaction, found);
}

void CMidiEvent::SetChannelUndoable(CEditTransaction& transaction, int channel) {
  // Without a document there is no instrument to take: the event keeps its own.
  auto direct = [&] {
    if (CMidiInstrument* instrument = ChannelInstrument(GetMidi(), channel)) SetInstrument(instrument);
  };
  if (!GetMeasure()) {
    direct();
    return;
  }
  // The step names this event in its measure, so it applies.
  ChangeOr<COpMidiEventChanChg>(transaction, direct, this, TMidiPair{channel, 0});
}

void CMidiEvent::SetInstrumentUndoable(CEditTransaction& transaction, CMidiInstrument* instrument) {
  if (instrument == m_instrument) return;
  // Outside a measure the change is made at once and leaves no step in the transaction.
  if (!GetMeasure()) {
    SetInstrument(instrument);
    return;
  }
  // The step names this event in its measure, so it applies.
  ChangeOr<COpMidiEventInstrChg>(transaction, [&] { SetInstrument(instrument); }, this, instrument);
}

void CMidiEvent::DeleteUndoable(CEditTransaction& transaction) {
  // Must precede the base deletion: the instrument step has to find the event still in its
  // measure.
  SetInstrumentUndoable(transaction, nullptr);
  CMidiTrackEvent::DeleteUndoable(transaction);
}
