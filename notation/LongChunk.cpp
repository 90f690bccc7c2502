#include "notation/LongChunk.h"

#include "notation/LongChunkData.h"

CLongChunk::CLongChunk(uint32_t id, uint32_t tag, CLongChunkData* span) : CMeasureChunk(id, tag), m_span(span) {
  SetPosition(kSegmentPosition);
}

CLongChunk::~CLongChunk() {
  if (m_span) m_span->ForgetSegment(this);
}

bool CLongChunk::IsFirstSegment() const { return m_span && m_span->GetFirstSegment() == this; }

bool CLongChunk::IsLastSegment() const { return m_span && m_span->GetLastSegment() == this; }

int32_t CLongChunk::GetHandleHeight() const {
  return m_span && m_span->HasBasePitch() ? m_span->GetBasePitch() : 0;
}

int32_t CLongChunk::GetUnrolledLeft(int32_t spacing) const {
  if (IsFirstSegment() || !m_span) return m_lengthBefore;
  return m_lengthBefore - m_span->GetStartOffset(spacing);
}

int32_t CLongChunk::GetUnrolledRight(int32_t spacing) const {
  if (IsLastSegment() || !m_span) return m_lengthAfter;
  return m_lengthAfter + m_span->GetEndOffset(spacing);
}

int32_t CLongChunk::GetStartExtension(int32_t spacing) const {
  return IsFirstSegment() ? m_span->GetStartOffset(spacing) : 0;
}

int32_t CLongChunk::GetEndExtension(int32_t spacing) const {
  return IsLastSegment() ? m_span->GetEndOffset(spacing) : 0;
}

bool CLongChunk::IsHidden() const { return m_span ? m_span->IsHidden() : CMeasureChunk::IsHidden(); }

void CLongChunk::SetHidden(bool hidden) {
  if (m_span) m_span->SetHidden(hidden);
}

int32_t CLongChunk::GetVoice() const { return m_span ? m_span->GetVoice() : -1; }

void CLongChunk::ChangeVoice(CEditTransaction* transaction, int32_t voice) {
  if (m_span) m_span->ChangeVoice(transaction, voice);
}

bool CLongChunk::Delete(CEditTransaction* transaction, int32_t flag) {
  return m_span && m_span->DeleteUndoable(transaction, flag);
}

bool CLongChunk::IsSelected() const { return m_span ? m_span->IsSelected() : CMeasureChunk::IsSelected(); }

void CLongChunk::Select() {
  if (m_span) m_span->Select();
}

void CLongChunk::Deselect() {
  if (m_span) m_span->Deselect();
}

void CLongChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) { (void)reader, (void)context; }

void CLongChunk::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const { (void)writer, (void)copyMarkedOnly; }

void CLongChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                    std::vector<int32_t>& newItems) {
  (void)pool, (void)xOffset, (void)space, (void)newItems;
}
