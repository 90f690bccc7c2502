/*
 * Changes the division on the root itself, so the path has depth 0; a null root gives an old
 * division of 0.
 */
#include "editing/undo/OpMidiDivisionChg.h"

#include "midi/Midi.h"

COpMidiDivisionChg::COpMidiDivisionChg(CMidi* root, int32_t division)
    : COpMidiDivisionChg(root, root ? root->GetDivision() : 0, division) {}

COpMidiDivisionChg::COpMidiDivisionChg(CMidi* root, int32_t oldDivision, int32_t newDivision)
    : TValueChangeOperation(newDivision, oldDivision) {
  SetMidi(root);
  SetDepth(0);
}

void COpMidiDivisionChg::Store(CMidi& root, int32_t division) { root.SetDivision(division); }
