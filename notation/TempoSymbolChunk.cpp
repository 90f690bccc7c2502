#include "notation/TempoSymbolChunk.h"

#include <memory>

#include "editing/undo/OperationSupport.h"
#include "editing/undo/TempoOperations.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void CTempoSymbolChunk::ChangeTempo(CEditTransaction* transaction, int32_t tempo) {
  if (tempo == m_tempo) return;
  if (!IsRecording(transaction) || !GetMeasure()) {
    SetTempoValue(tempo);
    return;
  }
  (void)transaction->Execute(std::make_unique<COpChangeTempo>(this, tempo));
}

void CTempoSymbolChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                           std::vector<int32_t>& newItems) {
  (void)pool, (void)xOffset, (void)space, (void)newItems;
}

void CTempoSymbolChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureSimplePosChunk::ReadPayload(reader, context);
  m_word = reader.ReadU16();
  m_tempo = reader.ReadU16();
  m_name = reader.ReadStdString(kEncodingWestern);
  SetHidden(reader.ReadU8() != 0);
  m_unread.Read(reader);
}

void CTempoSymbolChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureSimplePosChunk::WritePayload(writer, copyMarkedOnly);
  writer.WriteU16(static_cast<uint16_t>(m_word));
  writer.WriteU16(static_cast<uint16_t>(m_tempo));
  writer.WriteStdString(m_name, kEncodingWestern);
  writer.WriteU8(IsHidden() ? 1 : 0);
  m_unread.Write(writer);
}
