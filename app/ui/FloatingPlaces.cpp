#include "app/ui/FloatingPlaces.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

TGfxRect FloatingRectAt(TGfxPoint at, int32_t width, int32_t height) { return {at.x, at.y, at.x + width, at.y + height}; }

bool InsideWork(const TGfxRect& rect, const TGfxRect& work) {
  return rect.left >= work.left && rect.top >= work.top && rect.right <= work.right && rect.bottom <= work.bottom;
}

bool FloatingPlaceFree(const TGfxRect& rect, const std::vector<TGfxRect>& taken, const TFloatingArea& area) {
  const auto covers = [&](const TGfxRect& other) { return RectsOverlap(rect, other); };
  return InsideWork(rect, area.work) && std::none_of(area.bars.begin(), area.bars.end(), covers) &&
         std::none_of(taken.begin(), taken.end(), covers);
}

// The places beside, above and below each rectangle in the way, keeping the
// other coordinate or taking the rectangle's.
void AddPlacesAround(const TGfxRect& other, TGfxPoint from, int32_t width, int32_t height,
                     std::vector<TGfxPoint>& places) {
  for (const int32_t y : {from.y, other.top}) {
    places.push_back({other.right + kFloatingGap, y});
    places.push_back({other.left - width - kFloatingGap, y});
  }
  for (const int32_t x : {from.x, other.left}) {
    places.push_back({x, other.bottom + kFloatingGap});
    places.push_back({x, other.top - height - kFloatingGap});
  }
}

}  // namespace

