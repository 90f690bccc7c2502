/*
 * Lays out one bar of a MIDI part in ticks, converts between ticks, beats, bars and score units,
 * and keeps the bar's metre and key events in step with its neighbours. Bars are chained and each
 * start follows from the bar before, so a change of metre or repeat count must end in Relayout. A
 * bar's length comes from its score column unless it has its own metre or no column. Time
 * signatures are kept in the first track's measure, key signatures per track, and both stay in
 * force until a later event replaces them.
 */
#include "midi/MidiSystem.h"

#include <algorithm>
#include <climits>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace {

// Score units of a quarter note.
constexpr int64_t kQuarterUnits = 43008;

// Callers multiply in 64 bits and come here last, so an overlong result stops at the 32-bit limit
// instead of wrapping round.
int32_t ClampTicks(int64_t ticks) { return static_cast<int32_t>(std::clamp<int64_t>(ticks, INT32_MIN, INT32_MAX)); }

// A metre value that cannot time a bar counts as 4.
int32_t UsableMetreValue(int32_t value) { return value < 1 ? 4 : value; }

int64_t ColumnUnits(const CSystem& column) {
  const CTimeSignatureChunk* signature = column.GetTimeSignature();
  return signature ? signature->GetBarLength() : CMeasure::kDefaultBarLength;
}

}  // namespace

CMidiSystem::CMidiSystem(uint32_t id, CMidiPart* part) : CMidiObject(id), m_part(part) {
  if (part) m_measures.assign(static_cast<size_t>(part->GetTrackCount()), nullptr);
}


CMidiSystem* CMidiSystem::GetNext() const { return TLinkedList<CMidiSystem>::Next(this); }

CMidiSystem* CMidiSystem::GetPrev() const { return TLinkedList<CMidiSystem>::Prev(this); }

CMidiMeasure* CMidiSystem::GetTrackMeasureAt(int32_t index) const {
  if (index < 0 || index >= GetMeasureSlotCount()) return nullptr;
  return m_measures[static_cast<size_t>(index)];
}

void CMidiSystem::SetTrackMeasure(int32_t index, CMidiMeasure* measure) {
  if (index < 0) return;
  // Slots skipped over stay null: setting index 5 with three slots leaves 3 and 4 empty and makes
  // six slots.
  if (index >= GetMeasureSlotCount()) m_measures.resize(static_cast<size_t>(index) + 1, nullptr);
  m_measures[static_cast<size_t>(index)] = measure;
}

CMidiMeasure* CMidiSystem::GetTrackMeasure(const CMidiTrack* track) const {
  if (!track || !m_part || track->GetPart() != m_part) return nullptr;
  return GetTrackMeasureAt(m_part->GetTrackIndex(track));
}

CMidiMeasure* CMidiSystem::GetFirstMeasure() const { return GetTrackMeasureAt(0); }

int32_t CMidiSystem::IndexOfMeasure(const CMidiMeasure* measure) const {
  const auto it = std::find(m_measures.begin(), m_measures.end(), measure);
  // A null measure would match an empty slot, so it is turned into -1 here.
  return it == m_measures.end() || !measure ? -1 : static_cast<int32_t>(it - m_measures.begin());
}

CMidiMeasure* CMidiSystem::FindMeasureById(uint32_t id) const {
  for (CMidiMeasure* measure : m_measures) {
    if (measure && measure->GetId() == id) return measure;
  }
  return nullptr;
}

CMidiMeasure* CMidiSystem::GetPrevMeasureInBar(const CMidiMeasure* measure) const {
  const int32_t index = IndexOfMeasure(measure);
  // For the first measure this asks for index -1, which GetTrackMeasureAt answers with null; an
  // empty slot beside the measure gives null too.
  return index < 0 ? nullptr : GetTrackMeasureAt(index - 1);
}

CMidiMeasure* CMidiSystem::GetNextMeasureInBar(const CMidiMeasure* measure) const {
  const int32_t index = IndexOfMeasure(measure);
  return index < 0 ? nullptr : GetTrackMeasureAt(index + 1);
}

void CMidiSystem::InsertMeasureSlot(int32_t index) {
  // An index past the end appends the slot, whereas RemoveMeasureSlot ignores one that is out of
  // range.
  index = std::clamp(index, 0, GetMeasureSlotCount());
  m_measures.insert(m_measures.begin() + index, nullptr);
}

