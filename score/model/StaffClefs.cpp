// The chains that carry clef, key and dynamic mark from measure to measure
// along the staff.

#include <vector>

#include "notation/ClefChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

void CStaff::ClearClefChain() {
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    measure->SetStartClefLink(nullptr);
    measure->SetEndClefLink(nullptr);
  }
}

void CStaff::BuildClefChain() {
  if (!IsClefChainOn()) return;
  CClefChunk* current = nullptr;
  for (CMeasure* measure : m_measures) {
    if (measure) current = measure->SetStartClef(current);
  }
}

void CStaff::RebuildStartClefs() {
  if (!IsClefChainOn()) return;
  ClearClefChain();
  BuildClefChain();
}

void CStaff::RelinkClefsFrom(const CMeasure* changed) {
  if (!IsClefChainOn()) return;
  const int32_t first = IndexOfMeasure(changed);
  if (first < 0) {
    RebuildStartClefs();
    return;
  }
  CClefChunk* current = nullptr;
  for (int32_t i = first - 1; i >= 0; --i) {
    if (const CMeasure* measure = m_measures[static_cast<size_t>(i)]) {
      current = measure->GetEndClef();
      break;
    }
  }
  // The measures before the change keep their links; after it, the first
  // measure that already starts with the clef in force ends the walk, as
  // every measure from there on was linked from the same start.
  for (size_t i = static_cast<size_t>(first); i < m_measures.size(); ++i) {
    CMeasure* measure = m_measures[i];
    if (!measure) continue;
    const CClefChunk* own = measure->FindStartClefChunk();
    if (i > static_cast<size_t>(first) && measure->GetStartClef() == (own ? own : current)) break;
    current = measure->SetStartClef(current);
  }
}

void CStaff::EnableClefChain() {
  m_clefChain = 1;
  ClearClefChain();
  BuildClefChain();
}

void CStaff::PropagateAllClefs() {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->PropagateClefs();
  }
}

void CStaff::BuildDynamicsChain() {
  CDynaSymbolChunk* current = nullptr;
  for (CMeasure* measure : m_measures) {
    if (measure) current = measure->SetStartDynamic(current);
  }
}

void CStaff::ClearDynamicsChain() {
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    measure->SetStartDynamicLink(nullptr);
    measure->SetEndDynamicLink(nullptr);
  }
}

void CStaff::RebuildDynamicsChain() {
  ClearDynamicsChain();
  BuildDynamicsChain();
}

void CStaff::ReleaseDynamicsLinks() {
  if (m_dynamicsHolds == 0 || --m_dynamicsHolds > 0 || !m_dynamicsStale) return;
  m_dynamicsStale = false;
  RebuildDynamicsChain();
}

void CStaff::RelinkDynamicsFrom(const CMeasure* changed) {
  if (m_dynamicsHolds > 0) {
    m_dynamicsStale = true;
    return;
  }
  const int32_t first = IndexOfMeasure(changed);
  if (first < 0) {
    RebuildDynamicsChain();
    return;
  }
  CDynaSymbolChunk* current = nullptr;
  for (int32_t i = first - 1; i >= 0; --i) {
    if (const CMeasure* measure = m_measures[static_cast<size_t>(i)]) {
      current = measure->GetEndDynamic();
      break;
    }
  }
  // The measures before the change keep their links; after it, the first
  // measure that already starts with the dynamic in force ends the walk, as
  // every measure from there on was linked from the same start.
  for (size_t i = static_cast<size_t>(first); i < m_measures.size(); ++i) {
    CMeasure* measure = m_measures[i];
    if (!measure) continue;
    if (i > static_cast<size_t>(first) && measure->GetStartDynamic() == current) break;
    current = measure->SetStartDynamic(current);
  }
}

void CStaff::RelinkKeySignatures(const CMeasure* changed) {
  CKeySignatureChunk* current = nullptr;
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    if (measure->OwnsKeySignature()) {
      CKeySignatureChunk* key = measure->GetKeySignature();
      key->SetPrevious(current);
      if (current) current->SetNext(key);
      key->SetNext(nullptr);
      current = key;
    } else if (current && measure->GetKeySignature() != current) {
      current->AddMeasure(measure);
    }
  }
  int32_t start = changed ? IndexOfMeasure(changed) : -1;
  if (start < 0) {
    PropagateAllClefs();
    return;
  }
  // The measures before the change keep the key they had; from it on the
  // run of the key now in force is spelled again, up to where the next key
  // starts.
  for (size_t i = static_cast<size_t>(start); i < m_measures.size(); ++i) {
    CMeasure* measure = m_measures[i];
    if (i > static_cast<size_t>(start) && measure && measure->OwnsKeySignature()) break;
    if (measure) measure->PropagateClefs();
  }
}

bool CStaff::IsTablatureStaff() const {
  const CMeasure* first = m_measures.empty() ? nullptr : m_measures.front();
  const CClefChunk* clef = first ? first->GetStartClef() : nullptr;
  return clef && clef->GetKind() == CClefChunk::kTablature;
}

bool CStaff::IsPercussionStaff() const {
  const CMeasure* first = m_measures.empty() ? nullptr : m_measures.front();
  const CClefChunk* clef = first ? first->GetStartClef() : nullptr;
  return clef && clef->GetKind() == CClefChunk::kPercussion;
}
