/*
 * Holds one controller change and keeps its value, its MIDI bytes and its place in the score in
 * step. Controllers 0 to 31 carry 14 bits, split into a coarse and a fine half of seven bits, and
 * the others carry seven. Edits take one of two routes: an event with a source chunk passes them
 * to that chunk, while one without changes itself, through an undo step once it is in a measure.
 * Source and event know each other, so the link is set and released through SetControlSource and
 * the destructor.
 */
#include "midi/MidiControlEvent.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiEventValueOperations.h"
#include "editing/undo/OperationSupport.h"
#include "import/buffer/MidiByteBuffer.h"
#include "midi/MidiEventInsert.h"
#include "midi/MidiEventRedirects.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "notation/MidiChunk.h"
#include "notation/MidiEventChunks.h"
#include "score/chunks/ControlChange.h"

namespace {

// In MIDI these controllers are paired: number n carries the coarse half and n + 32 the fine one.
bool IsFineController(int32_t controller) { return controller >= 0 && controller < 32; }

}  // namespace

void CMidiControlEvent::SetValue(int32_t value) {
  // The mask depends on the controller, which must therefore be set first. Controller 7 keeps 8192
  // whole, while controller 64 turns 200 into 72.
  m_value = value & (IsFineController(m_controller) ? 0x3fff : 0x7f);
  OrderKeyChanged();
}

// Leaves the value as it is, even if the new controller has a smaller range; setting the value
// afterwards fits it.
void CMidiControlEvent::SetController(int32_t controller) {
  m_controller = controller;
  OrderKeyChanged();
}

void CMidiControlEvent::SetControllerValue(int32_t controller, int32_t value) {
  SetController(controller);
  SetValue(value);
}

void CMidiControlEvent::SetCoarseValue(int32_t coarse) {
  // Clears the fine half: coarse 100 on controller 7 gives 12800.
  SetValue(IsFineController(m_controller) ? (coarse & 0x7f) << 7 : coarse);
}

void CMidiControlEvent::SetCoarseValue(int32_t controller, int32_t coarse) {
  SetController(controller);
  SetCoarseValue(coarse);
}

// Keeps the coarse half of a 14-bit value, so fine 5 on 12800 gives 12805. For a seven-bit
// controller it replaces the whole value.
void CMidiControlEvent::SetFineValue(int32_t fine) {
  if (IsFineController(m_controller)) {
    m_value = (m_value & 0x3f80) | (fine & 0x7f);
  } else {
    m_value = fine & 0x7f;
  }
  OrderKeyChanged();
}

int32_t CMidiControlEvent::GetCoarsePart() const {
  return IsFineController(m_controller) ? (m_value >> 7) & 0x7f : m_value & 0x7f;
}

int32_t CMidiControlEvent::GetFinePart() const { return IsFineController(m_controller) ? m_value & 0x7f : 0; }

// The link to a source chunk is not handed on, so the clone stands on its own.
std::unique_ptr<CMidiTrackEvent> CMidiControlEvent::Clone() const {
  auto copy = std::make_unique<CMidiControlEvent>(GetId());
  copy->SetPosition(GetTick(), GetPlayTick());
  copy->SetInstrument(GetInstrument());
  copy->SetControllerValue(m_controller, m_value);
  return copy;
}

uint32_t CMidiControlEvent::GetShortMessage(int index) const {
  if (index < 0) return 0;
  int32_t first = m_controller;
  int32_t second = GetCoarsePart();
  // Message 2 carries the fine half on the paired controller: value 12805 on controller 7 gives
  // controller 39 with 5. A seven-bit controller gives the same data bytes for each index from 0
  // up.
  if (index >= 2 && IsFineController(m_controller)) {
    first = m_controller + 32;
    second = GetFinePart();
  }
  return static_cast<uint32_t>(GetStatus(index)) | static_cast<uint32_t>(first & 0x7f) << 8 |
         static_cast<uint32_t>(second & 0x7f) << 16;
}

bool CMidiControlEvent::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  const uint32_t message = GetShortMessage(1);
  uint8_t bytes[3] = {static_cast<uint8_t>(message), static_cast<uint8_t>(message >> 8),
                      static_cast<uint8_t>(message >> 16)};
  // A silenced instrument gets volume 0 in the output only; the stored value stays.
  if (m_controller == kMidiControllerVolume && GetInstrument() && GetInstrument()->IsSilenced()) bytes[2] = 0;
  return buffer.Write(3, bytes);
}

