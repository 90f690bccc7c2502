/*
 * Sets the position code at one end of a beam's line as a reversible step. Apply looks the beam up
 * again through the span base and returns false when no beam is found. The old code is read at
 * construction and kept beside the new one.
 */
#include "editing/undo/BeamOperations.h"

#include "notation/BeamChunkData.h"

namespace {

int32_t EndOf(const CBeamChunkData& beam, int32_t which) {
  return which == COpBeamPitchEx::kStart ? beam.GetStartPosition() : beam.GetEndPosition();
}

}  // namespace

COpBeamPitchEx::COpBeamPitchEx(CBeamChunkData* beam, int32_t which, int32_t code)
    : CSpanAtomOperation(beam->GetStaff(), beam->GetId(), nullptr),
      m_which(which),
      m_new(code),
      m_old(EndOf(*beam, which)) {}

COpBeamPitchEx::COpBeamPitchEx(const CSpanAtomOperation& model, int32_t which, int32_t code, int32_t old)
    : CSpanAtomOperation(model, false), m_which(which), m_new(code), m_old(old) {}

bool COpBeamPitchEx::Apply() {
  auto* beam = dynamic_cast<CBeamChunkData*>(FindSpan());
  if (!beam) return false;
  if (m_which == kStart) {
    beam->SetStartPosition(m_new);
  } else {
    beam->SetEndPosition(m_new);
  }
  return true;
}

std::unique_ptr<COperation> COpBeamPitchEx::CreateInverse() const {
  // Swapping the two codes is enough: a step from 3 to 7 yields one from 7 to 3.
  return std::unique_ptr<COperation>(new COpBeamPitchEx(*this, m_which, m_old, m_new));
}

void COpBeamPitchEx::ApplyDirect(CBeamChunkData* beam, int32_t which, int32_t code) {
  if (which == kStart) {
    beam->SetStartPosition(code);
  } else {
    beam->SetEndPosition(code);
  }
}
