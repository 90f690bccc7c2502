/*
 * Rounds the starts and lengths of MIDI events to tick grids and evens out chords, one measure at
 * a time. The entry points for a song, part, track or measure lead to QuantizeMeasure, which
 * copies the measure's events, drops protected tuplet notes and rounds the rest. Chord passes take
 * a separate way, through EqualizeChords and ProcessChord. Notes are changed through small setters
 * that use the transaction when there is one and the track otherwise. The strike table carries the
 * last strike of each key from bar to bar, so a track's bars must be visited in order.
 */
#include "midi/MidiQuantizer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"

namespace {

// Null for a null event, for another status, and for a note-on event that is not a CMidiNote, so
// callers test the result instead of the event.
CMidiNote* AsNote(CMidiTrackEvent* event) {
  return event && event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
}

bool ContinuesTie(const CMidiNote* note) { return note->GetPrevTied() != nullptr; }

// The measure's events without note-offs and tie continuations: what the
// passes look at.
std::vector<CMidiTrackEvent*> WorkingEvents(const CMidiMeasure& measure) {
  std::vector<CMidiTrackEvent*> events;
  for (CMidiTrackEvent* event : measure.GetEvents()) {
    if (event->GetStatusField() == kMidiNoteOff) continue;
    // A continuation is reached through its head, whose tied length covers the chain. Left in, it
    // would be rounded a second time as a note of its own.
    if (const CMidiNote* note = AsNote(event); note && ContinuesTie(note)) continue;
    events.push_back(event);
  }
  return events;
}

// Sums of ticks are formed in 64 bits and brought back here, so an overflow stops at the end of
// the 32-bit range instead of wrapping.
int32_t Clamped(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// GetTick counts from the bar while the note setters take ticks from the track's start; this is
// the offset between the two. A measure without a system counts as starting at 0.
int32_t BarStart(const CMidiMeasure& measure) {
  return measure.GetSystem() ? measure.GetSystem()->GetStartTick() : 0;
}

// The length from this note to the end of its tied chain.
int32_t LengthFromHere(CMidiNote* note) {
  int64_t sum = 0;
  // Starts at the note given, not at the chain's head, so a continuation from the bar before
  // yields just the part from here on.
  for (CMidiNote* part = note; part; part = part->GetNextTied()) sum += part->GetLength();
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

template <class TVisit>
void ForEachMeasure(CMidiPart* part, TVisit&& visit) {
  if (!part) return;
  for (int i = 0; i < part->GetTrackCount(false); ++i) {
    CMidiTrack* track = part->GetTrack(i);
    // The visit may add measures after the current one; the next is taken
    // only once it is done.
    for (CMidiMeasure* measure = track ? track->GetFirstMeasure() : nullptr; measure; measure = measure->GetNext()) {
      visit(measure);
    }
  }
}

// A null part needs no check here, as the visits pass it on to ForEachMeasure, which returns at
// once.
template <class TVisit>
void ForEachPart(CMidi* midi, TVisit&& visit) {
  if (!midi) return;
  for (int i = 0; i < midi->GetPartCount(); ++i) visit(midi->GetPart(i));
}

// One tuplet group as the search builds it: notes, or null for rests, with
// their lengths on the tuplet grid.
struct TTupletGroup {
  // Parallel to lengths: entry i lasts lengths[i] ticks. Whatever is inserted into one must go
  // into the other at the same place, and into sum.
  std::vector<CMidiNote*> entries;
  std::vector<int32_t> lengths;
  int32_t start = 0;
  int32_t sum = 0;
  int32_t ratio[2] = {0, 0};

  void Append(CMidiNote* note, int32_t length) {
    entries.push_back(note);
    lengths.push_back(length);
    sum = Clamped(int64_t{sum} + length);
  }
  int32_t End() const { return Clamped(int64_t{start} + sum); }
  int Count() const { return static_cast<int>(entries.size()); }
};

// The last note-on of the measure that starts before the tick.
const CMidiNote* LastNoteBefore(const CMidiMeasure& measure, int32_t tick) {
  const CMidiNote* found = nullptr;
  for (CMidiTrackEvent* event : measure.GetEvents()) {
    // The search runs on after a match, since a later event in the list may also start before the
    // tick.
    if (CMidiNote* note = AsNote(event); note && note->GetTick() < tick) found = note;
  }
  return found;
}

// The tick of the first note-on at or after the tick; the bar's length when
// none follows.
int32_t FirstNoteFrom(const CMidiMeasure& measure, int32_t tick) {
  for (CMidiTrackEvent* event : measure.GetEvents()) {
    // Returns at the first match, so the result is the nearest note only while the measure's
    // events are in tick order.
    if (const CMidiNote* note = AsNote(event); note && note->GetTick() >= tick) return note->GetTick();
  }
  return measure.GetLengthTicks();
}

}  // namespace

// Cuts the value to a multiple of the grid, then adds one step if the mode asks for it. With a
// grid of 48, 100 leaves 4 over: down and nearest give 96, up gives 144. A mode other than nearest
// or up acts as down.
int32_t QuantizeValue(int32_t value, int32_t grid, int32_t mode) {
  if (grid < 1) return value;
  const int32_t rest = value % grid;
  const int64_t down = int64_t{value} - rest;
  int64_t result = down;
  if (mode == kQuantizeNearest && rest > grid / 2) result += grid;
  if (mode == kQuantizeUp && rest > 0) result += grid;
  return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

// Both bounds are strict, so a tolerance of 0 accepts nothing, not even an exact multiple, and 1
// accepts exact multiples alone. Tuplet protection therefore finds no notes until a tolerance is
// set.
bool CMidiQuantizer::IsOnGrid(int32_t value, int32_t grid) const {
  if (grid < 1) return false;
  const int32_t rest = value % grid;
  return -m_tolerance < rest && rest < m_tolerance;
}

bool CMidiQuantizer::Skips(const CMidiTrackEvent* event) const { return m_markedOnly && !event->IsMarked(); }

// The pointer must not be used after this call, as the note may have been deleted. With a
// transaction the removal is left to the note's undoable operation.
void CMidiQuantizer::DeleteNote(CMidiNote* note) {
  if (m_transaction) {
    note->DeleteUndoable(*m_transaction);
    return;
  }
  CMidiTrack* track = note->GetTrack();
  // The continuation notes go with the head rather than stay behind as
  // notes of their own.
  if (track) track->SetNoteLength(note, 0);
  if (!note->DetachFromMeasure(note->GetMeasure(), true)) delete note;
}

// The tick counts from the track's start, so callers add the bar's start first. Without a
// transaction, a note that has no track is left as it is.
void CMidiQuantizer::SetNoteStartAndLength(CMidiNote* note, int32_t absoluteTick, int32_t length) {
  if (m_transaction) {
    note->SetTimeAndLengthUndoable(*m_transaction, absoluteTick, length);
  } else if (CMidiTrack* track = note->GetTrack()) {
    track->MoveNote(note, absoluteTick, length);
  }
}

void CMidiQuantizer::SetNoteLength(CMidiNote* note, int32_t length) {
  if (m_transaction) {
    note->SetTiedLengthUndoable(*m_transaction, length);
  } else if (CMidiTrack* track = note->GetTrack()) {
    track->SetNoteLength(note, length);
  }
}

std::vector<CMidiNote*> CMidiQuantizer::FindTupletNotes(CMidiMeasure* measure,
                                                        const std::vector<CMidiTrackEvent*>& events,
                                                        int32_t grid) const {
  // Two thirds of the straight grid: 80 for a grid of 120. Three entries of 80 sum to 240, the
  // first sum of such entries that falls on the straight grid again, which is how a group is known
  // to be complete.
  const int32_t tupletGrid = 2 * grid / 3;
  std::vector<CMidiNote*> candidates;
  for (CMidiTrackEvent* event : events) {
    CMidiNote* note = AsNote(event);
    if (note && !ContinuesTie(note) && IsOnGrid(note->GetTiedLength(0), grid)) candidates.push_back(note);
  }
  const auto within = [this](int32_t value) { return -m_tolerance < value && value < m_tolerance; };
  const auto onTupletGrid = [&](CMidiNote* note) {
    return QuantizeValue(note->GetTiedLength(0), tupletGrid, m_durationMode);
  };
  const auto complete = [&](const TTupletGroup& group) { return IsOnGrid(group.sum, grid) && group.Count() >= 2; };

  std::vector<CMidiNote*> found;
  size_t index = 0;
  while (index < candidates.size()) {
    CMidiNote* first = candidates[index];
    size_t next = index + 1;
    TTupletGroup group;
    group.Append(first, onTupletGrid(first));
    group.start = first->GetTick();
    bool givenUp = false;
    // A group that starts off the straight grid may begin with a rest. The gap back to the end of
    // the last note, or to the bar's start when there is none, must fit the tuplet grid; otherwise
    // the search gives up on this first note and goes on with the next.
    if (!IsOnGrid(group.start, grid)) {
      const CMidiNote* before = LastNoteBefore(*measure, group.start);
      const int32_t gap =
          Clamped(int64_t{group.start} - (before ? int64_t{before->GetTick()} + before->GetLength() : 0));
      if (gap < 1 || !IsOnGrid(gap, tupletGrid) || within(gap)) {
        givenUp = true;
      } else if (const int32_t rest = QuantizeValue(gap, tupletGrid, m_durationMode); rest > 0) {
        // The rest goes in front, so the group's start moves back by the same amount. End() stays
        // where it was, because start falls by as much as sum grows.
        group.entries.insert(group.entries.begin(), nullptr);
        group.lengths.insert(group.lengths.begin(), rest);
        group.start -= rest;
        group.sum = Clamped(int64_t{group.sum} + rest);
      }
    }
    while (!givenUp && !complete(group) && next < candidates.size()) {
      CMidiNote* note = candidates[next];
      const int32_t gap = Clamped(int64_t{note->GetTick()} - group.End());
      if (!within(gap)) {
        group.Append(nullptr, QuantizeValue(gap, tupletGrid, m_durationMode));
        // The rest alone may complete the group. The note is then not taken: next still points at
        // it, and it can open the following group.
        if (complete(group)) continue;
      }
      group.Append(note, onTupletGrid(note));
      ++next;
    }
    // The candidates ran out before the sum reached the grid. A closing rest up to the next note
    // of the measure, or to the bar's end, is tried; without room for one the group is dropped.
    if (!givenUp && !IsOnGrid(group.sum, grid)) {
      const int32_t end = group.End();
      const int32_t rest =
          QuantizeValue(Clamped(int64_t{FirstNoteFrom(*measure, end)} - end), tupletGrid, m_durationMode);
      if (rest < 1) {
        givenUp = true;
      } else {
        group.Append(nullptr, rest);
      }
    }
    if (!givenUp && IsOnGrid(group.sum, grid)) {
      group.ratio[0] = 2;
      group.ratio[1] = 3;
      for (CMidiNote* note : group.entries) {
        if (note) found.push_back(note);
      }
    }
    // Notes taken into a group are not tried again as the start of another, even when the group
    // was given up. This also moves the loop on by at least one note each time.
    index = next;
  }
  return found;
}

std::pair<int32_t, int32_t> CMidiQuantizer::StrikeApart(int32_t barStart, CMidiNote& note, int32_t start,
                                                        int32_t startGrid, int32_t durationGrid) {
  // A reference into the table: the moves below update the earlier strike's entry in place, and
  // the assignment at the end replaces it with this note.
  TStrike& last = m_strikes[static_cast<size_t>(std::clamp(note.GetPitch(), 0, 127))];
  // A note moved over the barline by an earlier bar's pass comes again.
  if (last.note == &note) return {start, durationGrid};
  const int64_t tick = int64_t{barStart} + note.GetTick();
  // The key struck twice at one tick is one strike: the notes stay together.
  if (last.note && tick == last.tick) return {Clamped(last.start - barStart), durationGrid};
  int64_t placed = int64_t{barStart} + start;
  int32_t endGrid = durationGrid;
  if (last.note && placed <= last.start) {
    bool apart = false;
    int32_t grid = startGrid;
    // Halves the grid until the strikes part. With a start grid of 120 and a finest of 30, strikes
    // at 10 and 50 both round to 0; on 60 the later goes to 60 and they are apart. An odd grid
    // cannot be halved evenly and ends the search.
    while (!apart && grid % 2 == 0 && grid / 2 >= m_finestStrikeGrid) {
      grid /= 2;
      placed = barStart + QuantizeValue(note.GetTick(), grid, kQuantizeNearest);
      if (placed > last.start) {
        apart = true;
        break;
      }
      // The earlier strike goes back to its own line of this grid, its end
      // staying where it is.
      const int64_t back =
          last.barStart + QuantizeValue(Clamped(last.tick - last.barStart), grid, kQuantizeNearest);
      // Moving back must not reach the key's strike before the earlier one. Strikes at 70 and 125
      // both round to 120 on a grid of 120; on 60 the earlier returns to 60 and the later keeps
      // 120.
      if (back < placed && back > last.before) {
        const int64_t end = last.start + last.note->GetTiedLength(0);
        SetNoteStartAndLength(last.note, Clamped(back), Clamped(std::max<int64_t>(end - back, 1)));
        last.start = back;
        apart = true;
      }
    }
    // No grid a score writes parts them: the later strike follows a step
    // after the earlier, if that is within a step of where it was struck.
    // Further on, a run of strikes would drift ever later over the strikes
    // after it: the strike is one note with the earlier.
    if (!apart) {
      // An earlier strike that rounding moved onto the later one's line
      // goes a step back, within a step of where it was struck, so that the
      // later keeps its line.
      const int64_t back = last.start - grid;
      // Strikes at 110 and 125 meet at 120 even on a grid of 30, so the earlier goes back to 90,
      // 20 ticks from where it was struck. One struck exactly on its line is not moved.
      if (placed == last.start && last.tick != last.start && back > last.before && back >= last.barStart &&
          last.tick - back <= grid) {
        const int64_t end = last.start + last.note->GetTiedLength(0);
        SetNoteStartAndLength(last.note, Clamped(back), Clamped(std::max<int64_t>(end - back, 1)));
        last.start = back;
      } else {
        // Strikes at 120, 125 and 130 with a finest step of 30: the second is put at 150, 25 ticks
        // late. The third would land at 180, 50 ticks late, so it shares 150 with the second and
        // the table keeps the second.
        placed = last.start + grid;
        if (placed - tick > grid) return {Clamped(last.start - barStart), durationGrid};
      }
    }
    endGrid = grid;
  }
  // Must be read before the entry is overwritten. For a key's first strike the lowest value stands
  // in, so that nothing blocks a move back.
  const int64_t before = last.note ? last.start : INT64_MIN;
  last = TStrike{&note, tick, placed, barStart, before};
  return {Clamped(placed - barStart), endGrid};
}

void CMidiQuantizer::QuantizeMeasure(CMidiMeasure* measure, int32_t startGrid, int32_t durationGrid, bool ends) {
  if (!measure || measure->GetEvents().empty()) return;
  // A copy of the list, so the loop below does not depend on the measure's own list keeping its
  // order while notes are moved.
  std::vector<CMidiTrackEvent*> events = WorkingEvents(*measure);
  if (m_tupletProtection) {
    // The finer of the two grids is the straight grid for the search. The notes found keep both
    // start and length, and do not enter the strike table.
    const std::vector<CMidiNote*> tuplets = FindTupletNotes(measure, events, std::min(startGrid, durationGrid));
    std::erase_if(events, [&](CMidiTrackEvent* event) {
      return std::find(tuplets.begin(), tuplets.end(), event) != tuplets.end();
    });
  }
  const int32_t barStart = BarStart(*measure);
  if (m_finestStrikeGrid > 0) {
    // Strikes are kept apart in the order they were struck.
    std::stable_sort(events.begin(), events.end(),
                     [](const CMidiTrackEvent* a, const CMidiTrackEvent* b) { return a->GetTick() < b->GetTick(); });
    // Strikes of another track must not hold this one's back, and their ticks belong to a
    // different run of notes.
    if (measure->GetTrack() != m_strikeTrack) {
      m_strikeTrack = measure->GetTrack();
      m_strikes.fill(TStrike{});
    }
  }
  for (CMidiTrackEvent* event : events) {
    if (Skips(event)) continue;
    const int32_t tick = event->GetTick();
    const int32_t start = QuantizeValue(tick, startGrid, kQuantizeNearest);
    if (CMidiNote* note = AsNote(event)) {
      // A strike moved back into the bar before, to stay apart from a later
      // one, is placed already.
      if (note->GetMeasure() != measure) continue;
      const int32_t length = note->GetTiedLength(0);
      const auto [noteStart, endGrid] = m_finestStrikeGrid > 0
                                            ? StrikeApart(barStart, *note, start, startGrid, durationGrid)
                                            : std::pair<int32_t, int32_t>{start, durationGrid};
      // An ends pass rounds the end and subtracts the new start; a durations pass rounds the
      // length by itself. At tick 50 with length 150 and grids of 120, the start goes to 0: the
      // end 200 rounds to 240 and gives 240, while the length alone rounds to 120.
      const int32_t rounded =
          ends ? Clamped(int64_t{QuantizeValue(Clamped(int64_t{tick} + length), endGrid, kQuantizeNearest)} - noteStart)
               : QuantizeValue(length, endGrid, m_durationMode);
      // A short note (a drum hit) is played: it keeps one step of the grid
      // rather than vanish.
      const int32_t newLength = rounded < 1 ? std::max(endGrid, 1) : rounded;
      SetNoteStartAndLength(note, Clamped(int64_t{barStart} + noteStart), newLength);
      continue;
    }
    if (start == tick) continue;
    if (m_keepsTempoEvents && event->GetStatusField() == kMidiMeta && event->GetMetaType() == kMidiMetaTempo) continue;
    if (m_transaction) {
      event->SetTimeUndoable(*m_transaction, barStart + start);
    } else {
      event->SetPosition(start, start);
    }
  }
  // Skipped events and protected tuplets stayed put while others moved, so the list may no longer
  // be in tick order.
  measure->SortEvents();
}

void CMidiQuantizer::QuantizeMeasureEnds(CMidiMeasure* measure, int32_t startGrid, int32_t durationGrid) {
  QuantizeMeasure(measure, startGrid, durationGrid, true);
}

void CMidiQuantizer::QuantizeMeasureDurations(CMidiMeasure* measure, int32_t startGrid, int32_t durationGrid) {
  QuantizeMeasure(measure, startGrid, durationGrid, false);
}

void CMidiQuantizer::QuantizePart(CMidiPart* part, int32_t startGrid, int32_t durationGrid, bool ends) {
  // Forces the strike table to be cleared at the first measure that uses it, so note pointers from
  // an earlier run are not compared or moved.
  m_strikeTrack = nullptr;
  ForEachMeasure(part, [&](CMidiMeasure* measure) { QuantizeMeasure(measure, startGrid, durationGrid, ends); });
}

void CMidiQuantizer::QuantizePartEnds(CMidiPart* part, int32_t startGrid, int32_t durationGrid) {
  QuantizePart(part, startGrid, durationGrid, true);
}

void CMidiQuantizer::QuantizePartDurations(CMidiPart* part, int32_t startGrid, int32_t durationGrid) {
  QuantizePart(part, startGrid, durationGrid, false);
}

void CMidiQuantizer::QuantizeMidiEnds(CMidi* midi, int32_t startGrid, int32_t durationGrid) {
  ForEachPart(midi, [&](CMidiPart* part) { QuantizePart(part, startGrid, durationGrid, true); });
}

void CMidiQuantizer::QuantizeMidiDurations(CMidi* midi, int32_t startGrid, int32_t durationGrid) {
  ForEachPart(midi, [&](CMidiPart* part) { QuantizePart(part, startGrid, durationGrid, false); });
}

void CMidiQuantizer::QuantizeTrack(CMidiTrack* track, int32_t startGrid, int32_t durationGrid) {
  for (CMidiMeasure* measure = track ? track->GetFirstMeasure() : nullptr; measure; measure = measure->GetNext()) {
    QuantizeMeasure(measure, startGrid, durationGrid, false);
  }
}

// The chord must not be empty, and its notes share one start that lies before nextStart, which
// keeps the cut length above 0.
void CMidiQuantizer::ProcessChord(const std::vector<CMidiNote*>& chord, int32_t nextStart, bool equalize) {
  std::vector<int32_t> lengths;
  for (CMidiNote* note : chord) lengths.push_back(LengthFromHere(note));
  const int32_t longest = *std::max_element(lengths.begin(), lengths.end());
  int32_t length = longest;
  const bool sameLength = equalize && chord.size() > 1;
  // Down takes the shortest length, up the longest, and any other mode the mean without its
  // fraction: 100, 110 and 121 give 110. Notes that are skipped below still count here.
  if (sameLength) {
    if (m_durationMode == kQuantizeDown) {
      length = *std::min_element(lengths.begin(), lengths.end());
    } else if (m_durationMode != kQuantizeUp) {
      const int64_t sum = std::accumulate(lengths.begin(), lengths.end(), int64_t{0});
      length = static_cast<int32_t>(sum / static_cast<int64_t>(lengths.size()));
    }
  }
  const int32_t start = chord.front()->GetTick();
  const bool cut = nextStart < int64_t{start} + length;
  const int32_t cutLength = nextStart - start;
  for (CMidiNote* note : chord) {
    if (Skips(note)) continue;
    if (sameLength && length < 1) {
      DeleteNote(note);
      continue;
    }
    if (sameLength) SetNoteLength(note, length);
    if (cut) SetNoteLength(note, cutLength);
  }
}

void CMidiQuantizer::EqualizeChords(CMidiMeasure* measure, bool equalize) {
  if (!measure) return;
  std::vector<CMidiNote*> notes;
  for (CMidiTrackEvent* event : measure->GetEvents()) {
    CMidiNote* note = AsNote(event);
    // A note tied over from the bar before sounds from this bar's start and belongs to the chord
    // there. A continuation inside the bar is part of a note already listed.
    if (note && (!ContinuesTie(note) || note->GetPrevTied()->GetMeasure() != measure)) notes.push_back(note);
  }
  std::vector<CMidiNote*> chord;
  for (CMidiNote* note : notes) {
    // Notes gather until a later start closes the chord, and that start is the limit it is cut to.
    // This needs the events in tick order.
    if (!chord.empty() && note->GetTick() > chord.front()->GetTick()) {
      ProcessChord(chord, note->GetTick(), equalize);
      chord.clear();
    }
    chord.push_back(note);
  }
  measure->SortEvents();
}

void CMidiQuantizer::EqualizeChordsPart(CMidiPart* part, bool equalize) {
  ForEachMeasure(part, [&](CMidiMeasure* measure) { EqualizeChords(measure, equalize); });
}

void CMidiQuantizer::EqualizeChordsMidi(CMidi* midi, bool equalize) {
  ForEachPart(midi, [&](CMidiPart* part) { EqualizeChordsPart(part, equalize); });
}
