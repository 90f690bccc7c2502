/*
 * Converts between ticks, bars, milliseconds and note lengths for the whole document, and keeps
 * its division, snap step, play range and own tempo event. Questions about bars go to the first
 * part, so without parts FormatTime is empty and ParseTime gives 0. Milliseconds rest on the one
 * tempo of m_tempoEvent, which EnsureTempoEvent makes on demand and, with a score, keeps in the
 * first measure of the first track.
 */
#include <algorithm>
#include <cassert>
#include <memory>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/OpMidiDivisionChg.h"
#include "editing/undo/OperationSupport.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "score/model/Score.h"

namespace {

// The step is the length of durationCode times numerator / denominator; 2/3 makes a triplet. At
// division 480, code 5 is 240 ticks and id 22405 gives 160.
struct TSnapMode {
  int32_t id;
  int durationCode;  // 0: no snap
  int numerator;
  int denominator;
};

constexpr TSnapMode kSnapModes[] = {
    {22401, 0, 1, 1}, {22402, 2, 1, 1}, {22403, 3, 1, 1}, {22404, 5, 1, 1}, {22405, 5, 2, 3},
    {22406, 4, 1, 1}, {22407, 6, 1, 1}, {22408, 6, 2, 3}, {22409, 7, 1, 1}, {22410, 7, 2, 3},
};
constexpr TSnapMode kOtherSnapMode = {0, 9, 1, 1};

constexpr int kMaxTranspose = 24;

bool IsDevice(int device) { return device >= 0 && device < CMidi::kDeviceCount; }

}  // namespace

int64_t MidiTicksToMilliseconds(int32_t division, int64_t ticks, int64_t tempo) {
  if (division <= 0) return 0;
  // Multiplied before dividing, to keep precision: 960 ticks at division 480 and tempo 500000 give
  // 1000 ms.
  return ticks * tempo / division / 1000;
}

int32_t CMidi::GetEndTick() const {
  int32_t end = 0;
  for (const auto& part : m_parts) end = std::max(end, part->GetEndTick());
  return end;
}

int CMidi::GetBarCount() const {
  if (m_parts.empty()) return 0;
  int bar = 0;
  int beat = 0;
  int tick = 0;
  m_parts.front()->TickToBarBeatTick(GetEndTick(), bar, beat, tick);
  // A bar begun counts as a whole one: an end at bar 3, beat 0, tick 0 gives 3, and one tick later
  // gives 4.
  return bar + (beat > 0 || tick > 0 ? 1 : 0);
}

void CMidi::TickToBarBeatTick(int32_t tick, int& bar, int& beat, int& tickInBeat) const {
  if (m_parts.empty()) {
    bar = 0;
    beat = 0;
    return;
  }
  m_parts.front()->TickToBarBeatTick(tick, bar, beat, tickInBeat);
}

int32_t CMidi::BarBeatTickToTick(int bar, int beat, int tick) const {
  return m_parts.empty() ? 0 : m_parts.front()->BarBeatTickToTick(bar, beat, tick);
}

std::string CMidi::FormatTime(int32_t tick) const {
  return m_parts.empty() ? std::string() : m_parts.front()->FormatTime(tick);
}

int32_t CMidi::ParseTime(const std::string& text) const {
  return m_parts.empty() ? 0 : m_parts.front()->ParseTime(text);
}

int32_t CMidi::GetDurationTicks(int code) const {
  if (code == 1) return m_division * 8;
  if (code < 2 || code > 32) return 0;
  // Code 2 is four quarters and each step up halves it; at division 480 code 4 gives 480. The
  // shift reaches 30 at code 32.
  return static_cast<int32_t>(static_cast<int64_t>(m_division) * 4 / (int64_t{1} << (code - 2)));
}

int64_t CMidi::TicksToMilliseconds(int64_t ticks) {
  EnsureTempoEvent();
  return MidiTicksToMilliseconds(m_division, ticks, m_tempoEvent->GetMicrosecondsPerQuarter());
}

void CMidi::SetDivision(int32_t division) {
  const int32_t old = m_division;
  // Stored before the parts convert, so a part asking the root for its division meanwhile gets the
  // new one; the old goes along as an argument.
  m_division = division;
  for (const auto& part : m_parts) part->ConvertDivision(old, division);
}

void CMidi::ChangeDivisionUndoable(CEditTransaction& transaction, int32_t division) {
  // The caller's level holds the appended bars and the change as one step.
  assert(transaction.IsLevelOpen());
  if (division == m_division) return;
  // The step names this document, so it applies; a direct transaction
  // applies it as it is.
  transaction.Perform(std::make_unique<COpMidiDivisionChg>(this, division));
}

