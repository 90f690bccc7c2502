/*
 * Lays out pages and staff rows and answers where they are. ResetLayout() starts over, AddPage()
 * places a page and moves on to the next page's corner, and AddStaffRow() stacks rows down the
 * last page. Pages, m_originX and m_runningY stay in layout units, while a row's y and spacing are
 * scaled by the zoom as it is added, so a new zoom needs the rows added again. m_page and m_row
 * name the current row, which adding and selecting both change.
 */
#include <algorithm>
#include <climits>

#include "display/painter/Painter.h"

void CScorePainter::ResetLayout(int arrangement) {
  m_pages.clear();
  m_rowPlaces.clear();
  m_pagePlaces.clear();
  m_columnLayouts.Clear();
  m_originX = 0;
  m_runningY = 0;
  // Arrangement 4 starts right at the corner; the others leave a margin of 3600.
  m_nextPageLeft = m_nextPageTop = arrangement == 4 ? 0 : 3600;
  m_layoutBottom = m_layoutRight = 0;
  m_tallestPage = 0;
  m_pagesInRow = 0;
  m_arrangement = arrangement;
  m_page = m_row = -1;
}

void CScorePainter::AddPage(const void* page, int32_t width, int32_t height, int32_t topMargin, int32_t leftMargin,
                            int32_t bottomMargin, int32_t rightMargin, int32_t header1, int32_t header2,
                            bool breakAfter) {
  m_originX = ClampToInt(static_cast<int64_t>(m_nextPageLeft) + leftMargin);
  m_runningY = ClampToInt(static_cast<int64_t>(m_nextPageTop) + topMargin + header1 + header2);
  m_page = static_cast<int>(m_pages.size());
  // No row is current until AddStaffRow() adds one, even if the previous page had one.
  m_row = -1;
  m_pagePlaces[page] = m_page;

  TPainterPage record;
  record.left = m_nextPageLeft;
  record.top = m_nextPageTop;
  record.right = ClampToInt(static_cast<int64_t>(record.left) + width);
  record.bottom = ClampToInt(static_cast<int64_t>(record.top) + height);
  record.topMargin = topMargin;
  record.leftMargin = leftMargin;
  record.bottomMargin = bottomMargin;
  record.rightMargin = rightMargin;
  m_pages.push_back(record);

  m_layoutRight = std::max(m_layoutRight, record.right);
  m_layoutBottom = std::max(m_layoutBottom, record.bottom);
  m_tallestPage = std::max(m_tallestPage, height);
  ++m_pagesInRow;

  const int64_t gaps = 3 * m_pageGap;
  // 0 runs pages to the right, 1 and 3 downward, 2 in pairs, and 4 puts each page at the same
  // corner. Other values leave the next page where this one is.
  switch (m_arrangement) {
    case 0:
      m_nextPageLeft = ClampToInt(static_cast<int64_t>(m_nextPageLeft) + width + gaps);
      break;
    case 2:
      // breakAfter ends a pair early. The next pair starts below the taller page: heights 1000 and
      // 1200 move the top by 1200 plus gaps.
      if (breakAfter || m_pagesInRow >= 2) {
        m_nextPageLeft = 3600;
        m_nextPageTop = ClampToInt(m_nextPageTop + gaps + m_tallestPage);
        m_pagesInRow = 0;
        m_tallestPage = 0;
      } else {
        m_nextPageLeft = ClampToInt(static_cast<int64_t>(m_nextPageLeft) + width + gaps);
      }
      break;
    case 4:
      m_nextPageLeft = m_nextPageTop = 0;
      m_pagesInRow = 0;
      m_tallestPage = 0;
      break;
    case 1:
    case 3:
      m_nextPageTop = ClampToInt(m_nextPageTop + gaps + m_tallestPage);
      m_tallestPage = 0;
      break;
    default:
      break;
  }
}

void CScorePainter::AddStaffRow(int32_t staffIndex, const void* rowKey, int32_t indent, int32_t spaceAbove,
                                int32_t lineSpacing, int32_t spaceBelow, int32_t rowsInLine, bool joinsAbove,
                                bool passThrough, bool isFirst, bool isLast, bool partial,
                                const TStretchList& stretches, int32_t topPosition, int32_t bottomPosition) {
  if (m_pages.empty()) return;  // a row belongs to a page
  const double z = m_zoom / 100;
  TPainterPage& page = m_pages.back();
  const int index = static_cast<int>(page.rows.size());
  // A key added again points to its latest row.
  m_rowPlaces[rowKey] = {static_cast<int>(m_pages.size()) - 1, index};
  m_page = static_cast<int>(m_pages.size()) - 1;
  m_row = index;

  m_runningY = ClampToInt(static_cast<int64_t>(m_runningY) + spaceAbove);
  TPainterRow row;
  row.xOrigin = ClampToInt(static_cast<int64_t>(m_originX) + indent);
  // The running sum stays unscaled and is scaled afresh for each row, so rounding does not build
  // up down the page.
  row.y = TruncToInt(m_runningY * z);
  row.spacing = std::max(2, TruncToInt(lineSpacing * z));
  row.exactSpacing = lineSpacing * z;
  row.spaceAbove = TruncToInt(spaceAbove * z);
  row.spaceBelow = TruncToInt(spaceBelow * z);
  row.rowsInLine = rowsInLine;
  row.topPosition = topPosition;
  row.bottomPosition = bottomPosition;
  row.staffIndex = staffIndex;
  row.partial = partial;
  row.stretches = stretches;
  row.flags = (joinsAbove ? TPainterRow::kJoinsAbove : 0) | (passThrough ? TPainterRow::kPassThrough : 0) |
              (isFirst ? TPainterRow::kFirstInLine : 0) | (isLast ? TPainterRow::kLastInLine : 0);
  page.rows.push_back(std::move(row));
  // Two positions make a line spacing: from 1200, positions 4 and -4 with a spacing of 100 add
  // 400, and a spaceBelow of 300 brings the sum to 1900.
  m_runningY =
      ClampToInt(m_runningY + (static_cast<int64_t>(topPosition) - bottomPosition) * lineSpacing / 2 + spaceBelow);
}

