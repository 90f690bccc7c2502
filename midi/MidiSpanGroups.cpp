#include "midi/MidiSpanGroups.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "notation/ArpeggioChunk.h"
#include "notation/LongTremoloChunkData.h"

namespace {

// The top of the chain of arpeggios over staves that the arpeggio is in:
// the first, going up, without an arpeggio above that has its group.
const CArpeggioChunk* TopOfChain(const CArpeggioChunk* arpeggio) {
  // A broken chain of links must not loop.
  std::vector<const CArpeggioChunk*> seen;
  while (arpeggio->GetArpeggioAbove() && arpeggio->GetArpeggioAbove()->GetMidiArpeggio() &&
         std::find(seen.begin(), seen.end(), arpeggio) == seen.end()) {
    seen.push_back(arpeggio);
    arpeggio = arpeggio->GetArpeggioAbove();
  }
  return arpeggio;
}

// The notes of the top arpeggio, then those of each arpeggio below it.
std::vector<CMidiNote*> ChainNotes(const CArpeggioChunk* top) {
  std::vector<CMidiNote*> notes;
  std::vector<const CArpeggioChunk*> seen;
  for (const CArpeggioChunk* link = top; link && std::find(seen.begin(), seen.end(), link) == seen.end();
       link = link->GetArpeggioBelow()) {
    seen.push_back(link);
    if (const CMidiArpeggio* group = link->GetMidiArpeggio()) {
      notes.insert(notes.end(), group->GetNotes().begin(), group->GetNotes().end());
    }
  }
  return notes;
}

// A note is played by the chain's top arpeggio as the arpeggio of its own
// staff would play it: the note lists that one, not the top.
bool IsActiveInChain(const CMidiNote* note, const CArpeggioChunk* top) {
  std::vector<const CArpeggioChunk*> seen;
  for (const CArpeggioChunk* link = top; link && std::find(seen.begin(), seen.end(), link) == seen.end();
       link = link->GetArpeggioBelow()) {
    seen.push_back(link);
    const CMidiArpeggio* group = link->GetMidiArpeggio();
    if (group && group->HoldsNote(note)) return note->IsGroupActive(group);
  }
  return false;
}

}  // namespace

void CMidiArpeggio::CollectMeasures(std::vector<CMidiMeasure*>& measures) const {
  const auto* arpeggio = dynamic_cast<const CArpeggioChunk*>(GetScoreObject());
  if (!arpeggio) {
    CMidiNoteGroup::CollectMeasures(measures);
    return;
  }
  measures.clear();
  for (const CMidiNote* note : ChainNotes(TopOfChain(arpeggio))) {
    CMidiMeasure* measure = note ? note->GetMeasure() : nullptr;
    if (measure && std::find(measures.begin(), measures.end(), measure) == measures.end()) measures.push_back(measure);
  }
}

void CMidiArpeggio::MarkMeasuresChanged() {
  std::vector<CMidiMeasure*> measures;
  CollectMeasures(measures);
  for (CMidiMeasure* measure : measures) measure->SetModified(false);
}

void CMidiArpeggio::Apply(CMidiMeasure* measure) {
  (void)measure;
  const auto* arpeggio = dynamic_cast<const CArpeggioChunk*>(GetScoreObject());
  if (!arpeggio || (arpeggio->GetArpeggioAbove() && arpeggio->GetArpeggioAbove()->GetMidiArpeggio())) return;
  std::vector<CMidiNote*> notes = ChainNotes(arpeggio);
  if (notes.empty()) return;
  const int32_t start = notes.front()->GetAbsoluteTick();
  int32_t end = start + notes.front()->GetLength();
  for (const CMidiNote* note : notes) {
    if (note->GetAbsoluteTick() != start) return;
    end = std::min(end, start + note->GetLength());
  }
  if (start >= end) return;
  const int64_t spread = int64_t{arpeggio->GetSpread()} * (end - start) / 128;
  std::stable_sort(notes.begin(), notes.end(),
                   [](const CMidiNote* a, const CMidiNote* b) { return a->GetPitch() < b->GetPitch(); });
  if (arpeggio->GetDirection() == 1) std::reverse(notes.begin(), notes.end());
  if (spread <= 0 || notes.front()->GetPitch() == notes.back()->GetPitch()) return;
  int32_t runs = 1;
  for (size_t i = 1; i < notes.size(); ++i) runs += notes[i]->GetPitch() != notes[i - 1]->GetPitch() ? 1 : 0;
  const double step = double(spread) / runs;
  double offset = start;
  int32_t previousPitch = notes.front()->GetPitch();
  for (CMidiNote* note : notes) {
    if (note->GetPitch() != previousPitch) offset += step;
    previousPitch = note->GetPitch();
    if (note->GetPrevTied() || !IsActiveInChain(note, arpeggio)) continue;
    const auto g = static_cast<int32_t>(offset + 0.5);
    const int32_t length = note->GetAbsoluteTick() + note->GetLength() - g;
    CMidiTrack* track = note->GetTrack();
    if (length <= 0 || !track) continue;
    CMidiNote* continuation = note->GetNextTied();
    note->SetNextTied(nullptr);
    const int32_t playTick = note->GetPlayTick();
    const int32_t playLength = note->GetPlayLength();
    track->MoveNote(note, g, length);
    note->SetNextTied(continuation);
    note->SetPosition(note->GetTick(), playTick);
    note->SetPlayLength(playLength);
  }
}

