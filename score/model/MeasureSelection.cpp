// What a measure hands to a selection, its nearest note to a point, and its
// repeat-last-measure sign.

#include <cstdint>
#include <limits>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Selection.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"

namespace {

}  // namespace

// Hands a measure's content to a selection, finds the note nearest to a point, and turns a measure
// into a repeat of the last one. Collecting passes over the chunks twice, first for the voices
// inside columns and then for the chunks themselves; a selected measure skips the tests and gives
// everything. The note search runs column by column, then over the neighbouring measures, and
// passes one running distance along so that only a closer note replaces the best so far. Further
// points can then settle which note of a chord is meant.
void CMeasure::CollectSelected(CSelection& selection) {
  if (IsMeasureSelected()) {
    CollectAll(selection);
    return;
  }
  CTimeSignatureChunk* signature = m_system ? m_system->GetTimeSignature() : nullptr;
  if (signature && signature->IsSelected()) selection.AddObject(signature);
  for (CMeasureChunk* chunk : m_chunks) {
    if (auto* column = DynCast<CVerticalEventChunk>(chunk)) column->SelectSelectedVoices(selection);
  }
  for (CMeasureChunk* chunk : m_chunks) {
    if (chunk->IsSelected()) selection.AddObject(chunk);
  }
}

// Adds everything whether or not it is selected, and the measure itself last. The time signature
// belongs to the system, so it is added only when the measure has a system that carries one.
void CMeasure::CollectAll(CSelection& selection) {
  if (CTimeSignatureChunk* signature = m_system ? m_system->GetTimeSignature() : nullptr) {
    selection.AddObject(signature);
  }
  for (CMeasureChunk* chunk : m_chunks) {
    if (auto* column = DynCast<CVerticalEventChunk>(chunk)) column->SelectVoices(selection);
  }
  for (CMeasureChunk* chunk : m_chunks) selection.AddObject(chunk);
  selection.AddMeasure(this);
}

// The distance is both input and output: the caller must set it to the largest value it accepts,
// and it changes only when a closer note is found. On a tie the earlier column keeps its note.
CNoteChunk* CMeasure::FindNearestNoteHere(int32_t x, int32_t y, bool right, bool pointBelow, int64_t& distance) const {
  CNoteChunk* best = nullptr;
  for (CMeasureChunk* chunk : m_chunks) {
    auto* column = DynCast<CVerticalEventChunk>(chunk);
    if (!column) continue;
    int64_t d = 0;
    CNoteChunk* note = column->FindNearestNote(x, y, right, pointBelow, d);
    if (note && d < distance) {
      best = note;
      distance = d;
    }
  }
  return best;
}

// Resets the distance itself, so the caller's value does not matter. All three measures compete
// for the same distance, and since a tie does not replace the best, the next measure wins over the
// previous one and both win over this one.
CNoteChunk* CMeasure::FindNearestNoteAround(int32_t x, int32_t y, bool right, bool pointBelow,
                                            int64_t& distance) const {
  distance = std::numeric_limits<int32_t>::max();
  CNoteChunk* best = nullptr;
  for (const CMeasure* neighbour : {GetNextMeasureInStaff(), GetPrevMeasureInStaff()}) {
    if (!neighbour) continue;
    if (CNoteChunk* note = neighbour->FindNearestNoteHere(x, y, right, pointBelow, distance)) best = note;
  }
  if (CNoteChunk* note = FindNearestNoteHere(x, y, right, pointBelow, distance)) best = note;
  return best;
}

CNoteChunk* CMeasure::FindNearestNote(int32_t x, int32_t y, bool alsoNeighbours, bool right, bool pointBelow,
                                      int64_t& distance, const std::vector<int32_t>* otherXs) const {
  CNoteChunk* best = nullptr;
  if (alsoNeighbours) {
    best = FindNearestNoteAround(x, y, right, pointBelow, distance);
  } else {
    distance = std::numeric_limits<int32_t>::max();
    best = FindNearestNoteHere(x, y, right, pointBelow, distance);
  }
  if (!best || !otherXs) return best;

  // Another point that leads to the same note tells which of the chord's
  // notes the two points mean together.
  int32_t x2 = 0;
  int found = 0;
  // The other points are always searched with the neighbours included, whatever alsoNeighbours
  // says.
  for (int32_t other : *otherXs) {
    int64_t d = 0;
    if (FindNearestNoteAround(other, y, right, pointBelow, d) == best) {
      x2 = other;
      ++found;
    }
  }
  const CStemChunk* chord = best->GetStem();
  // The pairing below needs exactly one other point; with none or several the plain nearest note
  // stands.
  if (found != 1 || !chord) return best;
  const CStemChunk::THeadList& heads = chord->GetHeads();
  int64_t bestSum = std::numeric_limits<int64_t>::max();
  CNoteChunk* chosen = nullptr;
  int64_t chosenDistance = 0;
  // Tries each ordered pair of different heads, the first for this point and the second for the
  // other, and keeps the smallest sum. If heads A and B lie 2 and 3 from this point but 1 and 6
  // from the other, A with B costs 8 and B with A costs 4, so B is chosen although A is nearer.
  for (CNoteChunk* first : heads) {
    const auto [nearFirst, d1] = first->ImageDistance(x, y, right, pointBelow);
    if (!nearFirst) continue;
    for (CNoteChunk* second : heads) {
      if (second == first) continue;
      const auto [nearSecond, d2] = second->ImageDistance(x2, y, right, pointBelow);
      if (nearSecond && d1 + d2 < bestSum) {
        bestSum = d1 + d2;
        chosen = first;
        chosenDistance = d1;
      }
    }
  }
  // A chord with a single head forms no pair, so the nearest note and its distance remain.
  if (!chosen) return best;
  distance = chosenDistance;
  return chosen;
}

// The test comes before anything is edited, so a refused call leaves the measure as it was.
// Otherwise the content is cleared before the sign is set, and a hidden measure is made visible.
bool CMeasure::InsertRepeatLast(CEditTransaction& transaction) {
  if (!ResolvesIdPaths(transaction)) return false;
  CEditLevel level(transaction, cmd::kStepInsertRepeatLastMeasure);
  Clear(transaction, false);
  SetVisible(transaction, true);
  MakeRepeatLast(transaction, true);
  return true;
}
