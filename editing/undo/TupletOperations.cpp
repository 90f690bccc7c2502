/*
 * Each step carries both the value it sets and the value it replaces, so its inverse is the same
 * step with the two swapped. The public constructors read the old value from the live tuplet, so a
 * step must be made before the change is applied. Apply looks the tuplet up again on every run,
 * while ApplyDirect writes to the tuplet at hand and records nothing.
 */
#include "editing/undo/TupletOperations.h"

#include <utility>

#include "notation/TupletChunkData.h"

COpTupletParam::COpTupletParam(CTupletChunkData* tuplet, int32_t index, int32_t value)
    : CSpanAtomOperation(tuplet->GetStaff(), tuplet->GetId(), nullptr),
      m_index(index),
      m_new(value),
      m_old(tuplet->GetHeight(index)) {}

COpTupletParam::COpTupletParam(const CSpanAtomOperation& model, int32_t index, int32_t value, int32_t old)
    : CSpanAtomOperation(model, false), m_index(index), m_new(value), m_old(old) {}

bool COpTupletParam::Apply() {
  auto* tuplet = dynamic_cast<CTupletChunkData*>(FindSpan());
  // The cast gives null both for a failed lookup and for a span of another class; nothing has been
  // written yet.
  if (!tuplet) return false;
  tuplet->SetHeight(m_index, m_new);
  return true;
}

std::unique_ptr<COperation> COpTupletParam::CreateInverse() const {
  // A height going from 10 to 25 is held as new 25, old 10; the inverse gets new 10, old 25.
  return std::unique_ptr<COperation>(new COpTupletParam(*this, m_index, m_old, m_new));
}

COpTupletSetData::COpTupletSetData(CTupletChunkData* tuplet, int32_t actual, int32_t normal,
                                   const std::string& text)
    : CSpanAtomOperation(tuplet->GetStaff(), tuplet->GetId(), nullptr),
      m_new{actual, normal, text},
      m_old{tuplet->GetActual(), tuplet->GetNormal(), tuplet->GetText()} {}

COpTupletSetData::COpTupletSetData(const CSpanAtomOperation& model, TTupletNumbers numbers, TTupletNumbers old)
    : CSpanAtomOperation(model, false), m_new(std::move(numbers)), m_old(std::move(old)) {}

bool COpTupletSetData::Apply() {
  auto* tuplet = dynamic_cast<CTupletChunkData*>(FindSpan());
  if (!tuplet) return false;
  tuplet->SetNumbers(m_new.actual, m_new.normal, m_new.text);
  return true;
}

std::unique_ptr<COperation> COpTupletSetData::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpTupletSetData(*this, m_old, m_new));
}

void COpTupletSetData::ApplyDirect(CTupletChunkData* tuplet, int32_t actual, int32_t normal, const std::string& text) {
  tuplet->SetNumbers(actual, normal, text);
}

void COpTupletParam::ApplyDirect(CTupletChunkData* tuplet, int32_t index, int32_t value) {
  tuplet->SetHeight(index, value);
}