void CMidiSystem::RemoveMeasureSlot(int32_t index) {
  if (index >= 0 && index < GetMeasureSlotCount()) m_measures.erase(m_measures.begin() + index);
}

// Click and thirty-seconds count as well, so two 4/4 bars with different clicks have different
// metres.
bool CMidiSystem::SameMetre(const CMidiSystem& other) const {
  return m_numerator == other.m_numerator && m_denominator == other.m_denominator && m_click == other.m_click &&
         m_thirtySeconds == other.m_thirtySeconds;
}

int32_t CMidiSystem::GetDivision() const {
  const CMidi* root = m_part ? m_part->GetMidi() : nullptr;
  return root ? root->GetDivision() : CMidi::kDefaultDivision;
}

int32_t CMidiSystem::GetOwnBarTicks() const {
  // Multiplies before dividing to lose no ticks: 6/8 at division 480 gives 480 * 6 * 4 / 8 = 1440.
  // StoreMetre keeps the denominator at 1 or more, so the division is defined.
  return ClampTicks(int64_t{GetDivision()} * m_numerator * 4 / m_denominator);
}

int32_t CMidiSystem::GetBarTicks() const {
  const CSystem* column = m_ownMetre ? nullptr : GetScoreSystem();
  if (!column) return GetOwnBarTicks();
  // A column of 129024 units, three quarters, at division 480 gives 480 * 129024 / 43008 = 1440
  // ticks.
  return ClampTicks(int64_t{GetDivision()} * ColumnUnits(*column) / kQuarterUnits);
}

int32_t CMidiSystem::GetLengthAtDivision(int32_t division) const {
  // Uses the stored metre even when a score column sets the bar's length. The bar is rounded down
  // before the repeats multiply it, so the result is a whole number of equal bars.
  return ClampTicks(int64_t{division} * m_numerator * 4 / m_denominator * m_repeatCount);
}

int32_t CMidiSystem::GetLengthTicks() const { return ClampTicks(int64_t{GetBarTicks()} * m_repeatCount); }

int32_t CMidiSystem::GetEndTick() const {
  // The next bar's stored start is the end, so after a change of length this is out of date until
  // Relayout has run.
  if (const CMidiSystem* next = GetNext()) return next->GetStartTick();
  return ClampTicks(int64_t{m_startTick} + GetLengthTicks());
}

int32_t CMidiSystem::GetBeatTicks() const {
  if (!m_part || !m_part->GetMidi()) return 0;
  // At division 480 a denominator of 8 gives 240 ticks. Without a root the answer is 0, which
  // callers must not divide by.
  return ClampTicks(int64_t{GetDivision()} * 4 / m_denominator);
}

int32_t CMidiSystem::ScoreUnitsToTicks(int32_t units) const {
  return ClampTicks(int64_t{units} * GetDivision() / kQuarterUnits);
}

// Both conversions round toward zero, so a round trip can lose a tick: at division 480, 1 tick
// becomes 89 units, and 89 units become 0 ticks.
int32_t CMidiSystem::TicksToScoreUnits(int32_t ticks) const {
  const int64_t division = GetDivision();
  if (division < 1) return 0;
  return ClampTicks(int64_t{ticks} * kQuarterUnits / division);
}

int32_t CMidiSystem::TicksToBeats(int32_t ticks, int32_t& rest) const {
  const int32_t beat = GetBeatTicks();
  // Without a usable beat length all the ticks go to the remainder, which also avoids a division
  // by zero.
  if (beat <= 0) {
    rest = ticks;
    return 0;
  }
  rest = ticks % beat;
  return ticks / beat;
}

