/*
 * Shows the current page of an image document on a scrolled canvas and turns mouse, keys and
 * commands into edits of it. UpdateFromDocument rebuilds the page picture, the floating piece and
 * the status panes after a change, and OnPaint draws from these. Drags run through m_tracker,
 * whose rectangle is in zoomed view pixels, while the document works in image pixels. Erasing,
 * drawing and putting down a piece paint on a cairo surface, hand it to BitmapToPage and update
 * the views. The document's selection image needs a tracker rectangle beside it: an update drops a
 * selection whose rectangle is empty.
 */
#include "images/ui/ImageViewWindow.h"

#include <cairo.h>
#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "app/ui/ApplicationCommands.h"
#include "editing/undo/CommandIds.h"
#include "images/document/ImageDoc.h"
#include "images/document/ImagePdfWriter.h"
#include "images/document/PageSurface.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageRec.h"
#include "images/ui/ImageDoc.h"
#include "images/ui/ImagePrintout.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ProgramMessages.h"

namespace {

constexpr int kStatusPagePane = 1;
constexpr int kStatusPositionPane = 2;
constexpr int kStatusSizePane = 3;
constexpr int kStatusZoomPane = 9;
constexpr long kStrPageNumber = 24695;

// Owns a cairo surface for one scope, so that early returns release it too. Copying is barred
// because two owners would destroy the same surface twice. Ok is false for a null surface and for
// one that cairo made in an error state.
struct TSurface {
  cairo_surface_t* surface = nullptr;
  explicit TSurface(cairo_surface_t* s) : surface(s) {}
  ~TSurface() {
    if (surface) cairo_surface_destroy(surface);
  }
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;
  bool Ok() const { return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
};

// Reads the pixels as native 32-bit words, red in bits 16 to 23, green in 8 to 15, blue in 0 to 7,
// and leaves the top byte out: 0x00FF8000 gives the bytes 255, 128, 0. The surface stays the
// caller's to destroy.
wxImage SurfaceImage(cairo_surface_t* surface) {
  // cairo may still hold drawing back; the flush completes it before the memory is read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  wxImage image(width, height, false);
  if (!image.IsOk() || !data) return wxImage();
  unsigned char* out = image.GetData();
  for (int y = 0; y < height; ++y) {
    // The stride is in bytes and may include padding after the last pixel. The cast keeps y *
    // stride from overflowing an int on a very large page.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = row[x];
      *out++ = static_cast<unsigned char>(pixel >> 16);
      *out++ = static_cast<unsigned char>(pixel >> 8);
      *out++ = static_cast<unsigned char>(pixel);
    }
  }
  return image;
}

// The page record as a picture, 1:1: the page the tools draw into and the
// picture the view scales.
wxImage RenderPageBitmap(const TImageRec* record) {
  // A missing record or a failed surface gives an image that is not IsOk, and OnPaint then draws
  // no page.
  if (!record) return wxImage();
  TSurface surface(PageToSurface(record));
  return surface.Ok() ? SurfaceImage(surface.surface) : wxImage();
}

// An edited page is handed back with the resolution it had before, so drawing does not change its
// printed size. A record without a header falls back to kDefaultPpm.
int XPpm(const TImageRec* page) { return page && page->header ? page->header->biXPelsPerMeter : kDefaultPpm; }
int YPpm(const TImageRec* page) { return page && page->header ? page->header->biYPelsPerMeter : kDefaultPpm; }

}  // namespace

CImageViewWindow::CImageViewWindow(wxWindow* parent, CImageDocument* document)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS),
      m_document(document) {
  // wxAutoBufferedPaintDC requires this style; OnPaint fills the whole window itself, so no
  // separate background erase is needed.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // One scroll unit is one pixel, which lets the code use GetViewStart and Scroll with plain pixel
  // positions.
  SetScrollRate(1, 1);
  Bind(wxEVT_PAINT, &CImageViewWindow::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CImageViewWindow::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CImageViewWindow::OnLeftUp, this);
  Bind(wxEVT_RIGHT_DOWN, &CImageViewWindow::OnRightDown, this);
  Bind(wxEVT_RIGHT_UP, &CImageViewWindow::OnRightUp, this);
  Bind(wxEVT_MOTION, &CImageViewWindow::OnMotion, this);
  Bind(wxEVT_KEY_DOWN, &CImageViewWindow::OnKeyDown, this);
  Bind(wxEVT_SET_CURSOR, &CImageViewWindow::OnSetCursor, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CImageViewWindow::OnCaptureLost, this);
}

// Menu events arrive at the frame, so the handlers are bound there with this window as their
// target. The zoom ids run one for one with the zoom steps: an id less kZoomPresets.first is the
// index, and the range includes its last id, hence the minus one.
void CImageViewWindow::BindCommands(wxWindow& frame) {
  frame.Bind(wxEVT_MENU, &CImageViewWindow::OnZoomCommand, this, cmd::kZoomPresets.first, cmd::kZoomPresets.first + kZoomSteps - 1);
  frame.Bind(wxEVT_UPDATE_UI, &CImageViewWindow::OnUpdateZoom, this, cmd::kZoomPresets.first,
             cmd::kZoomPresets.first + kZoomSteps - 1);
  frame.Bind(wxEVT_MENU, &CImageViewWindow::OnLineWidthMenu, this, cmd::kLineWidthMenu);
  frame.Bind(wxEVT_MENU, &CImageViewWindow::OnPrintCommand, this, cmd::kPrint);
  frame.Bind(wxEVT_MENU, &CImageViewWindow::OnPrintCommand, this, cmd::kSaveAsPdf);
  for (const int id : {cmd::kCrop, cmd::kErase, cmd::kCopy, cmd::kCut, cmd::kPaste, cmd::kSelectAll}) {
    frame.Bind(wxEVT_MENU, &CImageViewWindow::OnEditCommand, this, id);
    frame.Bind(wxEVT_UPDATE_UI, &CImageViewWindow::OnUpdateEdit, this, id);
  }
}

