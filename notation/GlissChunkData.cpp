#include "notation/GlissChunkData.h"

#include "notation/NoteChunk.h"

void CGlissChunkData::SetNoteLink(CNoteChunk* note, bool incoming, bool linked) {
  note->SetGlissandoLink(linked ? this : nullptr, incoming);
}

bool CGlissChunkData::IsLinkedFrom(const CNoteChunk* note, bool incoming) const {
  return note->GetGlissando(incoming) == this;
}
