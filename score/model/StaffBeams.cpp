// Edits of a staff's beams and tuplets: beaming and unbeaming the selected
// chords, showing tuplets of a kind, and turning beamed groups of a rhythm
// into tuplets.

#include <string>
#include <vector>

#include "notation/BeamChunkData.h"
#include "notation/DurationChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/StemChunk.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/RhythmPattern.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Beams take chords of an eighth or shorter.
constexpr int32_t kLongestBeamedCode = 4;

// Every chord of the staff ('stem' or 'tstm'), in staff order.
std::vector<CStemChunk*> CollectChords(const CStaff& staff, bool selectedOnly) {
  std::vector<CStemChunk*> chords;
  for (CDurationChunk* chunk = staff.GetNextDurationChunk(nullptr); chunk; chunk = staff.GetNextDurationChunk(chunk)) {
    auto* chord = DynCast<CStemChunk>(chunk);
    if (chord && (!selectedOnly || chord->IsSelected())) chords.push_back(chord);
  }
  return chords;
}

bool IsRest(const CDurationChunk* chunk) { return chunk && chunk->GetTag() == tags::kRest; }


// The beam's chords in one measure, widened by up to leading rests before
// and trailing rests after them in the same voice and measure; false when
// the beam crosses a barline or a chunk of the run is in a tuplet already.
bool CollectBeamRun(const CStaff& staff, const CBeamChunkData& beam, int32_t leading, int32_t trailing,
                    std::vector<CDurationChunk*>& run) {
  CStemChunk* first = beam.GetFirstStem();
  CStemChunk* last = beam.GetLastStem();
  if (!first || !last || first->GetMeasure() != last->GetMeasure()) return false;
  const CMeasure* measure = first->GetMeasure();
  const int32_t voice = first->GetVoice();
  CDurationChunk* start = first;
  for (int32_t i = 0; i < leading; ++i) {
    CDurationChunk* before = staff.FindBackwards(start, voice);
    if (!IsRest(before) || before->GetMeasure() != measure) break;
    start = before;
  }
  CDurationChunk* end = last;
  for (int32_t i = 0; i < trailing; ++i) {
    CDurationChunk* after = staff.GetNextInVoice(end, voice);
    if (!IsRest(after) || after->GetMeasure() != measure) break;
    end = after;
  }
  run.clear();
  for (CDurationChunk* chunk = start; chunk; chunk = staff.GetNextInVoice(chunk, voice)) {
    // A chunk already in a tuplet leaves the beam alone.
    if (chunk->GetTupletCount() > 0) return false;
    run.push_back(chunk);
    if (chunk == end) return true;
  }
  return false;
}

}  // namespace

void CStaff::BeamSelectedChords(CEditTransaction& transaction, int32_t voice, bool grace) {
  CBeamChunkData* beam = CreateBeamSpan(transaction, this);
  if (!beam) return;
  for (CStemChunk* chord : CollectChords(*this, true)) {
    if (chord->GetDurationCode() > kLongestBeamedCode && chord->GetVoice() == voice && chord->IsGrace() == grace) {
      beam->AssociateChunk(transaction, chord);
    }
  }
  beam->ComputeDirection(transaction);
}

bool CStaff::UnbeamSelectedChords(CEditTransaction& transaction) {
  const std::vector<CStemChunk*> selected = CollectChords(*this, true);
  if (selected.empty()) return false;
  bool oneBeam = true;
  const CBeamChunkData* common = selected.front()->GetBeam();
  for (CStemChunk* chord : selected) {
    CBeamChunkData* beam = chord->GetBeam();
    if (!beam || beam != common) oneBeam = false;
    if (beam) beam->DissociateStem(transaction, chord);
  }
  return oneBeam;
}

void CStaff::UnbeamLoneChords(CEditTransaction& transaction) {
  for (CStemChunk* chord : CollectChords(*this, false)) {
    CBeamChunkData* beam = chord->GetBeam();
    if (beam && beam->GetStemCount() <= 1 && beam->GetFlagWord() == 0) beam->DissociateStem(transaction, chord);
  }
}

void CStaff::ApplyToSelectedChords(CEditTransaction& transaction) {
  for (CStemChunk* chord : CollectChords(*this, true)) chord->SplitChord(transaction);
}

void CStaff::SetTupletVisibility(CEditTransaction& transaction, int32_t actual, int32_t normal,
                                 const CTupletChunkData* tuplet, bool visible) {
  const CLongChunkEnd* from = tuplet ? tuplet->GetStartMarker() : nullptr;
  if (!from) return;
  const CMeasure* current = from->GetMeasure();
  for (CMeasureChunk* chunk = FindNextChunk(from, CTupletChunkData::kStartTag); chunk;
       chunk = FindNextChunk(chunk, CTupletChunkData::kStartTag)) {
    const CMeasure* measure = chunk->GetMeasure();
    // Only tuplets of one unbroken run of measures are touched.
    if (measure != current && (!current || measure != current->GetNextMeasureInStaff())) break;
    current = measure;
    auto* marker = static_cast<CLongChunkEnd*>(chunk);
    auto* found = dynamic_cast<CTupletChunkData*>(marker->GetSpan());
    if (found && found->GetActual() == actual && found->GetNormal() == normal) {
      found->ChangeVisibility(transaction, !visible);
    }
  }
}

void CStaff::ConvertBeamsToTuplets(CEditTransaction& transaction, const std::string& pattern, int32_t actual,
                                   int32_t normal, const std::string& text) {
  const int32_t leading = CountLeadingRests(pattern);
  const int32_t trailing = CountTrailingRests(pattern);
  // New tuplets join the list while it is walked.
  const std::vector<CLongChunkData*> spans = m_spans;
  std::vector<CDurationChunk*> run;
  for (CLongChunkData* span : spans) {
    auto* beam = dynamic_cast<CBeamChunkData*>(span);
    if (!beam || !CollectBeamRun(*this, *beam, leading, trailing, run)) continue;
    std::string rhythm;
    for (const CDurationChunk* chunk : run) AppendRhythmCode(rhythm, IsRest(chunk), chunk->GetDurationCode(), chunk->GetDots());
    if (rhythm != pattern) continue;
    CMeasure* measure = run.front()->GetMeasure();
    CTupletChunkData* tuplet = CreateTupletSpan(transaction, measure, run.front()->GetColumnPosition() - 1, measure,
                                                run.back()->GetColumnPosition() + 1);
    if (tuplet) tuplet->ChangeNumbers(transaction, actual, normal, text);
  }
  LayoutSpans();
  FixSpanLinks();
}