// Adds to bars, beats and ticks rather than setting them, so the caller must start them at zero;
// the recursion relies on this. A bar with repeats counts as one bar of its full length.
void CMidiSystem::LengthToBarsBeatsTicks(int32_t length, int32_t& bars, int32_t& beats, int32_t& ticks) const {
  const int64_t whole = int64_t{GetBarTicks()} * m_repeatCount;
  if (whole < 1) {
    ticks += length;
    return;
  }
  int64_t rest = int64_t{length} - whole;
  const CMidiSystem* bar = this;
  // Passes over bars of the same metre. At the first bar of another metre the rest is handed on,
  // to be counted in that metre. At division 480, 2400 ticks from a 4/4 bar followed by 3/4 leave
  // 480 for the 3/4 bar: one bar and one beat in all.
  while (rest > 0 && bar->GetNext() && bar->GetNext()->SameMetre(*this)) {
    bar = bar->GetNext();
    rest -= whole;
  }
  int64_t own = length;
  if (rest > 0 && bar->GetNext()) {
    bar->GetNext()->LengthToBarsBeatsTicks(static_cast<int32_t>(rest), bars, beats, ticks);
    own -= rest;
  }
  bars += static_cast<int32_t>(own / whole);
  int32_t inBeat = 0;
  beats += TicksToBeats(static_cast<int32_t>(own % whole), inBeat);
  ticks += inBeat;
}

int32_t CMidiSystem::BarsBeatsTicksToLength(int32_t bars, int32_t beats, int32_t ticks) const {
  int64_t sum = 0;
  const CMidiSystem* bar = this;
  while (bars >= 1 && bar) {
    // A bar of another metre takes over with the bars still to go. Two bars from a 4/4 bar
    // followed by 3/4 at division 480 give 1920 + 1440 = 3360.
    if (!bar->SameMetre(*this)) return ClampTicks(sum + bar->BarsBeatsTicksToLength(bars, beats, ticks));
    sum += bar->GetLengthTicks();
    --bars;
    bar = bar->GetNext();
  }
  return ClampTicks(sum + int64_t{beats} * GetBeatTicks() + ticks);
}

void CMidiSystem::SetRepeatCount(int32_t count) {
  m_repeatCount = count > 0 ? count : 1;
  Relayout();
}

void CMidiSystem::SetOwnMetre(bool own) {
  if (HasOwnMetre() == own) return;
  m_ownMetre = own ? 1 : 0;
  // The new length is laid out before the measures are marked, because marking ends by flushing
  // the part's pending measures.
  Relayout();
  MarkMeasuresModified();
}

void CMidiSystem::Relayout() {
  if (!m_part) return;
  if (CMidi* root = m_part->GetMidi()) root->StopPlaybackForEdit();
  // Bars after this one that start where they did and kept their length
  // end the walk: the ones after them cannot have moved either. A change of
  // metre or repeats relayouts from the first bar it touched, so every bar
  // whose length changed lies before that point.
  const CMidiSystem* prev = GetPrev();
  // Computed from the previous bar's current length; its GetEndTick would only return this bar's
  // old start.
  int64_t start = prev ? int64_t{prev->m_startTick} + prev->GetLengthTicks() : 0;
  for (CMidiSystem* bar = this; bar; bar = bar->GetNext()) {
    const int32_t barStart = ClampTicks(start);
    const int32_t length = bar->GetLengthTicks();
    // The laid length is compared as well because a bar can keep its start and still change
    // length, which moves the bars after it. The first bar is exempt, so the walk goes on past it
    // even when it is unchanged itself.
    if (bar != this && barStart == bar->m_startTick && length == bar->m_laidLength) break;
    bar->m_startTick = barStart;
    bar->m_laidLength = length;
    start = int64_t{barStart} + length;
  }
  // A bar whose index is still -1 gets no drum pattern.
  if (CMidiTrack* drums = m_part->GetDrumTrack(); drums && m_index >= 0) drums->FillDrumPattern(this);
}

void CMidiSystem::MarkMeasuresModified() {
  for (CMidiMeasure* measure : m_measures) {
    if (measure) measure->SetModified(true);
  }
  // Flushed once, after the whole bar is marked.
  if (m_part) m_part->FlushPendingMeasures(true);
}

bool CMidiSystem::HasTwinMultiRest() const {
  const CSystem* column = GetScoreSystem();
  return column && column->GetMultiRestCount() > 0;
}

void CMidiSystem::SetTwinMultiRest(CEditTransaction& transaction, int32_t count) {
  if (CSystem* column = GetScoreSystem()) column->SetMultiRest(transaction, count);
}

void CMidiSystem::ClearTwinMultiRest(CEditTransaction& transaction) {
  // The check keeps a bar without a multi-bar rest from reaching the transaction at all.
  if (HasTwinMultiRest()) SetTwinMultiRest(transaction, 0);
}

