/*
 * Looks for the dashed octave lines above and below each stave and keeps them in m_lines.
 * FindOctaveLines cuts a band of page on either side of a stave, and SearchBand takes it through
 * three steps: connected ink becomes dashes and taller pieces, dashes become chains, and a chain
 * becomes a line if an 8 is read at its start. The steps pass their results on in m_pieces,
 * m_hooks and m_groups, which hold one band at a time. Neighbouring staves of a system share the
 * band between them, so CheckOctaveLines runs last and settles which stave a line found twice
 * belongs to.
 */
#include "recognition/symbols/LocOctaveLines.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "recognition/classifiers/text/TextReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/RecogJob.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"

namespace {

int OctaveWidth(const RECT& r) { return r.right - r.left; }
int OctaveHeight(const RECT& r) { return r.bottom - r.top; }

// Right and bottom are exclusive, so rectangles that only touch do not intersect: columns 0 to 10
// and 10 to 20 share nothing.
bool OctaveRectsIntersect(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Two dashes of one chain: of like size, at like height, the gap between
// them short.
bool ContinuesChain(const RECT& q, const RECT& p, int spacing) {
  const int pw = OctaveWidth(p), ph = OctaveHeight(p), qw = OctaveWidth(q), qh = OctaveHeight(q);
  // In whole numbers each size may be at most twice the other plus one. After a dash 4 high and 20
  // wide, the next may be 2 to 9 high and 10 to 41 wide.
  if (!(ph + 2 < 2 * qh + 4 && pw + 2 < 2 * qw + 4 && qh + 2 < 2 * ph + 4 && qw + 2 < 2 * pw + 4)) return false;
  if (std::abs(q.top - p.top) >= qh) return false;
  const int gap = p.left - q.right;
  // With spacing 20 and a dash 15 wide the gap may be 1 to 39. Touching or overlapping pieces
  // never chain.
  return gap > 0 && gap < 2 * spacing && gap < 3 * pw;
}

// Where a line ends inside a dash, the cut dash and the end hook make one
// piece, too tall for a dash, that follows the last dash as a dash would
// and holds the dash's rows at its top or its bottom; its right end is the
// line's end. A stem or a barline reaches past both ends of the dash's rows
// or further than a hook does.
int OctaveLineEnd(const std::vector<RECT>& hooks, const RECT& last, int spacing) {
  const int h = OctaveHeight(last);
  const RECT* nearest = nullptr;
  for (const RECT& p : hooks) {
    // The gap is measured against the last dash's width, not the piece's own as in ContinuesChain,
    // because a dash cut short by the hook says little about the dash length.
    const int gap = p.left - last.right;
    if (gap <= 0 || gap >= 2 * spacing || gap >= 3 * OctaveWidth(last)) continue;
    if (OctaveHeight(p) > 2 * spacing + h) continue;
    if (std::abs(p.top - last.top) >= h && std::abs(p.bottom - last.bottom) >= h) continue;
    if (!nearest || p.left < nearest->left) nearest = &p;
  }
  return nearest ? nearest->right : last.right;
}

}  // namespace

void CLocOctaveLines::Reset() {
  m_pieces.clear();
  m_groups.clear();
  m_lines.clear();
  m_hooks.clear();
}

// On failure g is left as it was, so callers may read it only after true. A stave without a record
// or with fewer than two samples is passed over by the whole search.
bool CLocOctaveLines::GetGeometry(int n, TStaveGeometry& g) const {
  const CLocStave* stave = m_page->GetStave(n);
  if (!stave) return false;
  const CStaveParams& params = stave->GetParams();
  const TStaveRecord* record = params.GetStaveRecord();
  if (!record || record->sampleCount < 2) return false;
  g.x0 = record->xStart;
  g.x1 = record->xEnd;
  g.y0 = params.GetTopLeft().second;
  g.slope = params.GetSlope();
  g.height = params.GetStaveHeight();
  g.spacing = record->lineSpacing;
  g.beginsSystem = (record->groupFlags & kGroupContinues) == 0;
  return true;
}

void CLocOctaveLines::FindOctaveLines(CJobProgress progress) {
  const int count = m_page->GetStaveCount();
  const CProgressStage stage(progress, count);
  const int pageHeight = m_page->GetPageHeight();
  for (int n = 0; n < count; ++n) {
    TStaveGeometry g;
    if (GetGeometry(n, g)) {
      const int mid = (g.x0 + g.x1) / 2;
      TStaveGeometry other;
      RECT upper{g.x0, 0, g.x1, g.TopY(mid)};
      // The band starts at the bottom of the stave above in the same system, or else two stave
      // heights up, stopped at the page's top: a top line at 400 and height 80 give 240. The order
      // of the tests matters, as other is filled only when the last one succeeds.
      upper.top = (n == 0 || g.beginsSystem || !GetGeometry(n - 1, other)) ? std::max(g.TopY(g.x0) - 2 * g.height, 0)
                                                                          : other.BottomY(g.x0);
      if (upper.bottom - upper.top > 0) SearchBand(n, upper);
      RECT lower{g.x0, g.BottomY(mid), g.x1, 0};
      const bool last = n + 1 >= count || !GetGeometry(n + 1, other) || other.beginsSystem;
      lower.bottom = last ? std::min(g.BottomY(g.x0) + 2 * g.height, pageHeight) : other.TopY(g.x0);
      if (lower.bottom - lower.top > 0) SearchBand(n, lower);
    }
    if (stage.Step() == EProgress::kStop || progress.IsCancelled()) break;
  }
  // Runs after a stop or cancel too, so the lines found so far are still sorted out. Lines add up
  // in m_lines until Reset.
  CheckOctaveLines();
}

void CLocOctaveLines::SearchBand(int n, const RECT& band) {
  TStaveGeometry g;
  if (!GetGeometry(n, g)) return;
  FindPieces(band, g.spacing);
  GroupPieces(g.spacing);
  ReadGroups(n, g.spacing);
  // DecideSide reads m_hooks during ReadGroups, so the lists are emptied only now. Left full, they
  // would let dashes of the next band join chains of this one.
  m_groups.clear();
  m_pieces.clear();
  m_hooks.clear();
}

void CLocOctaveLines::FindPieces(const RECT& band, int spacing) {
  const CRleImage& image = *m_page->GetRleImage();
  const int width = band.right - band.left;
  const int height = band.bottom - band.top;
  if (width <= 0 || height <= 0) return;
  m_mask.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const auto at = [&](int x, int y) -> uint8_t& { return m_mask[static_cast<size_t>(y) * width + x]; };
  for (int y = 0; y < height; ++y) {
    int x = std::max(band.left, 0);
    while (x < band.right) {
      int start = x, end = 0;
      const int colour = image.GetRowRun(start, end, band.top + y);
      // A run that does not get past x would keep this loop going forever.
      if (end <= x) break;
      if (colour == kBlackRun) {
        // A run may begin left of the band or end right of it; only its part inside is marked. The
        // band's last column stays empty.
        const int from = std::max(start - band.left, 0);
        const int to = std::min(end - band.left, width - 1);
        for (int i = from; i < to; ++i) at(i, y) = 1;
      }
      x = end;
    }
  }
  static constexpr int kSteps[8][2] = {{-1, 0}, {0, -1}, {-1, -1}, {1, 0}, {0, 1}, {1, 1}, {1, -1}, {-1, 1}};
  std::deque<std::pair<int, int>> queue;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!at(x, y)) continue;
      RECT box{x, y, x + 1, y + 1};
      // A pixel is cleared as soon as it is queued, so it enters the queue once and the fill comes
      // to an end.
      at(x, y) = 0;
      queue.emplace_back(x, y);
      while (!queue.empty()) {
        const auto [px, py] = queue.front();
        queue.pop_front();
        box.left = std::min(box.left, px), box.right = std::max(box.right, px + 1);
        box.top = std::min(box.top, py), box.bottom = std::max(box.bottom, py + 1);
        for (const auto& step : kSteps) {
          const int nx = px + step[0], ny = py + step[1];
          if (nx < 0 || ny < 0 || nx >= width || ny >= height || !at(nx, ny)) continue;
          at(nx, ny) = 0;
          queue.emplace_back(nx, ny);
        }
      }
      // A piece at the band's top row or in its last two rows may go on outside the band, so its
      // height is not known and it is dropped.
      if (box.top > 0 && box.bottom < height - 1) {
        // With spacing 20, pieces up to 10 high are dashes; taller ones are kept only for finding
        // the line's end.
        const RECT page{box.left + band.left, box.top + band.top, box.right + band.left, box.bottom + band.top};
        (OctaveHeight(box) < spacing / 2 + 1 ? m_pieces : m_hooks).push_back(page);
      }
    }
  }
  // The scan finds pieces from the top down, but GroupPieces compares a piece only with the last
  // dash of a chain, so they must come from left to right.
  std::stable_sort(m_pieces.begin(), m_pieces.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
}

