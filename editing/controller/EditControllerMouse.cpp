// The pointer side of the controller: what the buttons, moves, the wheel and
// leaving the view do in each mode, the rubber bands that select objects,
// measures or a zoom rectangle and draw spans, the drags of shape handles and
// of the graphical controllers. A press never leaves a drag open past its
// release.

#include <algorithm>
#include <cmath>

#include "editing/controller/ClickTools.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditSelection.h"
#include "editing/controller/InsertGhost.h"
#include "editing/controller/PointerHost.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/controller/SelectionRect.h"
#include "editing/controller/TextEditor.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "notation/LongChunk.h"
#include "notation/LongChunkData.h"
#include "score/chunks/Chunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Selection.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

constexpr uint32_t kLeftButtonFlag = 0x1;
// The selection kind a left band leaves.
constexpr int32_t kLeftBandKind = 1;
// Both distances to a shape handle below this many pixels.
constexpr int32_t kHandleReachPixels = 4;
// The bits of a handle's value that a drag must not change; MoveShapeHandle takes these from the
// handle and all others from the pointer.
constexpr uint32_t kHandleTagBits = 0x2F000000u;
// The square root of one half: two zoom-out clicks in a row halve the scale, as from 100 to about
// 71 to 50.
constexpr double kZoomOutFactor = 0.7071067811865475;

bool IsTempoLineTool(int tool) {
  return tool == cmd::kToolRitenuto || tool == cmd::kToolAccelerando || tool == cmd::kToolDecelerando;
}

// Skips null and keeps each object once, in the order first met. Kept objects and those found in
// several rows go through here, so one object can turn up more than once.
void AddUnique(CEditSelection& selection, CScoreObject* object) {
  if (!object) return;
  for (const CScoreObject* listed : selection.GetObjects()) {
    if (listed == object) return;
  }
  selection.Add(object);
}

}  // namespace

// Without a view nothing counts as playing, so the edits that playback blocks stay allowed.
bool CEditController::IsPlaying() const { return m_view && m_view->IsPlaying(); }

bool CEditController::IsInSelection(const CScoreObject* object) const {
  const auto& objects = m_selection->GetObjects();
  return std::find(objects.begin(), objects.end(), object) != objects.end();
}

// ---- the left button ----

bool CEditController::OnLButtonDown(int32_t x, int32_t y, uint32_t keyFlags) {
  if (m_textEditor) {
    // An open editor takes the press for itself. A click it refuses ends the edit, and that same
    // press does nothing else in the score.
    if (!m_textEditor->ClickAt({x, y}, (keyFlags & kKeyShift) != 0)) EndTextEdit(true);
    return true;
  }
  const bool ctrl = (keyFlags & kKeyControl) != 0 && !IsOverviewState();
  const TViewPoint point = MakePoint(x, y);
  if (m_pointerHost) m_bandExtraWord = m_pointerHost->UpdateStatusTexts(x, y);
  (void)SelectPageAt(point);
  (void)HitTest(point, false, ctrl);
  // Read after the page choice and the hit test above, which settle the row under the pointer; the
  // branches below all work on that row.
  CStaffRow* row = GetCurrentRow();
  if (!row) return true;
  m_ghost->redrawState = CInsertGhost::kRedrawAfterDrag;
  m_dragState = EDragState::kNone;
  const bool viewOnly = (GetModeWord() & TEditMode::kViewOnly) != 0;
  // The order of the branches is their priority: velocity, tempo, picking a tool with the control
  // key, then the modes. A view-only mode or, for tempo, a row that is not the first of its line
  // falls through to the later ones.
  if (m_velocityActive && !viewOnly) {
    BeginDrag(EDragState::kVelocityDrag, point);
    // The step stays open after the press, so all moves of the drag write into it and are undone
    // together.
    m_transaction.Begin(cmd::kStepChangeVelocity);
  } else if (m_tempoActive && !viewOnly && row->GetLine() && row->GetLine()->GetFirstRow() == row) {
    BeginDrag(EDragState::kTempoDrag, point);
    const int32_t step = RowFineStep(y, false);
    m_transaction.Begin(cmd::kStepEditTempo);
    // A hidden mark moves nothing on the page: the rows stay where the
    // drag goes on, and only their tempo lines are drawn again.
    InsertTempoFromController(point, step);
    if (m_view) m_view->UpdateAllViews();
  } else if (ctrl) {
    PickToolFromObject(point);
  } else {
    PressModes(point, ctrl);
  }
  return true;
}

