#include <vector>

#include "notation/ClefChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

void CStaff::RebuildStartClefs() {
  CClefChunk* current = nullptr;
  for (CMeasure* measure : m_measures) {
    if (measure) current = measure->SetStartClef(current);
  }
}

void CStaff::BuildDynamicsChain() {
  CDynaSymbolChunk* current = nullptr;
  for (CMeasure* measure : m_measures) {
    if (measure) current = measure->SetStartDynamic(current);
  }
}

void CStaff::RelinkKeySignatures() {
  CKeySignatureChunk* current = nullptr;
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    if (measure->OwnsKeySignature()) {
      CKeySignatureChunk* key = measure->GetKeySignature();
      key->SetPrevious(current);
      if (current) current->SetNext(key);
      key->SetNext(nullptr);
      current = key;
    } else if (current) {
      current->AddMeasure(measure);
    }
  }
  // The accidentals in force start from each measure's key.
  for (CMeasure* measure : m_measures) {
    if (measure) measure->PropagateClefs();
  }
}

bool CStaff::IsTablatureStaff() const {
  const CMeasure* first = m_measures.empty() ? nullptr : m_measures.front();
  const CClefChunk* clef = first ? first->GetStartClef() : nullptr;
  return clef && clef->GetKind() == CClefChunk::kTablature;
}
