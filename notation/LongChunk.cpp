/*
 * Implements one segment of a line that runs over several measures, such as a hairpin or trill.
 * The segment keeps only its own geometry and the lengths of line before and after it; voice,
 * selection, visibility, height and deletion are passed to the shared span, so all its segments
 * answer alike. Whether it is the first or last segment decides which end offsets and handles it
 * gets. The span pointer may be null, and most methods then fall back to a neutral answer.
 */
#include "notation/LongChunk.h"

#include <algorithm>

#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"

// Sets left on both return paths. When the handle has no row, or the measure is not found among
// the row's columns, the result is a line of the measure's own column alone with left 0.
CPageLine LineOfHandle(const TNudgeHandle& handle, const CMeasure& measure, int32_t& left) {
  // The columns of the page line the handle's row was laid out on, or of the
  // row itself when it lies on no page.
  CPageLine line;
  if (const CPageLine* laidOut = handle.row ? handle.row->GetLine() : nullptr) {
    for (const TLineColumn& entry : laidOut->GetColumns()) line.AddColumn(entry.column);
  } else if (handle.row) {
    for (CMeasure* m : handle.row->GetMeasures()) {
      if (m) line.AddColumn(m->GetSystem());
    }
  }
  int32_t x = 0;
  if (line.FindMeasureAtX(&measure, 0, x)) {
    left = -x;
    return line;
  }
  CPageLine ownColumn;
  ownColumn.AddColumn(measure.GetSystem());
  left = 0;
  return ownColumn;
}

CLongChunk::CLongChunk(uint32_t id, uint32_t tag, CLongChunkData* span) : CMeasureChunk(id, tag), m_span(span) {
  SetPosition(kSegmentPosition);
}

CLongChunk::~CLongChunk() {
  // The span lists its segments by pointer and would otherwise keep one to a destroyed object.
  if (m_span) m_span->ForgetSegment(this);
}

bool CLongChunk::IsFirstSegment() const { return m_span && m_span->GetFirstSegment() == this; }

bool CLongChunk::IsLastSegment() const { return m_span && m_span->GetLastSegment() == this; }

int32_t CLongChunk::GetHandleHeight() const {
  return m_span && m_span->HasBasePitch() ? m_span->GetBasePitch() : 0;
}

int32_t CLongChunk::GetUnrolledLeft(int32_t spacing) const {
  if (IsFirstSegment() || !m_span) return m_lengthBefore;
  // The span's start offset shortens the run before a later segment: a length of 300 with an
  // offset of 40 gives 260. The first segment leaves the offset out.
  return m_lengthBefore - m_span->GetStartOffset(spacing);
}

int32_t CLongChunk::GetUnrolledRight(int32_t spacing) const {
  if (IsLastSegment() || !m_span) return m_lengthAfter;
  return m_lengthAfter + m_span->GetEndOffset(spacing);
}

// Relies on the span listing its segments in order along the line. This segment's own width goes
// into neither sum. With widths 100, 120, 80 (this one), 90 and 70, where the first and last lie
// on other rows, before is 120, after is 90, and both continues and goesOn are set.
CLongChunk::TRowRun CLongChunk::GetRowRun(const CStaffRow& row) const {
  TRowRun run;
  if (!m_span) return run;
  const auto& measures = row.GetMeasures();
  const auto onRow = [&measures](const CLongChunk* segment) {
    return std::find(measures.begin(), measures.end(), segment->GetMeasure()) != measures.end();
  };
  bool past = false;
  for (const CLongChunk* segment : m_span->GetSegments()) {
    const int32_t width = segment->GetRightX() - segment->GetLeftX();
    if (segment == this) {
      past = true;
    } else if (!onRow(segment)) {
      (past ? run.goesOn : run.continues) = true;
      // Only the widths since the last segment off this row count, so the sum starts again here.
      if (!past) run.before = 0;
    } else if (past) {
      if (!run.goesOn) run.after += width;
    } else {
      run.before += width;
    }
  }
  return run;
}

