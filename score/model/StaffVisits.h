/*
 * Runs a caller's operation on chosen chunks of a staff, measure by measure, as template bodies
 * kept in a header so that each including unit can instantiate them. The visits differ in their
 * filter: tag, selected voice elements, or chord heads of a pitch. SetSelectedStemParam adds a
 * chord filter on top of ApplyToSelectedVoices. The measure list is walked in place, so an
 * operation must not add or remove measures of the staff.
 */
#pragma once
// The visits of a staff's chunks that part-wide property commands use.

#include <cstdint>
#include <vector>

#include "notation/DurationChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

template <typename Operation>
void CStaff::ApplyToTagged(Operation&& operation, uint32_t tag, bool selectedOnly) {
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    // An operation may take the chunk out of the list.
    const std::vector<CMeasureChunk*> chunks = measure->GetChunks();
    for (CMeasureChunk* chunk : chunks) {
      if (chunk->GetTag() == tag && (!selectedOnly || chunk->IsSelected())) operation(*chunk);
    }
  }
}

// Voice slots are read from the column just before each call, so a chunk that an earlier call took
// out of its slot is not visited.
template <typename Operation>
void CStaff::ApplyToSelectedVoices(Operation&& operation) {
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    std::vector<CVerticalEventChunk*> columns;
    measure->CollectColumns(columns);
    for (CVerticalEventChunk* column : columns) {
      for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        CDurationChunk* chunk = column->GetVoiceChunk(slot);
        if (chunk && chunk->IsSelected()) operation(*chunk);
      }
    }
  }
}

// Selection plays no part here. A pitch of -1 takes every head; with 60, only heads whose
// GetMidiPitch(false) is 60 are passed on.
template <typename Operation>
void CStaff::ApplyToChordNotes(Operation&& operation, int32_t pitch) {
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    std::vector<CVerticalEventChunk*> columns;
    measure->CollectColumns(columns);
    for (CVerticalEventChunk* column : columns) {
      for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
        if (!chord) continue;
        // The heads are copied first, because an operation that removes a head would invalidate
        // iterators into the chord's own list.
        const std::vector<CNoteChunk*> heads(chord->GetHeads().begin(), chord->GetHeads().end());
        for (CNoteChunk* head : heads) {
          if (pitch == -1 || head->GetMidiPitch(false) == pitch) operation(*head);
        }
      }
    }
  }
}

// The chord's selection decides: all its heads are passed on, whether or not a head is selected
// itself. Selected elements that are not chords are skipped.
template <typename Operation>
void CStaff::SetSelectedStemParam(Operation&& operation) {
  ApplyToSelectedVoices([&operation](CDurationChunk& chunk) {
    auto* chord = DynCast<CStemChunk>(&chunk);
    if (!chord) return;
    const std::vector<CNoteChunk*> heads(chord->GetHeads().begin(), chord->GetHeads().end());
    for (CNoteChunk* head : heads) operation(*head);
  });
}
