/*
 * Replaces a text's whole data in one undoable step; the old data is read from the text at
 * construction, so the step must be made before the change.
 */
#include "editing/undo/TextOperations.h"

#include "notation/TextChunk.h"
#include "score/model/TagCast.h"

COpTextChangeData::COpTextChangeData(CTextChunk* text, const CTextData& data)
    : TValueChangeOperation(data, text->GetTextData(), text) {}

CTextChunk* COpTextChangeData::FindTarget() { return DynCast<CTextChunk>(FindChunk()); }

void COpTextChangeData::Store(CTextChunk& text, const CTextData& data) { text.SetTextData(data); }

void COpTextChangeData::ApplyDirect(CTextChunk* text, const CTextData& data) { text->SetTextData(data); }