bool RectsOverlap(const TGfxRect& a, const TGfxRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TFloatingArea ArrangeFloatingArea(const TGfxRect& work, const TGfxRect& mainWindow, const TGfxRect& documents,
                                  const TGfxRect& pages, int paletteWidth, TGfxSize console) {
  TFloatingArea area;
  area.work = work;
  const auto addBar = [&](const TGfxRect& bar) {
    if (!bar.IsEmpty()) area.bars.push_back(bar);
  };
  addBar({mainWindow.left, mainWindow.top, mainWindow.right, documents.top});
  addBar({mainWindow.left, documents.top, documents.left, documents.bottom});
  addBar({documents.right, documents.top, mainWindow.right, documents.bottom});
  addBar({mainWindow.left, documents.bottom, mainWindow.right, mainWindow.bottom});
  area.console = pages;
  const int32_t top = std::max(work.top, mainWindow.top);
  if (mainWindow.left - work.left >= paletteWidth) {
    // Against the main window's left edge.
    area.palettes = {work.left, top, mainWindow.left, work.bottom};
    area.fromRight = true;
  } else if (work.right - mainWindow.right >= paletteWidth) {
    area.palettes = {mainWindow.right, top, work.right, work.bottom};
    area.fromRight = false;
  } else {
    // On the pages' right, where a page leaves room more often than on
    // their left, and above the console.
    area.palettes = {pages.left, pages.top, pages.right, pages.bottom - console.cy - kFloatingGap};
    area.fromRight = true;
  }
  return area;
}

std::vector<TGfxPoint> StackDownColumns(const TFloatingArea& area, const std::vector<TGfxSize>& sizes) {
  std::vector<TGfxPoint> places;
  const TGfxRect& column = area.palettes;
  // A column's outer edge: its right one while the columns go left, its
  // left one while they go right. Columns that leave the area go on at the
  // first column's other side instead: a strip beside the main window
  // overflows into the window, not off the screen.
  bool leftwards = area.fromRight;
  const int32_t start = leftwards ? column.right : column.left;
  int32_t edge = start;
  bool turned = false;
  int32_t y = column.top;
  int32_t columnWidth = 0;
  for (const TGfxSize& size : sizes) {
    if (y != column.top && y + size.cy > column.bottom) {
      int32_t next = leftwards ? edge - columnWidth - kFloatingGap : edge + columnWidth + kFloatingGap;
      const bool fits = leftwards ? next - size.cx >= column.left : next + size.cx <= column.right;
      if (!fits && !turned) {
        turned = true;
        leftwards = !leftwards;
        next = leftwards ? start - kFloatingGap : start + kFloatingGap;
      }
      edge = next;
      y = column.top;
      columnWidth = 0;
    }
    places.push_back({leftwards ? edge - size.cx : edge, y});
    y += size.cy + kFloatingGap;
    columnWidth = std::max(columnWidth, size.cx);
  }
  return places;
}

TGfxPoint ConsolePlace(const TFloatingArea& area, TGfxSize console) {
  TGfxPoint at{area.console.right - console.cx - kFloatingGap, area.console.bottom - console.cy - kFloatingGap};
  at.x = std::max(area.work.left, std::min(at.x, area.work.right - console.cx));
  at.y = std::max(area.work.top, std::min(at.y, area.work.bottom - console.cy));
  return at;
}

TGfxPoint ConsolePlaceBeside(const TFloatingArea& area, TGfxSize console, const TGfxRect& page,
                             const std::vector<TGfxRect>& taken) {
  const TGfxPoint corner = ConsolePlace(area, console);
  const auto rectAt = [&](TGfxPoint at) { return TGfxRect{at.x, at.y, at.x + console.cx, at.y + console.cy}; };
  const auto covered = [&](TGfxPoint at) {
    const TGfxRect rect = rectAt(at);
    const int64_t width = std::max(0, std::min(rect.right, page.right) - std::max(rect.left, page.left));
    const int64_t height = std::max(0, std::min(rect.bottom, page.bottom) - std::max(rect.top, page.top));
    return width * height;
  };
  if (covered(corner) == 0) return corner;
  const int32_t bottom = corner.y;
  const int32_t right = corner.x;
  const TGfxPoint beside[] = {
      {page.right + kFloatingGap, bottom},
      {page.left - kFloatingGap - console.cx, bottom},
      {right, page.bottom + kFloatingGap},
      {right, page.top - kFloatingGap - console.cy},
  };
  TGfxPoint best = corner;
  for (const TGfxPoint& at : beside) {
    const TGfxRect rect = rectAt(at);
    const bool inside = rect.left >= area.work.left && rect.top >= area.work.top && rect.right <= area.work.right &&
                        rect.bottom <= area.work.bottom;
    if (!inside || !FloatingPlaceFree(rect, taken, area)) continue;
    if (covered(at) == 0) return at;
    if (covered(at) < covered(best)) best = at;
  }
  // Nowhere beside it: as far right as the work area lets it go, over the
  // least of the page.
  const TGfxPoint rightmost{area.work.right - console.cx, bottom};
  if (rightmost.x >= area.work.left && FloatingPlaceFree(rectAt(rightmost), taken, area) &&
      covered(rightmost) < covered(best)) {
    best = rightmost;
  }
  return best;
}

TGfxPoint FreePlaceFor(const TGfxRect& rect, const std::vector<TGfxRect>& taken, const TFloatingArea& area) {
  const TGfxPoint own{rect.left, rect.top};
  const int32_t width = rect.Width();
  const int32_t height = rect.Height();
  if (FloatingPlaceFree(rect, taken, area)) return own;
  std::vector<TGfxRect> inTheWay = area.bars;
  inTheWay.insert(inTheWay.end(), taken.begin(), taken.end());
  // Beside, above or below whatever is in the way, and then beside, above
  // or below what is in the way of such a place: a palette in a corner
  // between two bars needs both steps.
  std::vector<TGfxPoint> places;
  for (const TGfxRect& other : inTheWay) AddPlacesAround(other, own, width, height, places);
  const size_t firstStep = places.size();
  for (size_t i = 0; i < firstStep; ++i) {
    const TGfxRect at = FloatingRectAt(places[i], width, height);
    for (const TGfxRect& other : inTheWay) {
      if (RectsOverlap(at, other)) AddPlacesAround(other, places[i], width, height, places);
    }
  }
  TGfxPoint best = own;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (const TGfxPoint at : places) {
    if (!FloatingPlaceFree(FloatingRectAt(at, width, height), taken, area)) continue;
    const int64_t dx = at.x - own.x;
    const int64_t dy = at.y - own.y;
    const int64_t distance = dx * dx + dy * dy;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = at;
    }
  }
  return best;
}
