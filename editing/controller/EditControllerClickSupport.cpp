// What every click of the score view shares: the palette's chosen tool, the
// touched item and its acceptance of the mode and tool, the row's staff
// steps and the measure under a point, and the hover's search for the row
// and item under the pointer.

#include <algorithm>

#include "app/document/ToolTable.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditHost.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/EditTransaction.h"
#include "midi/MidiNote.h"
#include "notation/NoteChunk.h"
#include "score/chunks/Chunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// The hover also sees hidden symbols.
constexpr uint32_t kHoverMask = 0x131BF58;

}  // namespace

// Null without a view; the tool queries below then answer 0 or false.
CToolTable* CEditController::GetTools() const { return m_view ? m_view->GetToolTable() : nullptr; }

int CEditController::GetChosenTool() const {
  const CToolTable* tools = GetTools();
  return tools ? tools->GetCheckedTool() : 0;
}

// Stricter than GetChosenTool: the tool must be enabled as well as checked.
bool CEditController::IsToolChosen(int tool) const {
  const CToolTable* tools = GetTools();
  return tools && tools->IsToolCheckedAndEnabled(tool);
}

// Both ends of the range are included. If several tools qualify, the lowest id wins; 0 means none.
int CEditController::FindChosenTool(int first, int last) const {
  const CToolTable* tools = GetTools();
  if (!tools) return 0;
  for (int id = first; id <= last; ++id) {
    if (tools->IsToolCheckedAndEnabled(id)) return id;
  }
  return 0;
}

void CEditController::ChooseTool(int tool) {
  if (m_view) m_view->SelectTool(tool);
}

bool CEditController::IsOverviewState() const { return m_view && m_view->IsOverview(); }

// Returns the touched item only if it has a chunk, accepts the mode bits left by the mask together
// with the chosen tool, and carries the wanted tag. Tag 0 lets every tag through. Callers use the
// chunk of a non-null result without checking it again.
TDisplayItem* CEditController::AcceptingTouched(uint32_t tag, uint32_t mask) const {
  TDisplayItem* item = m_touchedItem;
  if (!item || !item->chunk) return nullptr;
  if (!item->HitTest(GetModeWord() & mask, static_cast<uint32_t>(GetChosenTool()), 0)) return nullptr;
  if (tag != 0 && item->chunk->GetTag() != tag) return nullptr;
  return item;
}

// Undoes the zoom, which is a percentage: x = 300 at zoom 150 becomes 200. A zoom of zero or less
// counts as 100, which also avoids dividing by zero.
int32_t CEditController::LayoutX(const TViewPoint& point) const {
  const double zoom = m_painter.GetZoom() > 0 ? m_painter.GetZoom() : 100.0;
  return TruncToInt(point.x * 100.0 / zoom);
}

// The row is made the painter's current object before the conversion and stays so afterwards. The
// 0 returned without a row can't be told from a real step, so callers that care must check the row
// themselves.
int32_t CEditController::RowStaffStep(int32_t y) {
  CStaffRow* row = GetCurrentRow();
  if (!row) return 0;
  m_painter.SetCurrentObject(row);
  return m_painter.YToPosition(y, false, 0);
}

int32_t CEditController::RowFineStep(int32_t y, bool neighbours) {
  CStaffRow* row = GetCurrentRow();
  if (!row) return 0;
  m_painter.SetCurrentObject(row);
  return m_painter.YToFinePosition(y, neighbours, 0);
}

// The offset is reset first, so it is 0 rather than stale when there is no row.
CMeasure* CEditController::MeasureAtX(int32_t x, int32_t& offset, bool neighbours) {
  CStaffRow* row = GetCurrentRow();
  CMeasure* measure = nullptr;
  offset = 0;
  if (!row || !HitTestRowAtX(*row, x, measure, offset, neighbours)) return nullptr;
  return measure;
}

// Maps the content width, starting after the inset, to 0 through 0x8000. With inset 20, width 400
// and offset 120 the result is 100 * 32768 / 400 = 8192. The result isn't clamped, so offsets
// outside the content fall outside that range.
int32_t CEditController::OffsetToPosition(const CMeasure& measure, int32_t offset) {
  const int64_t width = std::max(1, measure.GetColumnContentWidth());
  return static_cast<int32_t>((int64_t{offset} - measure.GetColumnInset()) * 0x8000 / width);
}

