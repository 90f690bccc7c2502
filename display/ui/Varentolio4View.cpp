/*
 * Keeps the score's picture in an off-screen surface and copies it to the window at each paint.
 * Changes gather in m_dirty, a rectangle in surface pixels; a paint has the edit controller redraw
 * that part, then adds the overlays and the ruler strips. EnsureController ties the controller to
 * the document's current score before updates and paints use it. While a long job holds the
 * document, updates are dropped and a wait text is painted until a timer finds the job done. Two
 * panes of one frame pass zooms and scrolls to each other without an echo.
 */
#include "display/ui/Varentolio4View.h"

#include <cairo.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/mdi.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/ui/CheckedMessageBox.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/dialogs/AssociateDlg.h"
#include "display/ui/EMFFrame.h"
#include "display/ui/ScoreViewEditHost.h"
#include "display/ui/ScoreViewPaneCommands.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewEditCommands.h"
#include "display/ui/ScoreViewToolKeys.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/TextStyleMenu.h"
#include "display/view/ScoreViewStatus.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/ScoreSelection.h"
#include "editing/controller/SelectionRect.h"
#include "editing/undo/CommandIds.h"
#include "midi/Midi.h"
#include "notation/NoteBaseChunk.h"
#include "notation/StemChunk.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/CairoPaint.h"
#include "playback/PlayHints.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Score.h"

wxIMPLEMENT_DYNAMIC_CLASS(CVarentolio4View, wxView);

