#pragma once
// The editing side of one score view: the cursor of page, line and staff
// row, the drawn item under the pointer, the selection and the rubber band
// being dragged, the in-place text editor, the timers and the painter the
// view draws with. The view forwards its input, ticks and paints; every
// entry first re-derives the cursor when the score's layout changed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/painter/Painter.h"
#include "editing/controller/EditCursor.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/ViewPoint.h"
#include "platform/gfx/GfxTypes.h"
#include "score/layout/ScoreEditController.h"

class CBitmap;
class CChunk;
class CEditSelection;
class CMeasure;
class CFirstPageDlg;
class CFormatScoreDlg;
class CScoreClipboard;
class CSelectAutoDrumPtrn;
class CUnifyScoreDlg;
class CScoreSelection;
class CSystemManager;
class CViewRuler;
class CEditTransaction;
struct CInsertGhost;
class CPaletteState;
class CScore;
class CSelectionRect;
class CTextEditor;
class IScoreViewServices;
struct TDisplayItem;
class IScoreCommandHost;
class IUserNotices;

class CEditController : public CScoreEditController {
 public:
  // Text editor kinds: none, a new text, an existing text object, and the
  // first of the ten lyric verses (the verse is the kind less it).
  static constexpr int kNoEditor = 0;
  static constexpr int kNewTextEditor = 1;
  static constexpr int kTextObjectEditor = 2;
  static constexpr int kFirstLyricEditor = 3;
  // Controller display byte: the graphical controllers' view in the low
  // four bits, which lines they show in the high four.
  static constexpr uint8_t kControllersFilled = 2;
  static constexpr uint8_t kControllersLines = 3;
  static constexpr uint8_t kVelocityShown = 0x10;
  static constexpr uint8_t kTempoShown = 0x20;

  CEditController(CScore* score, CEditTransaction& transaction, IScoreViewServices* view);
  ~CEditController() override;
  CEditController(const CEditController&) = delete;
  CEditController& operator=(const CEditController&) = delete;

  CScore* GetScore() const { return m_score; }

  // ---- zoom and layout ----
  // zoom in per cent. The next entry resyncs; the page images are fetched
  // again.
  void SetZoom(double zoom);
  double GetZoom() const { return m_zoom; }
  void OnLayoutChanged();
  void ClearGdiCache();
  size_t GetGdiCacheParts() const { return m_gdiCache.size(); }
  TViewPoint MakePoint(int32_t x, int32_t y) const { return TViewPoint::At(x, y, m_zoom); }
  CScorePainter& GetPainter() { return m_painter; }

  // ---- cursor ----
  bool ResyncCursor();
  // Resyncs when the score's layout counter moved since the last look;
  // false without a page.
  bool RefreshCursor();
  // The part repaginates, then the cursor follows.
  void EnsureCursorValid();
  void SetCursor(int32_t page, int32_t line, int32_t row);
  // True when the point lies on another page, which becomes current.
  bool SelectPageAt(const TViewPoint& point);
  void MoveCursorTo(TDisplayItem* item);
  CPart* GetCurrentPart();
  CPage* GetCurrentPage();
  CPageLine* GetCurrentLine();
  CStaffRow* GetCurrentRow();
  int32_t GetPageIndex() const { return m_cursor.GetPageIndex(); }
  int32_t GetLineIndex() const { return m_cursor.GetLineIndex(); }
  int32_t GetRowIndex() const { return m_cursor.GetRowIndex(); }
  uint32_t GetChangeStamp() const { return m_cursor.GetStamp(); }
  TDisplayItem* GetTouchedItem() const { return m_touchedItem; }
  void SetTouchedItem(TDisplayItem* item) { m_touchedItem = item; }

