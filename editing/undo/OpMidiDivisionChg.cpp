#include "editing/undo/OpMidiDivisionChg.h"

#include "midi/Midi.h"

COpMidiDivisionChg::COpMidiDivisionChg(CMidi* root, int32_t division)
    : COpMidiDivisionChg(root, root ? root->GetDivision() : 0, division) {}

COpMidiDivisionChg::COpMidiDivisionChg(CMidi* root, int32_t oldDivision, int32_t newDivision)
    : m_oldDivision(oldDivision), m_newDivision(newDivision) {
  SetMidi(root);
  SetDepth(0);
}

bool COpMidiDivisionChg::Apply() {
  CMidi* root = GetMidi();
  if (!root) return false;
  root->SetDivision(m_newDivision);
  return true;
}

std::unique_ptr<COperation> COpMidiDivisionChg::CreateInverse() const {
  return std::make_unique<COpMidiDivisionChg>(GetMidi(), m_newDivision, m_oldDivision);
}