// The modes are bits, and several can act on one press, in the order tested here. Playback blocks
// inserting, deleting, shape edits and pasting, but not selecting or zooming.
void CEditController::PressModes(const TViewPoint& point, bool ctrl) {
  const uint32_t mode = GetModeWord();
  const bool playing = IsPlaying();
  const bool hidden = (mode & TEditMode::kHiddenSymbols) != 0;
  if ((mode & TEditMode::kInsert) && !playing) InsertWithTool(point, true);
  if ((mode & TEditMode::kDelete) && !playing) DeleteWithTool(point);
  if ((mode & TEditMode::kShapeEdit) && !playing) {
    TNudgeHandle* handle = FindShapeHandleAt(point.x, point.y);
    if (m_touchedItem) DrawTouchedItem(m_touchedItem, false, false);
    m_touchedItem = nullptr;
    if (handle && handle->chunk) {
      const TNudgeHandleInfo info = handle->GetInfo();
      // The handle is remembered by chunk id, value and key instead of by pointer, because a move
      // can rebuild the row's handles; FindShapeTarget looks it up again from these three.
      m_shapeTarget[0] = static_cast<int32_t>(info.chunkId);
      m_shapeTarget[1] = info.value;
      m_shapeTarget[2] = info.key;
      BeginDrag(EDragState::kShapeDrag, point);
      // The span's segments step aside while one of its handles moves.
      if (auto* segment = dynamic_cast<CLongChunk*>(handle->chunk)) {
        if (CLongChunkData* span = segment->GetSpan()) span->SetSegmentsShown(false);
      }
      m_transaction.Begin(cmd::kStepEditShapeAndPosition);
      if (m_view) m_view->UpdateAllViews();
    }
  }
  if (mode & TEditMode::kVoiceColor) ApplyCurrentVoice(point);
  if ((mode & TEditMode::kSelect) && !IsOverviewState()) {
    m_bandCtrl = ctrl;
    m_keptObjects.clear();
    if (ctrl) {
      m_keptObjects = m_selection->GetObjects();
    } else {
      // The marks go first: MarkSelection walks the list, so once it is cleared the old objects
      // could no longer be reached to unmark them.
      MarkSelection(false);
      m_selection->Clear();
    }
    if (CPart* part = GetCurrentPart(); part && !ctrl) part->ClearAllSelections();
    BeginBand(EDragState::kSelectBand, point);
    // Run on the press already, with the band still at its starting point, so that a plain click
    // selects too and not only a drag.
    FinishBandSelection(true, false);
  }
  // Insert wins when both paste bits are set; the last argument of the paste calls is true for
  // replacing.
  const bool pasteInsert = (mode & TEditMode::kPasteInsert) != 0;
  if ((pasteInsert || (mode & TEditMode::kPasteReplace)) && !playing) {
    CScoreClipboard* clipboard = m_pointerHost ? m_pointerHost->GetClipboard() : nullptr;
    if (clipboard) {
      if (m_touchedItem && m_touchedItem->chunk)
        PasteAtObject(*clipboard, m_touchedItem->chunk, !pasteInsert);
      else
        PasteAtX(*clipboard, point, !pasteInsert);
    }
  }
  if (mode & TEditMode::kZoom) {
    BeginBand(EDragState::kZoomBand, point);
  } else {
    (void)RefreshCursor();  // an empty score leaves the cursor empty
    MarkSelection(true);
  }
  // With hidden symbols shown, properties come first, and a press that opens them returns before
  // the toggle below can change the item.
  if ((mode & TEditMode::kProperties) && hidden && OpenProperties(point)) return;
  // Without a tool the insert click toggled the item already: once is
  // enough.
  if ((mode & TEditMode::kInsert) && hidden && GetChosenTool() != 0) ToggleHiddenAt(point);
  if ((mode & TEditMode::kProperties) && !hidden) (void)OpenProperties(point);
}

