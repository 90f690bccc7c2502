#pragma once
// Entries of the score's layout pools: a display item records where a symbol
// is drawn on a staff row and where it can be hit; a nudge handle is an
// interactive handle that a selected symbol offers for dragging.

#include <cstdint>

#include "score/layout/ItemPool.h"

class CChunk;
class CEditTransaction;
class CStaffRow;
struct TDisplayItem;
struct TNudgeHandle;
struct TVelocityHandle;
struct TTempoPoint;

using TDisplayItemPool = CItemPool<TDisplayItem>;
using TNudgeHandlePool = CItemPool<TNudgeHandle>;
using TVelocityHandlePool = CItemPool<TVelocityHandle>;
using TTempoPointPool = CItemPool<TTempoPoint>;

struct TDisplayItem {
  // Kind flags.
  static constexpr int32_t kTimeColumn = 0x10;
  static constexpr int32_t kBarline = 0x20;

  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  CStaffRow* row = nullptr;
  CChunk* chunk = nullptr;
  TDisplayItemPool* pool = nullptr;  // null marks a free item
  int32_t index = -1;
  int32_t value = 0;
  int32_t kind = 0;
  // The symbol's own values, cleared when the item is taken.
  int32_t extra[3] = {0, 0, 0};
  // Where the row's placement moved a floating symbol to keep it clear of
  // the others: up by shift (down when negative), in the units of top and
  // bottom, and how much it leaves out at its left and right ends.
  int32_t shift = 0;
  int32_t trimLeft = 0;
  int32_t trimRight = 0;

  // Whether the rectangle r (left, top, right, bottom) overlaps or touches
  // the item: r's centre lies within the item widened by r's half sizes.
  bool MeetsRect(int32_t rLeft, int32_t rTop, int32_t rRight, int32_t rBottom) const;
  // False without a symbol; else the symbol's own hit test.
  bool HitTest(uint32_t hitFlags, uint32_t toolId, uint32_t mode) const;

  // The rectangle from two corners, normalised; then the symbol registers the
  // item with itself.
  void Set(CChunk* symbol, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t itemValue);
  // The symbol drops its registration of the item and the row takes it out
  // of its list.
  void Release();

  // Only the symbol changes; a symbol registers the item with itself.
  void AttachChunk(CChunk* symbol);
  void MarkSymbol() const;
  void UnmarkSymbol() const;
  // Whether the item's vertical centre lies above y.
  bool IsCentreAbove(int32_t y) const { return (int64_t{top} + bottom) / 2 < y; }
};

// What a nudge handle stands for: its symbol's id, its value and its key.
struct TNudgeHandleInfo {
  uint32_t chunkId = 0;
  int32_t value = 0;
  int32_t key = 0;
};

struct TNudgeHandle {
  TNudgeHandlePool* pool = nullptr;  // null marks a free handle
  int32_t index = -1;
  CStaffRow* row = nullptr;
  CChunk* chunk = nullptr;
  int32_t key = 0;    // the kind of handle, which the symbol interprets
  int32_t shape = 0;  // the drawn form
  int32_t link = -1;  // the partner handle's index
  int32_t value = 0;  // a vertical position code
  // Where the symbol placed the handle, in the coordinates its drag takes.
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t handleFlags = 0;
  // Where the handle was last drawn on the screen.
  int32_t shownX = 0;
  int32_t shownY = 0;

  // The handle's drag works in row coordinates rather than in a measure's.
  static constexpr int32_t kRowCoordinates = 2;

  // Makes this handle and the one at other partners; former partners of
  // either lose theirs.
  void Link(int32_t other);
  TNudgeHandle* GetLinked() const;
  // The symbol drops its registration of the handle; the partner loses its
  // link.
  void Release();

  TNudgeHandleInfo GetInfo() const;
  bool IsSymbolSelected() const;
  // The symbol is dragged so that the handle lands at (x, y): x along the
  // row, y a vertical position code.
  void DragTo(int32_t x, int32_t y, CEditTransaction& transaction);
  void MoveBy(int32_t dx, int32_t dy, CEditTransaction& transaction);
  // A selected symbol moves with every other selected one of the row.
  void DragOrMoveSelection(int32_t x, int32_t y, CEditTransaction& transaction);
  // A span segment's span shows its segments again.
  void ShowSpan() const;
};

// The staff space of the row an item of a symbol is drawn on; 0 without one.
int32_t GetRowStaffSpace(const TDisplayItem* context);

// A point of a graphical controller line drawn on a staff row: a note's
// velocity handle, or a point of the tempo line. Both kinds share this form;
// each lives in a pool of its own.
template <typename Self>
struct TControllerPoint {
  CItemPool<Self>* pool = nullptr;  // null marks a free point
  int32_t index = -1;
  CStaffRow* row = nullptr;
  CChunk* chunk = nullptr;
  int32_t x = 0;  // left
  int32_t y = 0;  // top
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t value = 0;
};

struct TVelocityHandle : TControllerPoint<TVelocityHandle> {};
struct TTempoPoint : TControllerPoint<TTempoPoint> {};
