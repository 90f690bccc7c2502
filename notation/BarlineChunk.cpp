#include "notation/BarlineChunk.h"

#include "score/file/ZidWriter.h"
#include "score/model/Tags.h"

CBarlineChunk::CBarlineChunk(uint32_t id, CPart* part, int32_t kind)
    : CChunk(tags::kBarline, id), m_part(part), m_kind(kind) {}

void CBarlineChunk::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  writer.BeginRecord(GetTag(), GetId());
  writer.EndRecord();
}
