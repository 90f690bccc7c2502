#pragma once
// The window of an image view: the current page at one of twelve zooms, and
// the image tools acting on it. Rubber bands, the floating piece's frame and
// the tools' lines are drawn over the page by the paint handler; the tools'
// results are drawn into the page at 1:1 and stored back into the document.

#include <wx/image.h>
#include <wx/scrolwin.h>

#include <string>
#include <vector>

#include "images/document/ImageTracker.h"
#include "images/document/ImageViewRules.h"

class CImageDocument;
class wxDC;
class CImageDoc;
struct TImageRec;

class CImageViewWindow : public wxScrolledCanvas {
 public:
  CImageViewWindow(wxWindow* parent, CImageDocument* document);

  // The view's menu commands arrive at its frame.
  void BindCommands(wxWindow& frame);
  // After every document change.
  void UpdateFromDocument();
  // The status bar shows the view's zoom, page and size.
  void ShowStatus();
  void ShowZoom();
  void ShowPageNumber();
  // A point and a size in page pixels; a displacement shows its sign.
  void ShowPosition(int x, int y);
  void ShowSize(int width, int height, bool displacement);
  // The page's size at the zoom, from the view's origin.
  wxRect ZoomedPageRect() const;
  // Scrolls so that the page point is in the middle of the window.
  void CentreOn(int x, int y);
  // Whether this view has offered to turn a grey page black and white.
  bool HasOfferedConversion() const { return m_offered; }

  int GetZoomIndex() const { return m_zoomIndex; }
  int GetZoomPercent() const { return ZoomPercent(m_zoomIndex); }
  void SetZoom(int index);
  const CImageTracker& GetTracker() const { return m_tracker; }
  bool HasFloating() const { return m_floating.IsOk(); }
  bool IsConverted() const { return m_converted; }
  // The floating piece as it is shown (thresholded on a bilevel page).
  const wxImage& GetFloatingImage() const { return m_floating; }

  // Commands of the view; each answers whether it did its work.
  bool Cancel();
  bool Copy();
  bool Cut();
  bool Erase();
  bool Paste();
  bool Crop();
  bool SelectAll();
  // Writes every page into the PDF file; a failure is shown.
  bool SaveAsPdf(const std::string& path);
  // Puts a floating piece down on the page.
  bool PutDown();
  // What a tool's drag made goes into the page: the floating piece put down
  // (the selection), the line or the brush's stroke drawn, the page turned
  // by the deskew line. False when nothing could be drawn.
  bool CommitTool(int tool, const TTrackRect& line);
  // The page changed under the piece.
  void DropFloating();

  // View pixels (with the scroll position) of a client point.
  wxPoint ClientToView(wxPoint client) const;
  // The tracker's rectangle in page pixels.
  void ViewRectToImage(const TTrackRect& rect, int& left, int& top, int& right, int& bottom) const;

 private:
  CImageDoc& Doc() const;
  const TImageRec* Page() const;
  void RenderZoomed();
  void DrawWithFloating(wxDC& dc);
  void DrawFeedback(wxDC& dc);
  void DrawFrame(wxDC& dc, const TTrackRect& rect) const;
  // A view point (with the scroll position) in the window.
  wxPoint ClientOf(int x, int y) const;
  void RenderFloating();
  bool MakeFloating(bool lift);
  bool EraseRect(int left, int top, int right, int bottom);
  // Draws the line from (x1, y1) to (x2, y2), or the polyline, into the page.
  bool DrawPolyline(const std::vector<wxPoint>& points);
  void SetStatusPane(int pane, const std::string& text);
  void ShowDragStatus();
  void AutoScroll(wxPoint client);
  void EndDrag();
  void ClearRect();

  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void TrackToRelease(const wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnSetCursor(wxSetCursorEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnZoomCommand(wxCommandEvent& event);
  void OnUpdateZoom(wxUpdateUIEvent& event);
  void OnEditCommand(wxCommandEvent& event);
  void OnPrintCommand(wxCommandEvent& event);
  void OnLineWidthMenu(wxCommandEvent& event);
  void OnUpdateEdit(wxUpdateUIEvent& event);

  CImageDocument* m_document;
  int m_zoomIndex = kNewViewZoomIndex;
  bool m_centrePending = false;
  wxPoint m_centre;
  // The page at 1:1; the paint handler scales the visible part.
  wxImage m_page;
  // The selection image at 1:1, as shown.
  wxImage m_floating;
  bool m_converted = false;
  bool m_offered = false;
  CImageTracker m_tracker;
  std::vector<wxPoint> m_brushPoints;  // page pixels
  wxPoint m_liftOrigin;                // view pixels
  // The line and deskew tools' drag, as the drag started it.
  bool m_rightDrag = false;
};
