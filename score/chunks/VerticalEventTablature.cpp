// The column's tablature notes given strings and frets together.

#include <algorithm>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/TablatureStrings.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

bool CVerticalEventChunk::HasUnplayableFingering() const {
  const CMeasure* measure = GetMeasure();
  if (!measure) return false;
  // The notes of all tablature chords go into one list, because voices of a column share the
  // strings and two chords can collide with each other.
  std::vector<CTabulatureNoteChunk*> notes;
  for (const CDurationChunk* voice : m_voices) {
    if (const auto* chord = DynCast<CTabulatureStemChunk>(voice)) chord->CollectNotes(notes);
  }
  std::vector<int32_t> strings;
  for (const CTabulatureNoteChunk* note : notes) {
    const int32_t fret = note->GetFret();
    // Both ends of the range count as playable, the open string 0 as well as kFretReach itself.
    if (fret < 0 || fret > CTabulatureNoteChunk::kFretReach) return true;
    // Strings are numbered from 0, so a staff of six lines accepts 0 to 5.
    if (note->GetString() >= measure->GetLineCount()) return true;
    if (std::find(strings.begin(), strings.end(), note->GetString()) != strings.end()) return true;
    strings.push_back(note->GetString());
  }
  return false;
}

void CVerticalEventChunk::AssignTablatureStrings(CEditTransaction& transaction) {
  CMeasure* measure = GetMeasure();
  if (!measure) return;
  CEditLevel level(transaction, 0);
  TFingeringWork work(*measure);
  // The order matters: notes are collected and sorted, surplus ones are deleted, and candidates
  // are then built from those that remain.
  work.CollectNotes(*this);
  work.SortNotes();
  // A staff without strings keeps its notes rather than losing them all.
  if (work.GetStringCount() > 0) {
    for (CTabulatureNoteChunk* note : work.TakeSurplusNotes()) note->Delete(transaction, 0);
  }
  // When no fingering is found the remaining notes keep their strings and frets, but the layout is
  // still renewed at the end.
  if (work.BuildCandidates(ReferenceFretBefore(*this))) {
    if (const TFingering* best = work.GetBest()) {
      // The index into both lists is the string itself, and a null note marks a string left
      // unplayed.
      for (size_t string = 0; string < best->notes.size(); ++string) {
        CTabulatureNoteChunk* note = best->notes[string];
        if (!note) continue;
        // Comparing first keeps values that already fit out of the transaction.
        if (note->GetFret() != best->frets[string]) {
          note->ChangeNoteParam(transaction, CNoteBaseChunk::kParamFret, best->frets[string]);
        }
        if (note->GetString() != static_cast<int32_t>(string)) {
          note->ChangeNoteParam(transaction, CNoteBaseChunk::kParamString, static_cast<int32_t>(string));
        }
      }
    }
  }
  Relayout();
}
