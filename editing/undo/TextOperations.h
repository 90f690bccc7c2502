#pragma once
// The undoable change of a free text's lines and style.

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/ValueChangeOperation.h"
#include "notation/TextData.h"

class CTextChunk;

class COpTextChangeData : public TValueChangeOperation<COpTextChangeData, CChunkAtomOperation, CTextChunk, CTextData> {
 public:
  COpTextChangeData(CTextChunk* text, const CTextData& data);
  static void ApplyDirect(CTextChunk* text, const CTextData& data);
  // Null when the path no longer leads to a text.
  CTextChunk* FindTarget();
  static void Store(CTextChunk& text, const CTextData& data);
};
