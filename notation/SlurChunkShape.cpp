// The shape of a slur: its side, its control heights, its handles, and its
// copy in a paste.

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/LongChunkEndOperations.h"
#include "editing/undo/SpanOperations.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/SpanPaste.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

// Ends this far apart or more get a control height from their difference.
constexpr int32_t kLevelDifference = 767;
constexpr int32_t kLevelHeight = 768;
constexpr int32_t kOtherHeight = 375;
// A control handle dragged this near its end's height keeps a curve.
constexpr int32_t kFlatZone = 255;
constexpr int32_t kFlatHeight = 256;
// Ends sit this far beyond the outer heads (two steps).
constexpr int32_t kEndDistance = 512;

int32_t HandleHeight(int32_t dy) {
  if (std::abs(dy) <= kFlatZone) return dy > 0 ? kFlatHeight : -kFlatHeight;
  return dy;
}

}  // namespace

void CSlurChunkData::ChangePoint(CEditTransaction& transaction, int index, int32_t x, int32_t y) {
  // The step names this slur on its staff, so it applies.
  Change<COpArcChangePoint>(transaction, this, index, x, y);
}

void CSlurChunkData::SetEndHeight(CEditTransaction& transaction, bool atStart, int32_t y) {
  const int index = atStart ? 0 : 3;
  ChangePoint(transaction, index, GetPoint(index, false), y);
}

void CSlurChunkData::FlipControlHeights(CEditTransaction& transaction, bool up) {
  for (int index : {1, 2}) {
    const int32_t dy = std::abs(GetPoint(index, true));
    ChangePoint(transaction, index, GetPoint(index, false), up ? dy : -dy);
  }
}

void CSlurChunkData::AdjustControlHeights(CEditTransaction& transaction) {
  // Ends on two staves (a slur to a note written on the staff below) are
  // not as far apart as their codes, which differ in the staff bits too:
  // the arc between them keeps a level height.
  const auto staffBits = [](int32_t code) { return (static_cast<uint32_t>(code) >> 8) & CNoteChunk::kStaffBits; };
  const bool oneStaff = staffBits(GetPoint(0, true)) == staffBits(GetPoint(3, true));
  const int32_t d = oneStaff ? GetPoint(0, true) - GetPoint(3, true) : 0;
  int32_t dy1 = GetPoint(1, true);
  int32_t dy2 = GetPoint(2, true);
  if (std::abs(d) <= kLevelDifference) {
    dy1 = dy1 < 0 ? -kLevelHeight : kLevelHeight;
    dy2 = dy2 < 0 ? -kLevelHeight : kLevelHeight;
  } else if (d > 0 && dy1 >= 0) {
    dy2 = d * 3 / 4, dy1 = kOtherHeight;
  } else if (d > 0) {
    dy1 = -d * 3 / 4, dy2 = -kOtherHeight;
  } else if (dy1 < 0) {
    dy2 = d * 3 / 4, dy1 = -kOtherHeight;
  } else {
    dy1 = -d * 3 / 4, dy2 = kOtherHeight;
  }
  ChangePoint(transaction, 1, GetPoint(1, false), dy1);
  ChangePoint(transaction, 2, GetPoint(2, false), dy2);
}

bool CSlurChunkData::BelongsBelow() const {
  const std::vector<CStemChunk*> anchors = CollectAnchors();
  return !anchors.empty() && std::all_of(anchors.begin(), anchors.end(), [](const CStemChunk* chord) {
    const CVerticalEventChunk* column = chord->GetColumn();
    return !chord->IsStemDown() && column && column->CountVoices(false) == 1;
  });
}

