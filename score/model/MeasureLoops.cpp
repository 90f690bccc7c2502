// The per-measure loops through which the staff applies one change to all
// its measures: parameters of rests and chords, articulations, stems,
// selected voices and vertical position codes.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "notation/ArpeggioChunk.h"
#include "notation/Articulations.h"
#include "notation/DurationChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TempoSymbolChunk.h"
#include "notation/TieChunkData.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VeBaseChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// The largest 32-bit value, so the first match in GetMinPitchPosition replaces it unless it is
// equal; the caller gets it back when nothing matched.
constexpr int32_t kNoPosition = 0x7fffffff;

// Chords come back in slot order; rests and empty slots are left out.
std::vector<CStemChunk*> ChordsOf(const CVerticalEventChunk& column, bool selectedOnly) {
  std::vector<CStemChunk*> chords;
  for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
    auto* chord = DynCast<CStemChunk>(column.GetVoiceChunk(slot));
    if (chord && (!selectedOnly || chord->IsSelected())) chords.push_back(chord);
  }
  return chords;
}

// The selected chords of the columns that hold a selection.
std::vector<CStemChunk*> SelectedChords(const CMeasure& measure) {
  // The chords are gathered before the caller changes any of them, so the edits do not run inside
  // the walk over the columns.
  std::vector<CVerticalEventChunk*> columns;
  measure.CollectColumns(columns);
  std::vector<CStemChunk*> chords;
  for (const CVerticalEventChunk* column : columns) {
    // The column is asked first, then each chord for itself: a column may qualify through
    // something other than a chord and then adds nothing.
    if (!column->IsSelectedOrHasSelected(0)) continue;
    for (CStemChunk* chord : ChordsOf(*column, true)) chords.push_back(chord);
  }
  return chords;
}

// The measure a tie of one of the measure's heads comes from (backward) or
// goes to (forward), when that is another measure; null otherwise.
CMeasure* TiedNeighbour(const CMeasure& measure, bool forward) {
  // The search runs by column, then slot, then head, and the first tie that leaves the measure
  // decides the result.
  std::vector<CVerticalEventChunk*> columns;
  measure.CollectColumns(columns);
  for (const CVerticalEventChunk* column : columns) {
    for (const CStemChunk* chord : ChordsOf(*column, false)) {
      for (const CNoteChunk* head : chord->GetHeads()) {
        const CTieChunkData* tie = head->GetTie(forward ? CNoteBaseChunk::kTieOut : CNoteBaseChunk::kTieIn);
        // A forward search follows the outgoing tie to its second note, a backward one the
        // incoming tie to its first.
        const CNoteChunk* end = tie ? (forward ? tie->GetSecondNote() : tie->GetFirstNote()) : nullptr;
        const CStemChunk* endChord = end ? end->GetStem() : nullptr;
        // Each link may be null, as with a tie that has no note at its far end; such a tie is
        // passed over.
        CMeasure* there = endChord && endChord->GetColumn() ? endChord->GetColumn()->GetMeasure() : nullptr;
        // A tie within the measure does not end the search, since a later head may still lead out.
        if (there && there != &measure) return there;
      }
    }
  }
  return nullptr;
}

bool LoopMatches(const CMeasureChunk& chunk, uint32_t tag, bool selectedOnly) {
  return chunk.GetTag() == tag && (!selectedOnly || chunk.IsSelected());
}

}  // namespace

// Whatever is not a CStemChunk counts as a rest here. The two flags are independent, so with both
// false nothing changes.
void CMeasure::SetDurationParams(CEditTransaction& transaction, int index, int32_t value, bool chords, bool rests) {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  CEditLevel level(transaction, 0);
  for (const CVerticalEventChunk* column : columns) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      CDurationChunk* voice = column->GetVoiceChunk(slot);
      if (!voice) continue;
      const bool isChord = IsA<CStemChunk>(voice);
      // The step names a voice of this measure, so it applies.
      if ((isChord && chords) || (!isChord && rests)) (void)voice->ChangeParam(transaction, index, value);
    }
  }
}

