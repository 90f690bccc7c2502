// Beams over the chords of a measure: beaming runs of short values by the
// beat groups of the metre, removing the beams that lie in the measure, and
// copying another measure's beaming.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "midi/BeatGroups.h"
#include "notation/BeamChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

using TChordList = std::vector<CStemChunk*>;
// Compared with duration codes, which grow as values get shorter: a code of 4 or less ends a run
// in BeamRuns, a larger one can be beamed.
constexpr int32_t kShortestUnbeamed = 4;  // a quarter
// This is 172032, four times kQuarterLength, so it divides by any power-of-two denominator in use
// without a remainder: by 8 it gives 21504.
constexpr int32_t kWholeLength = 0x2a000;
constexpr int32_t kQuarterLength = 43008;
constexpr int32_t kDefaultMetre = 4;
constexpr size_t kBeamVoices = CVerticalEventChunk::kVoiceCount;

// Columns come in the order of the chunk list. With mainOnly the grace columns are left out, as
// AutoBeam needs; removing and copying beams look at both kinds.
std::vector<CVerticalEventChunk*> BeamColumnsOf(const CMeasure& measure, bool mainOnly) {
  std::vector<CVerticalEventChunk*> columns;
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    auto* column = DynCast<CVerticalEventChunk>(chunk);
    if (column && !(mainOnly && column->IsGrace())) columns.push_back(column);
  }
  return columns;
}

// A chord without a column counts as starting at time 0.
int32_t StartTimeOf(const CStemChunk* chord) {
  const CVerticalEventChunk* column = chord->GetColumn();
  return column ? column->GetTime() : 0;
}

// The length of one beat group of the measure's metre, in score time.
int32_t BeatGroupLength(const CMeasure& measure) {
  const CTimeSignatureChunk* signature = measure.GetTimeSignature();
  if (!signature) return GetBeatGroupSize(kDefaultMetre, kDefaultMetre) * kQuarterLength;
  const int32_t numerator = signature->GetNumerator();
  const int32_t stored = signature->GetStoredDenominator();
  // A stored denominator of 0 falls back on the numerator, and if that is no use either, the metre
  // is taken as 4/4. For a denominator of 8 one unit is 172032 / 8 = 21504, so a group size of 3
  // would give 64512.
  const int32_t denominator = stored != 0 ? stored : numerator;
  if (denominator <= 0) return GetBeatGroupSize(kDefaultMetre, kDefaultMetre) * kQuarterLength;
  return GetBeatGroupSize(numerator, denominator) * (kWholeLength / denominator);
}

}  // namespace

void CMeasure::BeamChords(CEditTransaction& transaction, const std::vector<CStemChunk*>& chords) {
  // A beam needs two chords. BeamRuns relies on this test, since it hands over empty and
  // single-chord runs without checking them.
  if (chords.size() < 2) return;
  CBeamChunkData* beam = CreateBeamSpan(transaction, GetStaff());
  if (!beam) return;
  for (CStemChunk* chord : chords) beam->AssociateChunk(transaction, chord);
  // The direction is worked out last, once the beam has all its chords.
  beam->ComputeDirection(transaction);
}

// Splits the chords at values of a quarter or longer and beams what lies between. With codes 8, 8,
// 4, 8 the first two share a beam and the last, alone in its run, gets none. A short chord that
// already has a beam is left out without ending the run.
void CMeasure::BeamRuns(CEditTransaction& transaction, const std::vector<CStemChunk*>& chords) {
  TChordList run;
  for (CStemChunk* chord : chords) {
    if (chord->GetDurationCode() <= kShortestUnbeamed) {
      BeamChords(transaction, run);
      run.clear();
    } else if (!chord->GetBeam()) {
      run.push_back(chord);
    }
  }
  BeamChords(transaction, run);
}

void CMeasure::AutoBeamVoice(CEditTransaction& transaction, const std::vector<CStemChunk*>& chords) {
  if (chords.size() < 2) return;
  const int32_t length = BeatGroupLength(*this);
  // The length is the divisor below, so zero must not get past here.
  if (length <= 0) return;
  uint32_t group = 0;
  TChordList run;
  for (CStemChunk* chord : chords) {
    // The quotient numbers the beat group a chord starts in. With a length of 43008, starts at 0,
    // 21504, 43008 and 64512 give groups 0, 0, 1 and 1, so a beam is closed before the third
    // chord. The chords must come in time order, or one group would be split.
    const uint32_t k = static_cast<uint32_t>(StartTimeOf(chord)) / static_cast<uint32_t>(length);
    if (k != group) {
      group = k;
      BeamRuns(transaction, run);
      run.clear();
    }
    run.push_back(chord);
  }
  // The last group has no later chord to close it, so it is beamed here.
  BeamRuns(transaction, run);
}

