// Time columns: moving, hit tests, nudge handles, display items and drawing.

#include <algorithm>

#include "editing/undo/CommandIds.h"
#include "notation/ArpeggioChunk.h"
#include "notation/DurationChunk.h"
#include "notation/LongChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/chunks/VisitingVe.h"
#include "score/layout/DisplayModes.h"
#include "score/model/Measure.h"
#include "score/model/Tags.h"

namespace {

// Hit flags and modes.
constexpr uint32_t kHitColumnTools = 0x10;
constexpr uint32_t kHitAnyA = 0x1000;
constexpr uint32_t kHitAnyB = 0x2000;
constexpr uint32_t kModeNoColumns = 0x2;

// The two horizontal handles above and below the staff.
constexpr int32_t kColumnHandleHorizontal = 1;
constexpr int32_t kColumnHandleShape = 2;
constexpr int32_t kHandleAbove = 0x801200;
constexpr int32_t kHandleBelow = 0x7ff600;

// The column item spans every staff position.
constexpr int32_t kItemTop = 0x1000000;
constexpr int32_t kItemBottom = 0x20ffff00;

// Both ends of the range count as inside.
bool InRange(uint32_t tool, uint32_t first, uint32_t last) { return tool >= first && tool <= last; }

}  // namespace

// The arpeggio is asked only when the column itself fits. The value in adjusted comes from the
// column's own limits alone, so it can equal the wanted position even though the arpeggio refuses.
bool CVerticalEventChunk::CanMoveTo(int32_t position, int32_t* adjusted) const {
  const bool fits = CanMoveOwnTo(position, adjusted);
  return fits && (!m_arpeggio || m_arpeggio->CanMoveColumns(position, true, true));
}

// Limits a wanted position to the room between the neighbouring columns and clefs. It returns
// false as soon as it had to change the position, and adjusted, if given, receives the nearest one
// allowed.
bool CVerticalEventChunk::CanMoveOwnTo(int32_t position, int32_t* adjusted) const {
  CMeasure* measure = GetMeasure();
  int32_t p = position;
  bool fits = true;
  const int32_t current = GetPosition();
  const int32_t s = measure ? measure->GetLayoutSpacingPosition() : 0;
  // The margin is one and a quarter spacings and at least 1. A spacing of 16 gives 20, so with the
  // next column at 100 this one stops at 80.
  const int32_t m = std::max(s + s / 4, 1);
  if (p < 1) {
    p = 1;
    fits = false;
  }
  if (measure && p > current) {
    const CMeasureChunk* nextColumn = measure->FindNextChunk(this, tags::kVertical);
    if (nextColumn && p > nextColumn->GetPosition() - m) {
      // A column already inside the margin stays where it is and is not pushed back: at 90 with a
      // limit of 80, a wish for 95 gives 90. The leftward case mirrors this with min.
      p = std::max(current, nextColumn->GetPosition() - m);
      fits = false;
    }
    const CMeasureChunk* nextClef = measure->FindNextChunk(this, tags::kClef);
    // A clef at position 0 sets no limit in either direction.
    if (nextClef && nextClef->GetPosition() != 0 && p > nextClef->GetPosition() - m) {
      p = std::max(current, nextClef->GetPosition() - m);
      fits = false;
    }
  } else if (measure && p < current) {
    const CMeasureChunk* prevColumn = measure->FindPrevChunk(this, tags::kVertical);
    if (prevColumn && p < prevColumn->GetPosition() + m) {
      p = std::min(current, prevColumn->GetPosition() + m);
      fits = false;
    }
    const CMeasureChunk* prevClef = measure->FindPrevChunk(this, tags::kClef);
    if (prevClef && prevClef->GetPosition() != 0 && p < prevClef->GetPosition() + m) {
      p = std::min(current, prevClef->GetPosition() + m);
      fits = false;
    }
  }
  if (adjusted) *adjusted = p;
  return fits;
}

// With an arpeggio, the arpeggio carries out the move for its columns. MoveOwn moves this column
// without consulting it.
void CVerticalEventChunk::Move(CEditTransaction& transaction, int32_t position) {
  if (m_arpeggio) {
    m_arpeggio->MoveColumns(transaction, position, true, true);
  } else {
    MoveOwn(transaction, position);
  }
}

