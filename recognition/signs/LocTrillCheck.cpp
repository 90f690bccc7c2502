/*
 * Passes one rectangle, f, through growing, ink tests and a net to judge whether a box holds a
 * trill. Check is the entry: it drops boxes that touch the stave lines or lie below the last
 * stave, and takes the line spacing from the box's own stave as the scale for the letters. The
 * grow steps widen f in place, so they must run before the ink tests, which measure the finished
 * box. The first failed test ends the work with an empty result. Black reuses m_buffer, so one
 * object cannot serve two threads at once.
 */
#include "recognition/signs/LocTrillCheck.h"

#include <algorithm>

#define cimg_display 0
#include <CImg.h>

#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/RegionGrower.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"

namespace {

// The middle pixel column, or the left one of the two for an even width: left 10 gives 12 for
// width 5 and 11 for width 4.
int TrillCentreX(const TLocRect& r) { return (2 * r.left + r.width - 1) / 2; }

morvane::SymbolData SetSymbolData(const TLocRect& r, int classId, float score) {
  return {r.left, r.top, r.width, r.height, classId, score};
}

}  // namespace

// An empty rectangle, or one not wholly on the page, counts as having no ink, so the tests that
// compare counts see 0 for it.
int CLocTrillCheck::Black(const TLocRect& r) {
  if (r.width <= 0 || r.height <= 0 || !m_page->IsRectInPage(r)) return 0;
  m_buffer.assign(static_cast<size_t>(std::max(r.width, r.height)) + 1, 0);
  return m_page->GetRleImage()->CountBlackPixels(r, m_buffer.data());
}

bool CLocTrillCheck::OverlapsStaveArea(const TLocRect& box) const {
  for (int n = 0; n < m_page->GetStaveCount(); ++n) {
    const CLocStave* stave = m_page->GetStave(n);
    if (stave && stave->OverlapsLineArea(&box)) return true;
  }
  return false;
}

bool CLocTrillCheck::IsBelowLastStave(const TLocRect& box) const {
  const int count = m_page->GetStaveCount();
  if (count == 0) return false;
  const CLocStave* last = m_page->GetStave(count - 1);
  return last && box.top > last->GetOuterLinesAt(TrillCentreX(box)).second;
}

// Staves are tried in index order, and the first whose top line at the box's centre runs below the
// box's top wins. The nearest stave is only the fallback.
CLocStave* CLocTrillCheck::FindOwnStave(const TLocRect& box) {
  for (int n = 0; n < m_page->GetStaveCount(); ++n) {
    CLocStave* stave = m_page->GetStave(n);
    if (stave && stave->GetOuterLinesAt(TrillCentreX(box)).first > box.top) return stave;
  }
  const RECT r = RectFromOriginSize(box);
  return m_page->FindNearestStave(&r, nullptr);
}

TLocRect CLocTrillCheck::GrowFrom(const TLocRect& seedRect, int limit) {
  // The grower reads a grey picture: the ink around the seed rectangle, as
  // far as the region may grow, taken from the run-length page.
  TLocRect area{seedRect.left - limit, seedRect.top - limit, seedRect.width + 2 * limit,
                seedRect.height + 2 * limit};
  m_page->ClipRectToPage(area);
  if (area.width <= 0 || area.height <= 0) return {};
  cimg_library::CImg<unsigned char> grey(static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), 1,
                                         1, 255);
  std::vector<uint16_t> row(static_cast<size_t>(area.width) + 1, 0);
  const CRleImage& rle = *m_page->GetRleImage();
  for (int y = 0; y < area.height; ++y) {
    TRleRect line;
    line.Set(area.left, area.top + y, area.left + area.width, area.top + y + 1);
    int min = 0, max = 0, mean = 0;
    rle.GetColumnProfile(line, min, max, mean, row.data());
    for (int x = 0; x < area.width; ++x) {
      if (row[static_cast<size_t>(x)] != 0) grey(static_cast<unsigned>(x), static_cast<unsigned>(y)) = 0;
    }
  }
  // The seed is shifted by the area's origin after clipping, not by limit: for a seed at column 10
  // and a limit of 50, an area clipped to 0 puts it at 10, not 50. The same origin is added back
  // to the region below.
  const TLocRect local{seedRect.left - area.left, seedRect.top - area.top, seedRect.width, seedRect.height};
  const POINT seed = FindFirstBlackFromTop(grey, local);
  if (seed.x < 0) return {};
  CRegionGrower grower(grey);
  grower.maxWidth = grower.maxHeight = limit;
  TLocRect region = grower.GrowRegion(seed.x, seed.y);
  if (region.IsEmpty()) return {};
  region.left += area.left;
  region.top += area.top;
  return region;
}

TLocRect CLocTrillCheck::GrowFirstLetter(const TLocRect& box, int sp) {
  return GrowFrom(TLocRect{box.left, box.top, box.width / 2, box.height}, (1 + 5 * sp) / 2);
}

// Looks for ink just right of f and joins it only when it lies wholly inside room, which holds the
// joined box to about two and a half spacings. With sp 20 and f 20 wide from column 100, room
// spans 109 up to 149, so f grows to at most 49 wide.
void CLocTrillCheck::GrowSecondLetter(TLocRect& f, int sp) {
  const TLocRect seed{f.left + f.width, f.top + f.height / 4, f.height / 3, f.height / 3};
  if (!m_page->IsRectInPage(seed)) return;
  const TLocRect g = GrowFrom(seed, f.height);
  const TLocRect room{TrillCentreX(f), f.top, (5 * sp + 1) / 2 - f.width / 2, f.height * 6 / 5};
  if (!g.IsEmpty() && room.Contains(g)) f.Unite(g);
}

