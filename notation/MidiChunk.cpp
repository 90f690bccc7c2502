#include "notation/MidiChunk.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiChunkOperations.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiTrackEvent.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

namespace {

// The bar length of a measure without a time signature: 4/4.
constexpr int32_t kDefaultBarLength = 0x2a000;

int32_t MeasureLength(const CMeasure& measure) {
  const int32_t length = measure.GetBarLength();
  return length > 0 ? length : kDefaultBarLength;
}

int32_t TimeAtPosition(const CMeasure& measure, int32_t position) {
  return static_cast<int32_t>(int64_t{position} * MeasureLength(measure) / CMeasureChunk::kMaxPosition);
}

int32_t PositionAtTime(const CMeasure& measure, int32_t time) {
  return static_cast<int32_t>(int64_t{time} * CMeasureChunk::kMaxPosition / MeasureLength(measure));
}

}  // namespace

void CMidiChunk::SetData(const TMidiChunkData& data) {
  const uint32_t tag = m_data.tag;
  m_data = data;
  m_data.tag = tag;
  // The refreshed event stays in the twin measure; no pointer to it is kept here.
  if (auto* event = dynamic_cast<CMidiTrackEvent*>(GetMidiObject())) (void)RefreshFromScore(event);
}

void CMidiChunk::ChangeData(CEditTransaction& transaction, const TMidiChunkData& data) {
  // A chunk outside a measure has no step to name it: it changes at once.
  if (!GetMeasure()) {
    SetData(data);
    return;
  }
  // The step names this chunk in its measure, so it applies.
  Change<COpMidiChunkChg>(transaction, this, data);
}

void CMidiChunk::ChangeValue1(CEditTransaction& transaction, int32_t value) {
  if (value == m_data.value1) return;
  TMidiChunkData changed = m_data;
  changed.value1 = value;
  ChangeData(transaction, changed);
}

void CMidiChunk::ChangeValue2(CEditTransaction& transaction, int32_t value) {
  if (value == m_data.value2) return;
  TMidiChunkData changed = m_data;
  changed.value2 = value;
  ChangeData(transaction, changed);
}

void CMidiChunk::ChangeBytes(CEditTransaction& transaction, const std::vector<uint8_t>& bytes) {
  if (bytes == m_data.bytes) return;
  TMidiChunkData changed = m_data;
  changed.bytes = bytes;
  ChangeData(transaction, changed);
}

void CMidiChunk::ChangeVoice(CEditTransaction& transaction, int32_t voice) {
  if (voice == m_data.voice) return;
  TMidiChunkData changed = m_data;
  changed.voice = voice;
  ChangeData(transaction, changed);
}

void CMidiChunk::SetTime(int32_t time) {
  m_data.time = time;
  const CMeasure* measure = GetMeasure();
  SetPosition(measure ? PositionAtTime(*measure, time) : 0);
  // The refreshed event stays in the twin measure; no pointer to it is kept here.
  if (auto* event = dynamic_cast<CMidiTrackEvent*>(GetMidiObject())) (void)RefreshFromScore(event);
}

void CMidiChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                    std::vector<int32_t>& newItems) {
  (void)pool, (void)xOffset, (void)space, (void)newItems;
}

bool CMidiChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  // Undo then restores the record together with the chunk.
  PrepareUndo(transaction, [&] { ChangeData(transaction, m_data); });
  return CMeasureChunk::Delete(transaction, flag);
}

void CMidiChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureChunk::ReadPayload(reader, context);
  m_data.type = static_cast<int32_t>(reader.ReadU32());
  m_data.time = static_cast<int32_t>(reader.ReadU32());
  m_data.voice = static_cast<int8_t>(reader.ReadU8());
  ReadTail(reader);
}

void CMidiChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureChunk::WritePayload(writer, copyMarkedOnly);
  writer.WriteU32(static_cast<uint32_t>(m_data.type));
  writer.WriteU32(static_cast<uint32_t>(m_data.time));
  writer.WriteU8(static_cast<uint8_t>(static_cast<int8_t>(m_data.voice)));
  WriteTail(writer);
}

CMidiChunk* CMidiChunk::PasteCopy(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                  int32_t offset, int32_t insertData) const {
  (void)insertData;
  if (!target || !ResolvesIdPaths(transaction)) return nullptr;
  int32_t position = GetPosition() + offset;
  while (position > kMaxPosition) {
    CStaff* staff = target->GetStaff();
    target = staff ? staff->GetMeasure(target->GetColumnIndex() + 1) : nullptr;
    if (!target) return nullptr;
    position -= kMaxPosition;
  }
  TMidiChunkData values = m_data;
  // At its own place in a bar of the same length the event keeps its exact
  // time: going through the position would round it.
  const CMeasure* own = GetMeasure();
  const bool samePlace = offset == 0 && own && MeasureLength(*own) == MeasureLength(*target);
  if (!samePlace) values.time = TimeAtPosition(*target, position);
  CMidiChunk* copy = InsertMidiChunkAt(transaction, target, transaction.NewObjectId(), m_data.tag, values, position);
  if (copy) map.Associate(GetId(), copy);
  return copy;
}

CMidiChunk* InsertMidiChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t id, uint32_t tag,
                            const TMidiChunkData& values) {
  if (!measure) return nullptr;
  return InsertMidiChunkAt(transaction, measure, id, tag, values, PositionAtTime(*measure, values.time));
}

CMidiChunk* InsertMidiChunkAt(CEditTransaction& transaction, CMeasure* measure, uint32_t id, uint32_t tag,
                              const TMidiChunkData& values, int32_t position) {
  if (!measure) return nullptr;
  // A step that makes no chunk leaves the lookup below answering null.
  (void)TryChange<COpMeasureChunkIns>(transaction, measure, tag, position, id);
  auto* chunk = dynamic_cast<CMidiChunk*>(measure->FindChunkById(id));
  if (!chunk || chunk->GetTag() != tag) return nullptr;
  chunk->ChangeData(transaction, values);
  return chunk;
}
