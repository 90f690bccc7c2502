// What the editor asks of one staff row on the screen, and the pointer edits
// made through it: measures and items under the mouse, nudge handles,
// velocity ramps along the row.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "score/chunks/Chunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/ScorePainter.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/Tags.h"

namespace {

// A handle is hit within this many screen units on each axis.
constexpr int32_t kHandleReach = 4;
// Flag bits carried by a controller's y values.
constexpr uint32_t kControllerYMask = 0xD0FFFFFFu;
// The velocity band of the controller lines: velocity 0 at its foot, 44 up
// per unit; y values beyond it count as its ends.
constexpr int32_t kQueryVelocityBase = 0x7FF900;
constexpr int32_t kVelocityTop = 0x800F00;
constexpr int32_t kQueryVelocityStep = 44;
// The velocity handle's x is its mark's, two left of the column's item.
constexpr int32_t kVelocityHandleOffset = 2;
// The largest velocity a note can carry: 128 and up are status bytes in a
// MIDI stream.
constexpr int32_t kMaxVelocity = 127;

int32_t LayoutWidthOf(const CMeasure* measure) {
  return measure && measure->GetSystem() ? measure->GetSystem()->GetLayoutWidth() : 0;
}

bool Holds(const TDisplayItem& item, int32_t x, int32_t y) {
  return x >= item.left && x <= item.right && y >= item.top && y <= item.bottom;
}

}  // namespace

void CStaffRow::UpdateScreenPositions(IScorePainter& painter) {
  painter.SetCurrentObject(this);
  const int32_t x = painter.GetCurrentX();
  SetScreenPlace(x, x, painter.PositionToX(0), painter.PositionToX((m_topLine - m_bottomLine) / 2));
}

// x counts from the row's start, and a measure owns its left edge but not its right. With widths
// 300 and 200, x 300 is offset 0 in the second measure. With clamp, x 550 gives the second measure
// with offset 250 and x -20 the first with offset -20, so offsets may lie outside the measure.
// When null is returned, offset is left unset.
CMeasure* CStaffRow::FindMeasureAt(int32_t x, int32_t& offset, bool clamp) const {
  int64_t start = 0;
  int64_t lastStart = 0;
  for (CMeasure* measure : m_measures) {
    const int64_t end = start + LayoutWidthOf(measure);
    if (x >= start && x < end) {
      offset = static_cast<int32_t>(x - start);
      return measure;
    }
    lastStart = start;
    start = end;
  }
  if (!clamp || m_measures.empty()) return nullptr;
  if (x < 0) {
    offset = x;
    return m_measures.front();
  }
  offset = static_cast<int32_t>(x - lastStart);
  return m_measures.back();
}

bool HitTestRowAtX(const CStaffRow& row, int32_t x, CMeasure*& measure, int32_t& offset, bool clamp) {
  measure = row.FindMeasureAt(x - row.GetStartX(), offset, clamp);
  return measure != nullptr;
}

// Here x includes the row's start, unlike in FindMeasureAt. It is not checked against the
// measure's width, so the offset may be negative or too large. If the measure is not in this row,
// offset stays untouched.
bool CStaffRow::OffsetInMeasure(const CMeasure* measure, int32_t x, int32_t& offset) const {
  int64_t start = m_startX;
  for (const CMeasure* each : m_measures) {
    if (each == measure) {
      offset = static_cast<int32_t>(x - start);
      return true;
    }
    start += LayoutWidthOf(each);
  }
  return false;
}

// The ranges were taken from display items, so x must count from the row's start.
uint32_t CStaffRow::FindOssiaRangeAt(int32_t x) const {
  for (const TOssiaRange& range : m_ossiaRanges) {
    if (x >= range.from && x <= range.to) return range.spanId;
  }
  return 0;
}

CVerticalEventChunk* CStaffRow::FindFirstTimeColumn() const {
  return static_cast<CVerticalEventChunk*>(FindChunk(nullptr, tags::kVertical));
}

int32_t CStaffRow::GetFirstPositionCode() const {
  const CMeasure* first = GetFirstMeasure();
  return first ? first->GetParam(CMeasure::kParamPositionCode) : 0;
}

bool CStaffRow::AnyVerse() const {
  return std::any_of(m_measures.begin(), m_measures.end(),
                     [](const CMeasure* measure) { return measure && measure->GetVerseCount() > 0; });
}

// SetSpacing takes all three distances at once, so the top and bottom ones are read back and
// passed on unchanged.
void CStaffRow::SetStaffSpace(CEditTransaction& transaction, int32_t value) {
  for (CMeasure* measure : m_measures) {
    measure->SetSpacing(transaction, measure->GetParam(CMeasure::kParamTopDistance),
                        measure->GetParam(CMeasure::kParamBottomDistance), value);
  }
}

