#include "notation/ArcChunk.h"

#include <algorithm>

#include "editing/undo/CommandIds.h"
#include "notation/ArcPoints.h"
#include "notation/SlurChunkData.h"
#include "score/layout/PageLine.h"
#include "notation/TieChunkData.h"
#include "score/layout/ScorePainter.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"

namespace {

// Every slur draws with this colour flag.
constexpr uint32_t kSlurColor = 0x100;
// The least rise a slur keeps, however short: a quarter of a space.
constexpr int32_t kFlatRise = 128;

int32_t LineSpacingOf(const CMeasureChunk& chunk) {
  const CMeasure* measure = chunk.GetMeasure();
  return measure ? measure->GetLayoutLineDistance() : CMeasure::kDefaultLineDistance;
}

}  // namespace

// ---- arcs ----

void CArcChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                   std::vector<int32_t>& newItems) {
  CLongChunkData* span = GetSpan();
  const TArcPoints* points = span ? span->GetArcPoints() : nullptr;
  if (!points) return;
  const auto& v = points->values;
  const int32_t left = GetLeftX() + xOffset - GetStartExtension(space);
  int32_t right = GetRightX() + xOffset + GetEndExtension(space);
  if (right < left) right = GetLeftX() + xOffset;
  const int32_t ys[] = {v[1], v[1] + v[3], v[7], v[7] + v[5]};
  const int32_t index = pool.Take();
  pool.Get(index)->Set(this, left, *std::min_element(std::begin(ys), std::end(ys)), right,
                       *std::max_element(std::begin(ys), std::end(ys)), 0);
  newItems.push_back(index);
}

// ---- slur ----

CSlurChunk::CSlurChunk(uint32_t id, CSlurChunkData* slur) : CArcChunk(id, MakeTag("slu~"), slur) {}

CSlurChunkData* CSlurChunk::GetData() const { return static_cast<CSlurChunkData*>(GetSpan()); }

bool CSlurChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & 1) return true;
  if ((hitFlags & 0x40) && (toolId == cmd::kToolLegato || toolId == 0)) return true;
  if (hitFlags & (0x100 | 0x400 | 0x100000)) return true;
  return (hitFlags & 0x10) && (hitFlags & 0x10000) && toolId == 0;
}

void CSlurChunk::CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                    const TDisplayItem* selected) {
  const CSlurChunkData* slur = GetData();
  if (!slur) return;
  if (IsFirstSegment()) {
    TakeNudgeHandle(pool, newIndices, 0, 0, slur->GetPoint(0, true), selected);
    TakeNudgeHandle(pool, newIndices, 1, 0, slur->GetPoint(0, true) + slur->GetPoint(1, true), selected);
  }
  if (IsLastSegment()) {
    TakeNudgeHandle(pool, newIndices, 2, 0, slur->GetPoint(3, true) + slur->GetPoint(2, true), selected);
    TakeNudgeHandle(pool, newIndices, 3, 0, slur->GetPoint(3, true), selected);
  }
}

void CSlurChunk::Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
  CSlurChunkData* slur = GetData();
  if (!slur || !GetMeasure()) return;
  const int32_t s = LineSpacingOf(*this);
  int32_t left = 0;
  const CPageLine line = LineOfHandle(handle, *GetMeasure(), left);
  // Where the handle stood, on the line, as it was registered.
  const int32_t start = left + GetLeftX() - GetLengthBefore();
  const int32_t end = left + GetRightX() + GetLengthAfter();
  int32_t handleX = start;
  int32_t offset = GetStartExtension(s);
  switch (handle.key) {
    case 1:
      handleX = start + slur->GetPoint(1, false);
      break;
    case 2:
      handleX = end - slur->GetPoint(2, false);
      offset = GetEndExtension(s);
      break;
    case 3:
      handleX = end;
      offset = GetEndExtension(s);
      break;
    default:
      break;
  }
  slur->DragHandle(&line, handle.key, handleX, offset, left + x, value, transaction);
}

// A slur broken by a line break: one arc for each line it crosses, as an
// engraver sets it, each from the slur's end on the line (or the line's
// start) to its other end there (or the line's end), at the height of the
// slur's end on that line. Laid on one straight line across the breaks, the
// arc would leave the line almost flat, heading for an end on another line.
bool CSlurChunk::DrawLinePart(IScorePainter& painter, const TDisplayItem* item, uint32_t flags) {
  const CSlurChunkData* slur = GetData();
  if (!slur || !item || !item->row) return false;
  const TRowRun run = GetRowRun(*item->row);
  if (!run.continues && !run.goesOn) return false;
  const CMeasure* measure = GetMeasure();
  const int32_t s = LineSpacingOf(*this);
  const int32_t pageLeft = GetLeftX();
  const int32_t pageRight = GetRightX();
  const int32_t x0 = run.continues && run.before == 0
                         ? pageLeft - (s / 2 - (measure ? measure->GetColumnInset() : 0))
                         : pageLeft - run.before;
  const int32_t x3 = pageRight + run.after;
  if (x3 <= x0) return true;
  // The part that holds the slur's start keeps the start's height, the one
  // that holds its end the end's.
  const int32_t y = run.continues ? slur->GetPoint(3, true) : slur->GetPoint(0, true);
  int32_t h = CTieChunkData::ControlHeight(x3 - x0, s) * 3 / 2;
  if (slur->IsCurvedDown()) h = -h;
  const int32_t d = (x3 - x0) / 4;
  const int32_t points[8] = {x0, y, x0 + d, y + h, x3 - d, y + h, x3, y};
  painter.PushColor(ColorFlags(flags) | kSlurColor, slur->GetVoice(), 0);
  painter.DrawBezier(points, pageLeft, pageRight);
  painter.PopColor(1);
  return true;
}

void CSlurChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)extra;
  const CSlurChunkData* slur = GetData();
  if (!slur || DrawLinePart(painter, item, flags)) return;
  const int32_t s = LineSpacingOf(*this);
  const int32_t pageLeft = GetLeftX();
  const int32_t pageRight = GetRightX();
  int32_t x0 = pageLeft - GetLengthBefore();
  int32_t x3 = pageRight + GetLengthAfter();
  // The markers stand at the left edges of the first and last heads; the
  // whole curve, whichever segment draws it, runs from the first head's
  // middle to just before the last one's.
  x0 -= slur->GetStartOffset(s);
  x3 += slur->GetEndOffset(s);
  const int32_t y0 = slur->GetPoint(0, true);
  const int32_t y3 = slur->GetPoint(3, true);
  // A short slur keeps its handles inside its quarters and rises about a
  // quarter of its length, however high the handles were set for a longer
  // one; heights count 512 to a staff space.
  const int32_t length = std::max(x3 - x0, 0);
  const int32_t reach = length / 4;
  const int32_t rise = s > 0 ? static_cast<int32_t>(int64_t{length} * 512 / (3 * int64_t{s})) : 0;
  const auto shortened = [rise](int32_t dy) { return std::clamp(dy, -std::max(rise, kFlatRise), std::max(rise, kFlatRise)); };
  int32_t x1 = x0 + std::min(slur->GetPoint(1, false), reach);
  int32_t x2 = x3 - std::min(slur->GetPoint(2, false), reach);
  const int32_t y1 = y0 + shortened(slur->GetPoint(1, true));
  const int32_t y2 = y3 + shortened(slur->GetPoint(2, true));
  if (x2 < x1) x1 = x2 = (x1 + x2) / 2;
  x1 = std::max(x1, x0), x2 = std::max(x2, x0), x3 = std::max(x3, x0);
  x0 = std::min(x0, x3), x1 = std::min(x1, x3), x2 = std::min(x2, x3);
  const int32_t points[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
  painter.PushColor(ColorFlags(flags) | kSlurColor, slur->GetVoice(), 0);
  painter.DrawBezier(points, pageLeft, pageRight);
  painter.PopColor(1);
}

// ---- tie ----

CTieChunk::CTieChunk(uint32_t id, CTieChunkData* tie) : CArcChunk(id, MakeTag("tie~"), tie) {}

CTieChunkData* CTieChunk::GetData() const { return static_cast<CTieChunkData*>(GetSpan()); }

void CTieChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)extra;
  const CTieChunkData* tie = GetData();
  if (!tie) return;
  // A tie broken by a line break is one arc a line: only the segments on
  // this segment's row count.
  const TRowRun run = item && item->row ? GetRowRun(*item->row) : TRowRun{GetLengthBefore(), GetLengthAfter()};
  const int32_t before = run.before;
  const int32_t after = run.after;
  const bool continues = run.continues;
  const bool goesOn = run.goesOn;
  const CMeasure* measure = GetMeasure();
  const int32_t s = LineSpacingOf(*this);
  const int32_t pageLeft = GetLeftX();
  const int32_t pageRight = GetRightX();
  int32_t x0 = 0;
  if (before == 0 && continues) {
    const int32_t inset = measure ? measure->GetColumnInset() : 0;
    x0 = pageLeft - (s / 2 - inset);
  } else {
    x0 = pageLeft - before + static_cast<int32_t>(s * tie->GetStartInset());
  }
  int32_t x3 = 0;
  if (after == 0 && goesOn) {
    x3 = pageRight + after;
  } else {
    x3 = pageRight + after - static_cast<int32_t>(s * tie->GetEndInset());
  }
  const int32_t d = (pageRight - pageLeft + before + after) / 3;
  int32_t h = CTieChunkData::ControlHeight(pageRight - pageLeft + before + after, s);
  if (tie->IsBelow()) h = -h;
  const int32_t y0 = tie->GetPoints().values[1];
  const int32_t y3 = tie->GetPoints().values[7];
  int32_t x1 = x0 + d;
  int32_t x2 = x3 - d;
  if (x1 > x2) x1 = x2 = (x1 + x2) / 2;
  const int32_t points[8] = {x0, y0 + 0, x1, y0 + h, x2, y3 + h, x3, y3};
  painter.PushColor(ColorFlags(flags), tie->GetVoice(), 0);
  painter.DrawBezier(points, pageLeft, pageRight);
  painter.PopColor(1);
}
