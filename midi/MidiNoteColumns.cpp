// The columns of the MIDI event grid that notes and duration events show:
// duration, pitch and velocity.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/NoteOperations.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiDurationEvent.h"
#include "midi/MidiGridTexts.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiParam.h"
#include "midi/MidiSystem.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"

namespace {

// These numbers are shared by GetColumnText, CreateParam and ApplyParam, and the range test in
// ApplyParam relies on 3 to 5 being consecutive.
constexpr int kNoteColumnTime = 2;
constexpr int kColumnDuration = 3;
constexpr int kColumnPitch = 4;
constexpr int kColumnVelocity = 5;
constexpr int kOptionVelocityDisplay = 1283;

// Shown text and editor both come from here, so they agree on range and display. When the setting
// behind the option reads 0, the velocity shows as a percentage: 64 gives 64 * 100 / 127 + 0.5 =
// 50.89, cut to "50 %".
std::unique_ptr<CMidiNumericBoundParam> VelocityParam(CMidiNote* note, int32_t velocity) {
  return std::make_unique<CMidiNumericBoundParam>(velocity, 0, 127, note, kColumnVelocity, std::string(), 10,
                                                  kOptionVelocityDisplay);
}

}  // namespace

// Bars and beats are counted by the system of the event's own measure, so an event without a
// measure or system gives an empty text. One bar, two beats and 30 ticks read "1:2:0030".
std::string CMidiDurationEvent::GetColumnText(int column, int selector) const {
  if (column != kColumnDuration) return CMidiEvent::GetColumnText(column, selector);
  const CMidiSystem* bar = GetMeasure() ? GetMeasure()->GetSystem() : nullptr;
  if (!bar) return {};
  int32_t bars = 0;
  int32_t beats = 0;
  int32_t ticks = 0;
  bar->LengthToBarsBeatsTicks(selector == 1 ? GetPlayLength() : GetLength(), bars, beats, ticks);
  char text[48];
  std::snprintf(text, sizeof text, "%d:%d:%04d", bars, beats, ticks);
  return text;
}

std::string CMidiNote::GetColumnTitle(int column) const {
  if (column == kColumnVelocity) return GridTitle(kTitleVelocity);
  return CMidiDurationEvent::GetColumnTitle(column);
}

std::string CMidiNote::GetColumnText(int column, int selector) const {
  // The parameters only read the note.
  auto* self = const_cast<CMidiNote*>(this);
  switch (column) {
    case kColumnDuration: {
      CMidiDurationParam duration(self, kColumnDuration);
      // The time base is set before the refresh, so that the refresh can already go by it.
      duration.SetTimeSelector(selector);
      duration.Refresh();
      return duration.Format();
    }
    case kColumnPitch:
      return FormatNoteName(m_pitch);
    case kColumnVelocity:
      return VelocityParam(self, selector == 1 ? m_playVelocity : m_velocity)->Format();
    default:
      return CMidiEvent::GetColumnText(column, selector);
  }
}

std::unique_ptr<CMidiParam> CMidiNote::CreateParam(int column) {
  switch (column) {
    case kColumnDuration:
      return std::make_unique<CMidiDurationParam>(this, kColumnDuration);
    case kColumnPitch:
      return std::make_unique<CMidiPitchParam>(m_pitch, this, kColumnPitch);
    case kColumnVelocity:
      return VelocityParam(this, m_playVelocity);
    default:
      return CMidiEvent::CreateParam(column);
  }
}