bool CStaffRow::HitTestItems(int32_t x, int32_t position, uint32_t hitFlags, uint32_t toolId, uint32_t mode,
                             TDisplayItem*& item) const {
  item = nullptr;
  if (!m_displayPool) return false;
  const int32_t rowX = x - m_startX;
  // Items keep their heights with the low byte of a staff position free.
  const auto code = static_cast<int32_t>((static_cast<uint32_t>(position) & 0xFFFFFFu) << 8);
  // Symbols are searched before barlines, and the symbols are sorted by area, so the smallest
  // symbol under the pointer that accepts the hit wins.
  for (const std::vector<int32_t>* list : {&m_symbolItems, &m_barlineItems}) {
    for (int32_t index : *list) {
      TDisplayItem* candidate = m_displayPool->Get(index);
      if (candidate && Holds(*candidate, rowX, code) && candidate->HitTest(hitFlags, toolId, mode)) {
        item = candidate;
        return true;
      }
    }
  }
  return false;
}

// Compares with the place stored by DrawNudgeHandles. The limit itself is outside: 3 units away is
// a hit, 4 is not. Where handles overlap, the first in the list is taken.
TNudgeHandle* CStaffRow::FindNudgeHandleAt(const TGfxPoint& point) const {
  if (!m_handlePool) return nullptr;
  for (int32_t index : m_nudgeHandles) {
    TNudgeHandle* handle = m_handlePool->Get(index);
    if (handle && std::abs(int64_t{handle->shownX} - point.x) < kHandleReach &&
        std::abs(int64_t{handle->shownY} - point.y) < kHandleReach) {
      return handle;
    }
  }
  return nullptr;
}

TNudgeHandle* CStaffRow::FindNudgeHandle(uint32_t chunkId, int32_t value, int32_t key) const {
  if (!m_handlePool) return nullptr;
  for (int32_t index : m_nudgeHandles) {
    TNudgeHandle* handle = m_handlePool->Get(index);
    if (handle && handle->chunk && handle->chunk->GetId() == chunkId && handle->value == value &&
        handle->key == key) {
      return handle;
    }
  }
  return nullptr;
}

void CStaffRow::MoveSelectedHandles(CEditTransaction& transaction, int32_t dx, int32_t dy, int32_t key) {
  if (!m_handlePool) return;
  // Dragging a symbol may rebuild the row's handles: the moves work on
  // copies taken before the first one.
  std::vector<TNudgeHandle> moving;
  for (int32_t index : m_nudgeHandles) {
    const TNudgeHandle* handle = m_handlePool->Get(index);
    if (handle && handle->key == key && handle->IsSymbolSelected()) moving.push_back(*handle);
  }
  for (TNudgeHandle& handle : moving) handle.MoveBy(dx, dy, transaction);
}

void CStaffRow::TransposeSelected(CEditTransaction& transaction, int32_t steps, int32_t direction) {
  for (CMeasure* measure : m_measures) measure->ApplyToSelectedVoices(transaction, steps, direction);
}

// Sets the velocities along a straight line between two points. The ends are swapped as pairs, so
// dragging leftwards gives the same ramp. Equal x values are refused, since the slope would divide
// by zero. The result is true only if some column's velocity differs from the ramp.
bool CStaffRow::SetVelocityRamp(CEditTransaction& transaction, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 == x2 || !m_velocityPool) return false;
  // Clears bit 27 among others, which brings the handles' y values into the band used here:
  // 0x87ff900 becomes 0x7FF900 and 0x8800f00 becomes 0x800F00.
  y1 = static_cast<int32_t>(static_cast<uint32_t>(y1) & kControllerYMask);
  y2 = static_cast<int32_t>(static_cast<uint32_t>(y2) & kControllerYMask);
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  std::vector<std::pair<CVerticalEventChunk*, int32_t>> changes;
  for (int32_t index : m_velocityHandles) {
    const TVelocityHandle* handle = m_velocityPool->Get(index);
    if (!handle || !handle->chunk || handle->chunk->GetTag() != tags::kVertical) continue;
    const int64_t at = int64_t{handle->x} + kVelocityHandleOffset;
    if (at < x1 || at > x2) continue;
    // On a ramp from the band's foot at x 100 to its top at x 300, a handle at 200 lies 2816 above
    // the foot, which gives velocity 2816 / 44 = 64.
    const double y = y1 + static_cast<double>(int64_t{y2} - y1) * static_cast<double>(at - x1) /
                              static_cast<double>(int64_t{x2} - x1);
    const auto inBand = static_cast<int32_t>(std::clamp<double>(y, kQueryVelocityBase, kVelocityTop));
    // The band is 5632 high, so its very top would give 5632 / 44 = 128; the limit brings that
    // down to 127.
    const int32_t velocity = std::min((inBand - kQueryVelocityBase) / kQueryVelocityStep, kMaxVelocity);
    auto* column = static_cast<CVerticalEventChunk*>(handle->chunk);
    if (velocity != column->GetAverageVelocity()) changes.emplace_back(column, velocity);
  }
  // Applied after the walk, so that no edit happens while m_velocityHandles is being read.
  for (const auto& [column, velocity] : changes) column->SetVelocity(transaction, velocity);
  return !changes.empty();
}
