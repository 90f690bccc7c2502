/*
 * Swings pairs of beamed eighths to two thirds and one third of their joint length.
 * ApplyBeforeGroups walks the bar's columns once for each voice, holding the last unpaired eighth
 * as candidate, and hands each pair to SwingPair; CarriedCandidate supplies the one left open at
 * the end of the previous bar. Notes tied on by the changes become this style's generated events,
 * sorted by tick at the end. OnMeasureChanged marks the neighbouring bar when a beam crosses the
 * bar line.
 */
#include "midi/MidiStyleSwing.h"

#include <algorithm>

#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "notation/BeamChunkData.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// A plain chord (not a tablature one) in the voice slot of the column.
const CStemChunk* ChordIn(const CMeasureChunk* chunk, int32_t voice) {
  const auto* column = chunk ? DynCast<CVerticalEventChunk>(chunk) : nullptr;
  const CDurationChunk* held = column ? column->GetVoiceChunk(voice) : nullptr;
  return held && held->GetTag() == tags::kStem ? Cast<CStemChunk>(held) : nullptr;
}

// Triplet eighths and other tuplets keep their own rhythm.
bool IsSwingEighth(const CStemChunk* chord) {
  return chord && chord->GetDurationCode() == kDurationEighth && chord->GetTupletCount() == 0;
}

CMidiNote* NoteOf(const CNoteChunk* head) { return head ? dynamic_cast<CMidiNote*>(head->GetMidiObject()) : nullptr; }

bool AnyHeadTied(const CStemChunk& chord) {
  return std::any_of(chord.GetHeads().begin(), chord.GetHeads().end(), [](const CNoteChunk* head) {
    const CMidiNote* note = NoteOf(head);
    return note && (note->GetPrevTied() || note->GetNextTied());
  });
}

}  // namespace

// SwingPair puts the play length back, so an eighth of 240 it has lengthened shows 320 against 240
// and is refused here, as is a chord that ends short of barStart. The first head stands for the
// whole chord.
const CStemChunk* CStyleSwing::CarriedCandidate(const CMeasure& score, int32_t voice, int32_t barStart) const {
  const CMeasure* previous = score.GetPrevMeasureInStaff();
  const CStemChunk* chord = previous ? ChordIn(previous->FindLastChunk(tags::kVertical), voice) : nullptr;
  if (!IsSwingEighth(chord) || !chord->GetBeam() || chord->GetHeads().empty()) return nullptr;
  // A note some group already changed, or one that does not reach the bar
  // line, is no first half of a pair.
  const CMidiNote* note = NoteOf(chord->GetHeads().front());
  if (!note || note->GetLength() != note->GetPlayLength()) return nullptr;
  return note->GetAbsoluteTick() + note->GetLength() == barStart ? chord : nullptr;
}

// Events this style already generated are passed over, so no tied note is listed twice.
void CStyleSwing::TakeContinuations(CMidiNote& note) {
  CMidiGeneratedEvents& generated = GetGeneratedEvents();
  for (CMidiNote* next = note.GetNextTied(); next; next = next->GetNextTied()) {
    if (next->GetGenerator() == this) continue;
    next->SetGenerator(this);
    generated.Insert(generated.GetEvents().size(), next);
  }
}

void CStyleSwing::SwingPair(const CStemChunk& first, const CStemChunk& second) {
  // One tied head in either chord leaves both chords as written.
  if (AnyHeadTied(first) || AnyHeadTied(second)) return;
  int32_t shift = 0;
  for (const CNoteChunk* head : first.GetHeads()) {
    CMidiNote* note = NoteOf(head);
    CMidiTrack* track = note ? note->GetTrack() : nullptr;
    if (!track) continue;
    const int32_t length = note->GetLength();
    // Eighths of 240 at 0 and 240 become 320 at 0 and 160 at 320. The division drops fractions:
    // two of 100 give 133 and 66.
    const int32_t longer = 4 * length / 3;
    const int32_t playLength = note->GetPlayLength();
    track->SetNoteLength(note, longer);
    note->SetPlayLength(playLength);
    TakeContinuations(*note);
    shift = longer - length;
  }
  for (const CNoteChunk* head : second.GetHeads()) {
    CMidiNote* note = NoteOf(head);
    CMidiTrack* track = note ? note->GetTrack() : nullptr;
    if (!track) continue;
    const int32_t playTick = note->GetPlayTick();
    const int32_t playLength = note->GetPlayLength();
    track->MoveNote(note, note->GetAbsoluteTick() + shift, 2 * note->GetLength() / 3);
    // The play position and play length read before the move are put back, so the swing shows only
    // in tick and length.
    note->SetPosition(note->GetTick(), playTick);
    note->SetPlayLength(playLength);
    TakeContinuations(*note);
  }
}

void CStyleSwing::ApplyBeforeGroups(CMidiMeasure* measure) {
  const CMeasure* score = measure ? measure->GetScoreMeasure() : nullptr;
  const CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  if (!score || !bar) return;
  for (int32_t voice = 0; voice < CVerticalEventChunk::kVoiceCount; ++voice) {
    const CStemChunk* candidate = CarriedCandidate(*score, voice, bar->GetStartTick());
    for (CMeasureChunk* chunk = score->FindFirstChunk(tags::kVertical); chunk;
         chunk = score->FindNextChunk(chunk, tags::kVertical)) {
      const CStemChunk* chord = ChordIn(chunk, voice);
      // Rests and empty slots leave the pair open.
      if (!chord) continue;
      const CStemChunk* eighth = IsSwingEighth(chord) ? chord : nullptr;
      const CBeamChunkData* beam = eighth ? eighth->GetBeam() : nullptr;
      // The two must be neighbours in one beam. Otherwise this chord becomes the new candidate, or
      // there is none if it is no swing eighth.
      if (!candidate || !beam || beam->GetPrevStem(eighth) != candidate) {
        candidate = eighth;
        continue;
      }
      SwingPair(*candidate, *eighth);
      // Pairs do not overlap: a third eighth starts the next one.
      candidate = nullptr;
    }
  }
  GetGeneratedEvents().SortByTick();
}

void CStyleSwing::OnMeasureChanged(CMidiMeasure* measure) {
  CMidiStyle::OnMeasureChanged(measure);
  const CMeasure* score = measure ? measure->GetScoreMeasure() : nullptr;
  if (!score) return;
  // A first chord with a stem before it in its beam, or a last chord with one after, may form a
  // pair over the bar line, so the bar on that side has to be marked too.
  auto reaches = [](const CMeasureChunk* column, bool before) {
    for (int32_t voice = 0; voice < CVerticalEventChunk::kVoiceCount; ++voice) {
      const CStemChunk* chord = ChordIn(column, voice);
      const CBeamChunkData* beam = IsSwingEighth(chord) ? chord->GetBeam() : nullptr;
      if (beam && (before ? beam->GetPrevStem(chord) : beam->GetNextStem(chord))) return true;
    }
    return false;
  };
  if (reaches(score->FindFirstChunk(tags::kVertical), true)) MarkNeighbour(*measure, true);
  if (reaches(score->FindLastChunk(tags::kVertical), false)) MarkNeighbour(*measure, false);
}