  // ---- what the view shows in its status and scroll bars ----
  TGfxPoint GetScrollOrigin();
  TGfxSize GetPageSize();
  std::string GetPageName();
  int32_t GetPartNumber();
  int32_t GetPageNumber();
  int32_t GetPageCount();
  TGfxPoint GetPageOrigin(bool first);
  int32_t GetPartCount() const;

  // ---- modes ----
  uint32_t GetModeWord() const;
  // What a display item's hit test and the hover test are given.
  uint32_t GetItemTestMode() const { return GetModeWord() & TEditMode::kExclusive; }
  uint32_t GetHoverTestMode() const { return GetModeWord() & TEditMode::kHoverTest; }
  // Caps Lock on, or the temporary shape mode with Shift held: editing
  // stays on the current row.
  bool IsRowLocked() const;
  int32_t GetCurrentVoice() const { return m_currentVoice; }
  void SetCurrentVoice(int32_t voice) { m_currentVoice = voice; }
  void SetWholeLineHighlight(bool on) { m_wholeLineHighlight = on ? 1 : 0; }
  void SetAllRowsActive(bool on) { m_allRowsActive = on ? 1 : 0; }
  void SetControllerActive(bool velocity, bool tempo);
  uint8_t GetControllerDisplay() const { return m_controllerDisplay; }
  void SetControllerDisplay(uint8_t display) { m_controllerDisplay = display; }
  void SetDialogsOpen(bool partLinking, bool spacing);
  uint32_t NewObjectId();

  // ---- the drawing model's questions ----
  const CPage* GetCurrentPage() const override;
  const CPageLine* GetCurrentLine() const override;
  const CStaffRow* GetCurrentRow() const override;
  bool IsPageFormatMode() const override;
  bool IsNudgeMode() const override;
  bool IsHiddenSymbolsMode() const override;
  bool IsPropertiesTool() const override;
  bool ShowsVelocityLine() const override;
  bool ShowsTempoLine() const override;
  bool IsPartLinkingOpen() const override { return m_partLinkingOpen; }
  bool IsSpacingOpen() const override { return m_spacingOpen; }
  bool IsRowActive(const CStaffRow* row) const override;

  // ---- drawing ----
  // The score, then the active and the parked text editor.
  void Draw(CDeviceContext* dc, const TGfxRect& clip);
  // The score alone, as it prints in colour, without editing marks.
  void DrawPlain(CDeviceContext* dc, const TGfxRect& clip);
  void DrawTouchedItem(TDisplayItem* item, bool highlight, bool rowOnly);
  void RefreshTouchedHighlight();

  // ---- drags and the rubber band ----
  // A drag starts: the transaction levels it opens from now on are closed on
  // release.
  void BeginDrag(EDragState state, const TViewPoint& point);
  // A band from the point for the drag state.
  void BeginBand(EDragState state, const TViewPoint& point);
  // The pointer moved during a drag: the band follows, and auto-scroll runs
  // while the point lies outside the client area.
  void DragTo(const TViewPoint& point);
  // The band XOR-ed on the view as it stands: drawn, or taken off when it
  // shows.
  void RedrawBand();
  // Keeps the point inside the client area and moves the band there.
  void TrackBand(const TViewPoint& point);
  void SetBandMode(int32_t kind);
  // A button release ends the drag.
  void OnButtonUp();
  void CancelTracking(bool dropSelection);
  EDragState GetDragState() const { return m_dragState; }
  const CSelectionRect* GetRubberBand() const { return m_rubberBand.get(); }
  const TViewPoint& GetLastPoint() const { return m_lastPoint; }
  CEditSelection& GetSelection() { return *m_selection; }
  CInsertGhost& GetGhost() { return *m_ghost; }

  // ---- text editors ----
  void OpenTextEditor(std::unique_ptr<CTextEditor> editor, int kind);
  CTextEditor* GetTextEditor() const { return m_textEditor.get(); }
  // How often the caret has blinked.
  int GetCaretBlinks() const { return m_caretBlinks; }
  int GetTextEditorKind() const { return m_textEditorKind; }
  // The editor steps aside while a menu over it runs, and comes back.
  void ParkTextEditor();
  void RestoreTextEditor();
  // Ends editing without writing the text back.
  void CloseTextEditor();

