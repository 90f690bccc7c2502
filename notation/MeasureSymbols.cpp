/*
 * Gives the simple measure symbols their drawing and the file fields of their own kind. Expression
 * texts also edit, delete and copy themselves through a transaction, with the width updated after
 * each change of text. For each kind the read and write functions must handle the same fields in
 * the same order.
 */
#include "notation/MeasureSymbols.h"

#include <memory>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/ScorePainter.h"

// ---- breath ----

void CBreathChunk::DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const {
  painter.DrawBreathSymbol(x, code);
}

// ---- expression ----

void CExpressionChunk::ChangeText(CEditTransaction& transaction, const std::string& text) {
  // The level groups what follows into one step under this command.
  CEditLevel level(transaction, cmd::kStepChangeExpression);
  SetUncommonName(transaction, text);
  UpdateWidth();
}

void CExpressionChunk::DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const {
  painter.DrawExpressionText(x, code, m_text);
}

bool CExpressionChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  CEditLevel level(transaction, cmd::kStepDeleteExpression);
  SetUncommonName(transaction, std::string());
  UpdateWidth();
  return CSimpleMeasureChunk::Delete(transaction, flag);
}

void CExpressionChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                              const TPasteOptions* options, int32_t offset) const {
  (void)options;
  // The offset shifts the copy in its new measure: position 480 with offset 240 lands on 720. If
  // nothing could be inserted, the map gets no entry.
  CExpressionChunk* copy = InsertExpression(transaction, target, GetPosition() + offset);
  if (!copy) return;
  map.Associate(GetId(), copy);
  copy->SetPitchPosition(transaction, GetPitchPosition());
  copy->SetUncommonName(transaction, m_text);
  copy->UpdateWidth();
}

void CExpressionChunk::ReadKindFields(CZidReader& reader) { m_text = reader.ReadStdString(kEncodingWestern); }

void CExpressionChunk::WriteKindFields(CZidWriter& writer) const { writer.WriteStdString(m_text, kEncodingWestern); }

// ---- rehearsal ----

void CRehearsalChunk::DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const {
  painter.DrawRehearsalSymbol(x, code, GetNumber());
}

// Any byte but 0 reads as hidden, while the writer puts out only 1 or 0, so a 5 comes back as 1.
void CRehearsalChunk::ReadKindFields(CZidReader& reader) { SetHidden(reader.ReadU8() != 0); }

void CRehearsalChunk::WriteKindFields(CZidWriter& writer) const { writer.WriteU8(IsHidden() ? 1 : 0); }