void CLocTrillCheck::GrowTrailingPart(TLocRect& f) {
  const TLocRect seed{f.left + f.width, f.top + f.height / 4, f.height / 3, f.height / 3};
  if (!m_page->IsRectInPage(seed)) return;
  const TLocRect g = GrowFrom(seed, f.height / 2);
  if (g.IsEmpty()) return;
  // Keeps specks and flat strokes out: for f 40 high e is 5, so the part's box must cover at least
  // 25 pixels and be at most one and a half times as wide as high.
  const int e = std::max(2, (f.height + 4) / 8);
  if (g.width * g.height >= e * e && g.width * 1000 / g.height <= 1500) f.Unite(g);
}

// With sp 20 the box must be at least 15 wide, and its width between 0.8 and 1.5 of its height: 32
// by 30 gives 1066 and passes.
bool CLocTrillCheck::CheckSize(const TLocRect& f, int sp) const {
  if (f.height <= 0 || f.width < (3 * sp + 2) / 4) return false;
  const int ratio = f.width * 1000 / f.height;
  return ratio >= 800 && ratio <= 1500;
}

// Both halves have the same width, so an odd middle column belongs to neither: width 7 compares
// columns 0 to 2 with 4 to 6. A tie passes.
bool CLocTrillCheck::CheckLeftHeavier(const TLocRect& f) {
  if (f.width < 2) return true;
  const int half = f.width / 2;
  return Black({f.left, f.top, half, f.height}) >= Black({f.left + f.width - half, f.top, half, f.height});
}

// Fails only when the bottom band is blacker than both others. The bands are equally high, so 10
// rows give 0 to 2, 3 to 5 and 7 to 9, and row 6 is not counted.
bool CLocTrillCheck::CheckRows(const TLocRect& f) {
  if (f.height < 3) return true;
  const int t = f.height / 3;
  const int top = Black({f.left, f.top, f.width, t});
  const int middle = Black({f.left, f.top + (f.height - t) / 2, f.width, t});
  const int bottom = Black({f.left, f.top + f.height - t, f.width, t});
  return !(bottom > top && bottom > middle);
}

bool CLocTrillCheck::CheckColumns(const TLocRect& f) {
  if (f.width < 3) return true;
  const int t = f.width / 3;
  const int left = Black({f.left, f.top, t, f.height});
  const int middle = Black({f.left + (f.width - t) / 2, f.top, t, f.height});
  const int right = Black({f.left + f.width - t, f.top, t, f.height});
  // The r is lighter than the t's stem in the middle; a t drawn with a thin
  // loop at its foot may leave the left third lighter than the r's hook, so
  // the r is held against the mean of the two thirds before it.
  return right <= middle && 2 * right <= left + middle;
}

// Passes when at least a tenth of the corner is black: f 20 by 40 has a corner of 10 by 10, which
// needs 10 black pixels. Under 4 rows high there is no corner and the test fails.
bool CLocTrillCheck::IsTopLeftSparse(const TLocRect& f) {
  const TLocRect corner{f.left, f.top, f.width / 2, f.height / 4};
  const int area = corner.width * corner.height;
  return area > 0 && Black(corner) * 1000 / area >= 100;
}

morvane::SymbolData CLocTrillCheck::NetSquare(const TLocRect& f, int sp) {
  // The trill net learnt the letters framed by a quarter space of paper.
  const int m = (sp + 2) / 4;
  TLocRect frame{f.left - m, f.top - m, f.width + 2 * m, f.height + 2 * m};
  if (!m_page->IsRectInPage(frame)) frame = {};
  morvane::Morvane* engine = m_page->GetEngine();
  if (!engine) return {};
  morvane::SymbolData data;
  engine->ClassifyTrill(data, frame);
  // The result carries f itself, not the wider frame handed to the net.
  return SetSymbolData(f, data.classId, data.score);
}

morvane::SymbolData CLocTrillCheck::Check(const TLocRect& box) {
  if (box.width <= 0 || box.height <= 0 || !m_page->IsRectInPage(box)) return {};
  if (OverlapsStaveArea(box) || IsBelowLastStave(box)) return {};
  const CLocStave* stave = FindOwnStave(box);
  if (!stave) return {};
  const TStaveRecord* record = stave->GetParams().GetStaveRecord();
  const int sp = record ? record->lineSpacing : 0;
  if (sp <= 0) return {};
  TLocRect f = GrowFirstLetter(box, sp);
  if (f.IsEmpty() || f.height < sp) return {};
  // Only a narrow first region still needs its second letter: 15 by 20 gives 750 and looks for
  // one, while a wider region is taken as it is.
  if (f.width * 1000 / f.height < 751) GrowSecondLetter(f, sp);
  GrowTrailingPart(f);
  if (!CheckSize(f, sp) || !CheckLeftHeavier(f) || !CheckRows(f) || !CheckColumns(f) || !IsTopLeftSparse(f)) {
    return {};
  }
  return NetSquare(f, sp);
}