// Slot 0 counts for the result but not for the range. Marks in slots 0, 2 and 5 give first 2 and
// last 5; a mark in slot 0 alone returns true and leaves both outputs untouched, so the caller
// must set them beforehand.
bool CMidiSystem::FindMarkedTracks(int32_t* first, int32_t* last) const {
  bool found = false;
  bool firstSet = false;
  for (int32_t i = 0; i < GetMeasureSlotCount(); ++i) {
    const CMidiMeasure* measure = m_measures[static_cast<size_t>(i)];
    if (!measure || !measure->HasKeptMark()) continue;
    found = true;
    if (i == 0) continue;
    if (!firstSet && first) *first = i;
    firstSet = true;
    if (last) *last = i;
  }
  return found;
}

bool CMidiSystem::StoreMetre(int32_t numerator, int32_t denominator, int32_t click, int32_t thirtySeconds) {
  const int32_t usableNumerator = UsableMetreValue(numerator);
  const int32_t usableDenominator = UsableMetreValue(denominator);
  // Compared after unusable values have become 4, so 0/0 on a 4/4 bar with the same click and
  // thirty-seconds is no change.
  if (m_numerator == usableNumerator && m_denominator == usableDenominator && m_click == click &&
      m_thirtySeconds == thirtySeconds) {
    return false;
  }
  m_numerator = usableNumerator;
  m_denominator = usableDenominator;
  m_click = click;
  m_thirtySeconds = thirtySeconds;
  return true;
}

void CMidiSystem::SetMetre(int32_t numerator, int32_t denominator, int32_t click, int32_t thirtySeconds) {
  // False only when the bar had the metre already; the run below is set either way.
  (void)StoreMetre(numerator, denominator, click, thirtySeconds);
  // The following bars without a metre of their own follow this one; the
  // first that already has the metre ends the run, so that setting every bar
  // of a part in turn stays linear.
  for (CMidiSystem* bar = GetNext(); bar && !bar->GetTimeSignatureEvent(); bar = bar->GetNext()) {
    if (!bar->StoreMetre(numerator, denominator, click, thirtySeconds)) break;
  }
  // Runs once, after the whole run of bars has its metre, since each bar's length is read from it.
  Relayout();
  if (m_part && m_part->GetScorePart()) {
    // A score part's tracks end where its last bar does, which the metre
    // may have moved.
    for (int32_t i = 0; i < m_part->GetTrackCount(); ++i) m_part->GetTrack(i)->SetEndOfTrack();
    // A score's twin marks just the bars whose metre differs from the bar
    // before, as a fresh build does; the next bar's mark follows this
    // bar's metre too.
    FitTwinTimeSignatureEvent();
    if (CMidiSystem* next = GetNext()) next->FitTwinTimeSignatureEvent();
    return;
  }
  CMidiMeasure* first = GetFirstMeasure();
  const CMidiSystem* prev = GetPrev();
  // Outside a score part an event is added only where the metre differs from the bar before, or at
  // the part's first bar. An event already in the bar stays.
  if (!first || GetTimeSignatureEvent() || (prev && prev->SameMetre(*this))) return;
  CMidi* root = m_part ? m_part->GetMidi() : nullptr;
  // The bar was checked to hold no time signature, so it takes this one.
  (void)first->InsertEvent(std::make_unique<CMidiTimeSignature>(root ? root->NewObjectId() : 0));
}

// Brings the bar's event in line with its metre: the first bar and each bar that differs from the
// one before carry an event, the others none. Needs a part, which SetMetre has checked before
// calling.
void CMidiSystem::FitTwinTimeSignatureEvent() {
  CMidiMeasure* first = GetFirstMeasure();
  if (!first) return;
  const CMidiSystem* prev = GetPrev();
  const bool marked = !prev || !prev->SameMetre(*this);
  CMidiTimeSignature* event = GetTimeSignatureEvent();
  if (event && !marked) {
    (void)event->DetachFromMeasure(first, true);
  } else if (!event && marked) {
    CMidi* root = m_part->GetMidi();
    (void)first->InsertEvent(std::make_unique<CMidiTimeSignature>(root ? root->NewObjectId() : 0));
  }
}

