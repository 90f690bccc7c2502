#pragma once
// The score view: the laid-out pages of a score document in its window,
// scrolled and zoomed, with the rulers in the strips along the top and left
// edges, the status texts and the edit controller that draws the pages.
// The window's picture is kept off screen: a paint draws what changed into
// it and copies it to the window once; highlights are drawn into it and show
// only their rectangles again.

#include <wx/docview.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/ui/StatusPanesView.h"
#include "display/view/ScrollZoomView.h"
#include "display/view/ViewRuler.h"
#include "editing/controller/PointerHost.h"
#include "editing/controller/ScoreViewServices.h"

class CEditController;
class CEMFFrame;
class CEMFSplitter;
class CScore;
class CScoreClipboard;
class CScoreViewEditHost;
class CScoreViewWindow;
class CVarentolio4Doc;
class CZoomWndEvent;
class wxScrollBar;
class wxTimer;
class wxWindowDC;

// What an update tells the score views: kind 0 any change, 1 a note played
// (the hint a CPlayHighlight), 3 the page images changed.
class CScoreViewHint : public wxObject {
 public:
  static constexpr int kAnyChange = 0;
  static constexpr int kPlayHighlight = 1;
  static constexpr int kPageImages = 3;
  CScoreViewHint(int kind, const void* data) : m_kind(kind), m_data(data) {}
  int GetKind() const { return m_kind; }
  const void* GetData() const { return m_data; }

 private:
  int m_kind;
  const void* m_data;
};