  // ---- timers ----
  void OnTimer(int id);
  // The note whose fret is being typed; released after the option's delay.
  void SelectTabNote(CChunk* note);
  CChunk* GetSelectedTabNote() const { return m_selectedTabNote; }

  // ---- what the score view asks ----
  // Ends the text editor and drops both selections, before the controller
  // goes with its view.
  void Teardown();
  // The pages that meet the rectangle (view pixels, scrolled).
  void DrawScore(CDeviceContext* dc, const TGfxRect& clip) { Draw(dc, clip); }
  // The object's display item drawn highlighted or plain straight onto the
  // view; only its rectangle is shown again. force draws a plain item even
  // while it is the touched one.
  void HighlightChunk(CChunk* chunk, bool on, bool force);
  // The measure's selected look on or off; the view repaints when it changed.
  void HighlightMeasure(CMeasure* measure, bool on);
  // The cursor follows the object's page and the view scrolls to show it;
  // false when the object is not laid out.
  bool ScrollToShow(CChunk* chunk, bool samePart, const TGfxRect& visibleRect, int mode);
  // The view's selection made again from the objects still selected,
  // keeping the band's rectangle.
  void RebuildSelection();
  CScoreSelection* GetScoreSelection() const { return m_scoreSelection.get(); }
  // Ends an in-place text edit.
  void EndTextEdit(bool keep);
  // Both rulers' markers for the current page: its margins and the current
  // line's indents across, its margins and the line's staves down. Nothing
  // while a dialog runs or the hand or zoom tool is on.
  void UpdateRulerMarkers(CViewRuler& vertical, CViewRuler& horizontal);
  // A marker dragged to a new place (layout units from the page's edge),
  // as an undoable edit; false for a marker that moves nothing.
  bool MoveRulerMarker(int32_t id, int32_t position);
  // The current page in layout units, its origin in layout units or view
  // pixels, and the laid-out score in view pixels.
  TGfxSize GetCurrentPageSize();
  TGfxPoint GetCurrentPageOrigin(bool scaled);
  TGfxSize GetScoreExtent();
  // Where the last highlight drew, in view pixels of the scrolled view.
  const TGfxRect& GetLastHighlightRect() const { return m_lastHighlight; }

  // Marker ids of UpdateRulerMarkers.
  static constexpr int32_t kLeftMarginMarker = 1;
  static constexpr int32_t kLeftIndentMarker = 2;
  static constexpr int32_t kRightIndentMarker = 3;
  static constexpr int32_t kRightMarginMarker = 4;
  static constexpr int32_t kTopMarginMarker = 5;
  static constexpr int32_t kBottomMarginMarker = 6;
  static constexpr int32_t kFirstStaffMarker = 100;

  // ---- play following ----
  void FollowItem(TDisplayItem* item, bool samePartOnly, const TGfxRect& visibleRect, bool centred);
  void FollowItemInView(TDisplayItem* item, bool samePartOnly, bool centred);

 private:
  int32_t GetAppOption(int32_t id) const;
  void FillGdiCache();
  void PaintScore(CDeviceContext* dc, const TGfxRect& clip, bool overlays);
  void DrawItem(const TDisplayItem& item, uint32_t flags);
  // The item's rectangle in view pixels, scrolled, a line's width around it.
  TGfxRect ItemRectOnView(const TDisplayItem& item);
  TGfxRect BandOnView() const;
  // The band's moving corner to the point kept inside the client area.
  void MoveBandTo(const TViewPoint& point);
  void EraseBand();
  void AutoScroll();
  void BlinkCaret();
  // Ends every transaction level a drag left open.
  void CloseDragLevels();