void CMidiArpeggio::OnMeasureChanged(CMidiMeasure* measure) {
  (void)measure;
  MarkMeasuresChanged();
}

void CMidiAltTremolo::Apply(CMidiMeasure* measure) {
  const auto* tremolo = dynamic_cast<const CLongTremoloChunkData*>(GetScoreObject());
  const std::vector<CMidiNote*>& notes = GetNotes();
  CMidiNote* first = notes.empty() ? nullptr : notes.front();
  CMidiNote* second = notes.empty() ? nullptr : notes.back();
  // Two sounding chords back to back, the first not tied on, the second not
  // tied into: anything else plays as written. Chords the bar had no room
  // for sound nothing, and the figure would have them sound past its end.
  const bool playable = tremolo && notes.size() == 2 && !first->GetNextTied() && !second->GetPrevTied() &&
                        first->GetLength() > 0 && second->GetLength() > 0 &&
                        first->GetAbsoluteTick() + first->GetLength() == second->GetAbsoluteTick();
  if (!playable) {
    GetGeneratedNotes().DeleteAll(true);
    return;
  }
  // The figure is made once, in the first chord's bar.
  if (first->GetMeasure() != measure) return;
  TGeneratedRange range = BeginGenerated(measure);
  CMidiTrack* track = first->GetTrack();
  const CMidi* root = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
  if (root && root->GetDivision() > 0) PlayAlternating(range, *track, *first, *second, root->GetDivision(),
                                                        tremolo->GetCount());
  EndGenerated(range);
  PruneGenerated();
}

void CMidiAltTremolo::PlayAlternating(TGeneratedRange& range, CMidiTrack& track, CMidiNote& first,
                                      CMidiNote& second, int32_t division, int32_t strokes) {
  // One stroke halves the quarter once; each note sounds two thirds of its
  // share, so the alternation is heard.
  const double share = division / std::pow(2.0, strokes);
  const auto length = static_cast<int32_t>(std::lround(share - share / 3));
  if (length <= 0) return;
  const int32_t start = first.GetAbsoluteTick();
  const int32_t end = start + first.GetLength() + second.GetLength();
  CMidiNote* continuation = second.GetNextTied();
  if (continuation) second.SetNextTied(nullptr);
  ShortenPrincipal(first, length);
  CMidiNote* last = &first;
  double h = start + share;
  for (int32_t i = 2; h < end - share; ++i, h += share) {
    CMidiNote* note = TakeGeneratedNote(range, this, i % 2 == 0 ? second : first, static_cast<int32_t>(std::lround(h)),
                                        length);
    if (!note) break;
    last->SetNextGenerated(note);
    last = note;
  }
  const int32_t playLength = second.GetPlayLength();
  track.MoveNote(&second, static_cast<int32_t>(std::lround(h)), length);
  second.SetPlayLength(playLength);
  last->SetNextGenerated(&second);
  if (!continuation) return;
  if (second.GetAbsoluteTick() + second.GetLength() == continuation->GetAbsoluteTick()) {
    second.SetNextTied(continuation);
  } else {
    second.SetNextGenerated(continuation);
  }
}

bool CMidiAltTremolo::RemoveNote(CMidiNote* note) {
  if (!CMidiNormalNoteAddingGroup::RemoveNote(note)) return false;
  GetGeneratedNotes().DeleteAll(true);
  return true;
}

void CMidiAltTremolo::OnMeasureChanged(CMidiMeasure* measure) {
  (void)measure;
  MarkMeasuresChanged();
}
