#pragma once
// Where the main window's floating tool windows (the symbol palettes and the
// playback console) stand: beside the documents, stacked so that none covers
// another, the menu bar, the tool boxes or the documents' tabs. Screen
// coordinates throughout.

#include <vector>

#include "platform/gfx/GfxTypes.h"

struct TFloatingArea {
  // The desktop's work area: every place lies inside it.
  TGfxRect work;
  // The main window's parts around the documents: its menu bar, tool
  // boxes and document tabs above them, the navigator beside them, the
  // status bar below.
  std::vector<TGfxRect> bars;
  // Where the palettes stack down, a column at a time.
  TGfxRect palettes;
  // The first column stands at the area's right edge, the next ones to its
  // left; else at the left edge, the next ones to its right.
  bool fromRight = false;
  // The corner of the documents the console takes: its bottom right.
  TGfxRect console;
};

inline constexpr int kFloatingGap = 4;

// mainWindow: the main window's frame; documents: the part of it that the
// documents' pages show in (below their tabs, inside the bars around them);
// pages: that part less the rulers and scroll bars of a document's window.
// The palettes stand in the strip of the work area left of the main window,
// or right of it, when a palette as wide as paletteWidth fits there; else
// at the right edge of the pages, above the console's corner.
TFloatingArea ArrangeFloatingArea(const TGfxRect& work, const TGfxRect& mainWindow, const TGfxRect& documents,
                                  const TGfxRect& pages, int paletteWidth, TGfxSize console);

// The top-left corners of windows of the sizes, in their order, down the
// columns of the area, kFloatingGap apart.
std::vector<TGfxPoint> StackDownColumns(const TFloatingArea& area, const std::vector<TGfxSize>& sizes);

// The console's place: the bottom right corner of its part of the documents.
TGfxPoint ConsolePlace(const TFloatingArea& area, TGfxSize console);

// The console's place beside the page in view: the corner of
// ConsolePlace when the console there covers none of the page; else the
// first place right of the page, left of it, below or above it that lies in
// the work area, covers none of the bars and taken rectangles and none of
// the page; else the place of those free ones (the corner and the work
// area's right edge included) that covers the least of the page.
TGfxPoint ConsolePlaceBeside(const TFloatingArea& area, TGfxSize console, const TGfxRect& page,
                             const std::vector<TGfxRect>& taken);

// Where the window of the rectangle goes so that it covers neither the bars
// nor any of the rectangles taken: its own place when it covers none, else
// the free place nearest to it beside or below one of them, inside the work
// area; its own place when there is no such place.
TGfxPoint FreePlaceFor(const TGfxRect& rect, const std::vector<TGfxRect>& taken, const TFloatingArea& area);

bool RectsOverlap(const TGfxRect& a, const TGfxRect& b);
