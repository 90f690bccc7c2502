#include "score/layout/RowPlacement.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "notation/JumpChunk.h"
#include "score/chunks/Chunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr int32_t kPlaceHalfSpace = 256;
// Marks keep half a space from whatever they would touch.
constexpr int32_t kPlaceClearance = kPlaceHalfSpace;
// How far the letters of a dynamic or a word rise above their baseline.
constexpr int32_t kPlaceGlyphRise = 3 * kPlaceHalfSpace;
// A hairpin cut at its ends keeps at least a space of its length; the cut
// leaves a third of a space before the next mark.
constexpr int32_t kPlaceHairpinGapDivisor = 3;
constexpr int32_t kPlaceBottomLine = 0x8000;
// Position selectors of the rows above and below: items drawn there belong to
// another row's ink.
constexpr uint32_t kPlaceOtherRows = 0x10000 | 0x200000;
// An item taller than this is a column's or a line's whole height, not ink.
constexpr int32_t kPlaceTallest = 48 * kPlaceHalfSpace;

// Placement order, nearest the staff first.
enum : int { kRankFirst = 0, kRankNear = 1, kRankWords = 2, kRankTempo = 3, kRankPedal = 4, kRankNone = 99 };

int PlacementRank(uint32_t tag) {
  switch (tag) {
    case MakeTag("dyns"):
    case MakeTag("dyn~"):
    case MakeTag("cre~"):
      return kRankNear;
    case MakeTag("expr"):
    case tags::kText:
      return kRankWords;
    case tags::kTempoMark:
    case tags::kTempoChange:
      return kRankTempo;
    case tags::kPedal:
    case MakeTag("ped~"):
    case MakeTag("pdv~"):
      return kRankPedal;
    default:
      return kRankNone;
  }
}

// Jump kinds drawn as a sign rather than words, and their height.
constexpr int32_t kSegnoSign = 6;
constexpr int32_t kCodaSign = 8;
constexpr int32_t kToCodaSign = 9;
constexpr int32_t kSignHeight = 4 * kPlaceHalfSpace;
// Two spaces over the top line: clear of the bar numbers there.
constexpr int32_t kSignLift = 4 * kPlaceHalfSpace;

bool IsSign(const CJumpChunk& jump) {
  const int32_t kind = jump.GetKind();
  return kind == kSegnoSign || kind == kCodaSign || kind == kToCodaSign;
}

int32_t GlyphRise(const TDisplayItem& item) {
  if (!item.chunk) return 0;
  switch (item.chunk->GetTag()) {
    case MakeTag("dyns"):
    case MakeTag("cre~"):
    case MakeTag("expr"):
    case tags::kText:
    case tags::kTempoMark:
    case tags::kTempoChange:
    case tags::kPedal:
      return kPlaceGlyphRise;
    case MakeTag("dyn~"):
      return kPlaceHalfSpace;  // a hairpin's open end
    default:
      return 0;
  }
}

bool IsHairpinItem(const TDisplayItem& item) { return item.chunk && item.chunk->GetTag() == MakeTag("dyn~"); }
bool IsDynamicItem(const TDisplayItem& item) { return item.chunk && item.chunk->GetTag() == MakeTag("dyns"); }

// A vertical value without its row selector: comparable on one row.
int32_t PlacementLevel(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  return static_cast<int32_t>((((v >> 8) & 0xffffu) << 8) | (v & 0xffu));
}

bool IsOnOwnRow(const TDisplayItem& item) {
  return ((static_cast<uint32_t>(item.top) >> 8) & kPlaceOtherRows) == 0 &&
         ((static_cast<uint32_t>(item.bottom) >> 8) & kPlaceOtherRows) == 0;
}

struct TPlacedBox {
  TDisplayItem* item = nullptr;
  int32_t left = 0, right = 0;
  int32_t low = 0, high = 0;  // levels, high above low
  bool below = false;
  int rank = kRankNone;
  int32_t base = 0;  // the shift the mark starts from
};

bool OverlapsAlongRow(const TPlacedBox& a, const TPlacedBox& b) { return a.left < b.right && b.left < a.right; }

}  // namespace

std::pair<int32_t, int32_t> PlacedInkRange(const TDisplayItem& item) {
  if (const auto* jump = item.chunk ? DynCast<CJumpChunk>(item.chunk) : nullptr; jump && IsSign(*jump)) {
    const int32_t low = PlacementLevel(jump->GetPositionCode()) + item.shift;
    return {low, low + kSignHeight};
  }
  return {PlacementLevel(item.top) + item.shift, PlacementLevel(item.bottom) + GlyphRise(item) + item.shift};
}

bool IsFloatingItem(const TDisplayItem& item) {
  if (const auto* jump = item.chunk ? DynCast<CJumpChunk>(item.chunk) : nullptr) return IsSign(*jump);
  return item.chunk && PlacementRank(item.chunk->GetTag()) != kRankNone;
}