CImageDoc& CImageViewWindow::Doc() const { return m_document->GetImageDoc(); }

const TImageRec* CImageViewWindow::Page() const { return Doc().GetCurrentPage(); }

wxPoint CImageViewWindow::ClientToView(wxPoint client) const { return CalcUnscrolledPosition(client); }

// The four edges are converted one by one at the current zoom and are not sorted, so a reversed
// rectangle stays reversed. Callers that want the frame's pixels left out pass a rectangle already
// shrunk by one on each side.
void CImageViewWindow::ViewRectToImage(const TTrackRect& rect, int& left, int& top, int& right, int& bottom) const {
  const int percent = GetZoomPercent();
  left = ViewToImage(rect.left, percent);
  top = ViewToImage(rect.top, percent);
  right = ViewToImage(rect.right, percent);
  bottom = ViewToImage(rect.bottom, percent);
}

// The tracker's rectangle was measured at the old zoom, so it is cleared. The update that follows
// then drops a selection image that has lost its rectangle, which means that zooming gives up a
// floating piece.
void CImageViewWindow::SetZoom(int index) {
  m_zoomIndex = std::clamp(index, 0, kZoomSteps - 1);
  m_tracker.Clear();
  UpdateFromDocument();
}

void CImageViewWindow::UpdateFromDocument() {
  const TImageRec* page = Page();
  if (!page) {
    m_page = wxImage();
    Refresh();
    return;
  }
  // A grey page is offered its conversion to black and white, once a view:
  // the recogniser reads black and white pages.
  if (!m_offered && !Doc().IsCurrentPageBilevel()) {
    // Set only when a grey page turns up, so a black and white first page leaves the offer open
    // for a later grey one.
    m_offered = true;
    if (wxWindow* main = wxTheApp->GetTopWindow()) PostCommand(main, cmd::kConvertToBlackAndWhite);
  }
  RenderZoomed();
  SetVirtualSize(ZoomedPageRect().GetSize());
  // The order counts: the rectangle is cleared under any other tool, then a selection without a
  // rectangle is dropped, and only then does RenderFloating look at what is left.
  if (Doc().GetTool() != kToolSelection) m_tracker.Clear();
  if (Doc().GetSelectionImage() && m_tracker.Rect().Empty()) (void)Doc().DropSelection();
  RenderFloating();
  ShowStatus();
  Refresh();
  // Centring waits until the virtual size matches the new zoom, because wx holds the scroll
  // position within that size. The flag is cleared so that later updates leave the scroll position
  // alone.
  if (m_centrePending) {
    m_centrePending = false;
    CentreOn(m_centre.x, m_centre.y);
  }
}

wxRect CImageViewWindow::ZoomedPageRect() const {
  const int percent = GetZoomPercent();
  return {0, 0, ZoomedSize(m_page.GetWidth(), percent), ZoomedSize(m_page.GetHeight(), percent)};
}

// Takes a point in image pixels. If it lands at 1000 on the zoomed page and the window is 600
// wide, the view scrolls to 1000 - 300 = 700; near the left or top edge the position stops at 0.
void CImageViewWindow::CentreOn(int x, int y) {
  if (!Page()) return;
  const int percent = GetZoomPercent();
  const wxSize client = GetClientSize();
  Scroll(std::max(0, ZoomedSize(x, percent) - client.x / 2), std::max(0, ZoomedSize(y, percent) - client.y / 2));
}

// The page is kept 1:1; the paint handler scales the part in sight, as a
// page at 400 % would not fit in memory whole.
void CImageViewWindow::RenderZoomed() { m_page = RenderPageBitmap(Page()); }

// Rebuilds the piece's picture from the document's selection image, which is left as it is.
// m_converted records that the picture was thresholded for a black and white page, so that PutDown
// thresholds the selection in the same way.
void CImageViewWindow::RenderFloating() {
  const TImageRec* selection = Doc().GetSelectionImage();
  if (!selection) {
    m_floating = wxImage();
    m_converted = false;
    return;
  }
  const bool greyPiece = ImageBitCountOf(selection) != 1;
  if (Doc().IsCurrentPageBilevel() && greyPiece) {
    // A grey piece over a bilevel page shows as it will be put down.
    TImageRecPtr bilevel(ImageNew());
    if (bilevel && ImageThreshold(bilevel.get(), selection, ImageAutoThreshold(selection)) == kImageOk) {
      m_floating = RenderPageBitmap(bilevel.get());
      m_converted = true;
      return;
    }
  }
  // Also reached when the threshold fails: the piece then shows in grey and m_converted stays
  // false.
  m_floating = RenderPageBitmap(selection);
  m_converted = false;
}

// The panes are in the top window's status bar. Without a frame, a bar or a pane of that number
// the text is dropped.
void CImageViewWindow::SetStatusPane(int pane, const std::string& text) {
  auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
  wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
  if (!bar || pane >= bar->GetFieldsCount()) return;
  bar->SetStatusText(wxString::FromUTF8(text), pane);
}

void CImageViewWindow::ShowStatus() {
  const TImageRec* page = Page();
  if (!page) return;
  ShowZoom();
  ShowPageNumber();
  ShowSize(ImageGetWidth(page), ImageGetHeight(page), false);
}

void CImageViewWindow::ShowZoom() { SetStatusPane(kStatusZoomPane, ZoomText(GetZoomPercent())); }

void CImageViewWindow::ShowPageNumber() {
  std::string format = LoadString(kStrPageNumber);
  if (!format.empty() && format.front() != ' ') format.insert(0, " ");  // the pane's text starts one space in
  SetStatusPane(kStatusPagePane, PageNumberText(format, Doc().GetCurrentIndex(), Doc().GetPageCount()));
}

void CImageViewWindow::ShowPosition(int x, int y) { SetStatusPane(kStatusPositionPane, PositionText(x, y)); }

