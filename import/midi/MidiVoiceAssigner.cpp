#include "import/midi/MidiVoiceAssigner.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "midi/MidiDurationEvent.h"
#include "midi/MidiEventOrder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"

namespace {

CMidiNote* NoteOnToAssign(CMidiTrackEvent* event) {
  return event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
}

const CMidiNote* NoteOffToAssign(CMidiTrackEvent* event) {
  const auto* end = dynamic_cast<CMidiDurationEndEvent*>(event);
  return end ? dynamic_cast<const CMidiNote*>(end->GetStart()) : nullptr;
}

}  // namespace

CMidiVoiceAssigner::CMidiVoiceAssigner(int maxVoice) : m_maxVoice(std::clamp(maxVoice, 0, kVoices - 1)) {}

void CMidiVoiceAssigner::AssignVoicesOfTrack(const CMidiTrack& track) {
  for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext()) {
    AssignVoicesOfMeasure(*measure);
  }
}

void CMidiVoiceAssigner::AssignVoicesOfMeasure(CMidiMeasure& measure) {
  std::fill(std::begin(m_busy), std::end(m_busy), 0);
  for (auto& keys : m_keys) std::fill(std::begin(keys), std::end(keys), uint16_t{0});
  std::fill(std::begin(m_used), std::end(m_used), false);
  m_groups.clear();
  m_statistics.clear();
  std::vector<CMidiTrackEvent*> events = measure.GetEvents();
  std::stable_sort(events.begin(), events.end(), MidiEventGoesBefore);
  // A note cut short ends earlier: its end takes its new place in the order
  // (a chain cut short brings its end into this bar).
  if (m_maxVoice == 0 && EndNotesRestruckOnBarline(events)) {
    events = measure.GetEvents();
    std::stable_sort(events.begin(), events.end(), MidiEventGoesBefore);
  }
  if (m_maxVoice == 0 && CutRestruckNotes(events)) {
    events = measure.GetEvents();
    std::stable_sort(events.begin(), events.end(), MidiEventGoesBefore);
  }
  for (CMidiTrackEvent* event : events) {
    if (CMidiNote* note = NoteOnToAssign(event)) {
      NoteOn(*note);
    } else if (const CMidiNote* ended = NoteOffToAssign(event)) {
      NoteOff(*ended, event->GetTick());
    }
  }
  SumStatistics();
  Spread();
}

bool CMidiVoiceAssigner::EndNotesRestruckOnBarline(const std::vector<CMidiTrackEvent*>& events) {
  // The notes struck on the barline, by key: a piece held over the barline
  // starts there.
  const CMidiNote* struck[128] = {};
  for (CMidiTrackEvent* event : events) {
    const CMidiNote* note = NoteOnToAssign(event);
    if (note && note->GetTick() == 0 && !note->GetGenerator() && !note->GetPrevTied()) {
      struck[std::clamp(note->GetPitch(), 0, 127)] = note;
    }
  }
  // The chains are cut once the bar's events are read: a cut takes the
  // pieces that lie in this bar away with their ends.
  std::vector<std::pair<CMidiNote*, int64_t>> cuts;
  for (CMidiTrackEvent* event : events) {
    CMidiNote* piece = NoteOnToAssign(event);
    if (!piece || piece->GetTick() != 0 || piece->GetGenerator() || !piece->GetPrevTied()) continue;
    const CMidiNote* strike = struck[std::clamp(piece->GetPitch(), 0, 127)];
    CMidiNote* first = piece->GetFirstTied();
    if (!strike || !first || !first->GetTrack()) continue;
    const int64_t length = int64_t{strike->GetAbsoluteTick()} - first->GetAbsoluteTick();
    if (length > 0 && length <= INT32_MAX) cuts.emplace_back(first, length);
  }
  for (const auto& [first, length] : cuts) first->GetTrack()->SetNoteLength(first, static_cast<int32_t>(length));
  return !cuts.empty();
}

bool CMidiVoiceAssigner::CutRestruckNotes(const std::vector<CMidiTrackEvent*>& events) {
  bool cut = false;
  // The piece of each key that sounds last, by the order of the starts.
  CMidiNote* sounding[128] = {};
  for (CMidiTrackEvent* event : events) {
    CMidiNote* note = NoteOnToAssign(event);
    if (!note || note->GetGenerator()) continue;
    const int key = std::clamp(note->GetPitch(), 0, 127);
    CMidiNote* held = sounding[key];
    sounding[key] = note;
    // The same key struck at the same time is the same chord's: the groups
    // sort that out.
    if (!held || held->GetTick() >= note->GetTick() || note->GetPrevTied()) continue;
    // A note tied on into the next bar sounds to this bar's end.
    if (int64_t{held->GetTick()} + held->GetLength() <= note->GetTick() && !held->GetNextTied()) continue;
    CMidiNote* first = held->GetFirstTied();
    CMidiTrack* track = first ? first->GetTrack() : nullptr;
    if (held->GetPrevTied() || held->GetNextTied()) {
      // A note held over a barline: its chain ends where the key is struck
      // again, and the pieces of later bars go.
      if (!track) continue;
      track->SetNoteLength(first, note->GetAbsoluteTick() - first->GetAbsoluteTick());
    } else {
      held->SetTickAndLength(held->GetTick(), note->GetTick() - held->GetTick());
    }
    cut = true;
  }
  return cut;
}