namespace {
constexpr long kPleaseWait = 63056;
constexpr int32_t kPageUnitsOption = 48;
// Lines of a line move per unit of zoom.
constexpr double kLineSize = 36;

// An empty rectangle adds nothing. Without the two early returns, joining an all-zero one with
// {50, 50, 60, 60} would stretch the result to {0, 0, 60, 60}.
TGfxRect Union(const TGfxRect& a, const TGfxRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

TGfxRect Intersection(const TGfxRect& a, const TGfxRect& b) {
  const TGfxRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet come out with their edges crossed, such as left 20 and right 10;
  // callers get a plain all-zero rectangle instead.
  return r.IsEmpty() ? TGfxRect{} : r;
}

// Copies the pixels of one image onto another at (x, y).
void CopyPixels(cairo_surface_t* from, cairo_surface_t* to, int32_t x, int32_t y) {
  cairo_surface_flush(from);
  cairo_surface_flush(to);
  cairo_t* cr = cairo_create(to);
  // The source operator replaces the target's pixels, alpha included, instead of blending over
  // them. Whatever falls outside the target is clipped by Cairo, so x and y may be negative.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, from, x, y);
  cairo_rectangle(cr, x, y, cairo_image_surface_get_width(from), cairo_image_surface_get_height(from));
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_mark_dirty(to);
}

void Fill(cairo_t* cr, COLORREF color, double x, double y, double w, double h) {
  cairo_set_source_rgb(cr, RedOf(color) / 255.0, GreenOf(color) / 255.0, BlueOf(color) / 255.0);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

void Show(cairo_t* cr, CDeviceContext& picture, int32_t x, int32_t y) {
  cairo_surface_t* image = picture.GetImageSurface();
  cairo_surface_flush(image);
  cairo_set_source_surface(cr, image, x, y);
  cairo_rectangle(cr, x, y, picture.GetWidth(), picture.GetHeight());
  cairo_fill(cr);
}
}  // namespace

CVarentolio4View::CVarentolio4View() {
  SetMargins(kMargin, kMargin);
  m_horzRuler.SetOwner(this);
  m_vertRuler.SetOwner(this);
}

// The timers stop first so that no tick reaches a view half gone. The controller holds pointers to
// this view and to the edit host, so it is torn down while both still exist. The window may
// outlive the view and has to forget it.
CVarentolio4View::~CVarentolio4View() {
  for (auto& [id, timer] : m_timers) timer->Stop();
  if (m_controller) m_controller->Teardown();
  m_controller.reset();
  LeaveScanView();
  if (m_window) m_window->DetachView();
  m_horzRuler.ClearMarkers();
  m_vertRuler.ClearMarkers();
}

bool CVarentolio4View::OnCreate(wxDocument* document, long flags) {
  // A pane of a split window gets its window from the splitter.
  if ((flags & kCreateAsPane) == 0 && !OpenFrame(document)) return false;
  BindPaneCommands(*this);
  BindScanViewCommands(*this);
  BindScoreViewToolCommands(*this);
  BindScoreViewEditCommands(*this);
  BindScoreViewToolKeys(*this);
  return true;
}

bool CVarentolio4View::OpenFrame(wxDocument* document) {
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  if (!parent) return false;
  auto* frame = new CEMFFrame();
  if (!frame->OpenForView(document, this, parent)) return false;
  // The window must be attached before its size is read, and the size must be known before the
  // first update works out the scroll ranges.
  AttachWindow(frame->GetViewWindow());
  const wxSize size = m_window->GetClientSize();
  OnWindowSize({size.x, size.y});
  OnInitialUpdate();
  return true;
}

void CVarentolio4View::OnInitialUpdate() {
  // The second pane of a split window opens at the zoom of the first. With no sibling found,
  // GetSiblingPane gives this view itself, and a zoom that is still 0 falls through to the 100
  // percent command.
  CVarentolio4View* source = m_paneCount == 2 ? GetSiblingPane() : this;
  const double zoom = source ? source->GetZoom() : 0.0;
  if (zoom > 0)
    SetZoom(zoom, 0, 0);
  else
    OnZoomCommand(cmd::kZoom100Percent);
  SplitForPageImages();
  OnUpdate(nullptr, nullptr);
  JoinScanView();
}

void CVarentolio4View::OnDraw(wxDC* dc) {
  // The window paints itself from the view's picture; printing does not go
  // through the view.
  (void)dc;
}

CEMFFrame* CVarentolio4View::GetScoreFrame() const { return dynamic_cast<CEMFFrame*>(GetFrame()); }

CVarentolio4Doc* CVarentolio4View::GetDoc() const {
  auto* document = dynamic_cast<CScoreDocument*>(GetDocument());
  return document ? &document->GetDoc() : nullptr;
}

CScore* CVarentolio4View::GetScore() const {
  CVarentolio4Doc* doc = GetDoc();
  return doc ? doc->GetScore() : nullptr;
}

bool CVarentolio4View::IsBusy() const {
  const auto* document = dynamic_cast<const CScoreDocument*>(GetDocument());
  return document && document->IsBusy();
}

bool CVarentolio4View::TryBefore(wxEvent& event) {
  // Answered without a word: the buttons and items keep their state.
  if (event.GetEventType() == wxEVT_UPDATE_UI && IsBusy()) return true;
  return wxView::TryBefore(event);
}

void CVarentolio4View::Ask(TCheckedQuestion& question) {
  CCheckedMessageBox box(m_window);
  const int answer = box.RunWithTexts(question.caption, question.message, question.checkText,
                                      MB_YESNO | MB_ICONQUESTION, 0);
  question.yes = answer == IDYES;
  question.ticked = box.GetCheck() != 0;
}

int32_t CVarentolio4View::ChooseTextStyle(bool lyric, int32_t current) {
  // Lyrics and texts choose from the same styles of the score.
  (void)lyric;
  CScore* score = GetScore();
  if (!m_window || !score) return -1;
  // The menu takes the pointer from the press that opened it.
  if (m_window->HasCapture()) m_window->ReleaseMouse();
  return CTextStyleMenu(score->GetTextStyles(), current).Track(*m_window);
}

void CVarentolio4View::ZoomToRect(const TGfxRect& band) {
  const double zoom = GetZoom() > 0 ? GetZoom() : 100.0;
  // Turns pixels at the current zoom into units at 100 percent: at zoom 200 a pixel position of
  // 300 becomes 150. A zoom not yet set counts as 100, which also keeps the division away from
  // zero.
  const auto units = [zoom](int32_t v) { return TruncToInt(v * 100.0 / zoom); };
  TZoomBand zoomBand;
  zoomBand.startPixels = {band.left, band.top};
  zoomBand.currentPixels = {band.right, band.bottom};
  zoomBand.startUnits = {units(band.left), units(band.top)};
  zoomBand.currentUnits = {units(band.right), units(band.bottom)};
  CScrollZoomView::ZoomToRect(zoomBand, 0);
}

void CVarentolio4View::ZoomAbout(int32_t x100, int32_t y100, double factor) { ZoomByFactorAt(x100, y100, factor); }

int32_t CVarentolio4View::UpdateStatusTexts(int32_t x, int32_t y) {
  ShowCursorPosition(0, 0, x, y, 0);
  return 0;
}

void CVarentolio4View::OnChangeFilename() {
  if (CEMFFrame* frame = GetScoreFrame()) frame->OnUpdateFrameTitle(true);
}

void CVarentolio4View::OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) {
  // An open text edit ends whether the view gains or loses activation.
  if (m_controller) m_controller->EndTextEdit(false);
  if (activate) RaiseInScanView();
  // The status bar is the main window's: it shows the active score's pages.
  if (activate && m_controller && IsScorePane()) UpdateStatus();
  wxView::OnActivateView(activate, activeView, deactiveView);
}

void CVarentolio4View::ShowStatusPanes() {
  CVarentolio4View* pane = GetScorePane();
  if (pane && pane->m_controller) pane->UpdateStatus();
}

// Gives the other pane of the same frame, or this view itself when there is none. The result is
// not null, so callers compare it with this before they pass anything on; otherwise they would
// call themselves.
CVarentolio4View* CVarentolio4View::GetSiblingPane() {
  // Panes of one window share its frame.
  wxDocument* document = GetDocument();
  if (m_paneCount != 2 || !document) return this;
  for (wxView* view : document->GetViewsVector()) {
    auto* pane = dynamic_cast<CVarentolio4View*>(view);
    if (pane && pane != this && pane->GetFrame() == GetFrame()) return pane;
  }
  return this;
}

// Makes the controller match the document's current score and tells whether there is one to work
// with. The match is by score pointer, so calling it again for the same score costs nothing. A
// changed or vanished score tears the old controller down together with the ruler markers it had
// placed.
bool CVarentolio4View::EnsureController() {
  CVarentolio4Doc* doc = GetDoc();
  CScore* score = doc ? doc->GetScore() : nullptr;
  if (m_controller && m_controller->GetScore() == score) return true;
  // A score opened into the document replaces the one the controller knew.
  if (m_controller) {
    m_controller->Teardown();
    m_controller.reset();
    m_horzRuler.ClearMarkers();
    m_vertRuler.ClearMarkers();
  }
  if (!score) return false;
  m_controller = std::make_unique<CEditController>(doc->GetScore(), doc->GetTransaction(), this);
  m_controller->SetZoom(GetZoom());
  m_controller->SetPointerHost(this);
  // The edit host belongs to the view, not to the controller: it is made once and handed to each
  // later controller.
  if (!m_editHost) m_editHost = std::make_unique<CScoreViewEditHost>(*this);
  m_controller->SetEditHost(m_editHost.get());
  return true;
}

bool CVarentolio4View::IsCursorFresh() { return m_controller && m_controller->RefreshCursor(); }

void CVarentolio4View::OnUpdate(wxView* sender, wxObject* hint) {
  (void)sender;
  // A score that a long job is building is not read: its cursor would walk
  // pages that the job is changing. The view is updated once the job ends.
  if (IsBusy()) return;
  if (!EnsureController() || !IsCursorFresh()) return;
  // A missing hint, or one of another class, gives a null pointer here and is taken as a change of
  // anything.
  const auto* viewHint = dynamic_cast<const CScoreViewHint*>(hint);
  switch (viewHint ? viewHint->GetKind() : CScoreViewHint::kAnyChange) {
    case CScoreViewHint::kAnyChange:
      if (IsScorePane()) UpdateStatus();
      UpdateRulers();
      InvalidateView(false);
      SetScrollSizesForScore();
      RefreshScanView();
      break;
    case CScoreViewHint::kPlayHighlight:
      if (IsScorePane()) PlayHighlight(viewHint->GetData());
      break;
    case CScoreViewHint::kPageImages:
      // The controller has to learn of the new layout before the repaint that is asked for next
      // draws from it.
      m_controller->OnLayoutChanged();
      InvalidateView(true);
      break;
    default:
      break;
  }
}

void CVarentolio4View::OnUpdate() {
  if (m_controller) SetScrollSizesForScore();
}

void CVarentolio4View::UpdateStatus() {
  ShowPageNumber(m_controller->GetPageIndex() + 1, m_controller->GetPageCount());
  ShowStatusText(m_controller->GetPageName());
  // Fractions round up, so a zoom of 66.2 percent reads 67.
  ShowZoomPercent(static_cast<int32_t>(std::ceil(GetZoomPercent())));
}

void CVarentolio4View::SetScrollSizesForScore() {
  const TGfxSize extent = m_controller->GetScoreExtent();
  const TGfxSize client = GetClientSize();
  const int32_t line = TruncToInt(GetZoom() * kLineSize);
  // A quarter of the window is added beyond the score, so its end can be scrolled clear of the
  // edge: an extent of 2000 in a window 800 wide gives 2200. The sum is made in 64 bits and then
  // clamped, because a very large extent could overflow 32.
  SetScrollSizes(ClampToInt(int64_t{extent.cx} + client.cx / 4), ClampToInt(int64_t{extent.cy} + client.cy / 4), line,
                 line);
}

void CVarentolio4View::PlayHighlight(const void* data) {
  const auto* played = static_cast<const CPlayHighlight*>(data);
  CNoteBaseChunk* note = played ? played->scoreNote : nullptr;
  if (!note) return;
  // A head is drawn with its chord, and the chord with its time column,
  // which repaints them with what lies under them: the column shows, or the
  // first of chord and head that has a drawn item.
  const auto shown = [note]() -> CChunk* {
    CStemChunk* chord = note->GetStem();
    CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
    if (column && column->GetFirstDrawItem()) return column;
    if (chord && chord->GetFirstDrawItem()) return chord;
    return note->GetFirstDrawItem() ? note : nullptr;
  };
  // A note may have nothing drawn because its page's lines are not laid out. They are reset and
  // the cursor refreshed once, then the search runs again; a note still without an item is left
  // alone.
  if (!shown()) {
    if (CScore* score = GetScore()) score->ResetPageLines();
    (void)IsCursorFresh();  // the lines laid out again give the note its item
  }
  CChunk* chunk = shown();
  if (!chunk) return;
  if (played->on) {
    // Only the start of a note scrolls the view; its end just takes the light away. The visible
    // area is given in scrolled coordinates: scroll x 300 and a client 800 wide make 300 to 1100.
    const TGfxPoint scroll = GetScrollPosition();
    const TGfxRect client = GetClientRect();
    m_controller->ScrollToShow(chunk, true, {scroll.x, scroll.y, scroll.x + client.right, scroll.y + client.bottom}, 0);
  }
  // Following the play moves the cursor to the note, which makes it the
  // touched item, and every paint lights the touched item again: the note
  // would stay lit after its end, or after Stop. A played note is lit by
  // its own notices only.
  if (m_controller->GetTouchedItem() == chunk->GetFirstDrawItem()) m_controller->SetTouchedItem(nullptr);
  m_controller->HighlightChunk(chunk, played->on != 0, true);
}

// ---- status and rulers ----

void CVarentolio4View::ShowStatus(int32_t pane, const std::string& text) {
  auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
  if (!frame) return;
  wxStatusBar* bar = frame->GetStatusBar();
  // The main frame shows the status bar from the first score view on.
  if (!bar) bar = frame->CreateStatusBar(10);
  // Text for a pane that the bar does not have is dropped, since the bar may have been created
  // elsewhere with fewer fields.
  if (!bar || pane >= bar->GetFieldsCount()) return;
  bar->SetStatusText(wxString::FromUTF8(text), pane);
}

void CVarentolio4View::ShowPageNumber(int32_t page, int32_t count) {
  const TStatusText status = FormatPageNumber(page, count);
  ShowStatus(status.pane, status.text);
}

void CVarentolio4View::ShowZoomPercent(int32_t percent) {
  const TStatusText status = FormatZoomPercent(percent);
  ShowStatus(status.pane, status.text);
}

void CVarentolio4View::ShowCursorPosition(int32_t, int32_t, int32_t x, int32_t y, int32_t) {
  // The position is shown relative to the current page, so its origin is fetched unscaled; without
  // a controller the origin is zero.
  const TGfxPoint origin = m_controller ? m_controller->GetCurrentPageOrigin(false) : TGfxPoint{};
  const TStatusText status = FormatCursorPosition({x, y}, origin, GetAppPropInt(kPageUnitsOption));
  ShowStatus(status.pane, status.text);
}

void CVarentolio4View::ShowStatusText(const std::string& text) {
  const TStatusText status = FormatStatusText(text);
  ShowStatus(status.pane, status.text);
}

void CVarentolio4View::UpdateRulers() {
  // In a split window only the score pane builds ruler handles; a view that is not split builds
  // them too.
  if (m_controller && (IsScorePane() || m_paneCount == 0)) m_controller->BuildRulerHandles(m_vertRuler, m_horzRuler);
}

// ---- scroll and zoom ----

TGfxSize CVarentolio4View::GetPageSize() const { return m_controller ? m_controller->GetCurrentPageSize() : TGfxSize{}; }

TGfxPoint CVarentolio4View::GetPageOrigin(bool scaled) const {
  return m_controller ? m_controller->GetCurrentPageOrigin(scaled) : TGfxPoint{};
}

void CVarentolio4View::SetZoom(double zoom, int32_t a, int32_t b) {
  // The base class stores the zoom first, and the controller then receives GetZoom() rather than
  // the argument, so both hold the same value.
  CScrollZoomView::SetZoom(zoom, a, b);
  // The controller lays out at the new zoom before the views ask for sizes.
  if (m_controller) m_controller->SetZoom(GetZoom());
  if (wxDocument* document = GetDocument()) document->UpdateAllViews();
  InvalidateView(true);
}

void CVarentolio4View::ZoomAt(double zoom, int32_t x, int32_t y, int32_t mode, bool propagate) {
  CScrollZoomView::ZoomAt(zoom, x, y, mode, propagate);
  CVarentolio4View* sibling = GetSiblingPane();
  // The sibling is called with propagate false, which keeps it from calling back here without end.
  if (propagate && sibling != this) sibling->ZoomAt(zoom, x, y, mode, false);
}

void CVarentolio4View::CenterOn(int32_t x, int32_t y, int32_t mode, bool propagate) {
  CScrollZoomView::CenterOn(x, y, mode, propagate);
  CVarentolio4View* sibling = GetSiblingPane();
  if (propagate && sibling != this) sibling->CenterOn(x, y, mode, false);
}

void CVarentolio4View::OnBarScroll(int bar, int32_t code, int32_t position) {
  const uint32_t byte = static_cast<uint32_t>(code) & 0xFF;
  // Packs both axes into one value, the horizontal code in the low byte and the vertical one in
  // the next. 0xFF fills the byte of the axis that does not move: code 4 becomes 0xFF04 for the
  // horizontal bar and 0x04FF for the vertical one.
  const uint32_t combined = bar == kHorzBar ? (0xFF00 | byte) : ((byte << 8) | 0xFF);
  // Stacked panes scroll together up and down, side by side across.
  CVarentolio4View* sibling = GetSiblingPane();
  if (!m_scrollGuard && sibling != this && bar == SharedScrollBar()) {
    // The sibling scrolls alone: it must not pass the scroll back.
    sibling->m_scrollGuard = true;
    sibling->OnBarScroll(bar, code, position);
    sibling->m_scrollGuard = false;
  }
  OnScroll(combined, position, true);
}

// ---- the window's bars and pixels ----

namespace {
int Orientation(int bar) { return bar == CScrView::kHorzBar ? wxHORIZONTAL : wxVERTICAL; }
}  // namespace

void CVarentolio4View::EnableScrollBarCtrl(int bar, bool enable) {
  // A range of 0 makes the toolkit hide the bar. Enabling needs no step here, as the bar returns
  // when SetScrollInfo or SetScrollRange gives it a range.
  if (m_window && !enable) m_window->SetScrollbar(Orientation(bar), 0, 0, 0);
}

bool CVarentolio4View::SetScrollInfo(int bar, int32_t minimum, int32_t maximum, int32_t page) {
  if (!m_window) return true;
  // The toolkit's range ends after the last step, the page inside it.
  m_window->SetScrollbar(Orientation(bar), m_window->GetScrollPos(Orientation(bar)), std::max(page, 1),
                         maximum - minimum + 1);
  return true;
}

void CVarentolio4View::SetScrollRange(int bar, int32_t minimum, int32_t maximum) {
  if (m_window) m_window->SetScrollbar(Orientation(bar), 0, 1, maximum - minimum + 1);
}

void CVarentolio4View::SetScrollPos(int bar, int32_t position) {
  if (m_window) m_window->SetScrollPos(Orientation(bar), position);
}

// Moves the picture's pixels by (dx, dy) and marks only what the move uncovers, so a small scroll
// does not redraw the whole score. The window is asked to repaint in any case; calls for an area
// that does not start at the content's corner, such as a ruler strip, end after that.
void CVarentolio4View::ScrollWindow(int32_t dx, int32_t dy, const TGfxRect& area) {
  if (!m_window) return;
  m_window->RefreshRect(wxRect(area.left, area.top, area.Width(), area.Height()), false);
  // The strips draw themselves whole; the content's pixels move.
  if (area.left != GetLeftMargin() || area.top != GetTopMargin() || !m_surface) return;
  const int32_t w = m_surface->GetWidth();
  const int32_t h = m_surface->GetHeight();
  const TGfxRect all{0, 0, w, h};
  // A move by the full width or height leaves no old pixel in view, so everything is redrawn.
  // Widening before abs keeps the lowest 32-bit value from overflowing.
  if (std::abs(int64_t{dx}) >= w || std::abs(int64_t{dy}) >= h) {
    m_dirty = all;
    return;
  }
  cairo_surface_t* image = m_surface->GetImageSurface();
  // The pixels go through a second image because source and target overlap; copying a surface onto
  // itself could read pixels already overwritten.
  cairo_surface_t* before = cairo_image_surface_create(cairo_image_surface_get_format(image), w, h);
  CopyPixels(image, before, 0, 0);
  CopyPixels(before, image, dx, dy);
  cairo_surface_destroy(before);
  // Parts still waiting to be drawn have moved with the pixels, so their rectangle moves too and
  // is cut to the surface. The uncovered edge joins it: dx of -30 on a picture 800 wide adds the
  // columns 770 to 800.
  TGfxRect dirty = m_dirty.IsEmpty() ? TGfxRect{}
                                     : Intersection({m_dirty.left + dx, m_dirty.top + dy, m_dirty.right + dx,
                                                     m_dirty.bottom + dy},
                                                    all);
  if (dx > 0) dirty = Union(dirty, {0, 0, dx, h});
  if (dx < 0) dirty = Union(dirty, {w + dx, 0, w, h});
  if (dy > 0) dirty = Union(dirty, {0, 0, w, dy});
  if (dy < 0) dirty = Union(dirty, {0, h + dy, w, h});
  m_dirty = dirty;
}

void CVarentolio4View::OnWindowSize(TGfxSize client) {
  OnSize(client);
  InvalidateView(true);
}

// ---- the picture ----

CDeviceContext* CVarentolio4View::Surface() {
  const TGfxRect content = GetClientRect();
  if (content.IsEmpty()) return nullptr;
  // A new size means a new surface, which starts as plain ground and wholly dirty, so the next
  // paint fills it. A pointer from an earlier call is no longer valid after that.
  if (!m_surface || m_surface->GetWidth() != content.right || m_surface->GetHeight() != content.bottom) {
    m_surface = std::make_unique<CDeviceContext>(content.right, content.bottom);
    m_surface->FillSolidRect(content, kGround);
    m_dirty = content;
  }
  return m_surface.get();
}

void CVarentolio4View::AddDirty(const TGfxRect& rect) { m_dirty = Union(m_dirty, rect); }

// Redraws the dirty part of the picture. Needs m_surface to exist, so PaintWindow calls Surface()
// first.
void CVarentolio4View::RenderDirty() {
  const TGfxRect dirty = Intersection(m_dirty, GetClientRect());
  // Cleared before drawing, so that parts marked dirty while the controller draws are kept for the
  // next paint.
  m_dirty = {};
  if (dirty.IsEmpty() || !m_controller) return;
  // Drawn apart and copied in, so that nothing outside the part is drawn twice.
  CDeviceContext part(dirty.Width(), dirty.Height());
  part.FillSolidRect({0, 0, dirty.Width(), dirty.Height()}, kGround);
  const TGfxPoint scroll = GetScrollPosition();
  // The dirty part in the score's scrolled coordinates: with the scroll at (100, 200) and the part
  // at (50, 10) this is (150, 210). The negated value as viewport origin brings that point to the
  // small picture's corner.
  const TGfxPoint logical{scroll.x + dirty.left, scroll.y + dirty.top};
  part.SetViewportOrg({-logical.x, -logical.y});
  const TGfxRect visible{logical.x, logical.y, logical.x + dirty.Width(), logical.y + dirty.Height()};
  if (IsScorePane())
    m_controller->DrawScore(&part, visible);
  else
    m_controller->DrawPageImage(&part, visible);
  CopyPixels(part.GetImageSurface(), m_surface->GetImageSurface(), dirty.left, dirty.top);
  ++m_renders;
}

void CVarentolio4View::DrawOverlays() {
  // The flag holds for a single paint: it is cleared as it is used, and the next paint draws the
  // overlays again.
  if (m_skipPostPaint) {
    m_skipPostPaint = false;
    return;
  }
  if (!IsScorePane() || !m_controller) return;
  m_controller->RefreshTouchedHighlight();
  // The touched item is lit before this test, but the selection is rebuilt only with a fresh
  // cursor.
  if (!IsCursorFresh()) return;
  m_controller->SetBandMode(1);
  // The selection follows what the score still holds marked.
  m_controller->RebuildSelectionFromMarks();
  m_controller->RebuildSelection();
  if (CScoreSelection* selection = m_controller->GetScoreSelection()) selection->HighlightAll(*m_controller, true);
}

void CVarentolio4View::DrawBusy(CDeviceContext& surface) {
  const TGfxRect content{0, 0, surface.GetWidth(), surface.GetHeight()};
  // The origin is reset because the text and fill below count from the surface's corner, not from
  // the scroll position.
  surface.SetViewportOrg({0, 0});
  surface.FillSolidRect(content, kGround);
  TGfxFontSpec spec;
  spec.height = -13;
  spec.weight = 400;
  spec.face = "Arial";
  const auto previous = surface.SelectFont(CGfxFont::Create(spec));
  surface.SetTextAlign(TA_LEFT | TA_TOP);
  surface.SetBkMode(EBkMode::kTransparent);
  surface.SetTextColor(MakeRgb(0, 0, 0));
  surface.TextOut(0, 0, LoadString(kPleaseWait));
  surface.SelectFont(previous);
  // The score comes back whole once the job ends.
  m_dirty = content;
}

void CVarentolio4View::PaintWindow(wxWindowDC& dc) {
  CDeviceContext* surface = Surface();
  if (!surface) return;
  // While this is set, InvalidateView and InvalidateRect ask for no repaint. The controller may
  // call them as it draws, and each paint would otherwise bring on the next.
  m_painting = true;
  const bool busy = IsBusy();
  if (busy) {
    DrawBusy(*surface);
    // Keeps ticks coming while the job runs; OnWindowTimer repaints the view at the first tick
    // that finds it done.
    SetTimer(kBusyTimer, kBusyRepaintMilliseconds);
  } else if (EnsureController()) {
    // The ghost goes before the score is drawn under it: a picture drawn
    // afresh whole holds none any more.
    const TGfxRect dirty = Intersection(m_dirty, GetClientRect());
    if (!dirty.IsEmpty()) m_controller->HideInsertGhost(dirty == GetClientRect());
    RenderDirty();
    DrawOverlays();
    m_controller->ShowInsertGhost();
  }
  const TGfxSize client = GetClientSize();
  if (!busy) {
    // Each strip is remade only when its long side changes. The lower limit of 1 keeps a window of
    // no size from asking for an empty picture.
    if (!m_horzStrip || m_horzStrip->GetWidth() != client.cx)
      m_horzStrip = std::make_unique<CDeviceContext>(std::max(client.cx, 1), kMargin);
    if (!m_vertStrip || m_vertStrip->GetHeight() != client.cy)
      m_vertStrip = std::make_unique<CDeviceContext>(kMargin, std::max(client.cy, 1));
    m_horzRuler.DrawRuler(*m_horzStrip, TRulerColors{});
    m_vertRuler.DrawRuler(*m_vertStrip, TRulerColors{});
  }
  // A window Cairo cannot draw on shows nothing until the next paint.
  (void)PaintWithCairo(dc, [&](cairo_t* cr) {
    if (busy) Fill(cr, kGround, 0, 0, client.cx, client.cy);
    Show(cr, *surface, GetLeftMargin(), GetTopMargin());
    // The strips are not drawn while busy and may not exist yet, so the paint must end before it
    // reaches them.
    if (busy) return;
    Show(cr, *m_horzStrip, 0, 0);
    // The vertical ruler's corner is the one that shows.
    Show(cr, *m_vertStrip, 0, 0);
  });
  m_painting = false;
}

void CVarentolio4View::InvalidateView(bool erase) {
  (void)erase;  // every paint covers the whole window
  // The whole picture is to be drawn anew, not just shown again. During a paint the mark is still
  // set, but the window is not told, so the redraw waits for the next paint.
  m_dirty = GetClientRect();
  if (m_window && !m_painting) m_window->Refresh(false);
}

void CVarentolio4View::InvalidateRect(const TGfxRect& rect) {
  // Inside a paint the whole picture is shown anyway.
  if (!m_window || m_painting) return;
  // Takes surface coordinates and adds the ruler margins to get window ones. It shows existing
  // pixels again and leaves m_dirty alone; AddDirty is what has a part redrawn.
  const TGfxRect shown = Intersection(rect, GetClientRect());
  if (shown.IsEmpty()) return;
  m_window->RefreshRect(wxRect(shown.left + GetLeftMargin(), shown.top + GetTopMargin(), shown.Width(), shown.Height()),
                        false);
}

// Lends the surface for drawing in scrolled coordinates, or gives null when the window has no room
// for content. Pair it with ReleaseDC, which sets the origin back to the corner.
CDeviceContext* CVarentolio4View::GetClipDC() {
  CDeviceContext* surface = Surface();
  // The surface starts inside the rulers: only the scroll position moves it.
  if (surface) surface->SetViewportOrg({-GetScrollPosition().x, -GetScrollPosition().y});
  return surface;
}

void CVarentolio4View::ReleaseDC(CDeviceContext* dc) {
  if (dc) dc->SetViewportOrg({0, 0});
}

CDeviceContext* CVarentolio4View::GetDeviceContext() { return Surface(); }

// ---- the controller's services ----

void CVarentolio4View::SetTimer(int id, int milliseconds) {
  if (!m_window) return;
  // One timer is kept for each id and used again; starting one that runs gives it the new period.
  std::unique_ptr<wxTimer>& timer = m_timers[id];
  if (!timer) timer = std::make_unique<wxTimer>(m_window, id);
  // A period of 0 asks for ticks as fast as the window can take them.
  timer->Start(std::max(1, milliseconds));
}

void CVarentolio4View::KillTimer(int id) {
  auto it = m_timers.find(id);
  // The timer stops but stays in the map, so a handler can end its own timer during a tick without
  // destroying it.
  if (it != m_timers.end()) it->second->Stop();
}

bool CVarentolio4View::IsTimerRunning(int id) const {
  auto it = m_timers.find(id);
  return it != m_timers.end() && it->second->IsRunning();
}

// The view answers its own two ids and passes the others to the controller.
void CVarentolio4View::OnWindowTimer(int id) {
  if (id == kAfterOpenTimer) {
    OnAfterOpenTick();
    return;
  }
  if (id == kBusyTimer) {
    // Still busy: the timer runs on and asks again at the next tick.
    if (IsBusy()) return;
    KillTimer(kBusyTimer);
    InvalidateView(true);
    CVarentolio4View* sibling = GetSiblingPane();
    if (sibling != this) sibling->InvalidateView(true);
    return;
  }
  if (m_controller) m_controller->OnTimer(id);
}

void CVarentolio4View::SetClipboardText(const std::string& text) {
  // A clipboard the desktop refuses leaves the text where it was.
  (void)::SetClipboardText(text);
}

// The content area without the rulers, counted from its own corner, so left and top are 0. This is
// the coordinate system of m_dirty and the surface. A window smaller than the margins gives an
// empty rectangle, for which Surface() returns null.
TGfxRect CVarentolio4View::GetClientRect() const {
  const TGfxSize client = GetClientSize();
  return {0, 0, std::max(client.cx - GetLeftMargin(), 0), std::max(client.cy - GetTopMargin(), 0)};
}

TGfxPoint CVarentolio4View::GetScrollLimit() const { return {GetMaxScrollPos(kHorzBar), GetMaxScrollPos(kVertBar)}; }

void CVarentolio4View::UpdateNow() {
  if (!m_window) return;
  m_window->Refresh(false);
  // Refresh only marks the window; Update has the paint done before this returns.
  m_window->Update();
}

void CVarentolio4View::UpdateAllViews() {
  if (wxDocument* document = GetDocument()) document->UpdateAllViews();
}

bool CVarentolio4View::IsPlaying() const {
  const CVarentolio4Doc* doc = GetDoc();
  const CMidi* midi = doc ? doc->GetMidi() : nullptr;
  return midi && midi->IsPlaying();
}

bool CVarentolio4View::IsCapsLockOn() const { return wxGetKeyState(WXK_CAPITAL); }
// A Shift state held in m_keyShift goes before the keyboard's present state.
bool CVarentolio4View::IsShiftDown() const { return m_keyShift ? *m_keyShift : wxGetKeyState(WXK_SHIFT); }

const IPropertiesOwner* CVarentolio4View::GetApplicationOptions() const { return GetAppSettings(); }

CPaletteState* CVarentolio4View::GetPalette() {
  // The tools are the program's: a document keeps only a copy of them.
  return GetDoc() ? &TheToolTable().Live() : nullptr;
}

CToolTable* CVarentolio4View::GetToolTable() { return GetDoc() ? &TheToolTable() : nullptr; }

void CVarentolio4View::OnAssociateImages() {
  CScore* score = GetScore();
  if (!score || !GetDocument()) return;
  // Nothing is updated unless the dialog reports a change.
  if (!AssociateScoreImages(m_window ? wxGetTopLevelParent(m_window) : nullptr, *score)) return;
  CScoreViewHint hint(CScoreViewHint::kPageImages, nullptr);
  // OnUpdate answers this hint by telling the controller that the layout changed. The hint lives
  // on the stack, which is enough because the views are called before UpdateAllViews returns.
  GetDocument()->UpdateAllViews(nullptr, &hint);
}