  CScore* m_score;
  CEditTransaction& m_transaction;
  IScoreViewServices* m_view;
  CEditCursor m_cursor;
  TDisplayItem* m_touchedItem = nullptr;
  int32_t m_shapeTarget[3] = {0, 0, 0};
  CChunk* m_selectedTabNote = nullptr;
  std::unique_ptr<CTextEditor> m_textEditor;
  std::unique_ptr<CTextEditor> m_parkedEditor;
  int m_textEditorKind = kNoEditor;
  bool m_caretOn = false;
  int m_caretBlinks = 0;
  // The page images of each part at the zoom, filled in the image pane.
  std::vector<std::vector<CBitmap*>> m_gdiCache;
  CScorePainter m_painter;
  double m_zoom = 100.0;
  int32_t m_currentVoice = 1;
  uint8_t m_wholeLineHighlight = 0;
  uint8_t m_allRowsActive = 0;
  uint8_t m_controllerDisplay = 0;
  EDragState m_dragState = EDragState::kNone;
  int m_dragDepth = 0;
  std::unique_ptr<CEditSelection> m_selection;
  std::unique_ptr<CEditSelection> m_bandSelection;
  std::unique_ptr<CSelectionRect> m_rubberBand;
  bool m_bandOnScreen = false;
  uint8_t m_velocityActive = 0;
  uint8_t m_tempoActive = 0;
  bool m_partLinkingOpen = false;
  bool m_spacingOpen = false;
  TViewPoint m_lastPoint;
  std::unique_ptr<CInsertGhost> m_ghost;
  std::unique_ptr<CScoreSelection> m_scoreSelection;
  TGfxRect m_lastHighlight;

  // ---- structure commands: bar columns, staves, ossias, parts, pages ----
 public:
  // Each change is one undo step; false when nothing was done.
  bool InsertBarColumn(bool below);
  bool RemoveLineColumns();
  bool CanRemoveStaff();
  bool RemoveCurrentStaff();
  bool CanInsertStaff();
  // The cursor moves to the staff row under the point; lineX becomes the
  // point's x from the start of the row's line. Null off every row.
  CStaffRow* PlaceCursorAt(const TViewPoint& point, int32_t& lineX);
  bool InsertOssiaAt(const TViewPoint& point, bool above);
  bool InsertOssia(CStaffRow* row, int32_t lineX, bool above);
  bool CanRemoveOssia();
  bool RemoveOssiaAt(const TViewPoint& point);
  bool RemoveOssia(CStaffRow* row, int32_t lineX);
  bool InsertPart(IScoreCommandHost& host, bool below);
  bool CanRemovePart() const;
  bool RemovePart();
  bool AddEmptyPages(IScoreCommandHost& host);
  // Bracketing of every staff of the part: no group, one bracket group
  // ("Brace" in the menus) or one grand staff over all staves. The current
  // row's kind checks the menu item.
  static constexpr int32_t kNoGroup = 0;
  static constexpr int32_t kBracketGroup = 16;
  static constexpr int32_t kGrandStaffGroup = 256;
  int32_t GetBracketing();
  bool SetBracketing(int32_t kind);
  // Staff Properties for the row under the point, or for a row; the
  // percussion map of the current part's percussion staves.
  bool StaffPropertiesAt(IScoreCommandHost& host, const TViewPoint& point);
  bool RunStaffProperties(IScoreCommandHost& host, CStaffRow* row);
  bool RunPercussionMap(IScoreCommandHost& host);