CMidiVoiceAssigner::TChordGroup& CMidiVoiceAssigner::GroupOf(const CMidiNote& note) {
  const int32_t end = note.GetTick() + note.GetLength();
  auto start = std::find_if(m_groups.begin(), m_groups.end(),
                            [&](const TStartGroup& g) { return g.time == note.GetTick(); });
  if (start == m_groups.end()) {
    m_groups.push_back(TStartGroup{note.GetTick(), {}});
    start = std::prev(m_groups.end());
  }
  auto chord = std::find_if(start->chords.begin(), start->chords.end(),
                            [end](const TChordGroup& c) { return c.end == end; });
  if (chord != start->chords.end()) return *chord;
  start->chords.push_back(TChordGroup{end, -1, {}, {}});
  return start->chords.back();
}

CMidiVoiceAssigner::TStatistics& CMidiVoiceAssigner::StatisticsAt(int32_t time) {
  auto found = std::find_if(m_statistics.begin(), m_statistics.end(),
                            [time](const TStatistics& s) { return s.time == time; });
  if (found != m_statistics.end()) return *found;
  m_statistics.push_back(TStatistics{});
  m_statistics.back().time = time;
  return m_statistics.back();
}

int CMidiVoiceAssigner::TakeFreeVoice() {
  for (int voice = 0; voice <= m_maxVoice; ++voice) {
    if (m_busy[voice] == 0) return voice;
  }
  return -1;
}

int CMidiVoiceAssigner::VoiceWithoutKey(int32_t key) const {
  for (int voice = 0; voice <= m_maxVoice; ++voice) {
    if (m_keys[voice][key] == 0) return voice;
  }
  return -1;
}

void CMidiVoiceAssigner::NoteOn(CMidiNote& note) {
  TChordGroup& group = GroupOf(note);
  const int32_t key = std::clamp(note.GetPitch(), 0, 127);
  if (group.voice < 0) group.voice = TakeFreeVoice();
  // One voice cannot sound one key twice: the group moves on when it holds
  // that key already. The free voice is the same however often it is
  // looked for, so one look stands for one for each note of the key.
  if (group.pitches[note.GetPitch()]++ > 0) {
    const int voice = TakeFreeVoice();
    if (voice >= 0) group.voice = voice;
  }
  // No voice free: the group shares one that does not sound the key.
  if (group.voice < 0 || m_keys[group.voice][key] > 0) group.voice = VoiceWithoutKey(key);
  note.SetVoice(group.voice);
  group.notes.push_back(&note);
  if (group.voice < 0) return;
  ++m_busy[group.voice];
  ++m_keys[group.voice][key];
  m_used[group.voice] = true;
  TStatistics& record = StatisticsAt(note.GetTick());
  ++record.notes;
  ++record.perVoice[group.voice];
}

void CMidiVoiceAssigner::NoteOff(const CMidiNote& note, int32_t time) {
  const int voice = note.GetVoice();
  if (voice < 0 || voice >= kVoices) return;
  const int32_t key = std::clamp(note.GetPitch(), 0, 127);
  if (m_busy[voice] > 0) --m_busy[voice];
  if (m_keys[voice][key] > 0) --m_keys[voice][key];
  TStatistics& record = StatisticsAt(time);
  --record.notes;
  --record.perVoice[voice];
}

void CMidiVoiceAssigner::SumStatistics() {
  int32_t notes = 0;
  int32_t perVoice[kVoices] = {};
  for (TStatistics& record : m_statistics) {
    notes += record.notes;
    record.notes = notes;
    record.sounding = 0;
    record.freeCount = 0;
    for (int voice = 0; voice < kVoices; ++voice) {
      perVoice[voice] += record.perVoice[voice];
      record.perVoice[voice] = perVoice[voice];
      const bool sounding = perVoice[voice] != 0;
      if (sounding) ++record.sounding;
      record.free[voice] = m_used[voice] && !sounding;
      if (record.free[voice]) ++record.freeCount;
    }
    record.excess = record.notes - record.sounding;
  }
}

void CMidiVoiceAssigner::Spread() {
  for (TStartGroup& start : m_groups) {
    for (TChordGroup& chord : start.chords) {
      // The record in force at the chord's start whose next event time lies
      // at or after the chord's end: no other event inside the chord.
      TStatistics* record = nullptr;
      for (size_t i = 0; i < m_statistics.size(); ++i) {
        const bool last = i + 1 == m_statistics.size();
        if (m_statistics[i].time <= start.time && (last || m_statistics[i + 1].time >= chord.end)) {
          record = &m_statistics[i];
        }
      }
      if (!record || record->freeCount < 1) continue;
      const int count = std::min(record->freeCount, static_cast<int>(chord.notes.size()) - 1);
      if (count < 1) continue;
      const size_t first = chord.notes.size() - static_cast<size_t>(count);
      int voice = 0;
      for (size_t i = first; i < chord.notes.size(); ++i) {
        while (voice < kVoices && !record->free[voice]) ++voice;
        if (voice >= kVoices) break;
        chord.notes[i]->SetVoice(voice);
        record->free[voice] = false;
        --record->freeCount;
      }
    }
  }
}