bool CEditController::OnMouseMove(int32_t x, int32_t y, uint32_t keyFlags) {
  if (m_textEditor) {
    m_textEditor->MouseMove({x, y}, keyFlags & kLeftButtonFlag);
    return (keyFlags & kLeftButtonFlag) != 0;
  }
  const bool ctrl = (keyFlags & kKeyControl) != 0 && !IsOverviewState();
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  const TViewPoint point = MakePoint(x, y);
  if (m_pointerHost) m_bandExtraWord = m_pointerHost->UpdateStatusTexts(x, y);
  m_ghost->visible = false;
  UpdateInsertGhost(x, y);
  switch (m_dragState) {
    case EDragState::kNone: {
      m_lastPoint = point;
      const bool page = SelectPageAt(point);
      const bool row = HitTest(point, false, ctrl);
      UpdateStemDirectionHint(y);
      return page || row;
    }
    case EDragState::kShapeDrag:
      return !IsPlaying() && MoveShapeHandle(point);
    case EDragState::kSelectBand:
    case EDragState::kMeasureBand:
    case EDragState::kSpanBand: {
      // Each move collects the contents of the band anew and compares them with the last set.
      // Going from {A, B} to {B, C} switches A off, then B and C on. The real selection is settled
      // only on release.
      DragTo(point);
      auto fresh = std::make_unique<CEditSelection>();
      const int tool = GetChosenTool();
      // A ritenuto, accelerando or decelerando band looks at the current row alone, while the
      // other bands cross all rows of the part.
      if (m_dragState == EDragState::kSpanBand && IsTempoLineTool(tool)) {
        CollectBandRowObjects(*fresh, GetItemTestMode(), tool);
      } else if (m_dragState == EDragState::kMeasureBand) {
        CollectBandMeasures(*fresh);
      } else {
        CollectBandObjects(*fresh, GetItemTestMode(), tool, ctrl);
      }
      for (CScoreObject* object : m_bandSelection ? m_bandSelection->GetObjects() : std::list<CScoreObject*>{}) {
        const auto& now = fresh->GetObjects();
        if (std::find(now.begin(), now.end(), object) == now.end())
          HighlightChunk(dynamic_cast<CChunk*>(object), false, true);
      }
      for (CScoreObject* object : fresh->GetObjects()) HighlightChunk(dynamic_cast<CChunk*>(object), true, true);
      m_bandSelection = std::move(fresh);
      return false;
    }
    case EDragState::kZoomBand:
      DragTo(point);
      return false;
    case EDragState::kVelocityDrag: {
      CStaffRow* row = GetCurrentRow();
      if (!row) return false;
      // Each move writes a ramp from the last point to this one, and the next begins where this
      // ended. A fast drag from x 100 to 140 therefore also covers what lies between.
      const int32_t from = RowFineStep(m_lastPoint.y, false);
      const int32_t to = RowFineStep(y, false);
      const bool changed = row->SetVelocityRamp(m_transaction, LayoutX(m_lastPoint) - row->GetStartX(), from,
                                                 LayoutX(point) - row->GetStartX(), to);
      m_lastPoint = point;
      return changed;
    }
    case EDragState::kTempoDrag: {
      CStaffRow* row = GetCurrentRow();
      if (!row) return false;
      // The height comes from the last point, so a stretch is written at the height where it
      // began.
      const int32_t step = RowFineStep(m_lastPoint.y, false);
      const int32_t from = LayoutX(m_lastPoint) - row->GetStartX();
      // Held at the start of the row: with the row starting at 200, a pointer at 150 gives max(0,
      // -50) = 0.
      const int32_t to = std::max(0, LayoutX(point) - row->GetStartX());
      // A purely vertical move has no stretch to write, and it leaves m_lastPoint where it was.
      if (from == to) return false;
      m_lastPoint = point;
      if (from < to) {
        const bool changed = row->ChangeTempoAlong(m_transaction, from, step, to);
        if (changed) RefreshLineControllers();
        return changed;
      }
      // Leftward the stretch passed takes the tempo, and the pointer's place
      // its own.
      if (row->ChangeTempoAlong(m_transaction, to, step, from)) RefreshLineControllers();
      InsertTempoFromController(point, step);
      return true;
    }
    default:
      m_lastPoint = point;
      return false;
  }
}