// The order matters: the span markers are carried while GetPosition still gives the old place,
// then the column and its copies above and below move, and last the collected spans rebuild their
// segments from the final positions.
void CVerticalEventChunk::MoveOwn(CEditTransaction& transaction, int32_t position) {
  std::vector<CLongChunkData*> moved;
  if (position != GetPosition()) CarrySpanMarkers(transaction, position, moved);
  CVeBaseChunk::Move(transaction, position);
  for (CVisitingVe* copy : {m_copyAbove, m_copyBelow}) {
    if (copy) copy->Move(transaction, position);
  }
  // Only now do the markers hold the column between them again.
  for (CLongChunkData* span : moved) span->RebuildSegments();
}

// Decides whether a tool or a general hit may land on the column. Under kHitColumnTools the tools
// listed here get a final answer, with notes and rests needing a free voice; any other tool falls
// through to the general flags at the end.
bool CVerticalEventChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & kModeNoColumns) return false;
  if (hitFlags & kHitColumnTools) {
    const bool voiceFree = FindFreeVoice() >= 0;
    if (toolId == cmd::kToolRitenuto || toolId == cmd::kToolAccelerando || toolId == cmd::kToolDecelerando) return true;
    if (toolId == cmd::kToolLyric) return !IsGrace() && !(GetMeasure() && GetMeasure()->IsOnOssiaStaff());
    if (IsGrace()) {
      if (InRange(toolId, cmd::kToolGraceNoteValues.first, cmd::kToolGraceNoteValues.last)) return voiceFree;
      // A grace column takes no rests, even with a voice free.
      if (InRange(toolId, cmd::kToolRests.first, cmd::kToolRests.last)) return false;
    } else if (InRange(toolId, cmd::kToolNotes.first, cmd::kToolNotes.last) || InRange(toolId, cmd::kToolRests.first, cmd::kToolRests.last)) {
      return voiceFree;
    }
  }
  return (hitFlags & (kHitAnyA | kHitAnyB)) != 0;
}

void CVerticalEventChunk::CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                             const TDisplayItem* selected) {
  const int32_t above = TakeNudgeHandle(pool, newIndices, kColumnHandleHorizontal, kColumnHandleShape, kHandleAbove, selected);
  const int32_t below = TakeNudgeHandle(pool, newIndices, kColumnHandleHorizontal, kColumnHandleShape, kHandleBelow, selected);
  // The handles are held as indices until both have been taken, and only then is one looked up and
  // linked to the other.
  pool.Get(above)->Link(below);
}

void CVerticalEventChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                             std::vector<int32_t>& newItems) {
  const int32_t index = pool.Take();
  const int32_t g = GetX() + xOffset;
  TDisplayItem* item = pool.Get(index);
  item->kind = TDisplayItem::kTimeColumn;
  item->Set(this, g, kItemTop, g + 1, kItemBottom, g);
  // Taking more items may move the pool: the item is found again afterwards.
  item = pool.Get(index);
  item->left -= 1;
  item->right += 1;
  item->top -= 1;
  item->bottom += 1;
  // Grace columns get half the minimum width of normal ones: with a space of 16, 9 against 18.
  const int32_t minWidth = IsGrace() ? space * 9 / 16 : space * 9 / 8;
  if (item->right - item->left < minWidth) {
    // The growth is split over both sides, an odd unit going to the right. An item 3 wide that
    // must reach 18 grows by 15: the left edge moves 7 and the right edge 8.
    const int32_t grow = minWidth - (item->right - item->left);
    item->left -= grow / 2;
    item->right = item->left + minWidth;
  }
  newItems.push_back(index);
  // A voice's hidden rest holds its time unseen: it has no item, and so is
  // neither drawn nor hit, unless hidden symbols are shown.
  for (CDurationChunk* voice : m_voices) {
    if (voice && (!voice->IsHidden() || IsHiddenSymbolsMode())) voice->BuildDisplayItems(pool, g, space, newItems);
  }
  if (m_arpeggio) m_arpeggio->RegisterItems(pool, g, space, newItems);
}

// Draws the visible voices only; the arpeggio and the lyrics are not drawn from here. A low byte
// of 0 in extra suppresses everything. The test for hidden voices must match the one in
// CreateDisplayItems, or a voice could be drawn without having an item.
void CVerticalEventChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item;
  if ((extra & 0xFF) == 0) return;
  const uint32_t voiceFlags = (flags & kDrawMarked) ? flags | kDrawVoiceMarked : flags;
  for (CDurationChunk* voice : m_voices) {
    if (voice && (!voice->IsHidden() || IsHiddenSymbolsMode())) voice->Draw(painter, nullptr, voiceFlags, extra);
  }
}