CMidiTimeSignature* CMidiSystem::GetTimeSignatureEvent() const {
  // Only the first track's measure is searched; a time signature in another track does not count.
  const CMidiMeasure* first = GetFirstMeasure();
  CMidiTrackEvent* event = first ? first->FindNextEvent(nullptr, kMidiMeta, kMidiMetaTimeSignature) : nullptr;
  return dynamic_cast<CMidiTimeSignature*>(event);
}

bool CMidiSystem::LiesInBar(const CMidiTrackEvent* event) const {
  const CMidiMeasure* measure = event ? event->GetMeasure() : nullptr;
  return measure && measure->GetSystem() == this;
}

CMidiMetaKeySignature* CMidiSystem::GetKeySignature(int32_t trackIndex) const {
  const CMidiTrack* track = m_part ? m_part->GetTrack(trackIndex) : nullptr;
  if (!track) return nullptr;
  // Searching back from the bar's end finds a key in this bar or the last one before it. The event
  // may thus belong to an earlier bar, so callers test LiesInBar before they change or remove it.
  CMidiTrackEvent* event = track->FindLastEventBefore(GetEndTick(), kMidiMeta, kMidiMetaKeySignature);
  if (!event) {
    const CMidiMeasure* measure = GetTrackMeasureAt(trackIndex);
    event = measure ? measure->FindNextEvent(nullptr, kMidiMeta, kMidiMetaKeySignature) : nullptr;
  }
  return dynamic_cast<CMidiMetaKeySignature*>(event);
}

CMidiMetaKeySignature* CMidiSystem::GetFirstKeySignature() const {
  for (int32_t i = 0; i < GetMeasureSlotCount(); ++i) {
    if (CMidiMetaKeySignature* key = GetKeySignature(i)) return key;
  }
  return nullptr;
}

// Does nothing when the key is in force already; otherwise it removes an event made needless,
// changes the bar's own event, or inserts a new one.
void CMidiSystem::SetKeySignature(int32_t trackIndex, int32_t key, int32_t mode) {
  CMidiMetaKeySignature* current = GetKeySignature(trackIndex);
  if (current && current->GetKey() == key && current->GetMode() == mode) return;
  const CMidiSystem* prev = GetPrev();
  const CMidiMetaKeySignature* before = prev ? prev->GetKeySignature(trackIndex) : nullptr;
  if (current) {
    // When before and current are the same event, the key is inherited and there is nothing here
    // to remove. With key A from bar 1 and key B in bar 3, setting bar 3 back to A removes B's
    // event and lets A run on.
    if (before && before != current && before->GetKey() == key && before->GetMode() == mode) {
      // The key is in force from an earlier bar already.
      current->DetachFromMeasure(current->GetMeasure(), true);
      return;
    }
    // An inherited event is left alone, since changing it would also change the earlier bars; the
    // bar gets a new event below.
    if (LiesInBar(current)) {
      current->SetKeyAndMode(key, mode);
      return;
    }
  }
  CMidiMeasure* measure = GetTrackMeasureAt(trackIndex);
  if (!measure) return;
  CMidi* root = m_part ? m_part->GetMidi() : nullptr;
  auto event = std::make_unique<CMidiMetaKeySignature>(root ? root->NewObjectId() : 0);
  // Set before the insert, which takes the event over.
  event->SetKeyAndMode(key, mode);
  // A refused event is deleted; the bar keeps the key it had.
  (void)measure->InsertEvent(std::move(event));
}

void CMidiSystem::RemoveKeySignature(int32_t trackIndex) {
  CMidiMetaKeySignature* current = GetKeySignature(trackIndex);
  // A key inherited from an earlier bar stays in force; only an event in this bar is detached.
  if (current && LiesInBar(current)) current->DetachFromMeasure(current->GetMeasure(), true);
}

void CMidiSystem::MoveEventsTo(CMidiSystem* other) {
  CMidiMeasure* source = GetFirstMeasure();
  CMidiMeasure* target = other ? other->GetFirstMeasure() : nullptr;
  // Moving a measure's events to itself would never end, as each detached event would come back to
  // be found again.
  if (!source || !target || source == target) return;
  while (CMidiTrackEvent* event = source->GetNextEvent(nullptr)) {
    // The event is still needed after this call, so it is detached with false, unlike the key
    // events that are dropped for good. Each detach makes the next event the first, until none is
    // left.
    event->DetachFromMeasure(source, false);
    event->AttachToMeasure(target);
  }
}