void CLocOctaveLines::GroupPieces(int spacing) {
  for (const RECT& p : m_pieces) {
    // Specks are left out: 2 by 2 pixels is too small, 2 by 3 is enough.
    if (OctaveWidth(p) <= 1 || OctaveHeight(p) <= 1 || OctaveWidth(p) * OctaveHeight(p) <= 4) continue;
    auto group = std::find_if(m_groups.begin(), m_groups.end(),
                              [&](const std::vector<RECT>& g) { return ContinuesChain(g.back(), p, spacing); });
    if (group != m_groups.end()) {
      group->push_back(p);
    } else {
      m_groups.push_back({p});
    }
  }
  std::erase_if(m_groups, [](const std::vector<RECT>& g) { return g.size() < 2; });
}

// A reader set in m_reader takes the place of the text reader. Without one, a page with no job or
// page header gives no glyphs, and so no lines.
std::vector<ocr::TTextGlyph> CLocOctaveLines::Read(const RECT& rect) const {
  if (m_reader) return m_reader(rect);
  const TPageState* state = m_page->GetPageState();
  const TRecogJob* job = state ? state->job : nullptr;
  if (!job || !job->pageHeader) return {};
  ocr::CTextReader reader(m_page->GetEngine());
  reader.ReadRect(job->pageHeader, rect.left, rect.top, rect.right, rect.bottom);
  return reader.GetResults();
}

