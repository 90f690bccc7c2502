#include "notation/TieChunkData.h"

#include <memory>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/SpanOperations.h"
#include "notation/NoteChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void CTieChunkData::SetNoteLink(CNoteChunk* note, bool incoming, bool linked) {
  note->SetTieLink(linked ? this : nullptr, incoming);
  // A tied note keeps the alteration of the note it is tied from; linked
  // again after its bar was re-read (an undo), it takes it only here.
  if (incoming) note->RecomputeKeyAlteration();
}

const CLongChunkData* CTieChunkData::GetNoteLink(const CNoteChunk* note, bool incoming) const {
  return note->GetTie(incoming ? CNoteChunk::kTieIn : CNoteChunk::kTieOut);
}

uint32_t CTieChunkData::GetDeleteCommand() const { return 44052; }  // "Delete tie"

void CTieChunkData::RecordStateBeforeDelete(CEditTransaction& transaction) {
  ChangeProperty(transaction, kPropertyBelow, m_below);
  ChangeVisibility(transaction, false);
  // A tie comes back with the default curve: undo gives it its own again.
  const auto& v = m_points.values;
  for (int i = 0; i < 4; ++i) {
    // Each point is recorded from the tie while it stands, so the step applies.
    transaction.Perform(std::make_unique<COpArcChangePoint>(this, i, v[static_cast<size_t>(2 * i)],
                                                                  v[static_cast<size_t>(2 * i + 1)]));
  }
}

int32_t CTieChunkData::GetProperty(int32_t index) const {
  return index == kPropertyBelow ? m_below : CLongChunkData::GetProperty(index);
}

void CTieChunkData::SetProperty(int32_t index, int32_t value) {
  if (index == kPropertyBelow) {
    m_below = value != 0 ? 1 : 0;
    return;
  }
  CLongChunkData::SetProperty(index, value);
}

void CTieChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  m_points.Read(reader);
  ReadNoteIds(reader);
  m_below = reader.ReadU8() != 0 ? 1 : 0;
}

void CTieChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  m_points.Write(writer);
  WriteNoteIds(writer);
  writer.WriteU8(m_below);
}
