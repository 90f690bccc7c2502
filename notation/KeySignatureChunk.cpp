#include "notation/KeySignatureChunk.h"

#include <algorithm>

#include "score/model/Measure.h"

CKeySignatureChunk::~CKeySignatureChunk() {
  for (CMeasure* measure : m_measures) {
    if (measure->GetKeySignature() == this) measure->SetKeySignatureLink(nullptr);
  }
}

void CKeySignatureChunk::AddMeasure(CMeasure* measure) {
  if (!measure || std::find(m_measures.begin(), m_measures.end(), measure) != m_measures.end()) return;
  const int32_t column = measure->GetColumnIndex();
  auto it = std::find_if(m_measures.begin(), m_measures.end(),
                         [column](const CMeasure* m) { return m->GetColumnIndex() > column; });
  m_measures.insert(it, measure);
  measure->SetKeySignatureLink(this);
}

void CKeySignatureChunk::AppendMeasure(CMeasure* measure) {
  if (!measure || std::find(m_measures.begin(), m_measures.end(), measure) != m_measures.end()) return;
  m_measures.push_back(measure);
  measure->SetKeySignatureLink(this);
}

void CKeySignatureChunk::RemoveMeasure(CMeasure* measure, CScoreObjectList* removed) {
  auto it = std::find(m_measures.begin(), m_measures.end(), measure);
  if (it == m_measures.end()) return;
  m_measures.erase(it);
  if (measure->GetKeySignature() == this) measure->SetKeySignatureLink(nullptr);
  if (!m_measures.empty()) return;
  if (removed) removed->push_back(this);
  delete this;
}

void CKeySignatureChunk::ReadPayload(CZidReader& reader) {
  CChunk::ReadPayload(reader);
  m_unread.Read(reader);
}

void CKeySignatureChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  m_unread.Write(writer);
}
