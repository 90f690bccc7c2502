/*
 * Inserts, deletes and re-programs instruments as steps of an edit transaction. The insertion
 * executes its operation itself and then looks the result up by id. The other two open an edit
 * level and pass on both the operation's arguments and a lambda that makes the change directly.
 */
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OpMidiInstrumentChg.h"
#include "editing/undo/OpMidiInstrumentDel.h"
#include "editing/undo/OpMidiInstrumentIns.h"
#include "editing/undo/OperationSupport.h"
#include "midi/Midi.h"
#include "midi/MidiGridTexts.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "score/model/Staff.h"

namespace {

}  // namespace

CMidiInstrument* InsertMidiInstrument(CEditTransaction& transaction, CMidi* root, int program, int port, int channel,
                                      bool percussion, bool nativePlayer) {
  if (!root) return nullptr;
  // The id is drawn before the step is built, because it is the key by which the new instrument is
  // found in the set afterwards.
  const uint32_t id = NewObjectId(transaction, root->GetIdCounter());
  TMidiInstrumentOutput output;
  output.program = program;
  output.port = port;
  output.channel = channel;
  output.percussion = percussion;
  output.nativePlayer = nativePlayer;
  // A direct transaction applies the step and forgets it.
  if (!transaction.Execute(std::make_unique<COpMidiInstrumentIns>(root, id, output), cmd::kStepInsertInstrument)) {
    return nullptr;
  }
  CMidiInstrumentSet* set = root->GetInstrumentSet();
  return set ? set->FindById(id) : nullptr;
}

bool CMidiInstrument::DeleteUndoable(CEditTransaction& transaction) {
  auto direct = [&] {
    if (!m_set) return false;
    // This deletes the object itself, so no member may be touched after it.
    m_set->RemoveInstrument(this);
    return true;
  };
  CEditLevel level(transaction, cmd::kStepDeleteInstrument);
  return TryChangeOr<COpMidiInstrumentDel>(transaction, direct, this);
}

void CMidiInstrument::ChangeProgramUndoable(CEditTransaction& transaction, int program) {
  // Choosing the same program again leaves no step behind.
  if (program == GetProgram()) return;
  CEditLevel level(transaction, cmd::kStepChangeInstrument);
  // An instrument tied to a staff is changed through its voice slot there.
  if (m_staff) {
    m_staff->SetVoiceInstrument(transaction, m_voiceSlot, program);
  } else {
    // The step names this instrument of the set, so it applies.
    ChangeOr<COpMidiInstrumentChg>(transaction, [&] { SetProgram(static_cast<uint8_t>(program)); }, this, program);
  }
}
