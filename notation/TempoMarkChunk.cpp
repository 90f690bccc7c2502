#include "notation/TempoMarkChunk.h"

#include <memory>

#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/TempoOperations.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

constexpr uint32_t kCmdTempoMarkProperties = 44116;

}  // namespace

void CTempoMarkChunk::GetTempoValues(int32_t& unit, int32_t& dots, int32_t& beatsPerMinute) const {
  unit = m_unit;
  dots = m_dots;
  beatsPerMinute = m_beatsPerMinute;
}

void CTempoMarkChunk::SetTempo(int32_t unit, int32_t dots, int32_t beatsPerMinute, bool metronome) {
  m_unit = unit;
  m_dots = dots;
  m_beatsPerMinute = beatsPerMinute;
  m_metronome = metronome ? 1 : 0;
}

void CTempoMarkChunk::ChangeTempo(CEditTransaction* transaction, int32_t unit, int32_t dots, int32_t beatsPerMinute) {
  if (!IsRecording(transaction) || !GetMeasure()) {
    SetTempo(unit, dots, beatsPerMinute, IsMetronome());
    return;
  }
  CEditLevel level(transaction, kCmdTempoMarkProperties);
  (void)transaction->Execute(
      std::make_unique<COpTempoMarkData>(this, TTempoMarkData{unit, dots, beatsPerMinute, IsMetronome()}));
}

void CTempoMarkChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                         std::vector<int32_t>& newItems) {
  (void)pool, (void)xOffset, (void)space, (void)newItems;
}

void CTempoMarkChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureSimplePosChunk::ReadPayload(reader, context);
  m_unit = reader.ReadU8();
  m_dots = reader.ReadU8();
  m_beatsPerMinute = reader.ReadU16();
  SetHidden(reader.ReadU8() != 0);
  m_metronome = reader.GetVersion() >= kMetronomeFlagVersion ? (reader.ReadU8() != 0 ? 1 : 0) : 1;
  m_unread.Read(reader);
}

void CTempoMarkChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureSimplePosChunk::WritePayload(writer, copyMarkedOnly);
  writer.WriteU8(static_cast<uint8_t>(m_unit));
  writer.WriteU8(static_cast<uint8_t>(m_dots));
  writer.WriteU16(static_cast<uint16_t>(m_beatsPerMinute));
  writer.WriteU8(IsHidden() ? 1 : 0);
  writer.WriteU8(m_metronome);
  m_unread.Write(writer);
}
