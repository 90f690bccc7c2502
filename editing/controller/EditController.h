#pragma once
// The editing side of one score view: the cursor of page, line and staff
// row, the drawn item under the pointer, the selection and the rubber band
// being dragged, the in-place text editor, the timers and the painter the
// view draws with. The view forwards its input, ticks and paints; every
// entry first re-derives the cursor when the score's layout changed.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "display/painter/Painter.h"
#include "editing/controller/EditCursor.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/ViewPoint.h"
#include "platform/gfx/GfxTypes.h"
#include "score/layout/ScoreEditController.h"

class CBarlineChunk;
class CBitmap;
class CDynaChunkPropDlg;
class CDurationChunk;
class CMeasureChunk;
class CNoteBaseChunk;
class CNoteChunk;
class CStemChunk;
class CSystem;
class CToolTable;
class CVerticalEventChunk;
class IEditHost;
struct TPropertySetup;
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
class CLongChunkData;
class CLongPedalChunkData;
class IPointerHost;
class CScoreObject;
struct TNudgeHandle;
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
  CEditTransaction& GetTransaction() const { return m_transaction; }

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
  // The insertion ghost on the view's picture: taken off before anything is
  // drawn over it (wiped: the picture was drawn afresh and holds none), and
  // put back, where the pointer left it, after.
  void HideInsertGhost(bool wiped = false);
  void ShowInsertGhost();
  bool IsInsertGhostShown() const;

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
  void CancelRubberBand(bool dropSelection);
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
  // The note whose fret is being typed, fresh when its next digit replaces
  // the fret; released after the option's delay.
  void SelectTabNote(CChunk* note, bool fresh = true);
  CChunk* GetSelectedTabNote() const { return m_selectedTabNote; }

  // ---- what the score view asks ----
  // Ends the text editor and drops both selections, before the controller
  // goes with its view.
  void Teardown();
  // The pages that meet the rectangle (view pixels, scrolled).
  void DrawScore(CDeviceContext* dc, const TGfxRect& clip) { Draw(dc, clip); }
  // The scanned images of the pages in the rectangle, as the image pane of
  // a split window shows them instead of the score.
  void DrawPageImage(CDeviceContext* dc, const TGfxRect& clip);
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
  // The current page in layout units, its origin in layout units or view
  // pixels, and the laid-out score in view pixels.
  TGfxSize GetCurrentPageSize();
  TGfxPoint GetCurrentPageOrigin(bool scaled);
  TGfxSize GetScoreExtent();
  // Where the last highlight drew, in view pixels of the scrolled view.
  const TGfxRect& GetLastHighlightRect() const { return m_lastHighlight; }
  // The pixel of the scanned image under a point (view pixels, as the
  // pages are drawn), for the Scan View window. imageIndex becomes the
  // index in the score of the page under the point, or -1 (and the point
  // 0, 0) when no page with a loaded image lies there. A point on the page
  // beyond the image's edge takes the nearest pixel of the image.
  TGfxPoint MapToPageImage(TGfxPoint point, int32_t& imageIndex);
  // The image file of the page with the index in the score and the page
  // inside it, from 0; false without a loaded image.
  bool GetPageImageFile(int32_t imageIndex, std::string& path, int32_t& page);

  // ---- play following ----
  void FollowItem(TDisplayItem* item, bool samePartOnly, const TGfxRect& visibleRect, bool centred);
  void FollowItemInView(TDisplayItem* item, bool samePartOnly, bool centred);

 private:
  int32_t GetAppOption(int32_t id) const;
  void FillGdiCache();
  void PaintScore(CDeviceContext* dc, const TGfxRect& clip, bool overlays);
  void DrawItem(const TDisplayItem& item, uint32_t flags);
  // Layout x of the row's start as the page draws it: from the page's place
  // in the painter's layout, its left margin and the line's indent. Makes the
  // row the painter's current object.
  int32_t RowStartX(const CStaffRow* row);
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
  // A bar column after the current line's last ("Add system"), or before its
  // first, taking over the line's start ("Insert system").
  bool AddSystem();
  bool InsertSystem();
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
  // A new part from the New Part dialog, before or after the current one.
  bool InsertPartAbove(IScoreCommandHost& host);
  bool InsertPartBelow(IScoreCommandHost& host);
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
  bool ShowStaffProperties(IScoreCommandHost& host, const TViewPoint& point);
  bool RunStaffProperties(IScoreCommandHost& host, CStaffRow* row);
  bool EditDrumSet(IScoreCommandHost& host);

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
  // Every view of the document, without hint.
  void UpdateAllViews();
  // The view's mode that "Return to Main View" ends.
  bool IsAlternateViewMode() const { return m_alternateView; }
  void SetAlternateViewMode(bool on) { m_alternateView = on; }

  // ---- notation commands on the selection ----
  void BeamSelectedNotes();
  // True when a stem changed; otherwise the mode word's stem bits toggle.
  bool FlipStems();
  void SplitVoices();
  void AlignVertically();
  void SwapStems();
  void FlipHalfBeams();
  void DeleteArticulations();
  bool AlignGuitarChords();
  void SetDefaultVoices();
  // False, with the user told to select first, when no bar column acted.
  bool ApplyAutoBeaming(IUserNotices& notices);
  bool ApplyAutoSpacing(IUserNotices& notices);
  void EraseSelection();
  // Columns and staff of the current part as CPart::SelectRange takes them,
  // -1 for every one ("Select All"); null, with no selection left, when the
  // range holds no symbol.
  CEditSelection* SelectObjects(int32_t firstColumn, int32_t lastColumn, int32_t staff);
  std::unique_ptr<CEditSelection> CopyCurrentSelection() const;

 private:
  void RelayoutAndResync();
  bool InsertSystemBeside(bool below);
  bool InsertPartBeside(IScoreCommandHost& host, bool below);
  void ShowCursorPage();
  void MoveCursor(int32_t page, int32_t line);
  void EndSelection();
  bool ApplyToSelectedColumns(IUserNotices& notices, bool beaming);
  template <typename Edit>
  bool EditCurrentPart(uint32_t label, Edit&& edit);

  bool m_alternateView = false;
 public:
  // ---- copy, cut and paste ----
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
  void PasteIntoMeasure(CScoreClipboard& clipboard, CMeasure& measure, int32_t position, bool tidyPart = false);

  // ---- document commands ----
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

  // ---- clicks: inserting, deleting, properties and the click actions ----
  // A staff step below this keeps a new chord's stem as it is made.
  static constexpr int32_t kStemFlipStep = 0x88005;

  // The window's dialogs, questions, note preview and MIDI services; without
  // one every dialog counts as cancelled.
  void SetEditHost(IEditHost* host) { m_host = host; }
  // The row under the point becomes the cursor's and the drawn item under it
  // that accepts the mode and the chosen tool the touched one; whether the
  // row changed.
  bool HitTest(const TViewPoint& point, bool exact, bool ctrl);
  // Insert mode's click: primary for the left button.
  void InsertWithTool(const TViewPoint& point, bool primary);
  // Delete mode's click.
  void DeleteWithTool(const TViewPoint& point);
  // Properties mode's click: true when a dialog opened or the click was
  // taken.
  bool OpenProperties(const TViewPoint& point);
  // The click actions of the other modes.
  void PickToolFromObject(const TViewPoint& point);
  void ToggleHiddenAt(const TViewPoint& point);
  void ApplyCurrentVoice(const TViewPoint& point);
  void PasteAtObject(CScoreClipboard& clipboard, CChunk* chunk, bool replace);
  void PasteAtX(CScoreClipboard& clipboard, const TViewPoint& point, bool replace);
  // A press of the tempo controller at a fine staff step: inside the group
  // the press opened.
  void InsertTempoFromController(const TViewPoint& point, int32_t fineStep);
  void PlaceProgramChange(const TViewPoint& point);
  void UpdateStemDirectionHint(int32_t y);
  void ShiftSelectedVertically(int32_t steps);
  void ShiftSelectedInMeasure(CMeasure& measure, int32_t steps);

  // ---- the operations of the clicks, each one undo step ----
  bool InsertNoteAt(const TViewPoint& point, int32_t code, int32_t step, int32_t dots, bool primary, bool grace,
                    bool hidden);
  bool InsertNoteInColumn(CVerticalEventChunk* column, int32_t code, int32_t step, int32_t dots, bool primary,
                          bool hidden);
  void ChangeChord(CStemChunk* chord, int32_t code, int32_t step, int32_t dots, bool primary, bool hidden);
  void AddNoteHead(CStemChunk* chord, int32_t step);
  bool InsertRestAt(const TViewPoint& point, int32_t code, int32_t step, int32_t dots, bool hidden, bool primary);
  bool AddRestToColumn(CVerticalEventChunk* column, int32_t code, int32_t step, int32_t dots, bool hidden,
                       bool primary);
  void ChangeRest(CDurationChunk* rest, int32_t code, int32_t dots, bool hidden);
  void ChangeTabChordDuration(CDurationChunk* chord, int32_t code, int32_t dots);
  void SetArticulation(CStemChunk* chord, int tool, int side);
  void SetFermata(CDurationChunk* chunk, int side);
  void ChangeDots(CDurationChunk* chunk, int32_t delta);
  void SetAccidental(CNoteChunk* note, int32_t code);
  void SetTremolo(CStemChunk* chord, int32_t strokes);
  bool InsertTabNoteAt(const TViewPoint& point, int32_t code, int32_t step, int32_t dots, bool primary);
  bool AddTabChordToColumn(CVerticalEventChunk* column, int32_t code, int32_t step, int32_t dots, bool primary);
  void AddTabNote(CDurationChunk* chord, int32_t step);

  void ChangeBarline(CBarlineChunk* barline, int32_t kind, bool lineEnd);
  void InsertBarlineAt(const TViewPoint& point, int32_t kind);
  void EditAltEndingStart(CBarlineChunk* barline);
  void SetAltEndingEnd(CBarlineChunk* barline);
  void InsertMeasureSymbol(int tool, const TViewPoint& point, int32_t fineStep, bool hidden, TDisplayItem* touched);
  void InsertMetronomeMark(const TViewPoint& point, bool hidden);
  void EditExpression(const TViewPoint& point, CMeasureChunk* expression);
  void InsertClef(const TViewPoint& point, int tool, bool hidden, TDisplayItem* touched);
  void InsertTimeSignature(const TViewPoint& point, int tool, int32_t numerator, int32_t denominator, bool hidden);
  void InsertKeySignature(const TViewPoint& point, int tool, bool hidden);
  void InsertJumpSymbol(CChunk* chunk, int tool, bool hidden);
  void MakeRepeatOfLastMeasure(const TViewPoint& point);
  void SetMultiMeasureRest(const TViewPoint& point, int32_t count);

  void DeleteChord(CDurationChunk* chord);
  void DeleteTabChord(CDurationChunk* chord);
  void DeleteRest(CDurationChunk* rest);
  void DeleteDurationChunk(CDurationChunk* chunk, uint32_t label, bool tablature);
  void DeleteNoteHead(CNoteChunk* note);
  void DeleteArticulation(CStemChunk* chord, int tool);
  void DeleteTremolo(CStemChunk* chord);
  void RemoveFermata(CDurationChunk* chunk);
  void RemoveAltEndingStart(CBarlineChunk* barline);
  void RemoveAltEndingEnd(CBarlineChunk* barline);
  void DeleteBarline(TDisplayItem* item);
  void RemoveRepeatOfLastMeasure(const TViewPoint& point, int32_t step);
  void RemoveMultiMeasureRest(const TViewPoint& point, int32_t step);

  // ---- the property dialogs by tag ----
  void EditTempoLineProperties(CChunk* segment);
  void EditArpeggioProperties(CChunk* arpeggio);
  void EditBarlineProperties(TDisplayItem* item);
  void EditCrescendoLineProperties(CChunk* segment);
  void EditDynamicsSymbolProperties(CChunk* symbol);
  void EditHairpinProperties(CChunk* segment);
  void EditKeySignatureProperties(CChunk* key);
  void EditNoteProperties(CChunk* chunk);
  void EditSlurProperties(CChunk* segment);
  void EditTempoMarkProperties(CChunk* mark);
  void EditTempoWordProperties(CChunk* word);
  void EditTimeSignatureProperties(CChunk* time);
  void EditTrillProperties(CChunk* segment);
  void EditTupletProperties(CChunk* segment);
  void EditStaffProperties(CStaffRow* row);
  void EditMultiRestProperties(CSystem* column);

 private:
  // The palette's tool table; null without one.
  CToolTable* GetTools() const;
  int GetChosenTool() const;
  bool IsToolChosen(int tool) const;
  int FindChosenTool(int first, int last) const;
  // Chooses the tool as a press of its palette button does.
  void ChooseTool(int tool);
  bool IsOverviewState() const;
  // The touched item when it exists, its chunk accepts the mode word
  // (masked) and the chosen tool, and its chunk has the tag (any for 0).
  TDisplayItem* AcceptingTouched(uint32_t tag, uint32_t mask = TEditMode::kExclusive) const;
  // Layout x of a point.
  int32_t LayoutX(const TViewPoint& point) const;
  // The current row's staff step of y (tagged 0x80000), and its fine step
  // (tagged 0x8000000).
  int32_t RowStaffStep(int32_t y);
  int32_t RowFineStep(int32_t y, bool neighbours);
  // The current row's measure at the layout x and the offset in it.
  CMeasure* MeasureAtX(int32_t x, int32_t& offset, bool neighbours);
  CVerticalEventChunk* NewColumnAtX(int32_t x);
  // The position of an offset in the measure, 0 to 0x8000.
  static int32_t OffsetToPosition(const CMeasure& measure, int32_t offset);
  // Whether the step (tag bits off) lies on the measure's staff, a step
  // beyond its outer lines included.
  static bool IsStepOnStaff(const CMeasure& measure, int32_t step);
  bool IsStepInRowRange(int32_t step, int32_t margin);
  void RebuildPartAndResync();
  // The part of the current line carries the tempo in force into each bar
  // column again and the line's rows draw their controllers anew.
  void RefreshLineControllers();
  // Automatic beaming of the measure and spacing of its bar column, as the
  // mode word says.
  void ApplyAutoLayout(CMeasure* measure, bool beaming);
  void ApplyBeamTools(CStemChunk* chord);
  void SoundHead(CNoteBaseChunk* head);
  bool InsertWithBarlineTools(const TViewPoint& point);
  bool InsertWithNoteTools(const TViewPoint& point, bool primary, bool hidden);
  bool InsertWithRestAndAccessoryTools(const TViewPoint& point, bool primary, bool hidden);
  bool InsertWithSymbolTools(const TViewPoint& point, bool primary, bool hidden);
  bool DeleteTouched(const TViewPoint& point, int tool);
  void DeleteBarlineMerge(TDisplayItem* item);
  void SaveDynaDefaults(const TPropertySetup& setup, const CDynaChunkPropDlg& dialog, int32_t kind);

  IEditHost* m_host = nullptr;
  // ---- pointer: buttons, hover, drags, bands and the spans a band draws ----
 public:
  // Key flags of the pointer's messages.
  static constexpr uint32_t kKeyShift = 0x4;
  static constexpr uint32_t kKeyControl = 0x8;
  // The document option that lets a repeated tuplet offer itself for
  // similar groups.
  static constexpr int32_t kAutoTupletOption = 8253;

  // The view's question box, menus and zoom; without one the question is
  // answered No and no style is chosen.
  void SetPointerHost(IPointerHost* host) { m_pointerHost = host; }
  // The pointer's messages in view pixels (the window position plus the
  // scroll position less the rulers); true asks the view to repaint.
  bool OnLButtonDown(int32_t x, int32_t y, uint32_t keyFlags);
  bool OnMouseMove(int32_t x, int32_t y, uint32_t keyFlags);
  void OnLButtonUp(int32_t x, int32_t y);
  // False where the view opens its context menu instead: properties mode,
  // and insert or delete mode without a tool.
  bool TakesRightButton() const;
  void OnRButtonDown(int32_t x, int32_t y, uint32_t keyFlags);
  void OnRButtonUp(int32_t x, int32_t y);
  void OnMouseLeave();
  // After the view scrolled for a wheel turn.
  void OnMouseWheel(int32_t x, int32_t y);
  void UpdateInsertGhost(int32_t x, int32_t y);
  // The band's objects or measures become the selection.
  void FinishBandSelection(bool objects, bool measures);
  // The selection again from the objects the part holds marked.
  void RebuildSelectionFromMarks();
  bool WasBandUpward() const { return m_bandUpward; }
  // Whether the selection holds the object.
  bool IsInSelection(const CScoreObject* object) const;
  const CEditSelection* GetBandSelection() const { return m_bandSelection.get(); }
  // The drawn items in the rubber band that accept the mode and tool, on
  // every row of the current part's pages or on the current row; the
  // measures the band meets.
  void CollectBandObjects(CEditSelection& selection, uint32_t mode, int tool, bool ctrl);
  void CollectBandRowObjects(CEditSelection& selection, uint32_t mode, int tool);
  void CollectBandMeasures(CEditSelection& selection);

  // ---- spans from the band, ties and glissandi ----
  // The span on the start measure's staff with its two markers, in the open
  // group; null when it could not be made.
  CLongChunkData* CreateSpan(uint32_t spanTag, uint32_t startTag, uint32_t endTag, CMeasure* startMeasure,
                             int32_t startPosition, CMeasure* endMeasure, int32_t endPosition, int32_t kind);
  // Each one undo step; false when the selection did not suffice.
  bool CreateSlurFromSelection(const CEditSelection& selection, int tool, bool hidden);
  bool CreateHairpinFromSelection(const CEditSelection& selection, int tool, bool hidden);
  bool CreateCrescendoLineFromSelection(const CEditSelection& selection, int tool, bool hidden);
  bool CreateTempoLineFromSelection(const CEditSelection& selection, int tool, bool hidden);
  bool CreateOctaveLineFromSelection(const CEditSelection& selection, int tool, bool hidden);
  bool CreateTrillFromSelection(const CEditSelection& selection, int tool, bool hidden);
  bool CreateTupletFromSelection(const CEditSelection& selection, int tool, bool hidden);
  bool CreatePedalFromBand(const CEditSelection& selection, int tool, bool hidden);
  bool CreateArpeggiosFromSelection(const CEditSelection& selection, int tool, bool hidden);
  // Asks whether the tuplet goes on every similar beamed group; only while
  // the document's option is on.
  void OfferAutoTuplets(const std::string& signature, int32_t first, int32_t second, const std::string& text);
  void TieNote(CNoteChunk* note, bool hidden, bool primary);
  void TieChord(CStemChunk* chord, bool hidden);
  void AddGlissando(CNoteChunk* note);
  void AddPedalChange(CLongPedalChunkData* pedal, int32_t x100);
  const std::string& GetLastTupletText() const { return m_lastTupletText; }
  int GetLastTupletTool() const { return m_lastTupletTool; }

 private:
  // The span, tie, glissando and pedal tools of an insert click.
  bool InsertWithSpanTools(const TViewPoint& point, bool primary, bool hidden);
  // The release of a span band: the chosen tool's span.
  void CreateSpanFromBand();
  // The chords of the selection on the current row's staff, sorted; null
  // when fewer than the least.
  template <class Manager>
  bool ListOnRowStaff(const CEditSelection& selection, Manager& list, int least);
  // The common frame of the slur, line and trill spans.
  template <class Place>
  bool CreateLineSpan(const CEditSelection& selection, uint32_t label, uint32_t tag, int32_t kind, int least,
                      bool columns, bool hidden, Place&& place);
  void RememberTuplet(const CLongChunkData& tuplet, int tool, int32_t first, int32_t second, const std::string& text);
  void CollectBand(CEditSelection& selection, uint32_t mode, int tool, bool ctrl, bool rowOnly, bool measures);
  void MarkSelection(bool on);
  // The shape handle within reach of the view point on the current row.
  TNudgeHandle* FindShapeHandleAt(int32_t x, int32_t y);
  TNudgeHandle* FindShapeTarget();
  void PressModes(const TViewPoint& point, bool ctrl);
  bool MoveShapeHandle(const TViewPoint& point);
  void EndShapeDrag();
  bool IsPlaying() const;

  IPointerHost* m_pointerHost = nullptr;
  bool m_bandUpward = false;
  int32_t m_bandExtraWord = 0;
  std::string m_lastTupletText;
  int m_lastTupletTool = 0;
  int32_t m_lastTupletFirst = 0;
  int32_t m_lastTupletSecond = 0;
  // What a band with Ctrl held adds to.
  std::list<CScoreObject*> m_keptObjects;
  bool m_bandCtrl = false;

  // ---- keys, text and lyric entry, graphical controllers, ruler handles ----
 public:
  static constexpr int kLastLyricEditor = 12;
  static constexpr int32_t kMaxVerses = 10;
  // Keys and characters as the view gets them, by virtual key code; true
  // when the controller took them (the view then repaints and stops).
  bool OnKeyDown(int key);
  bool OnChar(int character);
  void EndTabNoteEntry();
  // A text editor at the point (kind 1), on a text object (kind 2; the
  // answer is the editor's to the click) or on a time column's verse (kinds
  // 3 to 12).
  void OpenNewTextEditor(const TViewPoint& point, int kind);
  bool OpenTextEditorOn(const TViewPoint& point, TDisplayItem* item, int kind);
  void OpenLyricEditor(TDisplayItem* item, int kind);
  // Closes the editor and writes its text back; rebuild lays the part's
  // pages out again.
  void CommitTextEditor(bool rebuild);

  // Graphical controllers: the display mode in the low bits of the display
  // byte, the kind in the high bits.
  static constexpr int kControllersInvisible = 0;
  static constexpr int kControllersBackground = 1;
  int GetControllerMode() const { return m_controllerDisplay & 0x0F; }
  bool IsModeInvisible() const { return GetControllerMode() == kControllersInvisible; }
  bool IsModeLineView() const { return GetControllerMode() == kControllersLines; }
  bool IsVelocityKind() const { return (m_controllerDisplay & 0xF0) == kVelocityShown; }
  bool IsTempoKind() const { return (m_controllerDisplay & 0xF0) == kTempoShown; }
  bool AreControllersShown() const { return m_velocityActive != 0 || m_tempoActive != 0; }
  void SetControllerMode(int mode);
  // The view's commands 32980 to 32983 (mode), 32988 and 32989 (kind), 32991
  // and 32992 (reset) and 33140 to 33147 (normalise); false for another id.
  bool OnControllerCommand(int id);
  // The check of a mode or kind command; the kind's also refreshes the two
  // active bytes.
  bool IsControllerCommandChecked(int id);
  // The factor of a normalise command: 0.2 to 0.8.
  static double NormaliseFactor(int id);
  // Over the whole score, each one undo step; false when no value changed.
  // A fraction moves every value that far toward its default.
  bool ResetVelocities();
  bool ResetTempi();
  bool NormalizeVelocities(double fraction);
  bool NormalizeTempi(double fraction);

  // Ruler handles of the current page line and, in the alternate view, of
  // the page margins; a handle dropped at a position (layout units from the
  // page's edge) changes that value as one step "Change position".
  static constexpr int32_t kLeftIndentHandle = 0x100;
  static constexpr int32_t kRightIndentHandle = 0x200;
  static constexpr int32_t kNameOffsetHandle = 0x300;
  static constexpr int32_t kLineTopHandle = 0x400;
  static constexpr int32_t kRowTopHandle = 0x500;
  static constexpr int32_t kRowSpacingHandle = 0x600;
  static constexpr int32_t kRowBottomHandle = 0x700;
  static constexpr int32_t kTopMarginHandle = 0x800;
  static constexpr int32_t kBottomMarginHandle = 0x900;
  static constexpr int32_t kFirstHeaderHandle = 0xA00;
  static constexpr int32_t kSecondHeaderHandle = 0xB00;
  static constexpr int32_t kLeftMarginHandle = 0xC00;
  static constexpr int32_t kRightMarginHandle = 0xD00;
  void BuildRulerHandles(CViewRuler& vertical, CViewRuler& horizontal);
  void DropRulerHandle(int32_t code, int32_t position);
  // The line distance of a staff whose top line stays and whose bottom line
  // is dragged height below it; at least 2, and the spacing as it was for a
  // staff of one line.
  static int32_t SpacingForDrop(int32_t height, int32_t topLine, int32_t bottomLine, int32_t spacing);

 private:
  bool TabNoteKeyDown(int key);
  bool EditorKeyDown(int key);
  bool LyricKeyDown(int key);
  bool LyricSeparator(int character);
  void InsertTextAt();
  // The time column under the open lyric editor.
  CVerticalEventChunk* EditedColumn() const;
  // The column's first drawn item, the page lines laid out again when it has
  // none; null when it is still not drawn.
  TDisplayItem* ShownItemOf(CVerticalEventChunk* column);
  void OpenLyricOnColumn(CVerticalEventChunk* column, int kind, bool caretAtEnd);
  void RelayoutRowsOf(CVerticalEventChunk* column);
  void OnControllerKindCommand(bool tempo);
  void AfterControllerValues(bool tempo, bool cursorMoved);
  void RefreshControllerActive();
  void DropOnRows(int32_t code, int32_t position);
  void DropOnMargins(int32_t kind, int32_t position);
  void DropIndent(int32_t kind, int32_t position);
  void ResetScoreLayoutFlag();
  // The text object or time column the open editor writes back to; its
  // editing mark goes when the editor closes.
  void ReleaseEditedChunk();

  CChunk* m_editedChunk = nullptr;
};
