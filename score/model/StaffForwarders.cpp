// Part-wide commands that a staff passes on to its measures, their time
// columns and its spans.

#include <vector>

#include "notation/DurationChunk.h"
#include "notation/LongChunkData.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/StaffVisits.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Every rest and chord of the measures, column by column in slot order.
template <typename Visit>
void ForEachDurationChunk(const std::vector<CMeasure*>& measures, Visit&& visit) {
  for (CMeasure* measure : measures) {
    if (!measure) continue;
    // The list is a copy made for each measure, so a visitor may edit chunks without upsetting the
    // walk, but the columns must last until their measure is done.
    std::vector<CVerticalEventChunk*> columns;
    measure->CollectColumns(columns);
    for (CVerticalEventChunk* column : columns) {
      for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        // Empty slots are passed over here, which is why a visitor can take a reference and needs
        // no null check.
        if (CDurationChunk* chunk = column->GetVoiceChunk(slot)) visit(*chunk);
      }
    }
  }
}

// Unlike the walk above, this one hands over whole columns, including those that hold no rest or
// chord.
template <typename Visit>
void ForEachColumn(const std::vector<CMeasure*>& measures, Visit&& visit) {
  for (CMeasure* measure : measures) {
    if (!measure) continue;
    std::vector<CVerticalEventChunk*> columns;
    measure->CollectColumns(columns);
    for (CVerticalEventChunk* column : columns) visit(*column);
  }
}

}  // namespace

// Works in two passes: the selected chords are collected first and flipped afterwards, so no flip
// can affect the search. Returns false when no chord is selected.
bool CStaff::FlipSelectedStems(CEditTransaction& transaction) {
  std::vector<CStemChunk*> selected;
  ForEachDurationChunk(m_measures, [&selected](CDurationChunk& chunk) {
    // The cast gives null for a rest, so selected rests neither flip nor count towards the result.
    auto* chord = DynCast<CStemChunk>(&chunk);
    if (chord && chord->IsSelected()) selected.push_back(chord);
  });
  for (CStemChunk* chord : selected) chord->FlipStem(transaction, false);
  if (selected.empty()) return false;
  // Voices are reordered once, after the last flip, and not at all when nothing was selected.
  if (CMeasure* first = GetFirstMeasure()) first->ReorderVoices(transaction, false, false);
  return true;
}

void CStaff::ClearSelectedPermanentVoices(CEditTransaction& transaction) {
  ForEachDurationChunk(m_measures, [&transaction](CDurationChunk& chunk) {
    // A value of -1 means that no permanent voice is set; such chunks are left alone, so they add
    // no edit to the transaction.
    if (chunk.IsSelected() && chunk.GetPermanentVoice() != -1) chunk.ClearPermanentVoice(transaction);
  });
}

bool CStaff::CompressVelocities(CEditTransaction& transaction, double factor) {
  bool changed = false;
  for (CMeasure* measure : m_measures) {
    // The measure is called before the flag is set, so a change in one measure does not keep the
    // later ones from being handled.
    if (measure && measure->CompressVelocities(transaction, factor)) changed = true;
  }
  return changed;
}

bool CStaff::ResetVelocities(CEditTransaction& transaction) {
  bool changed = false;
  for (CMeasure* measure : m_measures) {
    if (measure && measure->ResetVelocities(transaction)) changed = true;
  }
  return changed;
}

void CStaff::LayoutAllVoices() {
  ForEachColumn(m_measures, [](CVerticalEventChunk& column) { column.LayoutVoices(); });
}

void CStaff::SwapSelectedVoices(CEditTransaction& transaction) {
  ForEachColumn(m_measures, [&transaction](CVerticalEventChunk& column) { column.SwapSelectedVoices(transaction); });
}

void CStaff::SplitSelectedColumns(CEditTransaction& transaction) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->SplitSelectedColumns(transaction);
  }
  // Follows the splits of all measures, and runs even if no column was selected, because the
  // splits report nothing back.
  if (CMeasure* first = GetFirstMeasure()) first->ReorderVoices(transaction, false, false);
}

void CStaff::MergeSelectedColumns(CEditTransaction& transaction) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->MergeSelectedColumns(transaction);
  }
  // As after a split, the reordering has to wait until every measure has merged its columns.
  if (CMeasure* first = GetFirstMeasure()) first->ReorderVoices(transaction, false, false);
}

void CStaff::UnmarkSpans() {
  for (CLongChunkData* span : m_spans) span->Unmark();
}

void CStaff::RemoveIncompleteSpans(CEditTransaction& transaction) {
  // A span deleting itself leaves the list.
  const std::vector<CLongChunkData*> spans = m_spans;
  for (CLongChunkData* span : spans) {
    // The span is on this staff, so it goes.
    if (!span->IsComplete()) (void)span->DeleteUndoable(transaction, 0);
  }
}

bool CStaff::DeleteHiddenTempoMarks(CEditTransaction& transaction) {
  bool any = false;
  ApplyToTagged(
      [&transaction, &any](CMeasureChunk& mark) {
        // The result tells whether a mark really went: a visible mark, or a hidden one whose
        // Delete fails, leaves it false.
        if (mark.IsHidden() && mark.Delete(transaction, 0)) any = true;
      },
      tags::kTempoMark, false);
  return any;
}

void CStaff::ToggleSelectedChordFlag(CEditTransaction& transaction) {
  // Each chord switches on its own value, so a mixed selection stays mixed: chords at 0 and 1
  // become 1 and 0.
  ApplyToSelectedVoices([&transaction](CDurationChunk& chunk) {
    auto* chord = DynCast<CStemChunk>(&chunk);
    if (!chord) return;
    // Any nonzero value counts as set and goes to 0, so a second toggle gives 1 and not the
    // earlier value.
    const int32_t current = chord->GetParam(CStemChunk::kParamHalfBeamDirection);
    // The step names a chord of the score, so it applies.
    (void)chord->ChangeParam(transaction, CStemChunk::kParamHalfBeamDirection, current ? 0 : 1);
  });
}