void CSlurChunkData::SetSide(CEditTransaction& transaction, bool below) {
  // Only this slur's segments need to follow its markers; rebuilding every
  // span of the staff made each call cost as much as the whole staff.
  RebuildSegments();
  const std::vector<CStemChunk*> anchors = CollectAnchors();
  if (anchors.empty()) return;
  const CVerticalEventChunk* first = anchors.front()->GetColumn();
  const CVerticalEventChunk* last = anchors.back()->GetColumn();
  if (!first || !last) return;
  FlipControlHeights(transaction, !below);
  if (below) {
    SetEndHeight(transaction, true, first->GetBottomExtent() - kEndDistance);
    SetEndHeight(transaction, false, last->GetBottomExtent() - kEndDistance);
  } else {
    SetEndHeight(transaction, true, first->GetTopExtent() + kEndDistance);
    SetEndHeight(transaction, false, last->GetTopExtent() + kEndDistance);
  }
  AdjustControlHeights(transaction);
}

void CSlurChunkData::DragHandle(const CPageLine* line, int handle, int32_t handleX, int32_t offset, int32_t x,
                                int32_t y, CEditTransaction& transaction) {
  switch (handle) {
    case 0:
      ChangePoint(transaction, 0, GetPoint(0, false), y);
      if (line && GetStartMarker()) GetStartMarker()->MoveToPageX(*line, x + offset, transaction);
      break;
    case 1: {
      const int32_t dx = GetPoint(1, false) + x - handleX;
      ChangePoint(transaction, 1, dx < 1 ? 0 : dx, HandleHeight(y - GetPoint(0, true)));
      break;
    }
    case 2: {
      const int32_t dx = GetPoint(2, false) + handleX - x;
      ChangePoint(transaction, 2, dx < 1 ? 0 : dx, HandleHeight(y - GetPoint(3, true)));
      break;
    }
    case 3:
      ChangePoint(transaction, 3, GetPoint(3, false), y);
      if (line && GetEndMarker()) GetEndMarker()->MoveToPageX(*line, x - offset, transaction);
      break;
    default:
      break;
  }
}

CSlurChunkData* CSlurChunkData::CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                                    CPasteAssociationsMap& map, int32_t shift) const {
  if (!staff || !ResolvesIdPaths(transaction) || staff->IsTablatureStaff() || !GetStartMarker() || !GetEndMarker()) return nullptr;
  int32_t startPosition = 0;
  int32_t endPosition = 0;
  CMeasure* start = MapPastedMarker(*GetStartMarker(), map, shift, startPosition);
  CMeasure* end = MapPastedMarker(*GetEndMarker(), map, shift, endPosition);
  if (!start || !end) return nullptr;
  if (start == end && endPosition < startPosition) endPosition = CMeasureChunk::kMaxPosition;
  if (end->GetColumnIndex() < start->GetColumnIndex()) return nullptr;
  uint32_t* counter = staff->GetIdCounter();
  if (!counter) return nullptr;
  const uint32_t id = ++*counter;
  if (!transaction.Execute(std::make_unique<COpLongChunkCreate>(staff, kTag, id, 0))) return nullptr;
  auto* copy = dynamic_cast<CSlurChunkData*>(staff->FindSpanById(id));
  if (!copy) return nullptr;
  // Fresh ids in measures of the score: both markers are made.
  transaction.Perform(std::make_unique<COpLongChunkEndCreate>(copy, start, kStartTag, ++*counter, startPosition));
  transaction.Perform(std::make_unique<COpLongChunkEndCreate>(copy, end, kEndTag, ++*counter, endPosition));
  map.Associate(GetId(), copy);
  copy->CopyFrom(transaction, *this);
  copy->RelinkAnchors();
  const CStemChunk* ownFirst = GetFirstAnchor();
  const CStemChunk* copyFirst = copy->GetFirstAnchor();
  if (ownFirst && copyFirst) {
    const int32_t shiftY = (FirstHeadCode(copyFirst) - FirstHeadCode(ownFirst)) * 256;
    copy->SetEndHeight(transaction, true, copy->GetPoint(0, true) + shiftY);
    copy->SetEndHeight(transaction, false, copy->GetPoint(3, true) + shiftY);
  }
  return copy;
}