bool CEditController::IsStepOnStaff(const CMeasure& measure, int32_t step) {
  const int32_t p = step & 0xffff;
  const int32_t first = measure.GetBottomLinePosition() & 0xffff;
  // Lines lie two steps apart, and one step beyond the outer lines still counts. With five lines
  // and the bottom one at 10, the top is 18 and steps 9 to 19 are on the staff.
  return p >= first - 1 && p <= first - 1 + 2 * measure.GetLineCount();
}

bool CEditController::IsStepInRowRange(int32_t step, int32_t margin) {
  const CStaffRow* row = GetCurrentRow();
  if (!row) return false;
  const int32_t p = step & 0xffff;
  // Only the low 16 bits are compared, as in IsStepOnStaff, and the margin widens the range
  // equally at both ends.
  return p >= (row->GetBottomLine() & 0xffff) - margin && p <= (row->GetTopLine() & 0xffff) + margin;
}

// The pages are rebuilt first, then the cursor is refreshed so that it is looked up in the new
// layout.
void CEditController::RebuildPartAndResync() {
  if (CPart* part = GetCurrentPart()) part->RebuildPages();
  (void)RefreshCursor();  // an empty score leaves the cursor empty
}

void CEditController::RefreshLineControllers() {
  CPageLine* line = GetCurrentLine();
  CSystem* first = line ? line->GetFirstSystem() : nullptr;
  CPart* part = first ? first->GetPart() : nullptr;
  if (!part || !part->GetGrid()) return;
  // Tempo is propagated through the grid before the rows drop their stored points, so that the
  // next drawing starts from the updated values.
  part->GetGrid()->PropagateTempo();
  for (int32_t i = 0; i < line->GetRowCount(); ++i) {
    if (CStaffRow* row = line->GetRow(i)) row->ClearTempoPoints();  // built again when next drawn
  }
}

void CEditController::SoundHead(CNoteBaseChunk* head) {
  if (!m_host || !head) return;
  CMidiNote* twin = head->GetMidiNote();
  if (!twin) return;
  // The preview lasts half the note's length. A head without a MIDI note makes no sound.
  m_host->PlayNotePreview(twin->GetPitch(), twin->GetLength() / 2, twin->GetInstrument(), false);
}

// Moves the cursor to the row under the pointer and updates the touched item. The result says only
// whether the row changed, not whether an item was hit.
bool CEditController::HitTest(const TViewPoint& point, bool exact, bool ctrl) {
  if (m_view && m_view->IsSecondaryPane()) return false;
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  CStaffRow* before = GetCurrentRow();
  const TGfxPoint layout{LayoutX(point), point.y};
  // A locked row keeps the cursor where it is, but items within that row are still searched below.
  if (!IsRowLocked()) {
    CPage* page = GetCurrentPage();
    CStaffRow* row = nullptr;
    CPageLine* line = nullptr;
    // An exact test needs the point to hit a line, while the other search settles for the nearest
    // row.
    const bool found = page && (exact ? page->HitTestLines(layout, m_painter, row, line)
                                      : page->FindNearestRow(layout, m_painter, row, line));
    if (found && row && line) {
      m_cursor.SetIndexes(page->GetScoreIndex(), page->GetLineIndex(line), line->GetRowIndex(row));
      (void)m_cursor.Resync(m_score);  // the indexes were just read from the layout
    }
  }
  CStaffRow* row = GetCurrentRow();
  const bool changed = row != before;
  if (changed && m_touchedItem) {
    // The old item's highlight is removed before the pointer is dropped, since it belongs to the
    // row just left.
    DrawTouchedItem(m_touchedItem, false, false);
    m_touchedItem = nullptr;
  }
  // While a velocity or tempo action is active, the item search is skipped and an unchanged row
  // keeps its touched item.
  if (!row || m_velocityActive || m_tempoActive) return changed;
  const int32_t step = RowStaffStep(point.y);
  TDisplayItem* item = nullptr;
  const uint32_t mode = GetModeWord();
  if (row->HitTestItems(layout.x, step, mode & kHoverMask, static_cast<uint32_t>(GetChosenTool()), ctrl ? 1 : 0,
                        item)) {
    // The old highlight goes before the new one is drawn, and staying on the same item redraws
    // nothing.
    if (m_touchedItem && m_touchedItem != item) DrawTouchedItem(m_touchedItem, false, false);
    if (item != m_touchedItem) DrawTouchedItem(item, true, false);
    m_touchedItem = item;
  } else if (!((mode & TEditMode::kInsert) && GetChosenTool() == 16409)) {
    // Hitting nothing clears the touched item, except in insert mode with the tool tested above,
    // where the last one is kept.
    if (m_touchedItem) DrawTouchedItem(m_touchedItem, false, false);
    m_touchedItem = nullptr;
  }
  return changed;
}
