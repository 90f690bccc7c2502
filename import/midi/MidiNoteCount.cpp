/*
 * Walks a MIDI document and a score down to their single notes and counts only those with no tied
 * predecessor, so a note cut into tied pieces adds one on either side.
 */
#include "import/midi/MidiNoteCount.h"

#include <vector>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"

int32_t CountMidiNotes(const CMidi& midi) {
  int32_t count = 0;
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    const CMidiPart* part = midi.GetPart(p);
    // A null part fails the loop condition at once and adds nothing; null tracks, grids and staves
    // below are passed over likewise.
    for (int t = 0; part && t < part->GetTrackCount(); ++t) {
      const CMidiTrack* track = part->GetTrack(t);
      for (const CMidiMeasure* measure = track ? track->GetFirstMeasure() : nullptr; measure;
           measure = measure->GetNext()) {
        for (const CMidiTrackEvent* event : measure->GetEvents()) {
          if (event->GetStatusField() != kMidiNoteOn) continue;
          const auto* note = dynamic_cast<const CMidiNote*>(event);
          // A note held across two bar lines, stored as three tied events, adds 1. Generated notes
          // are left out because CMidiMeasureWriter does not write them as notes either.
          if (note && !note->GetPrevTied() && !note->GetGenerator()) ++count;
        }
      }
    }
  }
  return count;
}

int32_t CountNotationNotes(const CScore& score) {
  int32_t count = 0;
  std::vector<CVerticalEventChunk*> columns;
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CPart* part = score.GetPartAt(p);
    const CSystemManager* grid = part ? part->GetGrid() : nullptr;
    for (int32_t s = 0; grid && s < grid->GetStaffCount(); ++s) {
      const CStaff* staff = grid->GetStaff(s);
      for (int32_t m = 0; staff && m < staff->GetMeasureCount(); ++m) {
        const CMeasure* measure = staff->GetMeasure(m);
        if (!measure) continue;
        // The vector is reused for every measure, so it must not carry over the previous one's
        // columns.
        columns.clear();
        measure->CollectColumns(columns);
        for (const CVerticalEventChunk* column : columns) {
          for (int voice = 0; voice < CVerticalEventChunk::kVoiceCount; ++voice) {
            const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(voice));
            if (!chord) continue;
            for (const CNoteChunk* head : chord->GetHeads()) {
              // Heads count singly: an untied chord of three adds 3, a quarter tied to an eighth
              // adds 1.
              if (!head->GetTiedPrevious()) ++count;
            }
          }
        }
      }
    }
  }
  return count;
}
