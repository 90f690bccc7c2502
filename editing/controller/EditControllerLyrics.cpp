// Opening the in-place editor on a new text, a text object or a verse of a
// time column, and writing what was typed back into the score.

#include <algorithm>
#include <memory>
#include <string>

#include "display/painter/TextDataDrawer.h"
#include "editing/controller/EditController.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/controller/SurfaceTextMeasure.h"
#include "editing/controller/TextEditor.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "notation/TextChunk.h"
#include "platform/gfx/DeviceContext.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ItemOrigin.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/layout/TextMeasure.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/TagCast.h"

namespace {

// Line i of a text, the last line past the end; "" for an empty text.
std::string TextLine(const CTextData& text, size_t i) {
  const std::vector<std::string>& lines = text.GetLines();
  if (lines.empty()) return {};
  // Indexes past the end fall back to the last line: with two lines, 5 becomes min(5, 1) = 1. The
  // empty check above keeps the unsigned size() - 1 from wrapping around.
  return lines[std::min(i, lines.size() - 1)];
}

// A text with no lines and one made only of empty lines both count as empty; a single space
// already counts as content.
bool IsEmptyText(const CTextData& text) {
  for (const std::string& line : text.GetLines()) {
    if (!line.empty()) return false;
  }
  return true;
}

}  // namespace

void CEditController::OpenNewTextEditor(const TViewPoint& point, int kind) {
  ReleaseEditedChunk();
  (void)HitTest(point, true, false);
  (void)ResyncCursor();  // the editor stands where the click was, on any row
  auto editor = std::make_unique<CTextEditor>(point.x, point.y, m_painter.GetZoom(), m_view,
                                              m_score ? &m_score->GetTextStyles() : nullptr);
  OpenTextEditor(std::move(editor), kind);
  if (m_view) m_view->Invalidate();
}

// Returns false with nothing changed when the item is no text or stands on no page. Otherwise the
// result is that of the opening click, which is handed on to the new editor.
bool CEditController::OpenTextEditorOn(const TViewPoint& point, TDisplayItem* item, int kind) {
  auto* text = item ? DynCast<CTextChunk>(item->chunk) : nullptr;
  const CPageLine* line = item && item->row ? item->row->GetLine() : nullptr;
  const CPage* page = line ? line->GetPage() : nullptr;
  if (!text || !page) return false;
  // Must come before the mark is set: if this same text were still the edited one, releasing it
  // afterwards would clear the new mark again.
  ReleaseEditedChunk();
  text->SetEditing(true);
  const int32_t x = m_painter.ToDevice(RowStartX(item->row) + GetItemOrigin(*item) + item->left);
  const int32_t y = m_painter.FinePositionToY(item->bottom);
  auto editor = std::make_unique<CTextEditor>(x, y, m_painter.GetZoom(), m_view,
                                              m_score ? &m_score->GetTextStyles() : nullptr);
  editor->SetText(text->GetTextData());
  // The move below empties the unique_ptr, so the plain pointer is kept for the drawing and the
  // click that follow.
  CTextEditor* opened = editor.get();
  OpenTextEditor(std::move(editor), kind);
  m_touchedItem = item;
  // CommitTextEditor finds the object to write to through this pointer and ReleaseEditedChunk
  // clears its mark through it, so it has to follow each opening.
  m_editedChunk = text;
  CDeviceContext* dc = m_view ? m_view->GetDeviceContext() : nullptr;
  if (dc) opened->Draw(dc, false);
  if (m_view) m_view->Invalidate();
  return opened->ClickAt({point.x, point.y}, true);
}

