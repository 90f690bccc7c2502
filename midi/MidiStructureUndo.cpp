// The undoable changes of bars, measures and tracks.

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiStructureOperations.h"
#include "editing/undo/OperationSupport.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

uint32_t NewId(CEditTransaction& transaction, const CMidiPart* part) {
  return NewObjectId(transaction, part && part->GetMidi() ? part->GetMidi()->GetIdCounter() : nullptr);
}

CMidiSystem* TwinOf(const CSystem* column) { return column ? column->GetMidiSystem() : nullptr; }

}  // namespace

// With a score the grid inserts a column and that column's MIDI twin is returned. Without one the
// insertion is recorded, the bar takes the metre of the bar before it, and then each track gets a
// measure in it.
CMidiSystem* CMidiPart::AddSystemUndoable(CEditTransaction& transaction, CMidiPart* part, int32_t index) {
  if (!part) return nullptr;
  if (const CPart* scorePart = part->GetScorePart()) {
    CSystemManager* grid = scorePart->GetGrid();
    return grid ? TwinOf(grid->InsertSystem(transaction, index, 0)) : nullptr;
  }
  CEditLevel level(transaction, cmd::kStepAddMidiSystem);
  const uint32_t id = NewId(transaction, part);
  if (!TryChangeOr<COpMidiSystemIns>(transaction, [&] { part->InsertSystem(id, index, false); }, part, id, index)) {
    return nullptr;
  }
  // An index past the end picks the last bar: index 9 in a part that now has five bars gives bar
  // 4.
  CMidiSystem* bar = part->GetSystem(std::min(index, part->GetSystemCount() - 1));
  if (!bar) return nullptr;
  if (const CMidiSystem* prev = bar->GetPrev()) {
    bar->SetMetreUndoable(transaction, prev->GetNumerator(), prev->GetDenominator(), prev->GetClickValue(),
                          prev->GetThirtySecondsPerQuarter());
  }
  for (int i = 0; i < part->GetTrackCount(); ++i) CMidiSystem::AddMeasureUndoable(transaction, part->GetTrack(i), bar);
  return bar;
}

// Adds bars at the end until one reaches the tick, so a call may change the part. For a bar ending
// at 1920, tick 1920 stays in it when strict and needs the next bar otherwise. If adding fails,
// the result may end before the tick or be null.
CMidiSystem* CMidiPart::EnsureBarAt(CEditTransaction& transaction, int32_t tick, bool strict) {
  const int64_t offset = strict ? 1 : 0;
  CMidiSystem* bar = FindSystemAtTick(tick, strict);
  while (!bar || tick >= bar->GetEndTick() + offset) {
    CMidiSystem* added = nullptr;
    if (const CPart* scorePart = GetScorePart()) {
      CEditLevel level(transaction, cmd::kStepInsertBarline);
      CSystemManager* grid = scorePart->GetGrid();
      added = grid ? TwinOf(grid->InsertSystem(transaction, grid->GetSystemCount(), 0)) : nullptr;
    } else {
      added = AddSystemUndoable(transaction, this, GetSystemCount());
    }
    // A bar that cannot be made, or has no length, never reaches the tick.
    if (!added || added->GetLengthTicks() < 1) return bar ? bar : added;
    bar = added;
  }
  return bar;
}

// Opens a multi-bar rest so that the bar at the tick stands alone, and returns that bar. Take a
// rest of eight bars of 1920 ticks from 0, with tick 5760 and length 480: before is 3 and after is
// (15360 - 6240) / 1920 = 4, so a rest of 3, one plain bar and a rest of 4 result.
CMidiSystem* CMidiPart::SplitMultiRests(CEditTransaction& transaction, int32_t tick, int32_t length) {
  CMidiSystem* bar = EnsureBarAt(transaction, tick, false);
  CMidiSystem* result = bar;
  const int64_t spanEnd = int64_t{tick} + length;
  // A span that reaches or touches the bar's end leads on to the next bar, which is added if need
  // be.
  while (bar && (spanEnd >= bar->GetEndTick() || bar->HasTwinMultiRest())) {
    int32_t index = bar->GetIndex();
    const int64_t barTicks = bar->GetBarTicks();
    if (barTicks < 1) break;
    // Both counts are taken while the bar still has its old end. In later bars the start lies past
    // the tick, so before is not positive and nothing is split off in front.
    const auto before = static_cast<int32_t>((tick - int64_t{bar->GetStartTick()}) / barTicks);
    const auto after = static_cast<int32_t>((bar->GetEndTick() - spanEnd) / barTicks);
    if (before > 0) {
      bar->SetTwinMultiRest(transaction, before);
      bar = AddSystemUndoable(transaction, this, index + 1);
      result = bar;
      // index follows bar, so the next insertion lands behind the new bar and not in front of it.
      ++index;
      if (!bar) break;
    }
    bar->ClearTwinMultiRest(transaction);
    if (after > 0) {
      if (CMidiSystem* rest = AddSystemUndoable(transaction, this, index + 1)) rest->SetTwinMultiRest(transaction, after);
      break;
    }
    CMidiSystem* next = bar->GetNext();
    bar = next ? next : AddSystemUndoable(transaction, this, index + 1);
  }
  return result;
}