// Finishes whatever drag the press began. The work that belongs to one kind of drag comes before
// OnButtonUp, while the band and the open step can still be used.
void CEditController::OnLButtonUp(int32_t x, int32_t y) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  const TViewPoint point = MakePoint(x, y);
  // Copied at the start, so the tests below keep following the drag that was running at the
  // release, even if a call in between ends it.
  const EDragState state = m_dragState;
  const uint32_t mode = GetModeWord();
  if (state == EDragState::kSelectBand || state == EDragState::kSpanBand) {
    FinishBandSelection(true, false);
    m_selection->SetKind(kLeftBandKind);
  }
  if (state == EDragState::kSpanBand) {
    // The notes under the band served the span; they stay unselected.
    MarkSelection(false);
    if (!IsPlaying() && (mode & TEditMode::kInsert)) CreateSpanFromBand();
    CancelRubberBand(true);
  }
  if (state == EDragState::kZoomBand && m_rubberBand && m_pointerHost) {
    m_pointerHost->ZoomToRect(m_rubberBand->GetRect());
  }
  // Has to run before OnButtonUp, since it still writes into the step that the press opened.
  if (state == EDragState::kShapeDrag && !IsPlaying()) EndShapeDrag();
  if (state == EDragState::kTempoDrag) RebuildPartAndResync();
  OnButtonUp();
  m_bandSelection.reset();
  if (mode & TEditMode::kProgramChange) PlaceProgramChange(point);
  if (m_view && !(mode & TEditMode::kProgramChange)) m_view->UpdateAllViews();
}

// ---- shape handles ----

TNudgeHandle* CEditController::FindShapeHandleAt(int32_t x, int32_t y) {
  CStaffRow* row = GetCurrentRow();
  TNudgeHandlePool* pool = row ? row->GetHandlePool() : nullptr;
  if (!pool) return nullptr;
  // The row lists indexes into a shared pool; one that yields no handle is skipped, and the first
  // handle within reach wins.
  for (int32_t index : row->GetNudgeHandles()) {
    TNudgeHandle* handle = pool->Get(index);
    if (!handle) continue;
    // Handles keep their x along the layout and their y on the view.
    const int32_t hx = TruncToInt(handle->shownX * m_zoom / 100.0);
    // The reach is exclusive and needed on both axes: 3 pixels off hits, 4 misses. The 64-bit
    // subtraction cannot overflow for far-off positions.
    if (std::abs(int64_t{hx} - x) < kHandleReachPixels && std::abs(int64_t{handle->shownY} - y) < kHandleReachPixels)
      return handle;
  }
  return nullptr;
}

TNudgeHandle* CEditController::FindShapeTarget() {
  CStaffRow* row = GetCurrentRow();
  return row ? row->FindNudgeHandle(static_cast<uint32_t>(m_shapeTarget[0]), m_shapeTarget[1], m_shapeTarget[2])
             : nullptr;
}

// Moves the remembered handle to the pointer and returns true while it can still be found. When it
// is gone, before or after the move, the drag is ended here.
bool CEditController::MoveShapeHandle(const TViewPoint& point) {
  TNudgeHandle* handle = FindShapeTarget();
  CStaffRow* row = GetCurrentRow();
  if (!handle || !row) {
    // The layout changed under the handle: the drag ends as a release does.
    OnLButtonUp(point.x, point.y);
    return false;
  }
  const uint32_t fine = static_cast<uint32_t>(RowFineStep(point.y, false));
  // The place comes from the pointer, the tag bits from the handle: a fine step of 0x30 with a
  // handle value of 0x21000012 gives 0x21000030.
  const auto step = static_cast<int32_t>((fine & ~kHandleTagBits) | (static_cast<uint32_t>(handle->value) & kHandleTagBits));
  handle->DragOrMoveSelection(LayoutX(point) - row->GetStartX(), step, m_transaction);
  m_lastPoint = point;
  // Looked up again because the move may have rebuilt the handles; the pointer from above must not
  // be used after it.
  if (FindShapeTarget()) return true;
  OnLButtonUp(point.x, point.y);
  return false;
}

