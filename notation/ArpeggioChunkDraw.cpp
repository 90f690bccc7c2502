// Where an arpeggio stands beside its column and how the bottom arpeggio of a
// chain draws the one wavy line of the whole chain.

#include <algorithm>
#include <limits>

#include "notation/ArpeggioChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Tags.h"

namespace {

// Display items of the handles on the chain's ends.
constexpr int32_t kHandleItemKind = 1;
constexpr int32_t kTopHandle = 0;
constexpr int32_t kBottomHandle = 1;
// Drawn with this flag when the arpeggio continues a chain from above.
constexpr uint32_t kChainedColor = 0x8;
// The longest chain a walk follows, against damaged links.
constexpr int kLongestChain = 0x10000;

// A limit as a fine position; an open limit stays within range.
int32_t FinePosition(int64_t step) {
  const int64_t fine = step * 256;
  return static_cast<int32_t>(std::clamp<int64_t>(fine, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The widest accidental reach of the column's chords, plus room for the line.
int32_t ColumnWidth(const CVerticalEventChunk* column) {
  int32_t reach = 0;
  for (int32_t voice = 0; column && voice < CVerticalEventChunk::kVoiceCount; ++voice) {
    const CDurationChunk* chunk = column->GetVoiceChunk(voice);
    if (const auto* chord = chunk && chunk->GetTag() == tags::kStem ? static_cast<const CStemChunk*>(chunk) : nullptr) {
      reach = std::max(reach, chord->GetAccidentalReach());
    }
  }
  return reach + 2;
}

}  // namespace

int32_t CArpeggioChunk::GetChainWidth(bool upwards, bool downwards) const {
  int32_t width = ColumnWidth(m_column);
  int n = 0;
  for (const CArpeggioChunk* a = m_above; upwards && a && a != this && n < kLongestChain; a = a->m_above, ++n) {
    width = std::max(width, ColumnWidth(a->m_column));
  }
  n = 0;
  for (const CArpeggioChunk* b = m_below; downwards && b && b != this && n < kLongestChain; b = b->m_below, ++n) {
    width = std::max(width, ColumnWidth(b->m_column));
  }
  return width;
}

void CArpeggioChunk::GetHorizontalExtent(int32_t x, int32_t unit, int32_t& left, int32_t& right) const {
  const int32_t w = GetChainWidth(true, true);
  const int32_t head = unit * 9 / 8;
  right = x - head * w / 4;
  left = right - head;
}

void CArpeggioChunk::RegisterItems(TDisplayItemPool& pool, int32_t x, int32_t unit, std::vector<int32_t>& newItems) {
  int32_t left = 0;
  int32_t right = 0;
  GetHorizontalExtent(x, unit, left, right);
  int32_t index = pool.Take();
  pool.Get(index)->Set(this, left, FinePosition(int64_t{m_upper} + 1), right, FinePosition(int64_t{m_lower} - 1), 0);
  newItems.push_back(index);
  const int32_t middle = left + (right - left) / 2;
  const struct {
    bool wanted;
    int32_t limit;
    int32_t handle;
  } handles[] = {{m_above == nullptr, m_upper, kTopHandle}, {m_below == nullptr, m_lower, kBottomHandle}};
  for (const auto& h : handles) {
    if (!h.wanted) continue;
    index = pool.Take();
    TDisplayItem* item = pool.Get(index);
    item->kind = kHandleItemKind;
    item->Set(this, middle, FinePosition(h.limit), middle, FinePosition(h.limit), h.handle);
    newItems.push_back(index);
  }
}

void CArpeggioChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)extra;
  // The bottom arpeggio draws the whole chain.
  if (m_below || !item) return;
  const TDisplayItem* top = GetChainTop()->GetFirstDrawItem();
  if (!top) top = item;
  painter.PushColor(ColorFlags(flags) | (m_above ? kChainedColor : 0), -1, 0);
  painter.DrawArpeggio(item->left, top->row, std::max(top->top, top->bottom), std::min(item->top, item->bottom),
                       m_direction == 1);
  painter.PopColor(1);
}