// Returns the event already there when all four values match; a bar without an event goes on even
// if its numbers agree. With a score the column takes numerator and denominator, without one the
// step records all four values.
CMidiTimeSignature* CMidiSystem::SetMetreUndoable(CEditTransaction& transaction, int32_t numerator,
                                                  int32_t denominator, int32_t click, int32_t thirtySeconds) {
  CMidiTimeSignature* event = GetTimeSignatureEvent();
  if (event && numerator == m_numerator && denominator == m_denominator && click == m_click &&
      thirtySeconds == m_thirtySeconds) {
    return event;
  }
  if (CSystem* column = GetScoreSystem()) {
    column->SetTimeSignature(transaction, numerator, denominator);
  } else {
    const TMidiBarValues values{numerator, denominator, click, thirtySeconds, m_repeatCount};
    // The step names this bar of the part, so it applies.
    ChangeOr<COpMidiTimeSignatureChg>(
        transaction, [&] { SetMetre(numerator, denominator, click, thirtySeconds); }, this, values);
  }
  return GetTimeSignatureEvent();
}

CMidiTimeSignature* CMidiSystem::SetTimeSignatureUndoable(CEditTransaction& transaction, int32_t numerator,
                                                          int32_t denominator) {
  if (numerator == m_numerator && denominator == m_denominator && GetTimeSignatureEvent()) {
    return GetTimeSignatureEvent();
  }
  return SetMetreUndoable(transaction, numerator, denominator, m_click, m_thirtySeconds);
}

// A measure the track already has in the bar is kept and returned, so a repeated call adds none;
// the end of the track is updated either way.
CMidiMeasure* CMidiSystem::AddMeasureUndoable(CEditTransaction& transaction, CMidiTrack* track, CMidiSystem* bar) {
  if (!track || !bar) return nullptr;
  CEditLevel level(transaction, cmd::kStepAddMidiMeasure);
  if (!bar->GetTrackMeasure(track)) {
    const uint32_t id = NewId(transaction, track->GetPart());
    // A fresh id in a bar without a measure of the track: the step applies.
    ChangeOr<COpMidiMeasureIns>(
        transaction,
        [&] {
          // The bar holds none of the track, so it takes the measure.
          (void)track->InsertMeasure(track->CountMeasuresBefore(bar), std::make_unique<CMidiMeasure>(id), bar);
        },
        track, bar, id);
  }
  track->UpdateEndOfTrack(transaction, false);
  return bar->GetTrackMeasure(track);
}

// May add bars through EnsureBarAt, so it needs a transaction. The result is null when the track
// has no part or the bar no measure of it.
CMidiMeasure* CMidiTrack::GetMeasureAtTick(CEditTransaction& transaction, int32_t tick, bool strict) {
  CMidiSystem* bar = m_part ? m_part->EnsureBarAt(transaction, tick, strict) : nullptr;
  return bar ? bar->GetTrackMeasure(this) : nullptr;
}

CMidiTrack* InsertMidiTrack(CEditTransaction& transaction, CMidiPart* part, int32_t index, const std::string& name) {
  if (!part) return nullptr;
  if (CPart* scorePart = part->GetScorePart()) {
    CSystemManager* grid = scorePart->GetGrid();
    if (!grid) return nullptr;
    CEditLevel level(transaction, cmd::kStepCreateStaff);
    // Track 0 is the part's own; track i is regular staff i - 1, so the new
    // staff takes the place of the staff whose track holds the index now.
    const CStaff* at = grid->GetRegularStaff(index - 1);
    // With no regular staff at that place the new one goes last, behind the grid's other staves.
    const int32_t staffIndex = at ? at->GetIndex() : grid->GetStaffCount();
    CStaff* staff = grid->InsertStaff(transaction, kRegularStaff, staffIndex);
    if (!staff) return nullptr;
    staff->SetNames(transaction, name, name);
    return staff->GetMidiTrack();
  }
  CEditLevel level(transaction, cmd::kStepAddMidiTrack);
  const uint32_t id = NewId(transaction, part);
  auto direct = [&] {
    auto owned = std::make_unique<CMidiTrack>(id, part);
    owned->SetName(name);
    part->InsertTrack(index, std::move(owned));
  };
  if (!TryChangeOr<COpMidiTrackIns>(transaction, direct, part, id, index, name)) return nullptr;
  CMidiTrack* track = part->FindTrackById(id);
  for (CMidiSystem* bar = part->GetFirstSystem(); track && bar; bar = bar->GetNext()) {
    CMidiSystem::AddMeasureUndoable(transaction, track, bar);
  }
  return track;
}