void CEditController::EndShapeDrag() {
  // Without a step open above the depth noted in m_dragDepth there is no drag left to finish.
  if (m_transaction.GetNestingDepth() <= m_dragDepth) return;
  // Comes before the rebuild, which may replace the handles.
  if (TNudgeHandle* handle = FindShapeTarget()) handle->ShowSpan();
  RebuildPartAndResync();
  if (CPageLine* line = GetCurrentLine()) line->FreezeColumnWidths(m_transaction);
  CPart* part = GetCurrentPart();
  CSystemManager* grid = part ? part->GetGrid() : nullptr;
  // Voices are reordered in the first system of the part, once for each staff; a staff without a
  // measure there is passed over.
  if (CSystem* first = grid ? grid->GetSystem(0) : nullptr) {
    for (int32_t s = 0; s < static_cast<int32_t>(grid->GetStaves().size()); ++s) {
      if (CMeasure* measure = first->GetMeasure(s)) measure->ReorderVoicesHere(m_transaction);
    }
  }
  // The rebuild above may have lost the marks, so they are set again from the list.
  MarkSelection(true);
}

// ---- the right button ----

bool CEditController::TakesRightButton() const {
  const uint32_t mode = GetModeWord();
  if (mode & TEditMode::kProperties) return false;
  if ((mode & (TEditMode::kInsert | TEditMode::kDelete)) && GetChosenTool() == 0) return false;
  return true;
}

void CEditController::OnRButtonDown(int32_t x, int32_t y, uint32_t keyFlags) {
  if (m_textEditor) {
    const TGfxRect& rect = m_textEditor->GetRect();
    // Half open: a point on the right or bottom edge already counts as outside, and there the
    // press ends the edit.
    const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
    if (!inside) {
      EndTextEdit(true);
      return;
    }
    // The touched item and the style are read before the editor is parked for the dialog, during
    // which the pointer may touch something else. The item is put back at the end.
    TDisplayItem* touched = m_touchedItem;
    const bool lyric = m_textEditorKind >= kFirstLyricEditor;
    const int32_t current = m_textEditor->GetText().GetStyleIndex();
    ParkTextEditor();
    // A negative style, which is also the result without a host, leaves the text's style as it
    // was.
    const int32_t style = m_pointerHost ? m_pointerHost->ChooseTextStyle(lyric, current) : -1;
    RestoreTextEditor();
    if (style >= 0 && m_textEditor) m_textEditor->SetStyleIndex(style);
    m_touchedItem = touched;
    return;
  }
  const TViewPoint point = MakePoint(x, y);
  if (m_pointerHost) m_bandExtraWord = m_pointerHost->UpdateStatusTexts(x, y);
  (void)SelectPageAt(point);
  (void)HitTest(point, false, false);
  if (!GetCurrentRow() || m_velocityActive || m_tempoActive) return;
  m_dragState = EDragState::kNone;
  m_ghost->redrawState = CInsertGhost::kRedrawAfterDrag;
  const uint32_t mode = GetModeWord();
  if ((mode & TEditMode::kInsert) && !IsPlaying()) InsertWithTool(point, false);
  // Nothing is zoomed yet; OnRButtonUp does that when it finds this state.
  if (mode & TEditMode::kZoom) BeginDrag(EDragState::kZoomOut, point);
  if ((mode & TEditMode::kSelect) && !IsOverviewState()) {
    const bool ctrl = (keyFlags & kKeyControl) != 0;
    m_bandCtrl = ctrl;
    m_keptObjects.clear();
    if (ctrl) {
      // The list is saved because FinishBandSelection empties the selection each time; CollectBand
      // puts these objects back while the control key counts.
      m_keptObjects = m_selection->GetObjects();
    } else {
      MarkSelection(false);
      m_selection->Clear();
      if (CPart* part = GetCurrentPart()) part->ClearAllSelections();
    }
    BeginBand(EDragState::kMeasureBand, point);
    // Collects measures only, so a right click without a drag already selects the measure under
    // it.
    FinishBandSelection(false, true);
    if (m_view) m_view->UpdateAllViews();
  }
}

