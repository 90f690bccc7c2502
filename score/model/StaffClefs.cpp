#include <vector>

#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

void CStaff::RebuildStartClefs() {
  CClefChunk* current = nullptr;
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    CClefChunk* start = current;
    bool atStart = true;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      if (auto* clef = DynCast<CClefChunk>(chunk)) {
        // A clef before anything else at the start of the measure is the
        // one the measure begins under.
        if (atStart && clef->GetPosition() == 0) start = clef;
        current = clef;
      } else if (auto* column = DynCast<CVerticalEventChunk>(chunk)) {
        atStart = false;
        column->SetClef(current);
      }
    }
    measure->SetStartClef(start);
    measure->SetEndClef(current);
    // The notes read their steps and accidentals under the clefs anew.
    measure->PropagateClefs();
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
