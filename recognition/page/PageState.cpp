/*
 * Holds what the stages of one page share: its lengths, its tables and the first fault noted. The
 * clipping methods read the bitmap's width and height, so the bitmap must be described before they
 * are used.
 */
#include "recognition/page/PageState.h"

#include <algorithm>
#include <utility>

#include "recognition/page/StaveTable.h"

// Defined here because destroying the stave table needs its complete type, which the header only
// declares.
TPageState::TPageState() = default;
TPageState::~TPageState() = default;

void TPageState::SetResolution(int32_t xPixelsPerMetre, int32_t yPixelsPerMetre) {
  const TPageLengths lengths = PageLengthsFromResolution(xPixelsPerMetre, yPixelsPerMetre);
  dpi = lengths.dpi;
  unit = lengths.unit;
  sixth = lengths.sixth;
}

void TPageState::AllocateTables() {
  // A repeated call keeps the same table object and resets its contents, so pointers to the table
  // itself stay valid. The barline rows are assigned anew.
  if (!staveTable) staveTable = std::make_unique<TStaveTable>();
  *staveTable = TStaveTable{};
  staveTableHolder = staveTable.get();
  staveBarlines.assign(kMaxStaves, TBarlineRow{});
  gapBarlines.assign(kMaxStaves, TBarlineRow{});
}

bool TPageState::ClipRleRect(TRleRect& out, const TRleRect& in) const {
  if (in.IsEmpty()) return false;
  // The output is written even when nothing is left, so on false it may hold an empty clipped
  // rectangle.
  out.Set(std::max<int>(in.left, 0), std::max<int>(in.top, 0), std::min<int>(in.right, bitmap.width),
          std::min<int>(in.bottom, bitmap.height));
  return !out.IsEmpty();
}

bool TPageState::InflateRleRect(TRleRect& rect, int dx, int dy) const {
  // The grown edges are kept as int to compare with the clipped ones: columns 5 to 20 grown by 10
  // on a page 100 wide become 0 to 30, and the result is false because the left edge was cut.
  const int left = rect.left - dx;
  const int top = rect.top - dy;
  const int right = rect.right + dx;
  const int bottom = rect.bottom + dy;
  const int clippedLeft = std::max(left, 0);
  const int clippedTop = std::max(top, 0);
  const int clippedRight = std::min<int>(right, bitmap.width);
  const int clippedBottom = std::min<int>(bottom, bitmap.height);
  rect.Set(clippedLeft, clippedTop, clippedRight, clippedBottom);
  return clippedLeft == left && clippedTop == top && clippedRight == right &&
         clippedBottom == bottom;
}

void TPageState::NoteFault(std::string reason) {
  if (!m_fault.empty()) return;
  // An empty string means no fault, so a fault without a reason needs a text or it would be lost.
  m_fault = reason.empty() ? "a fault without a description" : std::move(reason);
}

std::string TPageState::TakeFault() { return std::exchange(m_fault, std::string()); }

const TBarlineRow* TPageState::GetBarlineBlockOf(int stave) const {
  if (stave < 0) return nullptr;
  int block = stave;
  // With blocks {0, 0, 1} stave 2 reads row 1; with no mapping it reads row 2. A mapped -1 ends as
  // null in the range check below.
  if (!barlineBlocks.empty()) {
    if (stave >= static_cast<int>(barlineBlocks.size())) return nullptr;
    block = barlineBlocks[static_cast<size_t>(stave)];
  }
  if (block < 0 || block >= static_cast<int>(staveBarlines.size())) return nullptr;
  return &staveBarlines[static_cast<size_t>(block)];
}

TBarlineRow* TPageState::GetBarlineBlockOf(int stave) {
  return const_cast<TBarlineRow*>(std::as_const(*this).GetBarlineBlockOf(stave));
}