// Deleting the staff takes the track with it, so the root is read first and no member is used
// afterwards. Without a staff the measures go from last to first, each by its own step, before the
// track is removed.
void CMidiTrack::DeleteTrackUndoable(CEditTransaction& transaction) {
  if (CStaff* staff = GetScoreStaff()) {
    CMidi* root = m_part ? m_part->GetMidi() : nullptr;
    staff->Delete(transaction);
    // The track went with its staff.
    if (root) {
      root->RebuildScorePages();
      root->RebuildScorePages();
    }
    return;
  }
  CEditLevel level(transaction, cmd::kStepRemoveMidiTrack);
  while (CMidiMeasure* last = GetLastMeasure()) {
    const int32_t before = GetMeasureCount();
    last->DeleteUndoable(transaction);
    // A measure that could not be deleted leaves the count as it was; stopping here keeps the loop
    // from running forever, and the track stays.
    if (GetMeasureCount() == before) return;
  }
  // The step names this track of the part, so it applies.
  ChangeOr<COpMidiTrackDel>(transaction, [&] { if (m_part) m_part->RemoveTrack(this, true); }, this);
}

// Only a track without a score has its end worked out here, from its last event. With that event
// ending at 2000 in a bar ending at 3840, the end is 2000, or 3840 with toBarEnd.
void CMidiTrack::UpdateEndOfTrack(CEditTransaction& transaction, bool toBarEnd) {
  if (!m_part || m_part->GetScorePart()) {
    SetEndOfTrack();
    return;
  }
  int32_t tick = GetLastEventEnd();
  const CMidiSystem* bar = m_part->FindSystemAtTick(tick, true);
  // Where the bar has no measure of this track, the end stays as it was.
  if (!bar || !bar->GetTrackMeasure(this)) return;
  if (toBarEnd) tick = bar->GetEndTick();
  if (m_endOfTrack && m_endOfTrack->GetMeasure()) {
    m_endOfTrack->SetTimeUndoable(transaction, tick);
  } else {
    // The end of a track is its own: it is made, not recorded.
    SetEndTick(tick);
  }
}

void CMidiSystem::SetKeyUndoable(CEditTransaction& transaction, int32_t key, int32_t mode) {
  // The walk runs over a copy, so it holds even if a call changes m_measures.
  for (CMidiMeasure* measure : std::vector<CMidiMeasure*>(m_measures)) {
    if (measure) measure->SetKeyUndoable(transaction, key, mode);
  }
}

// Changes the tempo found one tick after the bar's start, else puts a new event at the start of
// the bar's first measure. Without a root, or a measure to put it in, it returns null.
CMidiTempo* CMidiSystem::SetTempoUndoable(CEditTransaction& transaction, int32_t microseconds) {
  CMidi* root = m_part ? m_part->GetMidi() : nullptr;
  if (!root) return nullptr;
  if (CMidiTempo* tempo = root->FindTempoAt(m_startTick + 1)) {
    tempo->SetTempoUndoable(transaction, microseconds);
    return tempo;
  }
  CMidiMeasure* first = GetFirstMeasure();
  return first ? InsertTempoEvent(transaction, first, 0, microseconds) : nullptr;
}

// An event of this measure is changed in place. If an earlier bar's key already matches, that
// event is returned and nothing is inserted, so the result may belong to another measure.
CMidiMetaKeySignature* CMidiMeasure::SetKeyUndoable(CEditTransaction& transaction, int32_t key, int32_t mode) {
  CMidiMetaKeySignature* current = GetKeySignature(false);
  // A key in force from an earlier bar is that bar's: it is left alone.
  if (current && current->GetMeasure() != this) {
    if (current->GetKey() == key && current->GetMode() == mode) return current;
    current = nullptr;
  }
  if (current) {
    current->SetKeyAndModeUndoable(transaction, key, mode);
    return current;
  }
  return InsertKeySignatureEvent(transaction, this, 0, key, mode);
}

// With a staff the name goes to the score. Otherwise the track name event is edited, or made at
// the start of the first measure; a track without measures gets none.
void CMidiTrack::SetNameUndoable(CEditTransaction& transaction, const std::string& name) {
  if (CStaff* staff = GetScoreStaff()) {
    staff->SetNames(transaction, name, name);
    return;
  }
  if (auto* event = dynamic_cast<CMidiMetaText*>(FindNextEvent(nullptr, kMidiMeta, kMidiMetaTrackName))) {
    event->ChangeMetaText(transaction, name);
    return;
  }
  // The name event is found again by its type; the pointer is not needed here.
  if (CMidiMeasure* first = GetFirstMeasure()) (void)InsertTextEvent(transaction, kMidiMetaTrackName, first, 0, name);
}