int32_t PlaceFloatingItems(CStaffRow& row) {
  TDisplayItemPool* pool = row.GetDisplayPool();
  const CMeasure* first = row.GetFirstMeasure();
  const int32_t lines = first ? first->GetLineCount() : CMeasure::kDefaultLineCount;
  const int32_t space = first ? first->GetLayoutLineDistance() : CMeasure::kDefaultLineDistance;
  const int32_t staffLow = (kPlaceBottomLine + 5 - std::max(1, lines)) << 8;
  const int32_t staffHigh = staffLow + 2 * (std::max(1, lines) - 1) * kPlaceHalfSpace;
  const int32_t middle = (staffLow + staffHigh) / 2;
  int32_t lowest = staffLow;
  if (!pool) return lowest;

  std::vector<TPlacedBox> fixed;
  std::vector<TPlacedBox> floating;
  for (int32_t index : row.GetSymbolItems()) {
    TDisplayItem* item = pool->Get(index);
    if (!item || !item->chunk) continue;
    item->shift = 0;
    item->trimLeft = 0;
    item->trimRight = 0;
    if (item->chunk->GetTag() == tags::kVertical || item->chunk->IsHidden() || !IsOnOwnRow(*item)) continue;
    TPlacedBox box{item, item->left, item->right, PlacementLevel(item->top), PlacementLevel(item->bottom)};
    if (box.high - box.low > kPlaceTallest || box.right <= box.left) continue;
    box.rank = PlacementRank(item->chunk->GetTag());
    box.below = (int64_t{box.low} + box.high) / 2 < middle;
    // Letters and signs stand on the item's upper edge, their baseline, and
    // rise above it.
    box.high += GlyphRise(*item);
    if (const auto* jump = DynCast<CJumpChunk>(item->chunk); jump && IsSign(*jump)) {
      // A segno or coda sign stands over the staff, not where a file's
      // height for it would put it among the titles or the staff above.
      box.low = PlacementLevel(jump->GetPositionCode());
      box.high = box.low + kSignHeight;
      box.base = staffHigh + kSignLift - box.low;
      box.low += box.base;
      box.high += box.base;
      box.rank = kRankTempo;
      box.below = false;
    }
    (box.rank == kRankNone ? fixed : floating).push_back(box);
  }
  for (const TPlacedBox& box : fixed) lowest = std::min(lowest, box.low);

  // A hairpin ends a third of a space before a dynamic or another hairpin
  // that stands at its end on its side of the staff, and starts as far after
  // one at its start.
  const int32_t gap = std::max(1, space / kPlaceHairpinGapDivisor);
  for (TPlacedBox& hairpin : floating) {
    if (!IsHairpinItem(*hairpin.item)) continue;
    for (const TPlacedBox& other : floating) {
      if (&other == &hairpin || other.below != hairpin.below || !OverlapsAlongRow(hairpin, other)) continue;
      if (!IsDynamicItem(*other.item) && !IsHairpinItem(*other.item)) continue;
      const int32_t middleX = hairpin.left + (hairpin.right - hairpin.left) / 2;
      int32_t left = hairpin.left, right = hairpin.right;
      if (other.left > middleX || (IsHairpinItem(*other.item) && other.left > hairpin.left)) {
        right = std::min(right, other.left - gap);
      } else if (other.right < middleX || IsDynamicItem(*other.item)) {
        left = std::max(left, other.right + gap);
      }
      if (right - left < space) continue;  // too short to cut: it moves instead
      hairpin.item->trimLeft += left - hairpin.left;
      hairpin.item->trimRight += hairpin.right - right;
      hairpin.left = left;
      hairpin.right = right;
    }
  }

  // Nearest the staff first, left to right: each mark moves out past the
  // staff and everything already set that it would touch.
  // A dynamic keeps the line nearest the staff before a hairpin it meets.
  std::stable_sort(floating.begin(), floating.end(), [](const TPlacedBox& a, const TPlacedBox& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (IsHairpinItem(*a.item) != IsHairpinItem(*b.item)) return IsHairpinItem(*b.item);
    return a.left < b.left;
  });
  std::vector<TPlacedBox> placed = fixed;
  for (TPlacedBox& box : floating) {
    int32_t shift = 0;
    if (box.below) {
      int32_t limit = staffLow - kPlaceClearance;
      for (const TPlacedBox& other : placed) {
        if (OverlapsAlongRow(box, other)) limit = std::min(limit, other.low - kPlaceClearance);
      }
      shift = std::min(0, limit - box.high);
    } else {
      int32_t limit = staffHigh + kPlaceClearance;
      for (const TPlacedBox& other : placed) {
        if (OverlapsAlongRow(box, other)) limit = std::max(limit, other.high + kPlaceClearance);
      }
      shift = std::max(0, limit - box.low);
    }
    box.item->shift = box.base + shift;
    box.low += shift;
    box.high += shift;
    placed.push_back(box);
    if (box.below) lowest = std::min(lowest, box.low);
  }
  return lowest;
}