void CEditController::OnRButtonUp(int32_t x, int32_t y) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  const TViewPoint point = MakePoint(x, y);
  if (m_dragState == EDragState::kZoomOut && m_pointerHost)
    m_pointerHost->ZoomAbout(point.x100, point.y100, kZoomOutFactor);
  if (m_dragState == EDragState::kSelectBand || m_dragState == EDragState::kMeasureBand) {
    FinishBandSelection(false, true);
    m_selection->SetKind(CEditSelection::kFromBand);
  }
  if (m_view) {
    m_view->KillTimer(TEditTimer::kAutoScroll);
    m_view->KillTimer(TEditTimer::kUpdateViews);
    m_view->UpdateAllViews();
  }
  OnButtonUp();
  m_bandSelection.reset();
}

void CEditController::OnMouseLeave() {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  // Drawn without its highlight while the pointer is still there to say which item it was.
  if (m_touchedItem) DrawTouchedItem(m_touchedItem, false, false);
  // The hover of a point off the view finds nothing.
  m_touchedItem = nullptr;
  HideInsertGhost();
  m_ghost->visible = false;
}

void CEditController::OnMouseWheel(int32_t x, int32_t y) {
  m_ghost->redrawState = CInsertGhost::kRedrawAfterDrag;
  UpdateInsertGhost(x, y);
}

void CEditController::UpdateInsertGhost(int32_t x, int32_t y) {
  // The old ghost goes first, so every early return below leaves none on the page.
  HideInsertGhost();
  m_ghost->visible = false;
  const int tool = GetChosenTool();
  const bool noteTool = TClickTools::IsNoteTool(tool) || tool == cmd::kToolCluster;
  if (!(GetModeWord() & TEditMode::kInsert) || m_velocityActive || m_tempoActive || !noteTool) return;
  if (x < 0 || y < 0) return;
  CStaffRow* row = GetCurrentRow();
  if (!row) return;
  TViewPoint point = MakePoint(x, y);
  if (m_touchedItem && m_touchedItem->chunk) {
    // The head snaps to the touched column or chord.
    point.x100 = row->GetStartX() + m_touchedItem->right - 4;
    // Worked out again from the snapped layout x, so that both coordinates of the point name the
    // same place.
    point.x = TruncToInt(point.x100 * m_zoom / 100.0);
  } else if (tool == cmd::kToolCluster) {
    // A cluster ghost needs a touched object to snap to; a note ghost may also stand free in the
    // row.
    return;
  }
  const int32_t rowX = point.x100 - row->GetStartX();
  // A width of 0 means the row has no usable end, and then only the left side is checked. For a
  // row from 100 to 900 the width is 800, so a rowX of 850 shows no ghost.
  const int32_t width = row->GetEndX() > row->GetStartX() ? row->GetEndX() - row->GetStartX() : 0;
  if (rowX < 0 || (width > 0 && rowX > width)) return;
  m_ghost->visible = true;
  m_ghost->pending = true;
  m_ghost->pendingPoint = point;
  // Only x snaps to the touched object; the staff step still follows the pointer.
  m_ghost->snappedPosition = RowStaffStep(y);
  ShowInsertGhost();
}

// ---- bands and the selection ----

void CEditController::CollectBandObjects(CEditSelection& selection, uint32_t mode, int tool, bool ctrl) {
  CollectBand(selection, mode, tool, ctrl, false, false);
}

void CEditController::CollectBandRowObjects(CEditSelection& selection, uint32_t mode, int tool) {
  CollectBand(selection, mode, tool, false, true, false);
}

void CEditController::CollectBandMeasures(CEditSelection& selection) {
  CollectBand(selection, 0, 0, m_bandCtrl, false, true);
}