// The kind carries the verse: kFirstLyricEditor + 2 opens verse 2, counted from 0. A kind outside
// the lyric range or an item that is no time column opens nothing.
void CEditController::OpenLyricEditor(TDisplayItem* item, int kind) {
  auto* column = item ? DynCast<CVerticalEventChunk>(item->chunk) : nullptr;
  if (!column || kind < kFirstLyricEditor || kind > kLastLyricEditor) return;
  if (!m_cursor.IsFresh(m_score)) {
    (void)ResyncCursor();
    // The item went with the old layout; the column's new one stands in.
    item = column->GetFirstDrawItem();
  }
  const CPageLine* line = item && item->row ? item->row->GetLine() : nullptr;
  const CPage* page = line ? line->GetPage() : nullptr;
  if (!page) return;
  // Released before SetEditedVerse below: going from one verse to another of the same column, a
  // later release would set the verse back to -1.
  ReleaseEditedChunk();
  const int32_t verse = kind - kFirstLyricEditor;
  const int32_t x = m_painter.ToDevice(RowStartX(item->row) + item->value);
  const int32_t y = m_painter.GetVerseBaseline(verse);
  auto editor = std::make_unique<CTextEditor>(x, y, m_painter.GetZoom(), m_view,
                                              m_score ? &m_score->GetTextStyles() : nullptr);
  // A verse without an entry opens as a blank line with the plain separator, whatever else the
  // entry holds.
  const TVerticalText entry = column->GetLyric(verse);
  editor->SetText(CTextData({entry.empty ? std::string() : entry.text}, CTextEditor::kLyricStyle));
  editor->SetSeparator(entry.empty ? TVerticalText::kPlain : entry.separator);
  OpenTextEditor(std::move(editor), kind);
  m_touchedItem = item;
  m_editedChunk = column;
  column->SetEditedVerse(verse);
  if (m_view) m_view->Invalidate();
}

// Takes the editing mark off whichever kind of chunk was open; -1 means no verse, since verses
// count from 0. It writes nothing to the score.
void CEditController::ReleaseEditedChunk() {
  if (auto* text = DynCast<CTextChunk>(m_editedChunk)) text->SetEditing(false);
  if (auto* column = DynCast<CVerticalEventChunk>(m_editedChunk)) column->SetEditedVerse(-1);
  m_editedChunk = nullptr;
}

// The new text is anchored at the top left corner of the editor: its x gives the measure and the
// offset within it, its y the pitch position on the row.
void CEditController::InsertTextAt() {
  const TGfxRect& rect = m_textEditor->GetRect();
  const TViewPoint corner = MakePoint(rect.left, rect.top);
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(LayoutX(corner), offset, true);
  if (!measure) return;
  const int32_t step = RowFineStep(corner.y, true);
  // Opened only once a measure is found, so a corner outside every measure leaves no undo level
  // behind. The steps below share this one.
  CEditLevel level(m_transaction, cmd::kStepInsertText);
  measure->SetVisible(m_transaction, true);
  CTextChunk* text = InsertText(m_transaction, measure, OffsetToPosition(*measure, offset));
  if (!text) return;
  CTextData lines = m_textEditor->GetText();
  lines.SetStyleIndex(m_textEditor->GetText().GetStyleIndex());
  text->ChangeText(m_transaction, lines);
  text->SetPitchPosition(m_transaction, step);
}

// Writes by the kind of the open editor, then closes it. A new text left empty matches none of the
// branches and so leaves no object in the score.
void CEditController::CommitTextEditor(bool rebuild) {
  if (!m_textEditor) return;
  const int kind = m_textEditorKind;
  // A reference into the editor, not a copy: every use has to come before CloseTextEditor.
  const CTextData& typed = m_textEditor->GetText();
  if (kind == kNewTextEditor && !IsEmptyText(typed)) {
    InsertTextAt();
  } else if (auto* text = kind == kTextObjectEditor ? DynCast<CTextChunk>(m_editedChunk) : nullptr) {
    // The mark and the pointer go before the write, because Delete may take the chunk away and
    // nothing may reach it through m_editedChunk afterwards.
    text->SetEditing(false);
    m_editedChunk = nullptr;
    if (IsEmptyText(typed))
      (void)text->Delete(m_transaction, 0);
    else
      text->ChangeText(m_transaction, typed);
    // The touched item may show a text that was just deleted, so it is dropped as well.
    m_touchedItem = nullptr;
  } else if (auto* column = kind >= kFirstLyricEditor && kind <= kLastLyricEditor
                                ? DynCast<CVerticalEventChunk>(m_editedChunk)
                                : nullptr) {
    // Opening a verse and leaving it untouched writes nothing and so adds no undo step. Only the
    // first typed line goes into the verse.
    if (m_textEditor->IsModified())
      column->SetLyricText(m_transaction, kind - kFirstLyricEditor, TextLine(typed, 0), m_textEditor->GetSeparator());
  }
  CloseTextEditor();
  CDeviceContext* dc = m_view ? m_view->GetDeviceContext() : nullptr;
  // Text has to be measured on a real device context, so without a view this layout pass is left
  // out.
  if (m_score && dc) m_score->PrepareLayout(CSurfaceTextMeasure(dc, &m_score->GetTextStyles()));
  if (m_view) {
    m_view->Invalidate();
    m_view->UpdateAllViews();
  }
  if (rebuild) RebuildPartAndResync();
}
