/*
 * Sets up the painter, selection and insertion ghost of one score view, and answers the drawing
 * model's questions about modes and active rows. Zoom and layout changes both rebuild the cache of
 * page bitmaps, which is filled only for a secondary pane. The mode questions read the palette's
 * mode word afresh through the view, with an initial word standing in when there is no palette. At
 * most one text editor is open and one parked, and closing drops both.
 */
#include "editing/controller/EditController.h"

#include "app/document/PaletteState.h"
#include "app/document/PaletteTools.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/controller/EditSelection.h"
#include "editing/controller/InsertGhost.h"
#include "editing/controller/ScoreSelection.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/controller/SelectionRect.h"
#include "editing/controller/TextEditor.h"
#include "editing/undo/EditTransaction.h"
#include "score/layout/PageBitmap.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Score.h"

namespace {

// Layout units in an inch: the painter's zoom is device units per 100 of them.
constexpr double kUnitsPerInch = 9144.0;

const CETextStyleMgr* StylesOf(const CScore* score) { return score ? &score->GetTextStyles() : nullptr; }

}  // namespace

CEditController::CEditController(CScore* score, CEditTransaction& transaction, IScoreViewServices* view)
    : m_score(score),
      m_transaction(transaction),
      m_view(view),
      m_painter(StylesOf(score)),
      m_selection(std::make_unique<CEditSelection>()),
      m_ghost(std::make_unique<CInsertGhost>(&m_painter)) {
  if (m_score) m_painter.SetFontOwner(m_score->GetDocumentProperties());
  // The ghost's marker knows a row only as an opaque key. Its x has the row's start taken off
  // before the measure is looked up, and false means that no measure lies there.
  m_ghost->marker.SetStaffLookup([](const void* rowKey, int32_t x, CInsertionMarker::TStaffAt& staff) {
    const auto* row = static_cast<const CStaffRow*>(rowKey);
    int32_t offset = 0;
    const CMeasure* measure = row ? row->FindMeasureAt(x - row->GetStartX(), offset, false) : nullptr;
    if (!measure) return false;
    staff.firstLine = measure->GetBottomLinePosition();
    staff.lineCount = measure->GetLineCount();
    staff.tablature = measure->IsTablatureStaff();
    return true;
  });
  SetZoom(m_zoom);
}

// The editors and the ghost draw with the painter, so they go first.
CEditController::~CEditController() {
  // Both editors are declared before the painter, so left to the default member order they would
  // be destroyed after it.
  m_textEditor.reset();
  m_parkedEditor.reset();
  m_selection.reset();
  m_bandSelection.reset();
  m_rubberBand.reset();
  m_ghost.reset();
  ClearGdiCache();
}

// A zoom of zero or less keeps the current one, but the painter and cache are still refreshed. At
// 100 per cent and 96 dpi the painter gets 100 * 96 / 9144, about 1.05 pixels per 100 layout
// units.
void CEditController::SetZoom(double zoom) {
  if (zoom > 0) m_zoom = zoom;
  const double dpi = m_view ? m_view->GetDpi() : 96.0;
  m_painter.SetZoom(m_zoom * dpi / kUnitsPerInch);
  m_cursor.Invalidate();
  ClearGdiCache();
  FillGdiCache();
}

void CEditController::OnLayoutChanged() {
  ClearGdiCache();
  FillGdiCache();
}

void CEditController::FillGdiCache() {
  if (m_score && m_view && m_view->IsSecondaryPane()) m_score->PrepareBitmapCaches(m_gdiCache);
}

// The cache holds owning raw pointers, so each bitmap must be deleted before the vectors are
// emptied.
void CEditController::ClearGdiCache() {
  for (auto& part : m_gdiCache) {
    for (CBitmap* bitmap : part) delete bitmap;
  }
  m_gdiCache.clear();
}

// Answers -1 without a view or options, which IsRowActive treats like an option that is off.
int32_t CEditController::GetAppOption(int32_t id) const {
  const IPropertiesOwner* options = m_view ? m_view->GetApplicationOptions() : nullptr;
  return options ? options->GetPropInt(id) : -1;
}

uint32_t CEditController::GetModeWord() const {
  const CPaletteState* palette = m_view ? m_view->GetPalette() : nullptr;
  return palette ? palette->modeFlags : TPaletteTools::kInitialModeFlags;
}

bool CEditController::IsRowLocked() const {
  if (!m_view) return false;
  return m_view->IsCapsLockOn() || ((GetModeWord() & TEditMode::kTemporaryShape) && m_view->IsShiftDown());
}

void CEditController::SetControllerActive(bool velocity, bool tempo) {
  m_velocityActive = velocity ? 1 : 0;
  m_tempoActive = tempo ? 1 : 0;
}

// An open spacing dialog also counts as part linking, so (false, true) sets both flags.
void CEditController::SetDialogsOpen(bool partLinking, bool spacing) {
  m_partLinkingOpen = partLinking || spacing;
  m_spacingOpen = spacing;
}

uint32_t CEditController::NewObjectId() { return m_transaction.NewObjectId(); }

bool CEditController::IsPageFormatMode() const { return m_view && m_view->IsOverview(); }
bool CEditController::IsNudgeMode() const { return (GetModeWord() & TEditMode::kShapeEdit) != 0; }
bool CEditController::IsHiddenSymbolsMode() const { return (GetModeWord() & TEditMode::kHiddenSymbols) != 0; }
bool CEditController::IsPropertiesTool() const { return (GetModeWord() & TEditMode::kProperties) != 0; }
bool CEditController::ShowsVelocityLine() const { return IsVelocityKind() && !IsModeInvisible(); }
bool CEditController::ShowsTempoLine() const { return IsTempoKind() && !IsModeInvisible(); }

// The order of the tests decides: page format mode overrides everything, an active controller then
// rules out even the current row, and a row lock beats the option and playback.
bool CEditController::IsRowActive(const CStaffRow* row) const {
  if (IsPageFormatMode() || m_allRowsActive) return true;
  if (m_velocityActive || m_tempoActive) return false;
  const CStaffRow* current = GetCurrentRow();
  if (IsRowLocked() && row != current) return false;
  if (GetAppOption(65) <= 0) return true;
  if (m_wholeLineHighlight && row && GetCurrentLine() && row->GetLine() == GetCurrentLine()) return true;
  if (row == current) return true;
  return (GetModeWord() & TEditMode::kViewOnly) != 0 || (m_view && m_view->IsPlaying());
}

void CEditController::OpenTextEditor(std::unique_ptr<CTextEditor> editor, int kind) {
  m_textEditor = std::move(editor);
  m_textEditorKind = m_textEditor ? kind : kNoEditor;
  m_caretOn = false;
}

// The editor kind stays set while parked, so restoring needs only the pointer.
void CEditController::ParkTextEditor() {
  if (m_textEditor) m_parkedEditor = std::move(m_textEditor);
}

void CEditController::RestoreTextEditor() {
  if (m_parkedEditor) m_textEditor = std::move(m_parkedEditor);
}

// The edited chunk is released while the editor still exists, and the caret timer is stopped only
// if an editor was open or parked.
void CEditController::CloseTextEditor() {
  ReleaseEditedChunk();
  if (m_view && (m_textEditor || m_parkedEditor)) m_view->KillTimer(TEditTimer::kCaretBlink);
  m_textEditor.reset();
  m_parkedEditor.reset();
  m_textEditorKind = kNoEditor;
}