void CLocOctaveLines::ReadGroups(int n, int spacing) {
  // The figure stands before the first dash, about its size.
  const int f = spacing;
  for (const std::vector<RECT>& group : m_groups) {
    const RECT& u = group.front();
    RECT area{u.left - 6 * f, u.top - 3 * f, u.left + 3 * f, u.bottom + 3 * f};
    m_page->ClipWinRectToPage(area);
    if (area.right <= area.left || area.bottom <= area.top) continue;
    const std::vector<ocr::TTextGlyph> results = Read(area);
    const auto figure = std::find_if(results.begin(), results.end(), [](const ocr::TTextGlyph& glyph) {
      // Only the glyph's first character counts, and a g is accepted as an 8.
      return !glyph.text.empty() && (glyph.text[0] == '8' || glyph.text[0] == 'g');
    });
    if (figure == results.end()) continue;
    TOctaveLine line;
    line.pieces = group;
    // The box has the height of the figure, not of the dashes, and stops one spacing short of the
    // last dash's right end.
    line.box = {figure->left, figure->top, group.back().right - spacing, figure->bottom};
    line.stave = n;
    line.side = DecideSide(group, spacing);
    m_lines.push_back(std::move(line));
  }
}

int CLocOctaveLines::DecideSide(const std::vector<RECT>& group, int spacing) const {
  // The last dash may be deformed by the hook, so from three dashes on the rows are taken from the
  // last but one.
  const RECT& r = group.size() < 3 ? group.back() : group[group.size() - 2];
  const int e = OctaveLineEnd(m_hooks, group.back(), spacing);
  const CRleImage& image = *m_page->GetRleImage();
  std::vector<uint16_t> counts(static_cast<size_t>(spacing) + 2);
  // The tallest column of ink in the window, and a third of its height.
  const auto measure = [&](int top, int bottom, int& third) {
    TRleRect window;
    window.Set(e - spacing / 2, top, e + spacing / 2, bottom);
    image.ClipRleRectToPage(window);
    third = (window.bottom - window.top) / 3;
    if (window.IsEmpty()) return 0;
    counts.resize(static_cast<size_t>(window.right - window.left) + 1);
    int min = 0, max = 0, mean = 0;
    image.GetColumnProfile(window, min, max, mean, counts.data());
    return max;
  };
  int hA = 0, hB = 0;
  const int maxA = measure(r.bottom, r.bottom + 2 * spacing, hA);
  const int maxB = measure(r.top - 2 * spacing, r.top, hB);
  // Ink counts as a hook when its tallest column passes a third of the window: with spacing 20 the
  // window is 40 high and 14 pixels are needed. 1 means a hook pointing down, -1 one pointing up,
  // 0 neither; equal columns give 1.
  if (maxB > hB && maxA > hA) return maxB <= maxA ? 1 : -1;
  if (maxA > hA) return 1;
  if (maxB > hB) return -1;
  return 0;
}

void CLocOctaveLines::CheckOctaveLines() {
  for (TOctaveLine& line : m_lines) {
    TStaveGeometry g;
    if (!GetGeometry(line.stave, g)) continue;
    // A hook points towards its stave, so an upward one needs the line below the stave and a
    // downward one above it. Stave -1 marks a line for removal at the end.
    if (line.side == -1 && line.box.top < g.BottomY(line.box.left)) line.stave = -1;
    if (line.side == 1 && g.TopY(line.box.left) < line.box.bottom) line.stave = -1;
  }
  const auto distance = [this](const TOctaveLine& line) {
    TStaveGeometry g;
    GetGeometry(line.stave, g);
    const int middle = (g.TopY(line.box.left) + g.BottomY(line.box.left)) / 2;
    return std::abs(middle - (line.box.top + line.box.bottom) / 2);
  };
  for (size_t i = 0; i < m_lines.size(); ++i) {
    for (size_t j = i + 1; j < m_lines.size() && m_lines[i].stave >= 0; ++j) {
      TOctaveLine& a = m_lines[i];
      TOctaveLine& b = m_lines[j];
      // Of two overlapping lines on different staves the one farther from its stave goes, and the
      // earlier one if they are equally far. Once a is dropped, the loop condition ends its round
      // before distance could be asked for stave -1.
      if (b.stave < 0 || a.stave == b.stave || !OctaveRectsIntersect(a.box, b.box)) continue;
      (distance(a) >= distance(b) ? a : b).stave = -1;
    }
  }
  std::erase_if(m_lines, [](const TOctaveLine& line) { return line.stave < 0; });
}

// Only the boxes are tested, so dashes or hooks outside the figure's rows do not count.
bool CLocOctaveLines::IntersectsOctaveLine(const RECT& rect) const {
  return std::any_of(m_lines.begin(), m_lines.end(),
                     [&rect](const TOctaveLine& line) { return OctaveRectsIntersect(line.box, rect); });
}