int32_t CLongChunk::GetStartExtension(int32_t spacing) const {
  // IsFirstSegment is false without a span, so the pointer is valid here.
  return IsFirstSegment() ? m_span->GetStartOffset(spacing) : 0;
}

int32_t CLongChunk::GetEndExtension(int32_t spacing) const {
  return IsLastSegment() ? m_span->GetEndOffset(spacing) : 0;
}

bool CLongChunk::IsShown() const { return !m_span || m_span->AreSegmentsShown(); }

// Without a span the base class's own flag answers, though SetHidden below then changes nothing.
bool CLongChunk::IsHidden() const { return m_span ? m_span->IsHidden() : CMeasureChunk::IsHidden(); }

void CLongChunk::SetHidden(bool hidden) {
  if (m_span) m_span->SetHidden(hidden);
}

int32_t CLongChunk::GetVoice() const { return m_span ? m_span->GetVoice() : -1; }

void CLongChunk::ChangeVoice(CEditTransaction& transaction, int32_t voice) {
  if (m_span) m_span->ChangeVoice(transaction, voice);
}

bool CLongChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  return m_span && m_span->DeleteUndoable(transaction, flag);
}

bool CLongChunk::IsSelected() const { return m_span ? m_span->IsSelected() : CMeasureChunk::IsSelected(); }

void CLongChunk::Select() {
  if (m_span) m_span->Select();
}

void CLongChunk::Deselect() {
  if (m_span) m_span->Deselect();
}

void CLongChunk::CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                    const TDisplayItem* selected) {
  // A line of a single segment gets both handles, a middle segment none.
  if (IsFirstSegment()) TakeNudgeHandle(pool, newIndices, kHandleStart, 0, GetHandleHeight(), selected);
  if (IsLastSegment()) TakeNudgeHandle(pool, newIndices, kHandleEnd, 0, GetHandleHeight(), selected);
}

void CLongChunk::Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
  if (!m_span || !GetMeasure()) return;
  // The key is a set of bits: 4 changes the height and can go with an end, and 2 wins over 1. A
  // key of 5 changes the base pitch to value and then moves the start marker.
  if (handle.key & 4) m_span->ChangeBasePitch(transaction, value);
  CLongChunkEnd* marker = nullptr;
  if (handle.key & 2) {
    marker = m_span->GetEndMarker();
  } else if (handle.key & 1) {
    marker = m_span->GetStartMarker();
  }
  if (!marker) return;
  int32_t left = 0;
  const CPageLine line = LineOfHandle(handle, *GetMeasure(), left);
  marker->MoveToPageX(line, left + x, transaction);
}

// Consumes no bytes, matching SaveRecord, which writes none; the two must change together or the
// reader loses its place.
void CLongChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) { (void)reader, (void)context; }

void CLongChunk::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const { (void)writer, (void)copyMarkedOnly; }

void CLongChunk::AddDisplayStrip(TDisplayItemPool& pool, int32_t xOffset, int32_t bottom, int32_t top,
                                 std::vector<int32_t>& newItems, int32_t rightExtension) {
  const int32_t index = pool.Take();
  pool.Get(index)->Set(this, GetLeftX() + xOffset, bottom, GetRightX() + xOffset + rightExtension, top, 0);
  newItems.push_back(index);
}

void CLongChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                    std::vector<int32_t>& newItems) {
  if (m_span && m_span->HasBasePitch()) AddToDisplayList(pool, xOffset, space, newItems);
}

// Uses the span unchecked, so it may be called only with one, as CreateDisplayItems ensures.
void CLongChunk::AddToDisplayList(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                  std::vector<int32_t>& newItems) {
  constexpr int32_t kHalfHeight = 256;
  const int32_t base = m_span->GetBasePitch();
  // Only the last segment's strip is widened, by the end offset. A base pitch of 1000 gives a
  // strip from 744 to 1256.
  AddDisplayStrip(pool, xOffset, base - kHalfHeight, base + kHalfHeight, newItems, GetEndExtension(space));
}
