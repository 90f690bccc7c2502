// Inserting, copying and deleting meta events as undoable steps.

#include <memory>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiEventFactory.h"
#include "midi/MidiEventInsert.h"
#include "midi/MidiEventRedirects.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "notation/MetaEvChunk.h"
#include "notation/TempoMarkChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace {

// A new meta event of the type, in the caller's step, given its values by
// the caller.
template <class TEvent, class TSetValues>
TEvent* InsertMeta(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick, int32_t type,
                   TSetValues&& setValues) {
  // Opened before the event is made, so that the insertion and the undoable value changes run by
  // setValues fall into one level.
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  auto* event = InsertEventUndoable<TEvent>(transaction, measure, tick, kMidiMeta, type);
  // A failed insertion skips the values, and the caller gets null.
  if (event) setValues(*event);
  return event;
}

// The data bytes a scratch event of the type writes once set gives it its
// value: what a score's meta chunk keeps of it.
template <class TEvent, class TSet>
std::vector<uint8_t> ScratchBytes(int32_t type, TSet&& set) {
  // The scratch event has id 0 and is put into no measure, so making it leaves nothing to undo; it
  // goes when the function returns. As an example, a two-byte number set to 258 gives the bytes 1
  // and 2.
  std::unique_ptr<CMidiTrackEvent> scratch = CreateEvent(0, kMidiMeta, type);
  // A type for which the factory makes another class fails this cast and yields an empty list, so
  // set is not run on an event of the wrong kind.
  auto* event = dynamic_cast<TEvent*>(scratch.get());
  if (!event) return {};
  set(*event);
  // Returned by value, because the event that holds the data is destroyed on leaving.
  return event->GetDataBytes();
}

// In a measure of a score the event is made as a meta chunk of the score
// measure (true, with the chunk's event in made); false for other measures.
template <class TEvent>
bool InsertAsChunk(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick, int32_t type,
                   const std::vector<uint8_t>& bytes, TEvent*& made) {
  TScoreInsert at;
  // On false, made stays as the caller set it, and the caller goes on to InsertMeta.
  if (!ScoreInsertPlace(transaction, measure, nullptr, tick, at)) return false;
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  // True is answered even when made comes out null: the score has been given the chunk, and a
  // caller that went on to InsertMeta would try a second insertion.
  made = ChunkEvent<TEvent>(InsertMetaEvChunk(transaction, at.measure, at.id, type, at.time, bytes));
  return true;
}

}  // namespace

// Tries the score first and falls back on a plain event of the measure.
CMidiMetaNumber* InsertNumberEvent(CEditTransaction& transaction, int32_t type, CMidiMeasure* measure, int32_t tick,
                                   int32_t value) {
  CMidiMetaNumber* made = nullptr;
  // Spares building a scratch event for a measure without a score measure, and keeps a null
  // measure from being dereferenced.
  if (measure && measure->GetScoreMeasure()) {
    const auto bytes = ScratchBytes<CMidiMetaNumber>(type, [&](CMidiMetaNumber& e) { e.SetValue(value); });
    if (InsertAsChunk(transaction, measure, tick, type, bytes, made)) return made;
  }
  // The value is set by the undoable setter here, since this event is real and its change has to
  // be recorded; the scratch event above could take the plain SetValue.
  return InsertMeta<CMidiMetaNumber>(transaction, measure, tick, type,
                                     [&](CMidiMetaNumber& event) { event.SetNumberUndoable(transaction, value); });
}

// Follows the same two ways as InsertNumberEvent. The hours stand in the lowest byte of packed, so
// 1 hour, 2 minutes, 3 seconds and 4 frames come in as 0x04030201.
CMidiMetaSMPTE* InsertSmpteEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick, uint32_t packed,
                                 uint8_t fractionalFrames) {
  CMidiMetaSMPTE* made = nullptr;
  if (measure && measure->GetScoreMeasure()) {
    const auto bytes = ScratchBytes<CMidiMetaSMPTE>(
        kMidiMetaSmpteOffset, [&](CMidiMetaSMPTE& e) { e.SetSmpte(packed, fractionalFrames); });
    if (InsertAsChunk(transaction, measure, tick, kMidiMetaSmpteOffset, bytes, made)) return made;
  }
  return InsertMeta<CMidiMetaSMPTE>(
      transaction, measure, tick, kMidiMetaSmpteOffset,
      [&](CMidiMetaSMPTE& event) { event.SetSmpteUndoable(transaction, packed, fractionalFrames); });
}

