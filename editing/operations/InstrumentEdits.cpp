/*
 * Carries out instrument, staff name and MIDI event edits through the caller's transaction. The
 * public functions open a CEditLevel with the command id of their step and keep it until they
 * return, so the changes made inside belong to that level. RenameTrack and ChangeTrackProgram
 * compare first and return false before opening a level when nothing would change.
 */
#include "editing/operations/InstrumentEdits.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/ScoreOperations.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

// "Violin" matches "VIOLIN" but not "Violin 1". The sizes are compared first because std::equal
// reads the second string as far as the first one goes. The casts keep negative char values away
// from std::tolower, which is undefined for them.
bool SameNameIgnoringCase(const std::string& first, const std::string& second) {
  return first.size() == second.size() && std::equal(first.begin(), first.end(), second.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// Another staff of the score of that name, in any letter case; null when
// none is.
CStaff* OtherStaffNamed(CScore& score, const CStaff& staff, const std::string& name) {
  // Parts and their staves are searched in order and the first match wins. The staff itself is
  // skipped by address, since it may already bear the name.
  for (int32_t p = 0; p < score.GetPartCount(); ++p) {
    const CSystemManager* grid = score.GetPartAt(p) ? score.GetPartAt(p)->GetGrid() : nullptr;
    for (int32_t s = 0; grid && s < grid->GetStaffCount(); ++s) {
      CStaff* candidate = grid->GetStaff(s);
      if (candidate && candidate != &staff && SameNameIgnoringCase(candidate->GetName(), name)) return candidate;
    }
  }
  return nullptr;
}

}  // namespace

bool ChangeScoreVoices(CEditTransaction& transaction, CScore& score, const CInstrumentTemplates& table) {
  CEditLevel level(transaction, cmd::kStepChangeScoreVoices);
  return transaction.Execute(std::make_unique<COpScoreVoicesChange>(&score, table));
}

bool RenameTrack(CEditTransaction& transaction, CMidiTrack& track, const std::string& name) {
  if (track.GetName() == name) return false;
  CEditLevel level(transaction, cmd::kStepChangeStaffName);
  track.SetNameUndoable(transaction, name);
  return true;
}

// A valid template index decides over the name. With 10 templates, 0 to 9 are valid; -1 or 10
// leads to the search by name, and when no other staff matches, only the track's name changes.
void ApplyPartName(CEditTransaction& transaction, CScore& score, CStaff& staff, CMidiTrack& track,
                   const std::string& name, int templateIndex) {
  const CInstrumentTemplates& table = score.GetInstrumentTable();
  const bool fromTemplate = templateIndex >= 0 && templateIndex < table.GetCount();
  CEditLevel level(transaction, cmd::kStepChangeStaffName);
  if (fromTemplate) {
    staff.SetStaffTemplate(transaction, templateIndex);
    for (int voice = 0; voice < 4; ++voice) {
      staff.SetVoiceInstrument(transaction, voice, table.GetRecord(templateIndex).program);
      // Fetched after the program is set, so the template markers go to the instrument the voice
      // has by then.
      if (CMidiInstrument* instrument = staff.GetVoiceInstrument(voice)) {
        instrument->SetTransposition(CMidiInstrument::kFromTemplateTransposition);
        instrument->SetCurrentProgram(CMidiInstrument::kFromTemplateProgram);
      }
    }
  } else if (CStaff* other = OtherStaffNamed(score, staff, name)) {
    // Another staff of that name lends its voices' programs and transposition.
    for (int voice = 0; voice < 4; ++voice) {
      CMidiInstrument* theirs = other->GetVoiceInstrument(voice);
      // A voice without an instrument on the other staff leaves this staff's voice as it was.
      if (!theirs) continue;
      staff.SetVoiceInstrument(transaction, voice, theirs->GetProgram());
      if (CMidiInstrument* mine = staff.GetVoiceInstrument(voice)) mine->SetTransposition(theirs->GetTransposition());
    }
  }
  // With a template the track takes the table's name, and the name passed in is not used.
  track.SetNameUndoable(transaction, fromTemplate ? table.GetName(templateIndex) : name);
}

bool ChangeTrackProgram(CEditTransaction& transaction, CMidiInstrument& instrument, int program) {
  // The test uses the sent program, not the GetProgram value that ApplyPartName copies.
  if (program == instrument.GetSentProgram()) return false;
  CEditLevel level(transaction, cmd::kStepChangeInstrument);
  instrument.ChangeProgramUndoable(transaction, program);
  return true;
}

void DeleteMidiEvent(CEditTransaction& transaction, CMidiTrackEvent& event) {
  CEditLevel level(transaction, cmd::kStepDeleteMidiEvent);
  event.DeleteUndoable(transaction);
}