  // ---- cursor moves (no change to the score) ----
  // The view's previous and next page over the whole score.
  bool CanActivateNextPage();
  bool CanActivatePrevPage();
  void ActivateNextPage();
  void ActivatePrevPage();
  bool HasNextPart();
  bool HasPrevPart();
  bool HasNextPage();
  bool HasPrevPage();
  bool HasNextLine();
  bool HasPrevLine();
  void NextLine();
  void PrevLine();
  void NextPage();
  void PrevPage();
  void NextPart();
  void PrevPart();
  // Kind 0: part number (from 1); 1: page number over the score (from 1);
  // 2: the line of the bar column index.
  void GoTo(int32_t kind, int32_t number);
  bool GoToDialog(IScoreCommandHost& host);
  void RedrawView();
  // The view's mode that "Return to Main View" ends.
  bool IsAlternateViewMode() const { return m_alternateView; }
  void SetAlternateViewMode(bool on) { m_alternateView = on; }

  // ---- notation commands on the selection ----
  void BeamNotes();
  // True when a stem changed; otherwise the mode word's stem bits toggle.
  bool FlipStems();
  void SplitStems();
  void JoinStems();
  void SwapStems();
  void ReverseHalfBeams();
  void DeleteArticulations();
  bool AlignGuitarChords();
  void SetDefaultVoices();
  // False, with the user told to select first, when no bar column acted.
  bool ApplyAutoBeaming(IUserNotices& notices);
  bool ApplyAutoSpacing(IUserNotices& notices);
  void EraseSelection();
  void SelectAll();
  // Columns and staff as CPart::SelectRange takes them; null, with no
  // selection left, when the range holds no symbol.
  CEditSelection* SelectRange(int32_t firstColumn, int32_t lastColumn, int32_t staff);
  std::unique_ptr<CEditSelection> CopyCurrentSelection() const;

 private:
  void RelayoutAndResync();
  void ShowCursorPage();
  void MoveCursor(int32_t page, int32_t line);
  void EndSelection();
  bool ApplyToSelectedColumns(IUserNotices& notices, bool beaming);
  template <typename Edit>
  bool EditCurrentPart(uint32_t label, Edit&& edit);

  bool m_alternateView = false;
 public:
  // ---- copy, cut and paste ----
  static constexpr uint32_t kDeleteSelectionLabel = 44043;
  // The open text editor's selected text, else the selected material of the
  // one part that has any; nothing selected, or material in several parts,
  // leaves the clipboard as it was.
  void OnEditCopy(CScoreClipboard& clipboard);
  // The copy, then the selection deleted in one step "Delete selection".
  void OnEditCut(CScoreClipboard& clipboard);
  // Into an open text editor the system clipboard's text; otherwise the
  // palette enters the paste mode (replace: paste replace), and the next
  // click pastes.
  void OnEditPaste(CScoreClipboard& clipboard, bool replace);
  // The click of the paste mode: at the barline that starts the column of the
  // index, or at the position of the measure. One step "Paste"; the paste
  // replace mode writes over what is there.
  void PasteAtBarline(CScoreClipboard& clipboard, CSystemManager& grid, int32_t columnIndex);
  void PasteIntoMeasure(CScoreClipboard& clipboard, CMeasure& measure, int32_t position);

  // ---- document commands ----
  static constexpr uint32_t kChangeHeaderLabel = 44103;
  static constexpr uint32_t kUnifyScoreLabel = 44157;
  static constexpr uint32_t kFormatScoreLabel = 44166;
  static constexpr uint32_t kDrumTrackLabel = 44156;
  // Title, composer, the current part's name and header flags, and the title
  // and composer styles; OK makes one step "Change header".
  void OnTitleComposer(CFirstPageDlg& dialog);
  // Unifies the current part as the dialog chooses, as a job; the number of
  // progress steps the job counted, 0 when cancelled.
  int OnUnifySignatures(CUnifyScoreDlg& dialog);
  // Formats the current part and scales the score as the dialog chooses, as
  // a job; the steps counted, 0 when cancelled.
  int OnFormatScore(CFormatScoreDlg& dialog);
  // The automatic drum track; answers the dialog's result, so that the
  // window opens the pattern editor for Modify and New Pattern.
  int OnDrumPattern(CSelectAutoDrumPtrn& dialog);
};