// Reads the two data bytes after the status. The value byte is the coarse half, so the fine half
// becomes 0; a short read leaves the event unchanged.
bool CMidiControlEvent::ReadData(CMidiByteBuffer& reader) {
  uint8_t bytes[2];
  if (!reader.Read(2, bytes)) return false;
  SetController(bytes[0] & 0x7f);
  SetCoarseValue(bytes[1]);
  return true;
}

int CMidiControlEvent::GetChannel() const {
  // An event from a score chunk takes its channel from the chunk's voice rather than from its
  // instrument.
  if (m_source) return m_source->GetEventVoice(m_sourceIndex);
  return CMidiEvent::GetChannel();
}

void CMidiControlEvent::SetControllerValueUndoable(CEditTransaction& transaction, int32_t controller,
                                                   int32_t value) {
  if (controller == m_controller && value == m_value) return;
  if (m_source) {
    m_source->SetEventValue(transaction, m_sourceIndex, value);
    return;
  }
  // Outside a measure there is nothing for an undo step to name the event by, so the value is set
  // directly.
  if (!GetMeasure()) {
    SetControllerValue(controller, value);
    return;
  }
  // The step names this event in its measure, so it applies.
  ChangeOr<COpMidiControlChg>(transaction, [&] { SetControllerValue(controller, value); }, this, controller, value);
}

void CMidiControlEvent::SetTimeUndoable(CEditTransaction& transaction, int32_t tick) {
  if (!m_source) {
    CMidiEvent::SetTimeUndoable(transaction, tick);
    return;
  }
  const CMidiTrack* track = GetTrack();
  CMidiPart* part = track ? track->GetPart() : nullptr;
  if (!part || tick == GetAbsoluteTick()) return;
  CMidiSystem* bar = part->FindSystemAtTick(tick, false);
  if (!bar) return;
  // The chunk wants a place within the bar in score units, so the absolute tick is made relative
  // to the bar's start before it is converted.
  m_source->MoveEvent(transaction, bar, m_sourceIndex, bar->TicksToScoreUnits(tick - bar->GetStartTick()));
}

void CMidiControlEvent::DeleteUndoable(CEditTransaction& transaction) {
  // A controller chunk's own deletion takes its event along; this event may
  // be gone afterwards.
  if (auto* chunk = dynamic_cast<CMidiChunk*>(m_source); chunk && ResolvesIdPaths(transaction)) {
    // The step names the source chunk in its measure, so it applies.
    transaction.Perform(std::make_unique<COpMeasureChunkDel>(chunk));
    return;
  }
  CEditLevel level(transaction, cmd::kStepDeleteMidiEvent);
  CMidiEvent::DeleteUndoable(transaction);
}

CMidiControlEvent* CMidiControlEvent::InsertControllerUndoable(CEditTransaction& transaction,
                                                               CMidiMeasure* measure, CMidiInstrument* instrument,
                                                               int32_t tick, int32_t controller, int32_t value) {
  // Holds the insertion, the instrument and the value together as one step.
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  // In a score the chunk is inserted instead, and the event returned is the one that chunk made.
  if (TScoreInsert at; ScoreInsertPlace(transaction, measure, instrument, tick, at)) {
    CControlEvChunk* chunk =
        InsertControlEvent(transaction, at.measure, at.id, at.time, at.voice, controller, value);
    return chunk ? chunk->GetFirstEvent() : nullptr;
  }
  auto* event = InsertEventUndoable<CMidiControlEvent>(transaction, measure, tick, kMidiControlChange, 0);
  if (!event) return nullptr;
  event->SetInstrumentUndoable(transaction, instrument);
  event->SetControllerValueUndoable(transaction, controller, value);
  return event;
}

CMidiTrackEvent* CMidiControlEvent::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  // Uses the instrument the event holds now, which is what lets the clipboard redirect a copy by
  // swapping it beforehand.
  return InsertControllerUndoable(transaction, measure, GetInstrument(), tick, m_controller, m_value);
}

CMidiControlEvent::~CMidiControlEvent() {
  // Without this the source would keep a pointer to a destroyed event.
  if (m_source) m_source->Unlist(this);
}

void CMidiControlEvent::SetControlSource(IControlChange* source, int32_t index) {
  // The former source must drop the event before the pointer to it is overwritten. Passing null
  // unlinks the event and sets its index to -1.
  if (m_source && m_source != source) m_source->Unlist(this);
  m_source = source;
  m_sourceIndex = source ? index : -1;
  if (m_source) m_source->List(this);
}
