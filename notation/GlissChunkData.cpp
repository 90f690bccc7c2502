#include "notation/GlissChunkData.h"

#include "notation/NoteChunk.h"

void CGlissChunkData::SetNoteLink(CNoteChunk* note, bool incoming, bool linked) {
  note->SetGlissandoLink(linked ? this : nullptr, incoming);
}

const CLongChunkData* CGlissChunkData::GetNoteLink(const CNoteChunk* note, bool incoming) const {
  return note->GetGlissando(incoming);
}

void CGlissChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  ReadNoteIds(reader);
}

void CGlissChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  WriteNoteIds(writer);
}
