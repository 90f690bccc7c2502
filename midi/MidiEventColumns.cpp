// The columns of the MIDI event grid that every event and every channel
// event shows: status, channel or voice, and time.

#include <memory>
#include <string>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "midi/MidiEvent.h"
#include "midi/MidiGridTexts.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiParam.h"
#include "score/chunks/Chunk.h"

namespace {
constexpr int kColumnStatus = 0;
constexpr int kColumnChannel = 1;
constexpr int kColumnTime = 2;
}  // namespace

bool CMidiTrackEvent::HasScoreMeasure() const { return m_measure && m_measure->GetScoreMeasure(); }

std::string CMidiTrackEvent::GetColumnTitle(int column) const { return BaseColumnTitle(column, HasScoreMeasure()); }

// The time text comes from the same parameter class that edits the column, so display and editing
// share one format. Columns not handled here give an empty text.
std::string CMidiTrackEvent::GetColumnText(int column, int selector) const {
  if (column == kColumnStatus) return StatusName(GetStatusField());
  if (column != kColumnTime) return {};
  // The parameter only reads the event.
  CMidiTimeParam time(const_cast<CMidiTrackEvent*>(this), kColumnTime);
  time.SetTimeSelector(selector);
  time.Refresh();
  return time.Format();
}

// Null means that the column offers nothing to edit here; an event outside a measure has no time
// parameter.
std::unique_ptr<CMidiParam> CMidiTrackEvent::CreateParam(int column) {
  if (column == kColumnTime && m_measure) return std::make_unique<CMidiTimeParam>(this, kColumnTime);
  return nullptr;
}

bool CMidiTrackEvent::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  auto* time = dynamic_cast<CMidiTimeParam*>(param);
  // A duration parameter is refused even if it also passes as a time parameter. The test of time
  // comes first, so a null parameter is never dereferenced.
  if (!time || dynamic_cast<CMidiDurationParam*>(param) || param->GetColumn() != kColumnTime || !m_measure) {
    return false;
  }
  CEditLevel level(transaction, cmd::kStepChangeNoteStartTime);
  SetTimeUndoable(transaction, time->GetValue());
  // Runs after the move because the instrument is looked up at the event's place in the part.
  // Events of a score measure keep their instrument.
  if (!HasScoreMeasure()) ResolveInstrument(transaction);
  return true;
}

void CMidiEvent::ChangeVoice(CEditTransaction& transaction, int32_t voice) {
  // Nothing happens when the score object is missing or is not a chunk.
  if (auto* chunk = dynamic_cast<CChunk*>(GetScoreObject())) chunk->ChangeVoice(transaction, voice);
}

std::string CMidiEvent::GetColumnText(int column, int selector) const {
  // Channels and voices count from 0 but are shown from 1: channel 9 reads as 10, and an event
  // with neither reads as 0.
  if (column == kColumnChannel) return std::to_string(GetChannel() + 1);
  return CMidiTrackEvent::GetColumnText(column, selector);
}

std::unique_ptr<CMidiParam> CMidiEvent::CreateParam(int column) {
  // The parameter receives the channel counted from 0, unlike the text of the column. No measure
  // is needed for it.
  if (column == kColumnChannel) return std::make_unique<CMidiChannelParam>(GetChannel(), this, kColumnChannel);
  return CMidiTrackEvent::CreateParam(column);
}

bool CMidiEvent::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  // A null parameter goes to the base as well, which answers false.
  if (!param || param->GetColumn() != kColumnChannel) return CMidiTrackEvent::ApplyParam(transaction, param);
  auto* numeric = dynamic_cast<CMidiNumericParam*>(param);
  if (!numeric) return false;
  const int32_t value = numeric->GetValue();
  if (GetScoreObject()) {
    CEditLevel level(transaction, cmd::kStepChangeVoice);
    // The score object decides what the number means. With one, 5 becomes voice 1; without one, 17
    // becomes channel 1, both counted from 0.
    ChangeVoice(transaction, value % 4);
  } else {
    CEditLevel level(transaction, cmd::kStepChangeMidiChannel);
    SetChannelUndoable(transaction, value % 16);
  }
  return true;
}
