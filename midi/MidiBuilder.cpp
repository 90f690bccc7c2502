#include "midi/MidiBuilder.h"

#include <algorithm>
#include <climits>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/StaffMidiTwin.h"
#include "midi/SystemMidiTwin.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

bool g_midiSync = false;

int32_t UnitsToTicks(const CMidiMeasure* measure, int32_t units) { return measure ? measure->ScoreUnitsToTicks(units) : 0; }

}  // namespace

void EnableMidiSync() { g_midiSync = true; }
void DisableMidiSync() { g_midiSync = false; }
bool IsMidiSyncEnabled() { return g_midiSync; }

CMidiPart* CreatePartMidiTwin(CPart* part, CMidi* midi) {
  if (!part || !midi) return nullptr;
  CMidiPart* twin = midi->CreatePart(part->GetIndex());
  part->SetMidiObject(twin);
  // One track for each regular staff, then one bar for each column.
  if (CSystemManager* grid = part->GetGrid()) {
    for (int32_t i = 0; i < grid->CountRegularStaves(); ++i) CreateStaffMidiTwin(grid->GetRegularStaff(i), twin);
    for (int32_t i = 0; i < grid->GetSystemCount(); ++i) CreateSystemMidiTwin(grid->GetSystem(i), twin);
  }
  return twin;
}

void SetSystemMetre(CSystem* column, CMidiSystem* bar) {
  if (!column || !bar) return;
  int32_t numerator = 4;
  int32_t denominator = 4;
  if (const CTimeSignatureChunk* signature = column->GetTimeSignature()) {
    numerator = signature->GetNumerator();
    denominator = signature->GetStoredDenominator();
    if (denominator < 1) denominator = numerator;
  }
  bar->SetMetre(numerator, denominator, 120, 8);
  SetSystemMidiRepeatCount(bar, column->GetMultiRestCount());
  SetSystemMidiMetreFlag(bar, column->GetMidiFlag());
}

int32_t GetNoteTimes(const CMidiMeasure* measure, int32_t startUnits, int32_t lengthUnits, int32_t& start) {
  start = UnitsToTicks(measure, startUnits);
  int32_t length = UnitsToTicks(measure, lengthUnits);
  const int64_t barLength = measure ? measure->GetLengthTicks() : 0;
  if (int64_t{start} + length > barLength) {
    if (barLength - start > 0) {
      length = static_cast<int32_t>(barLength - start);
    } else {
      length = 0;
      start = static_cast<int32_t>(barLength);
    }
  }
  return length;
}

void AdjustPlayTimes(const CMidiMeasure* measure, int32_t columnOffsetUnits, int32_t chordOffsetUnits,
                     int32_t& playStart, int32_t& playLength) {
  const int64_t columnOffset = UnitsToTicks(measure, columnOffsetUnits);
  const int64_t chordOffset = UnitsToTicks(measure, chordOffsetUnits);
  const int64_t barLength = measure ? measure->GetLengthTicks() : 0;
  int64_t start = playStart - columnOffset;
  int64_t length = playLength + columnOffset + chordOffset;
  if (start + length > barLength) {
    length = std::max<int64_t>(barLength - start, 0);
    if (barLength - start < 1) start = barLength;
  }
  // A negative column offset could push a note at the bar's end beyond it.
  length = std::max<int64_t>(length, 0);
  start = std::min(start, barLength);
  playStart = static_cast<int32_t>(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX));
  playLength = static_cast<int32_t>(std::clamp<int64_t>(length, INT32_MIN, INT32_MAX));
}

bool IsTieContinuation(int32_t endTick, const CMidiMeasure* a, int32_t startTick, const CMidiMeasure* b) {
  if (a && a == b) return endTick == startTick;
  return a && b && a->GetNext() == b && endTick >= a->GetLengthTicks() && startTick == 0;
}

bool AreNotesTied(const CMidiNote* a, const CMidiNote* b) {
  if (!a || !b) return false;
  return IsTieContinuation(a->GetTick() + a->GetLength(), a->GetMeasure(), b->GetTick(), b->GetMeasure());
}