CMidiMetaText* InsertTextEvent(CEditTransaction& transaction, int32_t type, CMidiMeasure* measure, int32_t tick,
                               const std::string& text) {
  // Texts of a score measure are kept by a chunk of the score, except the
  // lyrics and instrument names, which have places of their own.
  if (TScoreInsert at; type != kMidiMetaLyric && type != kMidiMetaInstrumentName &&
                       ScoreInsertPlace(transaction, measure, nullptr, tick, at)) {
    CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
    // The chunk takes the text itself, so no scratch event is needed to turn it into bytes.
    return ChunkEvent<CMidiMetaText>(InsertMetaTextChunk(transaction, at.measure, at.id, type, at.time, text));
  }
  // Reached by lyrics and instrument names, for which the score place is not even asked, and by
  // other texts when there is no such place. ChangeMetaText is virtual, so a track name goes
  // through its own override, which can rename a staff.
  return InsertMeta<CMidiMetaText>(transaction, measure, tick, type,
                                   [&](CMidiMetaText& event) { event.ChangeMetaText(transaction, text); });
}

CMidiMetaData* InsertDataEvent(CEditTransaction& transaction, int32_t type, CMidiMeasure* measure, int32_t tick,
                               const std::vector<uint8_t>& bytes) {
  // The bytes already have the form a chunk keeps, so they are passed on without a scratch event.
  if (CMidiMetaData* made = nullptr; InsertAsChunk(transaction, measure, tick, type, bytes, made)) return made;
  return InsertMeta<CMidiMetaData>(transaction, measure, tick, type,
                                   [&](CMidiMetaData& event) { event.SetDataUndoable(transaction, bytes); });
}

// Works on the whole bar rather than the measure when the bar has a score system: the tempo then
// becomes a mark in the system's regular measure 0, and the event returned is the one that mark
// owns up to. Otherwise a plain tempo event is inserted.
CMidiTempo* InsertTempoEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick,
                             int32_t microseconds) {
  if (CSystem* column = measure && measure->GetSystem() ? measure->GetSystem()->GetScoreSystem() : nullptr) {
    // A score keeps its tempo changes as marks: a hidden metronome mark in a
    // quarter's beats per minute.
    CMeasure* target = column->GetRegularMeasure(0);
    // An id is asked for only when there is a target, and 0 stands for both failures; the function
    // then leaves before the level is opened.
    const uint32_t id = target ? NewObjectId(transaction) : 0;
    if (id == 0) return nullptr;
    CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
    // The mark is placed by x, so the tick goes through two conversions: ticks to score units in
    // the bar, then units to an x in the target measure.
    const int32_t time = measure->GetSystem()->TicksToScoreUnits(tick);
    CTempoMarkChunk* mark = InsertTempoMark(transaction, target, target->TimeToX(time), id);
    if (!mark) return nullptr;
    // Microseconds in a minute. Divided by the microseconds of a quarter it gives the beats per
    // minute: 500000 gives 120. The division is whole, so 700000 gives 85, and a value of 0 or
    // less gives 0 instead of being divided by.
    constexpr int32_t kPerMinute = 60000000;
    mark->ChangeTempo(transaction, 4, 0, microseconds > 0 ? kPerMinute / microseconds : 0);
    mark->SetVisibility(transaction, true);
    return dynamic_cast<CMidiTempo*>(mark->GetMidiObject());
  }
  // The plain event takes the microseconds as they are, without the detour through whole beats per
  // minute.
  return InsertMeta<CMidiTempo>(transaction, measure, tick, kMidiMetaTempo,
                                [&](CMidiTempo& event) { event.SetTempoUndoable(transaction, microseconds); });
}

