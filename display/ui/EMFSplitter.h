#pragma once
// The client area of a score window: one score view, or two views of the
// same document, stacked or side by side. Of two panes one shows the
// scanned page (the image pane, index 0) and the other the score (index 1):
// stacked, the image pane is on top; side by side, on the right. A pane that
// goes is always the image pane, so that the score's view survives every
// unsplit, and switching between the two orientations keeps both views.
//
// The toolkit's splitter holds two windows, the first top or left. A view
// keeps its window for life: swapping panes moves the windows, each with
// the view that draws it, to the other side.

#include <wx/splitter.h>

class CEMFFrame;
class CScoreViewWindow;
class CVarentolio4View;

class CEMFSplitter : public wxSplitterWindow {
 public:
  static constexpr int kStacked = 0;
  static constexpr int kSideBySide = 1;
  static constexpr int kMinimumPane = 10;

  explicit CEMFSplitter(CEMFFrame& frame);

  // The window of the view the frame was made for, as the only pane.
  CScoreViewWindow* CreateFirstPane(CVarentolio4View& view);

  int GetOrientation() const { return m_orientation; }
  // Panes along the split direction: 1 or 2.
  int GetPaneCount() const { return IsSplit() ? 2 : 1; }
  // The view at a pane position (row stacked, column side by side); null
  // when there is no pane there.
  CVarentolio4View* GetPaneView(int row, int column) const;
  CVarentolio4View* GetImagePane() const;
  CVarentolio4View* GetScorePane() const;

  // A second view of the document in the pane at (row, column), made from
  // the first: stacked, the two windows are then swapped, so that the new
  // view shows the image on top and the score keeps its view below. False,
  // with the splitter as it was, when the view cannot be made.
  bool CreateView(int row, int column);
  // The pane at (row, column) goes; when it is the score's, the windows
  // are swapped first, so that the image pane goes instead.
  void DeleteView(int row, int column);
  // Exchanges the places of the two panes; the pane count along the split
  // direction.
  int SwapPanes();
  // Splits at the position (the first pane's height or width); false when
  // already split or the new pane cannot be made.
  bool SplitAt(int position);
  // The two directions of SplitAt: the top pane's height, the left pane's
  // width.
  bool SplitRow(int heightBefore);
  bool SplitColumn(int widthBefore);
  // Splits at the position after the current event, when still unsplit.
  void RequestSplit(int position);
  void MakeRows();
  void MakeColumns();
  void RemoveImagePane();
  // The window is being destroyed with the score's view: the image pane's
  // view leaves the document, its window goes with the splitter.
  void ReleaseImagePane();

  // The first pane's share of the splitter's client area, 0 to 1; 1 when
  // unsplit.
  double GetFirstPaneShare() const;

 protected:
  // The user dragged the bar to an edge or double-clicked it.
  void OnUnsplit(wxWindow* removed) override;

 private:
  static CVarentolio4View* ViewOf(wxWindow* window);
  // The window at a position along the split direction (0 top or left).
  wxWindow* WindowAt(int position) const;
  static int PositionOf(int row, int column) { return row > column ? row : column; }
  void NumberPanes();
  // Switches the orientation of the live splitter, both views kept.
  void Reorient(int orientation);
  void OnResize(wxSizeEvent& event);
  // The bar moved: both panes take their new sizes for their scroll bars.
  void OnDrawSplitter(wxSplitterEvent& event);
  // The view of the window leaves the document now; both are deleted once
  // the current event is over.
  void RetirePane(wxWindow* window);
  static void DropView(CVarentolio4View& view);

  CEMFFrame& m_frame;
  int m_orientation = kStacked;
  // The first pane's size for the split being made.
  int m_splitPosition = 0;
  // Set while the splitter unsplits itself.
  bool m_unsplitting = false;
};