// A null parameter counts as column -1 and goes to the base class like every column outside 3 to
// 5. False means the parameter is of the wrong type for its column.
bool CMidiNote::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  const int column = param ? param->GetColumn() : -1;
  if (column < kColumnDuration || column > kColumnVelocity) return CMidiEvent::ApplyParam(transaction, param);
  if (column == kColumnDuration) {
    auto* duration = dynamic_cast<CMidiDurationParam*>(param);
    if (!duration) return false;
    // Without a measure there are no bars to lay the length over; the edit still counts as
    // handled.
    if (!GetMeasure()) return true;
    // The level stays open until the function returns, so the new length and the instrument lookup
    // fall within the same one.
    CEditLevel level(transaction, cmd::kStepChangeNoteDuration);
    SetTiedLengthUndoable(transaction, duration->GetValue());
    if (!GetScoreObject()) ResolveInstrument(transaction);
    return true;
  }
  auto* numeric = dynamic_cast<CMidiNumericParam*>(param);
  if (!numeric) return false;
  if (column == kColumnPitch) {
    CEditLevel level(transaction, cmd::kStepEditNotePitch);
    // The current velocity is handed back so that only the pitch changes; the velocity branch does
    // the same with the pitch.
    ChangePitchVelocityUndoable(transaction, numeric->GetValue(), m_velocity);
  } else {
    CEditLevel level(transaction, cmd::kStepChangeNoteVelocity);
    ChangePitchVelocityUndoable(transaction, m_pitch, numeric->GetValue());
  }
  return true;
}

// An edit of the end event becomes an edit of the first note in its tied chain, since the end
// belongs to the chain as a whole. A new end time is turned into a duration; other columns go to
// that note unchanged.
bool CMidiDurationEndEvent::ApplyParam(CEditTransaction& transaction, CMidiParam* param) {
  auto* start = dynamic_cast<CMidiNote*>(m_start);
  CMidiNote* first = start ? start->GetFirstTied() : nullptr;
  if (!first || !param) return false;
  auto* time = dynamic_cast<CMidiTimeParam*>(param);
  if (param->GetColumn() != kNoteColumnTime || !time) return first->ApplyParam(transaction, param);
  // The start is read in the time base of the typed time, so the difference is a length in that
  // base.
  const int32_t from = param->GetTimeSelector() == 1 ? first->GetAbsolutePlayTick() : first->GetAbsoluteTick();
  CMidiDurationParam duration(first, kColumnDuration);
  duration.SetTimeSelector(param->GetTimeSelector());
  // With the chain starting at tick 960, an end time of 1440 gives a length of 480, and any time
  // before 960 gives 0.
  duration.SetValue(std::max(0, time->GetValue() - from));
  return first->ApplyParam(transaction, &duration);
}

void CMidiNote::ChangeVoice(CEditTransaction& transaction, int32_t voice) {
  auto* head = dynamic_cast<CNoteChunk*>(GetScoreObject());
  // Nothing happens for a note without a notated head, for a head already in that voice, or for a
  // voice outside 0 to kVoiceCount - 1.
  if (!head || head->GetVoice() == voice || voice < 0 || voice >= CVerticalEventChunk::kVoiceCount) return;
  CStemChunk* chord = head->GetStem();
  CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  if (!column) return;
  // Something in that voice that is not a stem chunk counts as no chord, just like an empty voice.
  auto* target = dynamic_cast<CStemChunk*>(column->GetVoiceChunk(voice));
  // A lone head takes this way only when the voice has no chord to join. If there is one, the head
  // moves below and leaves its old chord empty.
  if (!target && chord->GetHeadCount() < 2) {
    chord->ChangeVoice(transaction, voice);
    return;
  }
  // The head's move is a step of the score and needs one to be recorded in.
  if (!ResolvesIdPaths(transaction)) return;
  if (!target) {
    // The new chord takes the duration code of the old one, so the head keeps its notated value.
    target = dynamic_cast<CStemChunk*>(
        CStemChunk::InsertChordInColumn(transaction, column, voice, chord->GetDurationCode()));
  }
  if (!target || !transaction.Execute(std::make_unique<COpNoteHeadChgStem>(head, target))) return;
  // The emptied chord is in its column, so it goes.
  if (chord->GetHeadCount() == 0) (void)chord->Delete(transaction, 0);
}