void CImageViewWindow::ShowSize(int width, int height, bool displacement) {
  SetStatusPane(kStatusSizePane, SizeText(width, height, displacement));
}

// With a floating piece the size pane shows how far it has moved since m_liftOrigin: lifted at
// left 100 and now at 140, the 40 view pixels are converted to image pixels. Otherwise a selection
// shows its corner and size, while a line shows its start in the position pane and its end in the
// size pane. A drag without extent leaves the panes as they are.
void CImageViewWindow::ShowDragStatus() {
  const int percent = GetZoomPercent();
  const TTrackRect& r = m_tracker.Rect();
  if (HasFloating()) {
    ShowSize(ViewToImage(r.left - m_liftOrigin.x, percent), ViewToImage(r.top - m_liftOrigin.y, percent), true);
    return;
  }
  const int tool = Doc().GetTool();
  if (tool == kToolSelection) {
    // Dragging up or to the left leaves the rectangle reversed, so the top left corner has to be
    // picked out.
    const int left = std::min(r.left, r.right), top = std::min(r.top, r.bottom);
    if (r.left == r.right || r.top == r.bottom) return;
    ShowPosition(ViewToImage(left, percent), ViewToImage(top, percent));
    ShowSize(ViewToImage(r.right - r.left, percent), ViewToImage(r.bottom - r.top, percent), false);
  } else if (tool == kToolLine || tool == kToolDeskew) {
    if (r.left == r.right && r.top == r.bottom) return;
    ShowPosition(ViewToImage(r.left, percent), ViewToImage(r.top, percent));
    SetStatusPane(kStatusSizePane, PositionText(ViewToImage(r.right, percent), ViewToImage(r.bottom, percent)));
  }
}

// ---- painting ----

void CImageViewWindow::OnPaint(wxPaintEvent& event) {
  (void)event;
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
  dc.Clear();
  if (!m_page.IsOk()) return;
  const int percent = GetZoomPercent();
  const wxPoint origin = ClientToView({0, 0});
  const wxSize client = GetClientSize();
  const int zoomedWidth = ZoomedSize(m_page.GetWidth(), percent);
  const int zoomedHeight = ZoomedSize(m_page.GetHeight(), percent);
  // Only the visible part is scaled: a whole page at 400 % would not fit in memory.
  const int viewRight = std::min(origin.x + client.x, zoomedWidth);
  const int viewBottom = std::min(origin.y + client.y, zoomedHeight);
  if (viewRight > origin.x && viewBottom > origin.y) {
    // The visible area is widened to whole image pixels: from the one at the window's top left to
    // one past that at its bottom right, held to the page. The extra one covers a last pixel that
    // is only partly in sight.
    const int left = ViewToImage(origin.x, percent), top = ViewToImage(origin.y, percent);
    const int right = std::min(m_page.GetWidth(), ViewToImage(viewRight, percent) + 1);
    const int bottom = std::min(m_page.GetHeight(), ViewToImage(viewBottom, percent) + 1);
    if (right > left && bottom > top) {
      const wxImage part = m_page.GetSubImage(wxRect(left, top, right - left, bottom - top));
      // The size is the difference of two zoomed edges, not the zoomed difference, so rounding
      // cannot shift the part against the rest of the page as the view scrolls. It is at least 1
      // because Scale needs a positive size.
      const int partWidth = std::max(1, ZoomedSize(right, percent) - ZoomedSize(left, percent));
      const int partHeight = std::max(1, ZoomedSize(bottom, percent) - ZoomedSize(top, percent));
      // The first pixel may begin outside the window: at 400 % with the origin at 10 and left at
      // 2, the part begins at 8 and is drawn at -2.
      dc.DrawBitmap(wxBitmap(part.Scale(partWidth, partHeight, wxIMAGE_QUALITY_NORMAL)),
                    ZoomedSize(left, percent) - origin.x, ZoomedSize(top, percent) - origin.y);
    }
  }
  if (HasFloating()) {
    DrawWithFloating(dc);
  } else {
    DrawFeedback(dc);
  }
}

// The floating piece at its place over the page, in a black frame.
void CImageViewWindow::DrawWithFloating(wxDC& dc) {
  const TTrackRect& r = m_tracker.Rect();
  const wxPoint at = ClientOf(r.left, r.top);
  // The frame takes one pixel on each side of the piece, so a rectangle 102 wide holds a piece 100
  // wide, drawn one pixel in from the corner.
  const int width = std::max(1, r.right - r.left - 2), height = std::max(1, r.bottom - r.top - 2);
  wxImage piece = m_floating.Scale(width, height, wxIMAGE_QUALITY_NORMAL);
  // Only exact white is masked. Scaling at normal quality takes whole source pixels and mixes no
  // colours, so the white stays exact.
  if (Doc().GetPasteMode() == kPasteTransparent) piece.SetMaskColour(255, 255, 255);
  dc.DrawBitmap(wxBitmap(piece), at.x + 1, at.y + 1, true);
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(at.x, at.y, r.right - r.left, r.bottom - r.top);
}