// Fills the selection for every kind of band. Objects kept by the control key go in first, even
// without a band; then come the current row alone or all rows on the part's pages, searched for
// measures or for items.
void CEditController::CollectBand(CEditSelection& selection, uint32_t mode, int tool, bool ctrl, bool rowOnly,
                                  bool measures) {
  if (ctrl) {
    for (CScoreObject* object : m_keptObjects) AddUnique(selection, object);
  }
  if (!m_rubberBand || !m_score) return;
  const TGfxRect band = m_rubberBand->GetRect();
  CPart* part = GetCurrentPart();
  CStaffRow* current = GetCurrentRow();
  // The band is in view pixels. Its sides become layout positions here and are made relative to
  // each row below: a left of 300 in a row starting at 120 is 180.
  const int32_t left = LayoutX(MakePoint(band.left, band.top));
  const int32_t right = LayoutX(MakePoint(band.right, band.bottom));
  const auto collectRow = [&](CStaffRow* row) {
    // The painter reads y relative to its current object, so each row has to be set before the
    // band's edges are converted.
    m_painter.SetCurrentObject(row);
    TItemRect rect;
    rect.left = left - row->GetStartX();
    rect.right = right - row->GetStartX();
    // Positions grow upward, pixels downward.
    const int32_t high = m_painter.YToFinePosition(band.top, false, 0);
    const int32_t low = m_painter.YToFinePosition(band.bottom, false, 0);
    // Top takes the smaller position: edges at 10 and -4 give a top of -4 and a bottom of 10.
    rect.top = std::min(high, low);
    rect.bottom = std::max(high, low);
    CSelection found;
    if (measures)
      row->CollectMeasuresInRect(found, rect);
    else
      row->CollectItemsInRect(found, rect, mode, static_cast<uint32_t>(tool), ctrl ? 1 : 0);
    for (CScoreObject* object : found.GetObjects()) AddUnique(selection, object);
    for (CMeasure* measure : found.GetMeasures()) AddUnique(selection, measure);
  };
  if (rowOnly) {
    if (current) collectRow(current);
    return;
  }
  for (const auto& page : m_score->GetPages()) {
    // A band never reaches into the pages of another part.
    if (page->GetPart() != part) continue;
    for (int32_t l = 0; l < page->GetLineCount(); ++l) {
      CPageLine* line = page->GetLine(l);
      for (int32_t r = 0; line && r < line->GetRowCount(); ++r) {
        if (CStaffRow* row = line->GetRow(r)) collectRow(row);
      }
    }
  }
}

// Sets or clears the marks on the objects listed in m_selection without changing the list.
// Measures have their own pair of calls, so they are told apart first.
void CEditController::MarkSelection(bool on) {
  for (CScoreObject* object : m_selection->GetObjects()) {
    if (auto* measure = dynamic_cast<CMeasure*>(object)) {
      if (on)
        measure->SelectMeasure();
      else
        measure->DeselectMeasure();
    } else if (on) {
      object->Select();
    } else {
      object->Deselect();
    }
  }
}

// Replaces the selection by what the band now holds. The old marks are taken off while the old
// list still exists, the new list is built apart, and its marks are set last.
void CEditController::FinishBandSelection(bool objects, bool measures) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (!m_selection->IsEmpty()) {
    if (CPart* part = GetCurrentPart()) part->ClearAllSelections();
    MarkSelection(false);
    m_selection->Clear();
  }
  CEditSelection fresh;
  if (m_rubberBand) fresh.SetBand(m_rubberBand->GetRect());
  if (objects) CollectBandObjects(fresh, GetItemTestMode(), GetChosenTool(), m_bandCtrl);
  if (measures) CollectBandMeasures(fresh);
  *m_selection = fresh;
  if (m_rubberBand) {
    m_rubberBand->UpdateDirection();
    // Kept in a field of its own, so the direction stays known once the rubber band is gone.
    m_bandUpward = m_rubberBand->IsUpward();
  }
  MarkSelection(true);
}

// Goes the other way round from MarkSelection: the marks in the current part are the source and
// the list is rebuilt from them, objects first, then measures. Without a part the list ends up
// empty.
void CEditController::RebuildSelectionFromMarks() {
  // Saved beforehand because the fresh selection starts without the old band and then replaces the
  // whole object.
  const TGfxRect band = m_selection->GetBand();
  CEditSelection fresh;
  if (CPart* part = GetCurrentPart()) {
    CSelection marked;
    part->CollectSelection(marked);
    for (CScoreObject* object : marked.GetObjects()) AddUnique(fresh, object);
    for (CMeasure* measure : marked.GetMeasures()) AddUnique(fresh, measure);
  }
  fresh.SetBand(band);
  *m_selection = fresh;
}