void CMidi::SetSnapMode(int32_t id) {
  m_snapMode = id;
  // An unlisted id is kept in m_snapMode and snaps by code 9: 15 ticks at division 480.
  const TSnapMode* mode = &kOtherSnapMode;
  for (const TSnapMode& candidate : kSnapModes) {
    if (candidate.id == id) mode = &candidate;
  }
  if (mode->durationCode == 0) {
    m_snapStep = 1;
    return;
  }
  m_snapStep = static_cast<int32_t>(static_cast<int64_t>(mode->numerator) * GetDurationTicks(mode->durationCode) /
                                    mode->denominator);
}

void CMidi::SetTranspose(int32_t semitones) { m_transpose = std::clamp(semitones, -kMaxTranspose, kMaxTranspose); }

void CMidi::SetChannelTableA(uint32_t value, int device) {
  if (IsDevice(device)) m_channelTableA[static_cast<size_t>(device)] = value;
}

void CMidi::SetChannelTableB(uint32_t value, int device) {
  if (IsDevice(device)) m_channelTableB[static_cast<size_t>(device)] = value;
}

uint32_t CMidi::GetChannelTableA(int device) const {
  return IsDevice(device) ? m_channelTableA[static_cast<size_t>(device)] : 0;
}

uint32_t CMidi::GetChannelTableB(int device) const {
  return IsDevice(device) ? m_channelTableB[static_cast<size_t>(device)] : 0;
}

int32_t CMidi::GetPlayRangeStartTick() const {
  if (m_wholePiece || m_parts.empty()) return 0;
  const int bars = GetBarCount();
  if (bars <= 0) return -1;
  // The two bars may come in either order and past the end: with 5 and 2 in a ten-bar piece, play
  // starts at bar 2 and ends where bar 6 begins.
  const int bar = std::clamp(std::min(m_playRangeBarA, m_playRangeBarB), 0, bars - 1);
  return BarBeatTickToTick(bar, 0, 0);
}

int32_t CMidi::GetPlayRangeEndTick() const {
  if (m_wholePiece) return GetEndTick() + 1;
  const int bars = GetBarCount();
  if (bars < 1) return -1;
  const int bar = std::clamp(std::max(m_playRangeBarA, m_playRangeBarB), 0, bars - 1);
  return BarBeatTickToTick(bar + 1, 0, 0);
}

void CMidi::EnsureTempoEvent() {
  if (!m_tempoEvent) {
    int32_t unit = 4;
    int32_t dots = 0;
    int32_t beatsPerMinute = 100;
    if (const CScore* score = GetScore()) score->GetDefaultTempo(unit, dots, beatsPerMinute);
    m_tempoEvent = std::make_unique<CMidiTempo>(NewObjectId());
    // With the owner set, the event's destructor calls ForgetTempoEvent, so that a measure
    // deleting the event leaves no second delete to m_tempoEvent.
    m_tempoEvent->SetOwnerRoot(this);
    m_tempoEvent->SetBeatsPerMinute(DurationToTicks(unit, dots, beatsPerMinute));
  }
  if (!GetScore()) return;
  // In a score's twin the tempo event opens the first measure: before a
  // tempo mark at the very start, whose tempo then holds from the start.
  const CMidiTrack* track = GetFirstTrack();
  CMidiMeasure* target = track ? track->GetFirstMeasure() : nullptr;
  CMidiTempo* tempo = m_tempoEvent.get();
  // Detached without destroying, since m_tempoEvent still holds the event.
  if (tempo->GetMeasure() && tempo->GetMeasure() != target) tempo->DetachFromMeasure(tempo->GetMeasure(), false);
  tempo->SetPosition(0, 0);
  if (!target) return;
  if (tempo->GetMeasure() != target) target->InsertEvent(tempo);
  target->RepositionEvent(tempo, nullptr);
}

// The search is for events before the tick: a tempo event exactly at 1920 is found from 1921 on.
CMidiTempo* CMidi::FindTempoAt(int32_t tick) const {
  const CMidiTrack* track = GetFirstTrack();
  return track ? dynamic_cast<CMidiTempo*>(track->FindLastEventBefore(tick, kMidiMeta, kMidiMetaTempo)) : nullptr;
}

// The event is being deleted by its measure: the root only lets go of it.
void CMidi::ForgetTempoEvent() { (void)m_tempoEvent.release(); }