// Has no chunk branch like the number, SMPTE and data inserts; the event goes through InsertMeta
// for any measure.
CMidiMetaKeySignature* InsertKeySignatureEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick,
                                               int32_t sharps, int32_t mode) {
  return InsertMeta<CMidiMetaKeySignature>(
      transaction, measure, tick, kMidiMetaKeySignature,
      [&](CMidiMetaKeySignature& event) { event.SetKeyAndModeUndoable(transaction, sharps, mode); });
}

// The tick is ignored, because a time signature stands at the start of its bar. What changes is
// the metre of the whole bar, whichever of its measures was given.
CMidiTimeSignature* InsertTimeSignatureEvent(CEditTransaction& transaction, CMidiMeasure* measure, int32_t /*tick*/,
                                             int32_t numerator, int32_t denominator, int32_t click,
                                             int32_t thirtySeconds) {
  CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  // Without a bar there is no metre to set, so null is returned before a level is opened.
  if (!bar) return nullptr;
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  return bar->SetMetreUndoable(transaction, numerator, denominator, click, thirtySeconds);
}

CMidiMetaEOT* InsertEndOfTrack(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  // The cast passes a null on as null, so callers have one failure value to test.
  return dynamic_cast<CMidiMetaEOT*>(PlaceNewMidiEvent(transaction, measure, tick, kMidiMeta, kMidiMetaEndOfTrack));
}

void CMidiMetaEvent::DeleteUndoable(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepDeleteMidiEvent);
  // A true answer ends the deletion here; going on to the base method as well would delete the
  // event a second time.
  if (DeleteScoreTwin(*this, transaction)) return;
  CMidiTrackEvent::DeleteUndoable(transaction);
}

// The instrument is let go inside the same level as the deletion, so both come back with one undo.
// The base method opens its own level within this one.
void CMidiInstrumentNameText::DeleteUndoable(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepDeleteMidiEvent);
  SetTextInstrumentUndoable(transaction, nullptr);
  CMidiMetaEvent::DeleteUndoable(transaction);
}

// Copying goes through the insert function, so the target decides the form: a chunk in a score's
// measure, a plain event elsewhere.
CMidiTrackEvent* CMidiMetaNumber::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  return InsertNumberEvent(transaction, GetMetaType(), measure, tick, m_value);
}

CMidiTrackEvent* CMidiMetaText::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  // GetMetaText is virtual, so what is copied is the text the event shows; for the track name of a
  // staff that is the staff's name, not the stored text.
  return InsertTextEvent(transaction, GetMetaType(), measure, tick, GetMetaText());
}

// Goes straight to InsertMeta, because InsertTextEvent would set a text, whereas here the copy is
// linked to the same instrument object as the source.
CMidiTrackEvent* CMidiInstrumentNameText::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure,
                                                 int32_t tick) {
  return InsertMeta<CMidiInstrumentNameText>(
      transaction, measure, tick, kMidiMetaInstrumentName,
      [&](CMidiInstrumentNameText& event) { event.SetTextInstrumentUndoable(transaction, m_instrument); });
}

CMidiTrackEvent* CMidiMetaSMPTE::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  return InsertSmpteEvent(transaction, measure, tick, GetPackedTime(), GetFractionalFrames());
}

// The values are read from the source's bar, or are the 4/4 defaults when it stands outside one,
// and become the metre of the target's whole bar.
CMidiTrackEvent* CMidiTimeSignature::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  return InsertTimeSignatureEvent(transaction, measure, tick, GetNumerator(), GetDenominator(), GetClick(),
                                  GetThirtySeconds());
}

CMidiTrackEvent* CMidiMetaKeySignature::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  return InsertKeySignatureEvent(transaction, measure, tick, m_key, m_mode);
}

CMidiTrackEvent* CMidiMetaData::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  return InsertDataEvent(transaction, GetMetaType(), measure, tick, m_data);
}

// A copy into a bar with a score system reaches the mark in whole beats per minute, as
// InsertTempoEvent works them out; a copy elsewhere gets the exact microseconds.
CMidiTrackEvent* CMidiTempo::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  return InsertTempoEvent(transaction, measure, tick, GetMicrosecondsPerQuarter());
}