class CVarentolio4View : public wxView,
                         public CScrollZoomView,
                         public IScoreViewServices,
                         public IPointerHost,
                         public IStatusPanesView {
 public:
  // The rulers' strips.
  static constexpr int32_t kMargin = 20;
  static constexpr int kBusyTimer = 6;
  static constexpr int kBusyRepaintMilliseconds = 500;
  // The grey around the pages.
  static constexpr COLORREF kGround = MakeRgb(204, 204, 204);

  CVarentolio4View();
  ~CVarentolio4View() override;

  // ---- the document's view ----
  // The creation flag of a view made for a pane of a split window.
  static constexpr long kCreateAsPane = 0x100;
  bool OnCreate(wxDocument* document, long flags) override;
  void OnDraw(wxDC* dc) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void OnChangeFilename() override;
  void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
  // The score pane's page, page name and zoom.
  void ShowStatusPanes() override;
  // After the window exists: the zoom of the sibling pane, else 100 %.
  void OnInitialUpdate();

  CEMFFrame* GetScoreFrame() const;
  CScoreViewWindow* GetWindow() const { return m_window; }
  CVarentolio4Doc* GetDoc() const;
  CScore* GetScore() const;
  // Null until an update finds a score.
  CEditController* GetController() const { return m_controller.get(); }
  const CViewRuler& GetHorzRuler() const { return m_horzRuler; }
  const CViewRuler& GetVertRuler() const { return m_vertRuler; }

  // "Associate Image Files" (command 32814): the scanned pages linked to
  // the score's pages; after OK the views show the new images.
  void OnAssociateImages();

  // ---- what the view's commands share ----
  // The palette's checked tool applied again with the graphical
  // controllers' editing state; repositionCursor shows its cursor at once.
  void RefreshPalette(int repositionCursor);
  // The score measures its texts on the clip DC, which is then released.
  void UpdateLayoutForDC(CDeviceContext* dc);
  // The window point of the last button press, and the same point in the
  // controller's view pixels: where context-menu commands act.
  TGfxPoint GetDragAnchor() const { return m_dragAnchor; }
  TGfxPoint GetDragAnchorInDocument() const { return ToDocument(m_dragAnchor); }
  // The program's paste buffer, which paste clicks take.
  CScoreClipboard* GetClipboard() override;

  // ---- panes ----
  void SetPanes(int index, int count) {
    m_paneIndex = index;
    m_paneCount = count;
  }
  bool IsScorePane() const { return m_paneCount != 2 || m_paneIndex != 0; }
  // The other pane of a split window; this view with one pane.
  CVarentolio4View* GetSiblingPane();
  // Where score commands go: this view unless it is the image pane of a
  // split window, whose commands act on the score beside it.
  CVarentolio4View* GetScorePane() { return IsScorePane() ? this : GetSiblingPane(); }
  int GetPaneIndex() const { return m_paneIndex; }
  int GetPaneCount() const { return m_paneCount; }
  CEMFSplitter* GetSplitter() const;
  // The window the view draws, made by the frame or the splitter; the
  // after-open timer starts with it.
  void AttachWindow(CScoreViewWindow* window);
  // The view leaves its pane for good: its timers stop, its controller goes
  // and its window no longer reaches it.
  void LeavePane();
  // The pane's window took the keyboard: the window's commands come here.
  void OnPaneFocus();

  // ---- after opening (timer 5) ----
  static constexpr int kAfterOpenTimer = 5;
  static constexpr int kAfterOpenMilliseconds = 1000;
  // The start-up task window closes; once the document is ready the score
  // pane offers the next recovery file or reports on the recognition, and
  // shows the playback console.
  void OnAfterOpenTick();

  // ---- "Return to Main View" ----
  struct TMainViewState {
    int splitPosition = 0;
    int32_t pageMode = 0;
    double zoom = 0;
    uint32_t paletteFlags = 0;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    bool scanViewShown = false;
  };
  void SetSavedMainView(std::unique_ptr<TMainViewState> state) { m_savedMainView = std::move(state); }
  TMainViewState* GetSavedMainView() const { return m_savedMainView.get(); }
  std::unique_ptr<TMainViewState> TakeSavedMainView() { return std::move(m_savedMainView); }

  // ---- what the controller calls back ----
  bool IsCursorFresh();
  // The surface of the content area, scrolled; ReleaseDC ends its use.
  CDeviceContext* GetClipDC();
  void ReleaseDC(CDeviceContext* dc);
  void InvalidateView(bool erase);
  void ShowPageNumber(int32_t page, int32_t count);
  void ShowZoomPercent(int32_t percent);
  void ShowCursorPosition(int32_t, int32_t, int32_t x, int32_t y, int32_t);
  void ShowStatusText(const std::string& text);
  void UpdateRulers();

  // ---- scroll and zoom ----
  TGfxSize GetPageSize() const override;
  TGfxPoint GetPageOrigin(bool scaled) const override;
  void SetZoom(double zoom, int32_t, int32_t) override;
  void ZoomAt(double zoom, int32_t x, int32_t y, int32_t mode, bool propagate) override;
  void CenterOn(int32_t x, int32_t y, int32_t mode, bool propagate) override;
  // The window keeps its own bars: there is no separate control.
  wxScrollBar* GetScrollBarCtrl(int /*bar*/) const { return nullptr; }
  using CScrView::ScrollTo;

  // ---- the window's events ----
  void PaintWindow(wxWindowDC& dc);
  void OnWindowSize(TGfxSize client);
  void OnWindowTimer(int id);
  // A scroll code of one bar, from the bar or from a key.
  void OnBarScroll(int bar, int32_t code, int32_t position);

  // ---- the controller's view services ----
  void SetTimer(int id, int milliseconds) override;
  void KillTimer(int id) override;
  bool IsTimerRunning(int id) const;
  CDeviceContext* GetDeviceContext() override;
  void Invalidate() override { InvalidateView(false); }
  void InvalidateRect(const TGfxRect& rect) override;
  void SetClipboardText(const std::string& text) override;
  TGfxPoint GetScrollPosition() const override { return CScrView::GetScrollPosition(); }
  TGfxRect GetClientRect() const override;
  TGfxPoint GetScrollLimit() const override;
  void ScrollTo(TGfxPoint position) override { CScrView::ScrollTo(position.x, position.y); }
  void UpdateNow() override;
  void UpdateAllViews() override;
  // At zoom 100 a layout unit is a pixel.
  double GetDpi() const override { return 9144.0; }
  // The score's page display mode: side by side, stacked, facing, long.
  int GetPageArrangement() const override;
  bool IsOverview() const override { return false; }
  bool IsSecondaryPane() const override { return !IsScorePane(); }
  bool IsPlaying() const override;
  bool IsPrinting() const override { return false; }
  bool IsCapsLockOn() const override;
  bool IsShiftDown() const override;
  const IPropertiesOwner* GetApplicationOptions() const override;
  CPaletteState* GetPalette() override;
  CToolTable* GetToolTable() override;

  // How many times the score was drawn into the surface, whole or in part.
  int GetRenderCount() const { return m_renders; }
  // The pointer over the score; a busy document's views take no notice of
  // it, as they draw nothing of the score then.
  void HandleMouseMove(uint32_t flags, TGfxPoint point) override;
  // The buttons over the window, at window pixels; key flags as the
  // pointer's messages carry them (0x4 Shift, 0x8 Ctrl).
  void OnButtonDown(bool left, uint32_t flags, TGfxPoint point);
  void OnButtonUp(bool left, TGfxPoint point);
  void OnPointerLeave();

  // ---- what the pointer's edits ask of the view ----
  void Ask(TCheckedQuestion& question) override;
  int32_t ChooseTextStyle(bool lyric, int32_t current) override;
  void ZoomToRect(const TGfxRect& band) override;
  void ZoomAbout(int32_t x100, int32_t y100, double factor) override;
  int32_t UpdateStatusTexts(int32_t x, int32_t y) override;
  using CScrollZoomView::ZoomToRect;

  // ---- keys and the rulers' handles ----
  // What became of a pressed key: passed on, typed by the controller (its
  // character follows), or handled here.
  enum class EKeyResult { kPassedOn, kTyped, kHandled };
  // A key by virtual key code: the image pane hands it to the score pane;
  // the controller has it first, then a band being dragged ends, then the
  // view's own keys and shortcuts act. Shift and Ctrl are the key event's:
  // while it is handled the view answers Shift from it, as it was when the
  // key was pressed.
  EKeyResult HandleKeyDown(int virtualKey, bool shift, bool ctrl);
  // A released key: Shift ends the temporary Shift mode; true when it did.
  bool HandleKeyUp(int virtualKey);
  // A typed character, which only the controller takes.
  bool HandleChar(int character);
  // While the Text or Lyric tool has its editor open, the editor has the
  // keys before the main window's accelerators.
  bool IsEditingText() const;
  // In that state: a key that is one of the main window's clipboard
  // accelerators goes to the view as its command; true when it was one.
  bool SendEditorAccelerator(int virtualKey, bool shift, bool ctrl, bool alt);
  void RefreshPalette() override { RefreshPalette(0); }
  // The score context menu "Score Properties" at the client point, its
  // commands going to the view; at the pointer, kept inside the client area,
  // with no point.
  void ShowScoreContextMenu(std::optional<TGfxPoint> at);
  // A press in a ruler's strip (client pixels) picks the handle there; true
  // when one was picked, and the drag then follows the pointer.
  bool BeginRulerDrag(int32_t x, int32_t y);
  bool IsRulerDragging() const { return m_draggedRuler != nullptr; }
  void DragRuler(int32_t x, int32_t y);
  // The handle is dropped where it was left, as the controller's edit.
  void EndRulerDrag();

  // ---- the Scan View window ----
  // The view's window is one of the Scan View's clients from its first
  // update to its end, and paints it while it is the first.
  void JoinScanView();
  void LeaveScanView();
  // The Scan View shows this view's pages: its window goes to the front.
  void LeadScanView();
  // The window shown afresh starts at the scan of the current page.
  void ShowCurrentPageInScanView();
  // An activated view moves ahead of the others when the window asks so.
  void RaiseInScanView();
  // The page held is drawn again when the window shows.
  void RefreshScanView();
  // The pointer at a document point: the Scan View shows the scanned page
  // there.
  void FollowPointerInScanView(TGfxPoint at);
  // What the Scan View asks of its first client: its page image drawn at
  // the window's zoom, and whether that covers its background.
  void PaintScanView(CZoomWndEvent& event);
  void EraseScanView(CZoomWndEvent& event);
  // The page image last shown in the Scan View: a page's index in the
  // score, -1 for none.
  int32_t GetScanViewImageIndex() const { return m_scanViewImageIndex; }
  // A press or Format Score may apply the recognised layout; when it did,
  // the scanned page shows in the Scan View (or the saved main view keeps
  // it for its return).
  void TakeScoreFlagSnapshot();
  void CheckScanViewAfterAction(bool buttonRelease);

 protected:
  // While a job on a worker thread rebuilds the score, the commands' state
  // is not read from the score it is changing.
  bool TryBefore(wxEvent& event) override;
  void OnUpdate() override;
  void ScrollWindow(int32_t dx, int32_t dy, const TGfxRect& area) override;
  void EnableScrollBarCtrl(int bar, bool enable) override;
  bool SetScrollInfo(int bar, int32_t minimum, int32_t maximum, int32_t page) override;
  void SetScrollRange(int bar, int32_t minimum, int32_t maximum) override;
  void SetScrollPos(int bar, int32_t position) override;

 private:
  // The view's window in a frame of its own.
  bool OpenFrame(wxDocument* document);
  bool IsBusy() const;
  EKeyResult ForwardKeyDown(int virtualKey, bool shift, bool ctrl);
  bool HandleViewKey(int virtualKey, bool shift, bool ctrl);
  bool HandleShortcut(int virtualKey, bool shift, bool ctrl);
  void BeginTemporaryShift();
  bool EndTemporaryShift();
  // A command to the view through its window, now or after this message.
  void PostViewCommand(int command);
  void SendViewCommand(int command);
  // A hand-tool drag step: both panes scroll by the pointer's move.
  void DragScroll(TGfxPoint point);
  // The controller exists once the document has a score.
  bool EnsureController();
  void UpdateStatus();
  void SetScrollSizesForScore();
  void PlayHighlight(const void* data);
  // The surface at the content area's size; all of it to draw when new.
  CDeviceContext* Surface();
  void AddDirty(const TGfxRect& rect);
  // The score into the part of the surface that changed.
  void RenderDirty();
  void DrawOverlays();
  void DrawBusy(CDeviceContext& surface);
  void ShowStatus(int32_t pane, const std::string& text);
  // The view's first update splits the window when the score has scanned
  // pages.
  void SplitForPageImages();
  // The bar whose scrolling moves both panes.
  int SharedScrollBar() const;
  // Window pixels to the controller's: scrolled, less the rulers.
  TGfxPoint ToDocument(TGfxPoint window) const;
  bool TakesPointer() const;

  int m_paneIndex = 0;
  int m_paneCount = 0;
  bool m_scrollGuard = false;
  CViewRuler m_horzRuler{CViewRuler::kHorizontal};
  CViewRuler m_vertRuler{CViewRuler::kVertical};
  // The controller's dialogs, questions and note preview; it outlives the
  // controller.
  std::unique_ptr<CScoreViewEditHost> m_editHost;
  std::unique_ptr<CEditController> m_controller;
  bool m_skipPostPaint = false;
  CScoreViewWindow* m_window = nullptr;
  std::unique_ptr<CDeviceContext> m_surface;
  std::unique_ptr<CDeviceContext> m_horzStrip;
  std::unique_ptr<CDeviceContext> m_vertStrip;
  // The part of the surface whose score is out of date, in surface pixels.
  TGfxRect m_dirty;
  bool m_painting = false;
  int m_renders = 0;
  std::map<int, std::unique_ptr<wxTimer>> m_timers;
  CViewRuler* m_draggedRuler = nullptr;
  // The Shift state of the key event being handled, if any.
  std::optional<bool> m_keyShift;
  std::unique_ptr<TMainViewState> m_savedMainView;
  // The client point of the last press, or of the last step of a hand-tool
  // drag.
  TGfxPoint m_dragAnchor;
  int32_t m_scanViewImageIndex = -1;
  // The window that asks for the Scan View's paints.
  CScoreViewWindow* m_scanViewClient = nullptr;
  bool m_scoreFlagSnapshot = false;

  wxDECLARE_DYNAMIC_CLASS(CVarentolio4View);
};
