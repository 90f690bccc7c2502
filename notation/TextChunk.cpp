/*
 * Holds a measure's free text: its lines and style, the measured size and the display item built
 * from it. Edits copy the text data, change the copy and pass it to ChangeText, which records a
 * step when the text is in a measure. Measure must run before CreateDisplayItems for the item to
 * have an extent. Measuring and drawing both use the style from GetDrawnStyle, so the size fits
 * what is painted.
 */
#include "notation/TextChunk.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/TextOperations.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ScorePainter.h"
#include "score/layout/TextMeasure.h"
#include "score/model/Measure.h"
#include "score/model/Score.h"
#include "score/model/TagCast.h"

namespace {

// Texts draw in their style's colour.
constexpr uint32_t kStyleColour = 0x40;
// Position-code units of one staff space.
constexpr int32_t kCodeStaffSpace = 512;

}  // namespace

// Init supplies the one empty line that editing needs; default text data has no lines, and
// inserting a character would do nothing.
CTextChunk::CTextChunk(uint32_t id) : CMeasureSimplePosChunk(id, tags::kText, kDefaultCode) { m_text.Init(); }

// Equal text is not filtered out here: Delete passes the unchanged text to get a step that holds
// it.
void CTextChunk::ChangeText(CEditTransaction& transaction, const CTextData& text) {
  if (!GetMeasure()) {
    m_text = text;
    return;
  }
  CEditLevel level(transaction, cmd::kStepChangeText);
  // The step names this text in its measure, so it applies.
  Change<COpTextChangeData>(transaction, this, text);
}

void CTextChunk::SetStyle(CEditTransaction& transaction, int style) {
  if (style == m_text.GetStyleIndex()) return;
  CTextData changed = m_text;
  changed.SetStyleIndex(style);
  ChangeText(transaction, changed);
}

// Acts only when the text uses the given style, so it can be called on texts of other styles
// without effect.
void CTextChunk::ResetStyle(CEditTransaction& transaction, int style) {
  if (style != m_text.GetStyleIndex()) return;
  CTextData changed = m_text;
  changed.SetStyleIndex(0);
  ChangeText(transaction, changed);
}

int CTextChunk::GetDrawnStyle() const {
  const CScore* score = GetMeasure() ? GetMeasure()->GetScore() : nullptr;
  const int style = m_text.GetStyleIndex();
  // Without a measure or score there is no style list to check the index against, so style 0 is
  // used.
  if (!score || style < 0 || style >= score->GetTextStyles().GetSize()) return 0;
  return style;
}

void CTextChunk::Measure(const ITextMeasure& measure) {
  // Works on a copy, so a stale style index stays stored as it was.
  CTextData measured = m_text;
  measured.SetStyleIndex(GetDrawnStyle());
  measure.MeasureTextBlock(measured, m_width, m_height);
}

void CTextChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  if (m_editing) return;
  CTextData drawn = m_text;
  drawn.SetStyleIndex(GetDrawnStyle());
  // The style index goes along with the flag to select the colour; the push is matched by the
  // PopColor below.
  painter.PushColor(ColorFlags(flags) | kStyleColour, drawn.GetStyleIndex(), 0);
  painter.DrawFreeText(GetX(), GetPitchPosition(), drawn);
  painter.PopColor(1);
}

// The item spans the measured width to the right of the text's position, and from its pitch code
// less the height to the code itself.
void CTextChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                    std::vector<int32_t>& newItems) {
  const int32_t x = GetX() + xOffset;
  const int32_t width = m_width > 0 ? m_width : 0;
  // Converts the height to code units: height 20 with space 10 gives 20 * 512 / 10 = 1024, two
  // staff spaces. An unmeasured height of -1 or a space of 0 gives 0, which also avoids dividing
  // by zero.
  const int32_t depth = m_height > 0 && space > 0 ? m_height * kCodeStaffSpace / space : 0;
  const int32_t index = pool.Take();
  pool.Get(index)->Set(this, x, GetPitchPosition() - depth, x + width, GetPitchPosition(), 0);
  newItems.push_back(index);
}

bool CTextChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  // Puts the text step and the removal under one level.
  CEditLevel level(transaction, cmd::kStepDeleteText);
  // Undo then brings the lines back together with the chunk.
  PrepareUndo(transaction, [&] { ChangeText(transaction, m_text); });
  return CMeasureSimplePosChunk::Delete(transaction, flag);
}

// Inserts an empty text through the transaction, then fills it. An id of 0 or a refused insertion
// ends the copy with nothing associated.
void CTextChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                        const TPasteOptions* options, int32_t offset) const {
  (void)options;
  if (!target) return;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0 || !transaction.Execute(std::make_unique<COpMeasureChunkIns>(target, tags::kText, GetPosition() + offset, id))) {
    return;
  }
  // The insertion step is given only an id, so the copy is looked up by it before it can be
  // filled.
  auto* copy = DynCast<CTextChunk>(target->FindChunkById(id));
  if (!copy) return;
  map.Associate(GetId(), copy);
  // The step names the copy in its measure, so it applies.
  transaction.Perform(std::make_unique<COpTextChangeData>(copy, m_text));
  // The insertion carries just the horizontal position; the vertical one has to be set separately.
  copy->SetPitchPosition(transaction, GetPitchPosition());
}

// The base part must be read first, as WritePayload writes it first.
void CTextChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureSimplePosChunk::ReadPayload(reader, context);
  m_text.Read(reader);
}

void CTextChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureSimplePosChunk::WritePayload(writer, copyMarkedOnly);
  m_text.Write(writer);
}

// Null also results when there is no measure or no new id; the checks come before anything is
// inserted.
CTextChunk* InsertText(CEditTransaction& transaction, CMeasure* measure, int32_t position) {
  if (!measure) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0) return nullptr;
  if (!transaction.Execute(std::make_unique<COpMeasureChunkIns>(measure, tags::kText, position, id))) return nullptr;
  return DynCast<CTextChunk>(measure->FindChunkById(id));
}
