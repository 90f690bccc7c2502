#pragma once
// The image view's arithmetic: zoom steps, view and page coordinates, the
// status-bar texts and the fit of a printed page. No window is needed.

#include <string>

constexpr int kZoomSteps = 12;
constexpr int kNewViewZoomIndex = 7;  // 33 %

int ZoomPercent(int index);
// One step in or out from index, held to the table (the zoom tool's right
// click passes 1 as its lowest index).
int ZoomIn(int index);
int ZoomOut(int index, int lowest = 0);

// View pixels (with the scroll position) to page pixels, cut toward zero.
int ViewToImage(int v, int percent);
// A page size at the zoom, cut toward zero.
int ZoomedSize(int size, int percent);
// The zoomed pen's width, rounded up so a thin line stays visible.
int ZoomedPenWidth(int width, int percent);

// The scroll step of a drag near the window's edges: -10 or +10 within 10
// pixels of one edge, 0 in the middle or near both.
int AutoScrollStep(int position, int windowSize);

std::string ZoomText(int percent);
std::string PageNumberText(const std::string& format, int pageIndex, int pageCount);
std::string PositionText(int x, int y);
// Sizes show positive, except the signed displacement of a dragged piece.
std::string SizeText(int width, int height, bool signedDisplacement);

// The line widths of the width menu, by item 1..11; 0 outside.
int LineWidthOfItem(int item);

struct TPrintPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
// The largest size with the page's proportions that fits the printable
// rectangle, centred in it.
TPrintPlacement FitPageToPrintable(int pageWidth, int pageHeight, int printableWidth, int printableHeight);