void CMeasure::AutoBeam(CEditTransaction& transaction) {
  // Each voice is gathered on its own, so that a beam joins chords of one voice only.
  std::array<TChordList, kBeamVoices> voices;
  for (const CVerticalEventChunk* column : BeamColumnsOf(*this, true)) {
    for (size_t slot = 0; slot < kBeamVoices; ++slot) {
      if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(static_cast<int32_t>(slot)))) {
        voices[slot].push_back(chord);
      }
    }
  }
  for (const TChordList& chords : voices) AutoBeamVoice(transaction, chords);
}

void CMeasure::RemoveInnerBeams(CEditTransaction& transaction) {
  // The beams are collected before any is deleted, so the walk over the columns does not run while
  // beams are being taken away.
  std::vector<CBeamChunkData*> beams;
  for (const CVerticalEventChunk* column : BeamColumnsOf(*this, false)) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      const CDurationChunk* chunk = column->GetVoiceChunk(slot);
      CBeamChunkData* beam = chunk ? chunk->GetBeam() : nullptr;
      // Several chords lead to the same beam; it is listed once so that it is deleted once.
      if (beam && std::find(beams.begin(), beams.end(), beam) == beams.end()) beams.push_back(beam);
    }
  }
  for (CBeamChunkData* beam : beams) {
    // A beam that reaches into another measure stays, and so does one whose first chord is a
    // grace.
    const bool inner = beam->GetFirstStem()->GetMeasure() == this && beam->GetLastStem()->GetMeasure() == this;
    // The beam is on this staff, so it goes.
    if (inner && !beam->IsFirstGrace()) (void)beam->DeleteUndoable(transaction, 0);
  }
}

void CMeasure::Rebeam(CEditTransaction& transaction) {
  // The old beams must go first: BeamRuns passes over chords that still have one.
  RemoveInnerBeams(transaction);
  AutoBeam(transaction);
}

// Carries beams over by time, not by chord: each beam of the model gives a span from its first to
// its last stem, and the chords of the same voice that start within it here are beamed. Beams
// already in this measure are not removed.
void CMeasure::CopyBeaming(CEditTransaction& transaction, const CMeasure& model) {
  std::array<std::vector<const CBeamChunkData*>, kBeamVoices> beams;
  for (const CVerticalEventChunk* column : BeamColumnsOf(model, false)) {
    for (size_t slot = 0; slot < kBeamVoices; ++slot) {
      const CDurationChunk* chunk = column->GetVoiceChunk(static_cast<int32_t>(slot));
      const CBeamChunkData* beam = chunk && chunk->GetTag() == tags::kStem ? chunk->GetBeam() : nullptr;
      // Taking a beam only at its first stem lists it once, and leaves out beams that begin in an
      // earlier measure.
      if (beam && beam->GetFirstStem() == chunk) beams[slot].push_back(beam);
    }
  }
  const std::vector<CVerticalEventChunk*> columns = BeamColumnsOf(*this, false);
  for (size_t slot = 0; slot < kBeamVoices; ++slot) {
    for (const CBeamChunkData* beam : beams[slot]) {
      const int32_t from = StartTimeOf(beam->GetFirstStem());
      const int32_t to = StartTimeOf(beam->GetLastStem());
      TChordList chords;
      for (const CVerticalEventChunk* column : columns) {
        CDurationChunk* chunk = column->GetVoiceChunk(static_cast<int32_t>(slot));
        if (!chunk || chunk->GetTag() != tags::kStem) continue;
        const int32_t time = column->GetTime();
        // Both ends belong to the span. A model beam from 0 to 21504 also takes in a chord at
        // 10752 that the model does not have.
        if (time >= from && time <= to) chords.push_back(Cast<CStemChunk>(chunk));
      }
      // Going through BeamRuns means a quarter inside the span still breaks the beam, and chords
      // with a beam keep it.
      BeamRuns(transaction, chords);
    }
  }
}