// The note is handed to each chord of tag kStem, selected or not, and SetHeadShapeForMatching
// decides which heads it concerns.
void CMeasure::ApplyToChordNotes(CEditTransaction& transaction, const CNoteChunk* note, int32_t value) {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  CEditLevel level(transaction, 0);
  for (const CVerticalEventChunk* column : columns) {
    for (CStemChunk* chord : ChordsOf(*column, false)) {
      if (chord->GetTag() == tags::kStem) chord->SetHeadShapeForMatching(transaction, note, value);
    }
  }
}

// Uses the same call as ApplyToChordNotes, but on selected chords and with null in place of a note
// to match.
void CMeasure::SetSelectedStemParam(CEditTransaction& transaction, int32_t value) {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  CEditLevel level(transaction, 0);
  for (const CVerticalEventChunk* column : columns) {
    for (CStemChunk* chord : ChordsOf(*column, true)) {
      if (chord->GetTag() == tags::kStem) chord->SetHeadShapeForMatching(transaction, nullptr, value);
    }
  }
}

// Works on rests as well as chords, as long as the voice itself is selected. The staff shift is
// limited to one staff either way, so 3 acts as 1, while the steps pass through unchanged.
void CMeasure::ApplyToSelectedVoices(CEditTransaction& transaction, int32_t steps, int32_t staves) {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  CEditLevel level(transaction, 0);
  for (const CVerticalEventChunk* column : columns) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      CDurationChunk* voice = column->GetVoiceChunk(slot);
      if (voice && voice->IsSelected()) voice->MoveVertically(transaction, steps, std::clamp(staves, -1, 1));
    }
  }
}

// Takes no transaction, so unlike its neighbours it opens no edit level.
void CMeasure::LayoutVoices() {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  for (CVerticalEventChunk* column : columns) column->LayoutVoices();
}

void CMeasure::SwapSelectedVoices(CEditTransaction& transaction) {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  CEditLevel level(transaction, 0);
  for (CVerticalEventChunk* column : columns) {
    // The column gets one call however many of its voices are selected, because the swap concerns
    // the voices together.
    if (column->IsSelectedOrHasSelected(0)) column->SwapSelectedVoices(transaction);
  }
}

void CMeasure::ToggleSelectedChordFlag(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  for (CStemChunk* chord : SelectedChords(*this)) chord->ToggleHalfBeamDirection(transaction);
}

// Passing a default TArticulations replaces what each selected chord had, where
// ToggleSelectedArticulation addresses a single kind.
void CMeasure::ResetSelectedArticulations(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  for (CStemChunk* chord : SelectedChords(*this)) chord->ChangeArticulations(transaction, TArticulations());
}

void CMeasure::ToggleSelectedArticulation(CEditTransaction& transaction, int kind, bool on) {
  CEditLevel level(transaction, 0);
  for (CStemChunk* chord : SelectedChords(*this)) chord->ToggleArticulation(transaction, kind, on);
}

// Counts columns, not voices: a column with three selected voices adds one. The test is the one
// SwapSelectedVoices and SelectedChords use to pick columns.
int32_t CMeasure::CountSelectedColumns() const {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  return static_cast<int32_t>(std::count_if(columns.begin(), columns.end(), [](const CVerticalEventChunk* column) {
    return column->IsSelectedOrHasSelected(0);
  }));
}

void CMeasure::SetArpeggioProperty(CEditTransaction& transaction, int32_t value) {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  CEditLevel level(transaction, 0);
  for (const CVerticalEventChunk* column : columns) {
    // A column without an arpeggio is skipped; none is created for it.
    if (CArpeggioChunk* arpeggio = column->GetArpeggio()) arpeggio->ChangeProperty(transaction, value);
  }
}

// The level parameter is compared with the mark's kind and picks the marks to change; the volume
// is what they receive. The edit level has a longer name here because the parameter already takes
// the usual one.
void CMeasure::SetDynamicsVolumes(CEditTransaction& transaction, int32_t volume, int32_t level) {
  CEditLevel editLevel(transaction, 0);
  // A copy is walked, so that a change to m_chunks during the edits cannot invalidate the loop. It
  // holds plain pointers, so an edit made here must not delete a chunk that is still to come.
  const std::vector<CMeasureChunk*> chunks = m_chunks;
  for (CMeasureChunk* chunk : chunks) {
    auto* mark = DynCast<CDynaSymbolChunk>(chunk);
    if (mark && mark->GetKind() == level) mark->ChangeVolume(transaction, volume);
  }
}