void CScorePainter::ComputeTextSize() {
  std::vector<int32_t> spacings;
  for (const TPainterPage& page : m_pages) {
    for (const TPainterRow& row : page.rows) spacings.push_back(row.spacing);
  }
  if (spacings.empty()) {
    m_textSize = INT32_MAX;
    return;
  }
  const auto [low, high] = std::minmax_element(spacings.begin(), spacings.end());
  int64_t sum = 0;
  int64_t count = 0;
  for (int32_t s : spacings) {
    // Rows equal to the smallest or largest spacing are left out: 6, 8, 9 and 12 average to 17 / 2
    // = 8. With one or two sizes none remain and the smallest is used.
    if (s != *low && s != *high) sum += s, ++count;
  }
  m_textSize = count > 0 ? static_cast<int32_t>(sum / count) : *low;
}

const TPainterPage* CScorePainter::CurrentPage() const {
  // The pointer goes into a vector, so adding a page or resetting the layout can make it stale.
  return m_page >= 0 && m_page < static_cast<int>(m_pages.size()) ? &m_pages[m_page] : nullptr;
}

const TPainterRow* CScorePainter::GetCurrentRow() const {
  const TPainterPage* page = CurrentPage();
  return page && m_row >= 0 && m_row < static_cast<int>(page->rows.size()) ? &page->rows[m_row] : nullptr;
}

bool CScorePainter::SelectRow(const void* rowKey) {
  auto it = m_rowPlaces.find(rowKey);
  if (it == m_rowPlaces.end()) {
    // An unknown key clears the selection instead of keeping the old row, so later drawing does
    // nothing rather than landing on the wrong staff.
    m_page = m_row = -1;
    return false;
  }
  m_page = it->second.first;
  m_row = it->second.second;
  return true;
}

const void* CScorePainter::SetCurrentObject(const void* object) {
  // A clearance belongs to the row it was set for.
  if (object != m_currentObject) m_lyricClearance = 0;
  SelectRow(object);
  m_currentObject = object;
  return object;
}

void CScorePainter::SetOriginFromRow() {
  if (const TPainterRow* row = GetCurrentRow()) m_originX = row->xOrigin;
}

void CScorePainter::PopOrigin() {
  if (m_originStack.empty()) return;
  m_originX = m_originStack.back();
  m_originStack.pop_back();
}

int32_t CScorePainter::GetLineSpacing() const {
  const TPainterRow* row = GetCurrentRow();
  return row ? row->spacing : 0;
}

TGfxPoint CScorePainter::GetRowTopLeft(const void* rowKey) {
  // Asking for a row also makes it the current one, and an unknown key leaves none current.
  if (!SelectRow(rowKey) || !GetCurrentRow()) return {};
  const TPainterRow& row = *GetCurrentRow();
  return {ToDevice(CurrentPage()->left) + 10, row.y - row.spaceAbove};
}

int32_t CScorePainter::GetRowHeight(const void* rowKey) {
  if (!SelectRow(rowKey) || !GetCurrentRow()) return 0;
  const TPainterRow& row = *GetCurrentRow();
  // Runs from the top line to the bottom line, without the space above or below.
  return ClampToInt(static_cast<int64_t>(row.topPosition - row.bottomPosition) / 2 * row.spacing);
}

int CScorePainter::FindPageAt(TGfxPoint point) const {
  for (size_t i = 0; i < m_pages.size(); ++i) {
    const TPainterPage& p = m_pages[i];
    // The point is in unscaled layout units. Right and bottom edges are exclusive, and where pages
    // overlap, as in arrangement 4, the first one wins.
    if (point.x >= p.left && point.x < p.right && point.y >= p.top && point.y < p.bottom) return static_cast<int>(i);
  }
  return -1;
}

TGfxPoint CScorePainter::GetPageOrigin(int index) const {
  const TPainterPage* page = GetPage(static_cast<size_t>(index));
  return index >= 0 && page ? TGfxPoint{page->left, page->top} : TGfxPoint{};
}

TGfxPoint CScorePainter::GetPageOriginPixels(int index) const {
  const TGfxPoint origin = GetPageOrigin(index);
  return {ToDevice(origin.x), ToDevice(origin.y)};
}

TGfxRect CScorePainter::GetPageRect(int index) const {
  const TPainterPage* page = index >= 0 ? GetPage(static_cast<size_t>(index)) : nullptr;
  if (!page) return {};
  return {ToDevice(page->left), ToDevice(page->top), ToDevice(page->right), ToDevice(page->bottom)};
}

TGfxRect CScorePainter::GetPageRectWithShadow(int index) const {
  TGfxRect rect = GetPageRect(index);
  if (index < 0 || index >= static_cast<int>(m_pages.size())) return rect;
  // The extra 1 keeps the shadow visible when the gap scales to 0.
  const int32_t shadow = ToDevice(m_pageGap) + 1;
  rect.right += shadow;
  rect.bottom += shadow;
  return rect;
}