// What the tool being dragged shows: the selection's outline, the line or
// the deskew line, the brush's stroke so far.
void CImageViewWindow::DrawFeedback(wxDC& dc) {
  const TTrackRect& r = m_tracker.Rect();
  const int percent = GetZoomPercent();
  const int tool = Doc().GetTool();
  if (tool == kToolSelection && (r.right != r.left || r.bottom != r.top)) {
    DrawFrame(dc, r);
  } else if ((tool == kToolLine || tool == kToolDeskew) && m_tracker.DragCode() != kTrackNone) {
    // The line's preview pen follows the zoom, so that it covers about what the finished line will
    // cover; the deskew line is only a guide and stays one pixel wide.
    const int width = tool == kToolLine ? ZoomedPenWidth(Doc().GetLineWidth(), percent) : 1;
    dc.SetPen(wxPen(tool == kToolLine ? *wxBLACK : *wxRED, width));
    dc.DrawLine(ClientOf(r.left, r.top), ClientOf(r.right, r.bottom));
  }
  if (tool == kToolBrush && m_brushPoints.size() > 1) {
    // The lowest byte is red, the next green and the third blue, so 0x0000FF is pure red.
    // DrawPolyline takes the colour apart in the same order.
    const uint32_t colour = Doc().GetPenColour();
    dc.SetPen(wxPen(wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF),
                    ZoomedPenWidth(Doc().GetLineWidth(), percent)));
    // Brush points are kept in image pixels, unlike the tracker's rectangle, so they are zoomed
    // again at each paint.
    for (size_t i = 1; i < m_brushPoints.size(); ++i) {
      const wxPoint a = m_brushPoints[i - 1], b = m_brushPoints[i];
      dc.DrawLine(ClientOf(ZoomedSize(a.x, percent), ZoomedSize(a.y, percent)),
                  ClientOf(ZoomedSize(b.x, percent), ZoomedSize(b.y, percent)));
    }
  }
}

// The selection rectangle's outline, dashed so that it shows on black and
// on white.
void CImageViewWindow::DrawFrame(wxDC& dc, const TTrackRect& r) const {
  dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SHORT_DASH));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // During a drag the corners can be in any order; sorting them gives the drawing call a top left
  // corner and a positive size.
  const wxPoint a = ClientOf(std::min(r.left, r.right), std::min(r.top, r.bottom));
  dc.DrawRectangle(a.x, a.y, std::abs(r.right - r.left), std::abs(r.bottom - r.top));
}

// The reverse of ClientToView. With the view scrolled to 300, view position 350 is drawn at 50 in
// the window.
wxPoint CImageViewWindow::ClientOf(int x, int y) const {
  const wxPoint origin = ClientToView({0, 0});
  return {x - origin.x, y - origin.y};
}

// ---- drawing into the page ----

bool CImageViewWindow::EraseRect(int left, int top, int right, int bottom) {
  // The corners are in image pixels and may come in either order; the far edges are exclusive, so
  // 10 to 20 whitens the columns 10 to 19. No undo step is taken here: Erase and Cut call
  // PrepareUndo before they come to this point.
  const TImageRec* page = Page();
  TSurface surface(PageToSurface(page));
  if (!surface.Ok()) return false;
  cairo_t* cr = cairo_create(surface.surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top));
  cairo_fill(cr);
  cairo_destroy(cr);
  if (!Doc().BitmapToPage(Doc().GetCurrentIndex(), surface.surface, XPpm(page), YPpm(page))) return false;
  Doc().SetModifiedFlag();
  m_document->UpdateAllViews();
  return true;
}

bool CImageViewWindow::DrawPolyline(const std::vector<wxPoint>& points) {
  const TImageRec* page = Page();
  if (points.empty() || !page) return false;
  if (!Doc().PrepareUndo()) return false;
  // Fetched again so that no record pointer from before PrepareUndo is used below.
  page = Page();
  TSurface surface(PageToSurface(page));
  if (!surface.Ok()) return false;
  cairo_t* cr = cairo_create(surface.surface);
  const uint32_t colour = Doc().GetPenColour();
  cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
  // Without antialiasing a pixel is either the pen's colour or the page's, with no shades between
  // that a black and white page could not hold.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, Doc().GetLineWidth());
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Pixel centres, so a one-pixel pen covers whole pixels.
  cairo_move_to(cr, points.front().x + 0.5, points.front().y + 0.5);
  for (const wxPoint& p : points) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
  // A click without movement gives a path of no length, which cairo still strokes as a dot because
  // the caps are round.
  if (points.size() == 1) cairo_line_to(cr, points.front().x + 0.5, points.front().y + 0.5);
  cairo_stroke(cr);
  cairo_destroy(cr);
  if (!Doc().BitmapToPage(Doc().GetCurrentIndex(), surface.surface, XPpm(page), YPpm(page))) return false;
  Doc().SetModifiedFlag();
  m_document->UpdateAllViews();
  return true;
}