// The word selects the symbols by exact match and is itself left alone; the tempo is what changes.
// It walks a copy of the list for the same reason as SetDynamicsVolumes.
void CMeasure::SetTempoSymbols(CEditTransaction& transaction, int32_t tempo, int32_t word) {
  CEditLevel level(transaction, 0);
  const std::vector<CMeasureChunk*> chunks = m_chunks;
  for (CMeasureChunk* chunk : chunks) {
    auto* symbol = DynCast<CTempoSymbolChunk>(chunk);
    if (symbol && symbol->GetWord() == word) symbol->ChangeTempo(transaction, tempo);
  }
}

void CMeasure::FlipOddVoiceStems(CEditTransaction& transaction) {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  CEditLevel level(transaction, 0);
  for (const CVerticalEventChunk* column : columns) {
    // Slots count from 0, so these are the second and fourth voices. A rest in either slot is
    // passed over.
    for (int32_t slot : {1, 3}) {
      if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot))) chord->FlipStem(transaction, false);
    }
  }
}

// Returns kNoPosition when no chunk matches, so callers must test for that value before
// calculating with the result.
int32_t CMeasure::GetMinPitchPosition(uint32_t tag, bool selectedOnly) const {
  int32_t lowest = kNoPosition;
  for (const CMeasureChunk* chunk : m_chunks) {
    if (LoopMatches(*chunk, tag, selectedOnly)) lowest = std::min(lowest, chunk->GetPitchPosition());
  }
  return lowest;
}

// Picks chunks through LoopMatches, so the same tag and selection flag reach the same chunks that
// GetMinPitchPosition examined. Each one gets the same code, not an offset from its old position.
void CMeasure::SetPitchPositions(CEditTransaction& transaction, uint32_t tag, bool selectedOnly, int32_t code) {
  CEditLevel level(transaction, 0);
  const std::vector<CMeasureChunk*> chunks = m_chunks;
  for (CMeasureChunk* chunk : chunks) {
    if (LoopMatches(*chunk, tag, selectedOnly)) chunk->SetPitchPosition(transaction, code);
  }
}

void CMeasure::GetTieChainRange(CMeasure*& first, CMeasure*& last) {
  // A measure is never passed twice, however the ties run.
  const int32_t limit = m_staff ? m_staff->GetMeasureCount() : 1;
  // Both ends start at this measure, so without ties leading out the range is this measure alone.
  // With ties running from bar 5 to 6 and from 6 to 7, a call on bar 6 gives 5 and 7.
  first = this;
  for (int32_t steps = 0; steps < limit; ++steps) {
    CMeasure* previous = TiedNeighbour(*first, false);
    // The chain grows just through adjacent measures: a tie that leads anywhere but the previous
    // measure ends it, so the range has no gaps.
    if (!previous || previous != first->GetPrevMeasureInStaff()) break;
    first = previous;
  }
  last = this;
  // The forward walk starts again from this measure with its own step count, independent of how
  // far the backward walk went.
  for (int32_t steps = 0; steps < limit; ++steps) {
    CMeasure* next = TiedNeighbour(*last, true);
    if (!next || next != last->GetNextMeasureInStaff()) break;
    last = next;
  }
}

// Columns are visited in the order of m_chunks. The list is not cleared here, so a caller can pass
// one list through several measures.
void CMeasure::CollectPitches(std::vector<std::pair<CChunk*, int32_t>>& list) const {
  for (CMeasureChunk* chunk : m_chunks) {
    if (auto* column = dynamic_cast<CVeBaseChunk*>(chunk)) column->CollectPitches(list);
  }
}

void CMeasure::UpdateChordStems(CEditTransaction& transaction) {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  CEditLevel level(transaction, 0);
  for (const CVerticalEventChunk* column : columns) {
    // Selection plays no part: each chord in the measure's columns is updated.
    for (CStemChunk* chord : ChordsOf(*column, false)) chord->UpdateStem(transaction);
  }
}

// Reaches chords and rests alike. No transaction is passed on, so this preparation is not tied to
// an undo step here.
void CMeasure::PrepareVoicesForConversion() {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  for (const CVerticalEventChunk* column : columns) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      if (CDurationChunk* chunk = column->GetVoiceChunk(slot)) chunk->PrepareForFormChange();
    }
  }
}