// The selection image is taken and rendered first and its place whitened last; the other way round
// the piece would pick up the white. With lift true, as in a left drag, the piece leaves the page
// and is moved; with false, as in a right drag, the page keeps its pixels and the piece is a copy.
bool CImageViewWindow::MakeFloating(bool lift) {
  const TTrackRect& r = m_tracker.Rect();
  int left = 0, top = 0, right = 0, bottom = 0;
  // The rectangle includes the one-pixel frame: 299 to 401 in the view stands for the content from
  // 300 to 400.
  ViewRectToImage({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, left, top, right, bottom);
  if (!Doc().GetSelectionImage() && !Doc().CreateSelection(left, top, right, bottom)) return false;
  RenderFloating();
  if (lift) return EraseRect(left, top, right, bottom);
  Refresh();
  return true;
}

// Draws the piece into the page, scaled to the tracker's rectangle. A return of false comes before
// the piece is let go, so it stays floating and can be put down again.
bool CImageViewWindow::PutDown() {
  const TImageRec* page = Page();
  const TImageRec* selection = Doc().GetSelectionImage();
  if (!page || !selection) return false;
  wxBusyCursor wait;
  const TTrackRect& r = m_tracker.Rect();
  int left = 0, top = 0, right = 0, bottom = 0;
  ViewRectToImage({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, left, top, right, bottom);
  TSurface surface(PageToSurface(page));
  // Declared outside the block below because selection points to this record until the drawing is
  // done.
  TImageRecPtr bilevel;
  if (m_converted) {
    bilevel.reset(ImageNew());
    // The piece was shown thresholded, so the page gets the same black and white version and not
    // the grey selection.
    if (!bilevel || ImageThreshold(bilevel.get(), selection, ImageAutoThreshold(selection)) != kImageOk) return false;
    selection = bilevel.get();
  }
  TSurface piece(PageToSurface(selection));
  if (!surface.Ok() || !piece.Ok()) return false;
  cairo_t* cr = cairo_create(surface.surface);
  cairo_rectangle(cr, 0, 0, ImageGetWidth(page), ImageGetHeight(page));
  cairo_clip(cr);
  cairo_translate(cr, left, top);
  const int width = std::max(1, right - left), height = std::max(1, bottom - top);
  // From here on, coordinates are the piece's own pixels. A piece 200 wide going into a place 100
  // wide is drawn at a scale of 0.5.
  cairo_scale(cr, static_cast<double>(width) / ImageGetWidth(selection),
              static_cast<double>(height) / ImageGetHeight(selection));
  // Only the piece's own place changes, whatever the operator does outside its pattern.
  cairo_rectangle(cr, 0, 0, ImageGetWidth(selection), ImageGetHeight(selection));
  cairo_clip(cr);
  cairo_set_source_surface(cr, piece.surface, 0, 0);
  // The nearest filter takes whole source pixels, so scaling adds no shades that the piece did not
  // have.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  // Transparent pasting keeps the page's ink under the piece's white.
  cairo_set_operator(cr, Doc().GetPasteMode() == kPasteTransparent ? CAIRO_OPERATOR_MULTIPLY : CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (!Doc().BitmapToPage(Doc().GetCurrentIndex(), surface.surface, XPpm(page), YPpm(page))) return false;
  Doc().SetModifiedFlag();
  // The piece is cleared before the views update; otherwise they would paint it again over the
  // page that now contains it.
  m_floating = wxImage();
  m_converted = false;
  (void)Doc().DropSelection();
  m_document->UpdateAllViews();
  return true;
}

// Gives the floating piece up without drawing it into the page. The rectangle goes with it, so
// neither a frame nor a selection is left behind.
void CImageViewWindow::DropFloating() {
  m_floating = wxImage();
  m_converted = false;
  m_tracker.Clear();
  (void)Doc().DropSelection();
  Refresh();
}

void CImageViewWindow::ClearRect() {
  m_tracker.Clear();
  Refresh();
}

void CImageViewWindow::EndDrag() {
  (void)m_tracker.EndTrack(false);
  // wx allows ReleaseMouse only while this window holds the capture, and this is also called when
  // no drag is running.
  if (HasCapture()) ReleaseMouse();
}

// ---- mouse ----

void CImageViewWindow::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  if (!Page()) return;
  const wxPoint p = ClientToView(event.GetPosition());
  const int percent = GetZoomPercent();
  switch (Doc().GetTool()) {
    case kToolSelection: {
      // A press that misses the rectangle puts a floating piece down and starts a new outline. A
      // press inside lifts the piece, unless it already floats, and moves it. A press on a handle
      // resizes the outline, but a floating piece keeps its size and the press is ignored.
      const int hit = m_tracker.HitTest(p.x, p.y);
      if (hit == kTrackNone) {
        if (HasFloating()) (void)CommitTool(kToolSelection, m_tracker.Rect());
        m_tracker.BeginTrack(p.x, p.y, kTrackNone);
      } else if (hit == kTrackMove) {
        if (!HasFloating()) {
          // Kept in view pixels as the zero point for the displacement that ShowDragStatus shows.
          m_liftOrigin = {m_tracker.Rect().left, m_tracker.Rect().top};
          wxBusyCursor wait;
          if (!MakeFloating(true)) return;
        }
        m_tracker.BeginTrack(p.x, p.y, kTrackMove);
      } else {
        if (HasFloating()) return;
        m_tracker.BeginTrack(p.x, p.y, hit);
      }
      m_rightDrag = false;
      break;
    }
    case kToolBrush:
      m_brushPoints.clear();
      m_brushPoints.push_back({ViewToImage(p.x, percent), ViewToImage(p.y, percent)});
      // The brush runs the tracker too, besides collecting its points, so that it shares the
      // capture and release steps of the line tools.
      [[fallthrough]];
    case kToolLine:
    case kToolDeskew: m_tracker.BeginTrack(p.x, p.y, kTrackNone); break;
    case kToolZoom:
      if (m_zoomIndex < kZoomSteps - 1) {
        // The point is stored in image pixels, which a new zoom does not alter. The flag must be
        // set before SetZoom, whose update does the centring. No drag begins, so the mouse is not
        // captured.
        m_centre = {ViewToImage(p.x, percent), ViewToImage(p.y, percent)};
        m_centrePending = true;
        SetZoom(ZoomIn(m_zoomIndex));
      }
      return;
    default: return;
  }
  if (!HasCapture()) CaptureMouse();
  Refresh();
}

void CImageViewWindow::OnRightDown(wxMouseEvent& event) {
  // While a left drag holds the capture, a right press is ignored so that it cannot disturb the
  // running track.
  if (HasCapture() || !Page()) return;
  SetFocus();
  const wxPoint p = ClientToView(event.GetPosition());
  const int percent = GetZoomPercent();
  if (Doc().GetTool() == kToolZoom) {
    // Clicks zoom out from index 2 upwards; the keypad's minus also works from index 1.
    if (m_zoomIndex >= 2) {
      m_centre = {ViewToImage(p.x, percent), ViewToImage(p.y, percent)};
      m_centrePending = true;
      SetZoom(ZoomOut(m_zoomIndex));
    }
    return;
  }
  if (Doc().GetTool() != kToolSelection) return;
  const int hit = m_tracker.HitTest(p.x, p.y);
  if (hit == kTrackMove) {
    if (!HasFloating()) {
      m_liftOrigin = {m_tracker.Rect().left, m_tracker.Rect().top};
      wxBusyCursor wait;
      // Nothing is lifted here: the page keeps its pixels and a copy is dragged away.
      if (!MakeFloating(false)) return;
    }
    m_tracker.BeginTrack(p.x, p.y, kTrackMove);
  } else {
    if (HasFloating()) return;
    m_tracker.BeginTrack(p.x, p.y, hit);
  }
  m_rightDrag = true;
  CaptureMouse();
  Refresh();
}

void CImageViewWindow::AutoScroll(wxPoint client) {
  const wxSize size = GetClientSize();
  const int dx = AutoScrollStep(client.x, size.x), dy = AutoScrollStep(client.y, size.y);
  if (dx == 0 && dy == 0) return;
  const wxPoint start = GetViewStart();
  // Scroll reads -1 as leaving that axis where it is, so positions below zero are raised to 0.
  Scroll(std::max(0, start.x + dx), std::max(0, start.y + dy));
}

void CImageViewWindow::OnMotion(wxMouseEvent& event) {
  if (!Page()) return;
  const int percent = GetZoomPercent();
  wxPoint p = ClientToView(event.GetPosition());
  if (!event.Dragging() || !HasCapture()) {
    ShowPosition(ViewToImage(p.x, percent), ViewToImage(p.y, percent));
    return;
  }
  AutoScroll(event.GetPosition());
  // AutoScroll may have moved the page under a pointer that stands still in the window, so the
  // view position is worked out again.
  p = ClientToView(event.GetPosition());
  const int tool = Doc().GetTool();
  // Either button can drag a selection, while the brush and the line tools draw only with the left
  // one held.
  if (tool == kToolSelection) {
    m_tracker.TrackTo(p.x, p.y);
    if (HasFloating()) ShowPosition(ViewToImage(p.x, percent), ViewToImage(p.y, percent));
    ShowDragStatus();
  } else if (tool == kToolBrush && event.LeftIsDown()) {
    m_tracker.TrackTo(p.x, p.y);
    m_brushPoints.push_back({ViewToImage(p.x, percent), ViewToImage(p.y, percent)});
    ShowPosition(m_brushPoints.back().x, m_brushPoints.back().y);
  } else if ((tool == kToolLine || tool == kToolDeskew) && event.LeftIsDown()) {
    m_tracker.TrackTo(p.x, p.y);
    ShowDragStatus();
  } else {
    return;
  }
  Refresh();
}

void CImageViewWindow::OnLeftUp(wxMouseEvent& event) {
  if (!HasCapture()) return;
  const int percent = GetZoomPercent();
  const int tool = Doc().GetTool();
  if (tool == kToolSelection || tool == kToolLine || tool == kToolDeskew || tool == kToolBrush) {
    TrackToRelease(event);
  }
  if (tool == kToolBrush) {
    const wxPoint p = ClientToView(event.GetPosition());
    const wxPoint last{ViewToImage(p.x, percent), ViewToImage(p.y, percent)};
    // The release point is added unless the last movement already recorded it. A click without
    // movement thus leaves a single point, which becomes a dot.
    if (m_brushPoints.empty() || m_brushPoints.back() != last) m_brushPoints.push_back(last);
  }
  // This must be a copy: CommitTool ends the drag and clears the tracker around its use of these
  // coordinates.
  const TTrackRect line = m_tracker.Rect();
  switch (tool) {
    case kToolSelection: {
      (void)m_tracker.EndTrack(true);
      ReleaseMouse();
      if (!HasFloating()) {
        TTrackRect r = m_tracker.Rect();
        const int width = ZoomedSize(m_page.GetWidth(), percent), height = ZoomedSize(m_page.GetHeight(), percent);
        // The outline may reach one pixel beyond the page, since its frame lies outside the
        // content. On a page 800 wide when zoomed, a drag from -50 to 900 becomes -1 to 801, and
        // shrinking it by one gives 0 to 800. A rectangle wholly outside the page comes out empty
        // and is reset.
        r = {std::max(r.left, -1), std::max(r.top, -1), std::min(r.right, width + 1), std::min(r.bottom, height + 1)};
        if (r.Empty()) r = TTrackRect{};
        m_tracker.SetRect(r);
        if (!r.Empty()) ShowPosition(ViewToImage(r.left, percent), ViewToImage(r.top, percent));
      }
      break;
    }
    case kToolLine:
    case kToolBrush:
    case kToolDeskew:
      if (!CommitTool(tool, line)) return;
      break;
    default:
      EndDrag();
      break;
  }
  m_rightDrag = false;
  Refresh();
}

// Carries out what the finished drag asks for. A selection goes to PutDown, which reads the
// tracker itself; the line argument serves the line and the deskew, and the brush uses its stored
// points. False means that the page was not drawn on.
bool CImageViewWindow::CommitTool(int tool, const TTrackRect& line) {
  if (tool == kToolSelection) return PutDown();
  const int percent = GetZoomPercent();
  wxBusyCursor wait;
  EndDrag();
  switch (tool) {
    case kToolLine:
      // The line keeps the direction it was drawn in.
      if (!DrawPolyline({{ViewToImage(line.left, percent), ViewToImage(line.top, percent)},
                         {ViewToImage(line.right, percent), ViewToImage(line.bottom, percent)}})) {
        return false;
      }
      break;
    case kToolBrush:
      if (!DrawPolyline(m_brushPoints)) return false;
      break;
    case kToolDeskew:
      // The rectangle was drawn on the page as it stood, so it is cleared before the deskew
      // changes that page.
      m_tracker.Clear();
      (void)Doc().DeskewByLine(ViewToImage(line.left, percent), ViewToImage(line.top, percent),
                               ViewToImage(line.right, percent), ViewToImage(line.bottom, percent));
      return true;
    default:
      return false;
  }
  m_tracker.Clear();
  return true;
}

void CImageViewWindow::OnRightUp(wxMouseEvent& event) {
  if (!m_rightDrag) return;
  // Closes a move, or any right drag whose capture is already gone. In the second case the last
  // position and ReleaseMouse are left out, as both belong to a drag that still holds the mouse.
  if (m_tracker.DragCode() == kTrackMove || !HasCapture()) {
    if (HasCapture()) TrackToRelease(event);
    (void)m_tracker.EndTrack(true);
    if (HasCapture()) ReleaseMouse();
    m_rightDrag = false;
    Refresh();
  }
}

// A drag ends where the button comes up: the toolkit may merge the last
// movements of a quick drag, and the release still says where the pointer
// is.
void CImageViewWindow::TrackToRelease(const wxMouseEvent& event) {
  const wxPoint p = ClientToView(event.GetPosition());
  m_tracker.TrackTo(p.x, p.y);
}

// wx sends this when the capture is taken away, and expects a window that captures the mouse to
// handle it. The capture no longer belongs to this window, so the track is ended without
// ReleaseMouse.
void CImageViewWindow::OnCaptureLost(wxMouseCaptureLostEvent& event) {
  (void)event;
  (void)m_tracker.EndTrack(true);
}

void CImageViewWindow::OnSetCursor(wxSetCursorEvent& event) {
  const int tool = Doc().GetTool();
  if (tool == kToolSelection) {
    const wxPoint p = ClientToView({event.GetX(), event.GetY()});
    const int hit = m_tracker.HitTest(p.x, p.y);
    // A floating piece can be moved but not resized, so its handles show no sizing cursor.
    if (HasFloating() && hit != kTrackMove) return event.Skip();
    static constexpr wxStockCursor kCursors[] = {wxCURSOR_ARROW,     wxCURSOR_SIZING,   wxCURSOR_SIZEWE,
                                                 wxCURSOR_SIZEWE,    wxCURSOR_SIZENS,   wxCURSOR_SIZENS,
                                                 wxCURSOR_SIZENWSE,  wxCURSOR_SIZENWSE, wxCURSOR_SIZENESW,
                                                 wxCURSOR_SIZENESW};
    // The hit code is the index, so the table has to keep the order of the tracker's codes; the
    // clamp keeps any other value within its ten entries.
    event.SetCursor(wxCursor(kCursors[std::clamp(hit, 0, 9)]));
  } else if (tool == kToolLine || tool == kToolBrush || tool == kToolDeskew) {
    event.SetCursor(wxCursor(wxCURSOR_PENCIL));
  } else if (tool == kToolZoom) {
    event.SetCursor(wxCursor(wxCURSOR_MAGNIFIER));
  } else {
    event.Skip();
  }
}

// ---- keys and commands ----

void CImageViewWindow::OnKeyDown(wxKeyEvent& event) {
  if (Page()) {
    // An arrow key moves the view by 16 pixels, or by a whole window's width or height with Shift.
    // The -1 tells Scroll to leave the other axis alone. Handled keys still reach Skip below,
    // except Escape, which ends here.
    const int line = 16;
    const wxSize client = GetClientSize();
    const wxPoint start = GetViewStart();
    const bool shift = event.ShiftDown();
    switch (event.GetKeyCode()) {
      case WXK_LEFT: Scroll(std::max(0, start.x - (shift ? client.x : line)), -1); break;
      case WXK_RIGHT: Scroll(start.x + (shift ? client.x : line), -1); break;
      case WXK_UP: Scroll(-1, std::max(0, start.y - (shift ? client.y : line))); break;
      case WXK_DOWN: Scroll(-1, start.y + (shift ? client.y : line)); break;
      case WXK_NUMPAD_ADD:
        if (m_zoomIndex < kZoomSteps - 1) SetZoom(ZoomIn(m_zoomIndex));
        break;
      case WXK_NUMPAD_SUBTRACT:
        if (m_zoomIndex > 0) SetZoom(ZoomOut(m_zoomIndex));
        break;
      case WXK_ESCAPE: (void)Cancel(); return;
      default: break;
    }
  }
  event.Skip();
}

bool CImageViewWindow::Cancel() {
  EndDrag();
  m_tracker.Clear();
  m_brushPoints.clear();
  m_converted = false;
  UpdateFromDocument();  // drops a floating piece with the rectangle gone
  return true;
}

bool CImageViewWindow::Copy() {
  if (Doc().GetTool() != kToolSelection || m_tracker.Rect().Empty()) return false;
  wxBusyCursor wait;
  EndDrag();
  int left = 0, top = 0, right = 0, bottom = 0;
  ViewRectToImage(m_tracker.Rect(), left, top, right, bottom);
  return Doc().CopyToClipboard(left, top, right, bottom);
}

bool CImageViewWindow::Cut() {
  if (Doc().GetTool() != kToolSelection || m_tracker.Rect().Empty()) return false;
  EndDrag();
  int left = 0, top = 0, right = 0, bottom = 0;
  ViewRectToImage(m_tracker.Rect(), left, top, right, bottom);
  // A piece that already floats is copied and then dropped; the page is not painted white a second
  // time.
  if (HasFloating()) {
    const bool copied = Doc().CopyToClipboard(left, top, right, bottom);
    DropFloating();
    return copied;
  }
  if (!Doc().PrepareUndo()) return false;
  const bool copied = Doc().CopyToClipboard(left, top, right, bottom);
  // A copy, because the tracker is cleared before the erasing.
  const TTrackRect r = m_tracker.Rect();
  ViewRectToImage({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, left, top, right, bottom);
  m_tracker.Clear();
  return EraseRect(left, top, right, bottom) && copied;
}

bool CImageViewWindow::Erase() {
  if (Doc().GetTool() != kToolSelection || m_tracker.Rect().Empty()) return false;
  EndDrag();
  if (HasFloating()) {
    DropFloating();
    return true;
  }
  // The undo state has to be taken while the page is still unchanged; without it nothing is
  // erased.
  if (!Doc().PrepareUndo()) return false;
  const TTrackRect r = m_tracker.Rect();
  int left = 0, top = 0, right = 0, bottom = 0;
  ViewRectToImage({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, left, top, right, bottom);
  // Cleared before EraseRect, whose view update would otherwise leave the outline standing around
  // the white area.
  m_tracker.Clear();
  return EraseRect(left, top, right, bottom);
}

bool CImageViewWindow::Crop() {
  if (Doc().GetTool() != kToolSelection || m_tracker.Rect().Empty()) return false;
  wxBusyCursor wait;
  int left = 0, top = 0, right = 0, bottom = 0;
  ViewRectToImage(m_tracker.Rect(), left, top, right, bottom);
  // The coordinates are already read. The rectangle and the piece belong to the uncropped page, so
  // both go before the document changes it.
  m_tracker.Clear();
  m_floating = wxImage();
  return Doc().CropToRect(left, top, right, bottom, true);
}

bool CImageViewWindow::Paste() {
  if (!Page()) return false;
  wxBusyCursor wait;
  if (!HasFloating()) {
    EndDrag();
    m_tracker.Clear();
  }
  if (!Doc().PrepareUndo()) return false;
  // The document's update would drop a pasted piece before it has a place.
  const wxPoint origin = ClientToView({0, 0});
  // UpdateFromDocument tests for an empty rectangle, so two pixels each way are enough until the
  // piece's size is known.
  m_tracker.SetRect({origin.x, origin.y, origin.x + 2, origin.y + 2});
  if (!Doc().PasteFromClipboard()) {
    m_tracker.Clear();
    Refresh();
    return false;
  }
  const TImageRec* selection = Doc().GetSelectionImage();
  const int percent = GetZoomPercent();
  // The piece goes to the top left of the visible part, with one pixel of frame on each side: 100
  // wide when zoomed and placed at 300, it gets the rectangle from 299 to 401.
  m_tracker.SetRect({origin.x - 1, origin.y - 1, origin.x + ZoomedSize(ImageGetWidth(selection), percent) + 1,
                     origin.y + ZoomedSize(ImageGetHeight(selection), percent) + 1});
  // The displacement in the status bar thus starts at zero for a pasted piece.
  m_liftOrigin = {m_tracker.Rect().left, m_tracker.Rect().top};
  RenderFloating();
  Refresh();
  return true;
}

bool CImageViewWindow::SelectAll() {
  if (!Page()) return false;
  // The tool is set before the rectangle, because UpdateFromDocument clears the tracker under any
  // other tool.
  Doc().SetTool(kToolSelection);
  const int percent = GetZoomPercent();
  m_tracker.SetRect({0, 0, ZoomedSize(m_page.GetWidth(), percent), ZoomedSize(m_page.GetHeight(), percent)});
  Refresh();
  return true;
}

void CImageViewWindow::OnZoomCommand(wxCommandEvent& event) { SetZoom(event.GetId() - cmd::kZoomPresets.first); }

void CImageViewWindow::OnUpdateZoom(wxUpdateUIEvent& event) {
  event.Check(event.GetId() - cmd::kZoomPresets.first == m_zoomIndex);
}

void CImageViewWindow::OnEditCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case cmd::kCrop: (void)Crop(); break;
    case cmd::kCopy: (void)Copy(); break;
    case cmd::kCut: (void)Cut(); break;
    case cmd::kErase: (void)Erase(); break;
    case cmd::kPaste: (void)Paste(); break;
    case cmd::kSelectAll: (void)SelectAll(); break;
    default: event.Skip(); break;
  }
}

void CImageViewWindow::OnUpdateEdit(wxUpdateUIEvent& event) {
  // Cropping, copying and cutting are greyed out without a selection. The other commands stay
  // enabled and check for themselves whether they can act.
  const bool selected = Doc().GetTool() == kToolSelection && !m_tracker.Rect().Empty();
  switch (event.GetId()) {
    case cmd::kCrop:
    case cmd::kCopy:
    case cmd::kCut: event.Enable(selected); break;
    default: event.Enable(true); break;
  }
}

void CImageViewWindow::OnPrintCommand(wxCommandEvent& event) {
  if (!Page()) return;
  if (event.GetId() == cmd::kPrint) {
    wxPrintDialogData data(GetProgramPrintData());
    wxPrinter printer(&data);
    // The printout refers to the document and lives on the stack, which is enough because Print
    // returns only when the job has been handed over or cancelled. The last argument asks for the
    // print dialog first.
    CImagePrintout printout(Doc());
    (void)printer.Print(this, &printout, true);
    return;
  }
  const std::filesystem::path source = Doc().GetPathName();
  // The dialog opens in the image's own folder and suggests its name with the new ending: scan.tif
  // gives scan.pdf.
  wxFileDialog dialog(this, "Save as PDF", wxString::FromUTF8(source.parent_path().string()),
                      wxString::FromUTF8(source.stem().string() + ".pdf"), "PDF files (*.pdf)|*.pdf",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dialog.ShowModal() != wxID_OK) return;
  (void)SaveAsPdf(dialog.GetPath().utf8_string());
}

bool CImageViewWindow::SaveAsPdf(const std::string& path) {
  wxBusyCursor wait;
  if (SavePagesAsPdf(Doc(), path)) return true;
  wxMessageBox("The PDF file could not be written.", "Save as PDF", wxOK | wxICON_ERROR, this);
  return false;
}

void CImageViewWindow::OnLineWidthMenu(wxCommandEvent& event) {
  (void)event;
  wxMenu menu;
  for (int item = 1; item <= 11; ++item) {
    const int width = LineWidthOfItem(item);
    // Item 1 has the first id of the range and item 11 the one ten higher, so the id tells which
    // width was picked. The tick marks the width in use.
    menu.AppendCheckItem(cmd::kLineWidths.first + item - 1, wxString::Format("%d", width))->Check(width == Doc().GetLineWidth());
  }
  // The chosen width reaches the document through the frame.
  PopupMenu(&menu, ScreenToClient(wxGetMousePosition()));
  // PopupMenu returns when the menu has closed, with or without a choice, so the one-shot tool is
  // reset in both cases.
  Doc().ResetOneShotTool();
}
