// The graphical controllers drawn on a staff row: the tempo line (the
// accelerando ramps and tempo marks of the page line), set along a stretch
// by a drag, and the velocity line (each time column's velocity, hairpins
// and worded crescendos drawn along their ramp).

#include <algorithm>
#include <cstdint>
#include <vector>

#include "editing/undo/EditTransaction.h"
#include "notation/DynamicsChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TempoChunkData.h"
#include "notation/TempoMarkChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/TempoChange.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/PageLine.h"
#include "score/layout/ScorePainter.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/Tags.h"

namespace {

// These tags select the segments walked with FindChunk. The casts after each search rely on the
// tag to tell the chunk's type.
constexpr uint32_t kAccelerandoSegmentTag = MakeTag("acc~");
constexpr uint32_t kCrescendoSegmentTag = MakeTag("cre~");
constexpr uint32_t kHairpinSegmentTag = MakeTag("dyn~");
// The tempo band: y = 0x7ff522 + 33 x tempo, so tempo 30 lies at 0x7ff900.
constexpr int32_t kTempoBase = 0x7ff522;
constexpr int32_t kTempoStep = 33;
constexpr int32_t kMinTempo = 30;
constexpr int32_t kMaxTempo = 200;
constexpr int32_t kDefaultTempo = 120;
constexpr int32_t kTempoPointWidth = 5;
// The controller's fine steps: flag bits masked off, the band's foot at
// tempo 30 and its top at tempo 200.
constexpr uint32_t kTempoStepFlagsMask = 0xD0FFFFFFu;
constexpr int32_t kTempoBandHeight = 5632;
constexpr int32_t kRampSteps = 10;
// The velocity band: 0x7ff900 for velocity 0, 44 up per unit.
constexpr int32_t kVelocityBase = 0x7ff900;
constexpr int32_t kVelocityStep = 44;
constexpr int32_t kDefaultVelocity = 85;
constexpr int32_t kVelocityMarkOffset = 2;

int32_t TempoY(int32_t tempo) { return kTempoBase + kTempoStep * tempo; }
// Inverse of TempoY, measured from the foot both bands share. Tempo 120 lies 120 * 33 - 990 = 2970
// above it, and 2970 / 33 + 30 gives 120 again. Inside the band, heights between two tempos round
// down to the lower one.
int32_t TempoOfY(int32_t y) { return (y - kVelocityBase) / kTempoStep + kMinTempo; }
int32_t VelocityY(int32_t velocity) { return kVelocityBase + kVelocityStep * velocity; }

int32_t WidthOf(const CMeasure* measure) {
  return measure && measure->GetSystem() ? measure->GetSystem()->GetLayoutWidth() : 0;
}

// The x of a measure's left edge along the line: the widths of the bar
// columns before it.
int32_t MeasureLineX(const CPageLine* line, const CMeasure* measure) {
  // Zero is also the x of the first bar column, so callers cannot tell a measure that is not on
  // the line from one at its start.
  if (!line || !measure) return 0;
  int32_t x = 0;
  for (const TLineColumn& column : line->GetColumns()) {
    // Columns are matched by system, not by measure, so a measure of another row on the line finds
    // its x too.
    if (column.column == measure->GetSystem()) return x;
    x += column.column ? column.column->GetLayoutWidth() : 0;
  }
  return 0;
}

int32_t ChunkLineX(const CPageLine* line, const CMeasureChunk* chunk) {
  return MeasureLineX(line, chunk->GetMeasure()) + chunk->GetX();
}

// The rows to walk: every row of the line, or this one alone outside a line.
std::vector<const CStaffRow*> RowsOf(const CStaffRow& row) {
  std::vector<const CStaffRow*> rows;
  const CPageLine* line = row.GetLine();
  for (int32_t i = 0; line && i < line->GetRowCount(); ++i) rows.push_back(line->GetRow(i));
  if (rows.empty()) rows.push_back(&row);
  return rows;
}

}  // namespace

void CStaffRow::BuildTempoLine() {
  // Ramps are laid first and tempo marks second, each point being inserted by x into the one list.
  // The drawing and ChangeTempoAlong walk that list from left to right and rely on its order.
  ClearTempoPoints();
  if (!m_tempoPool) return;
  TTempoPointPool& pool = *m_tempoPool;
  const auto firstAtOrAfter = [this, &pool](int32_t x) {
    // Finds the first point not left of x, so a point inserted there comes before those already at
    // the same x.
    return std::find_if(m_tempoPoints.begin(), m_tempoPoints.end(),
                        [&pool, x](int32_t index) { return pool.Get(index)->x >= x; });
  };
  const auto insertPoint = [this, &pool](size_t at, int32_t x, int32_t y, CChunk* chunk) {
    const int32_t index = pool.Take();
    TTempoPoint* point = pool.Get(index);
    point->x = x;
    point->right = x + kTempoPointWidth;
    // A point has a width but no height: top and bottom are the same y.
    point->y = point->bottom = y;
    point->chunk = chunk;
    m_tempoPoints.insert(m_tempoPoints.begin() + static_cast<std::ptrdiff_t>(at), index);
  };
  const std::vector<const CStaffRow*> rows = RowsOf(*this);
  for (const CStaffRow* row : rows) {
    for (CMeasureChunk* chunk = row->FindChunk(nullptr, kAccelerandoSegmentTag); chunk;
         chunk = row->FindChunk(chunk, kAccelerandoSegmentTag)) {
      auto* span = dynamic_cast<CTempoChunkData*>(static_cast<CAccelerandoChunk*>(chunk)->GetSpan());
      CVerticalEventChunk* start = span ? span->GetFirstColumn() : nullptr;
      CVerticalEventChunk* end = span ? span->GetLastColumn() : nullptr;
      // A ramp needs two different end columns, both in a measure, or its x range cannot be worked
      // out.
      if (!start || !end || start == end || !start->GetMeasure() || !end->GetMeasure()) continue;
      const int32_t x0 = ChunkLineX(m_line, start);
      const int32_t x1 = ChunkLineX(m_line, end);
      // The bar indices of both ends identify a ramp and are compared with those of the ramp laid
      // last. Ramps inside a single bar are exempt, because two different ones there would have
      // equal indices.
      const int32_t c0 = start->GetMeasure()->GetSystem() ? start->GetMeasure()->GetSystem()->GetIndex() : -1;
      const int32_t c1 = end->GetMeasure()->GetSystem() ? end->GetMeasure()->GetSystem()->GetIndex() : -1;
      // A span met in several rows ramps once.
      if (c0 == m_tempoFrom && c1 == m_tempoTo && c0 != c1) continue;
      m_tempoFrom = c0;
      m_tempoTo = c1;
      // The width comes from this row's symbol items, so it stays 0 when that list is not built
      // yet or does not hold the end column.
      int32_t endWidth = 0;
      for (int32_t index : m_symbolItems) {
        const TDisplayItem* item = m_displayPool ? m_displayPool->Get(index) : nullptr;
        if (item && item->chunk == end) endWidth = item->right - item->left;
      }
      const auto at = firstAtOrAfter(x0);
      // The tempo in force is read off the last point before the ramp, or is 120 when there is
      // none.
      const int32_t inForce = at == m_tempoPoints.begin() ? kDefaultTempo : TempoOfY(pool.Get(*(at - 1))->y);
      // The position is kept as an index, because inserting into the vector invalidates the
      // iterator.
      size_t place = static_cast<size_t>(at - m_tempoPoints.begin());
      // The span's values are percentages of the tempo in force: 150 at tempo 120 gives 180, while
      // 200 would give 240 and is held at 200.
      const int32_t from = std::clamp(inForce * span->GetBeginValue() / 100, kMinTempo, kMaxTempo);
      const int32_t to = std::clamp(inForce * span->GetEndValue() / 100, kMinTempo, kMaxTempo);
      // Height gained per step: from 120 to 180 it is 60 * 33 / 10 = 198, and ten steps make the
      // full 1980.
      const int32_t yStep = (to - from) * kTempoStep / kRampSteps;
      const float xStep = static_cast<float>(x1 - x0) / kRampSteps;
      float x = static_cast<float>(x0);
      int32_t y = TempoY(from);
      // Ten steps need eleven points, so both ends of the ramp get one. They carry the start
      // column as their chunk, which keeps ChangeTempoAlong from taking them for tempo marks.
      for (int32_t k = 0; k <= kRampSteps; ++k, x += xStep, y += yStep) {
        insertPoint(place++, static_cast<int32_t>(x), y, start);
      }
      // Past the end column the line returns to the tempo that held before the ramp.
      insertPoint(place, x1 + endWidth, TempoY(inForce), end);
    }
  }
  for (const CStaffRow* row : rows) {
    for (const uint32_t tag : {tags::kTempoMark, tags::kTempoSymbol}) {
      for (CMeasureChunk* chunk = row->FindChunk(nullptr, tag); chunk; chunk = row->FindChunk(chunk, tag)) {
        const auto* change = dynamic_cast<const ITempoChange*>(chunk);
        if (!change) continue;
        int32_t x = ChunkLineX(m_line, chunk);
        // A mark of another row stands here at its time within its bar.
        CMeasure* here = nullptr;
        // Rows of a line hold their measures by bar column, so the index in the mark's row also
        // finds this row's measure of the same bar.
        const int32_t column = row->GetMeasureIndex(chunk->GetMeasure());
        if (row != this && column >= 0) here = GetMeasure(column);
        // A bar without time columns here leaves the mark at the x it has in its own row.
        if (here && here->FindNextChunk(nullptr, tags::kVertical)) {
          const int32_t position = here->TimeToX(chunk->GetTime());
          // The position is a share of kMaxPosition: half of it in a content width of 400 gives an
          // offset of 200. The product is taken in 64 bits so that it cannot overflow.
          const int64_t offset = int64_t{here->GetColumnContentWidth()} * position / CMeasureChunk::kMaxPosition;
          x = MeasureLineX(m_line, here) + here->GetColumnInset() + static_cast<int32_t>(offset);
        }
        insertPoint(static_cast<size_t>(firstAtOrAfter(x) - m_tempoPoints.begin()), x, TempoY(change->GetTempo()),
                    chunk);
      }
    }
  }
  // The owner is the row whose line was built, even for points whose chunk belongs to another row.
  for (int32_t index : m_tempoPoints) pool.Get(index)->row = this;
  m_tempoBuilt = true;
}

bool CStaffRow::ChangeTempoAlong(CEditTransaction& transaction, int32_t from, int32_t step, int32_t to) {
  // The flag bits must go before the subtraction, or they would count as height.
  const int32_t above = static_cast<int32_t>(static_cast<uint32_t>(step) & kTempoStepFlagsMask) - kVelocityBase;
  if (above < 0 || above > kTempoBandHeight || from == to) return false;
  // A drag to the left is turned round, so the excluded end is the smaller x whichever way the
  // drag went.
  if (to < from) std::swap(from, to);
  // A height of 2970 gives 90 + 30 = 120. The band's top, 5632, divides to 170 and so gives
  // exactly 200.
  const int32_t tempo = above / kTempoStep + kMinTempo;
  if (!m_tempoBuilt) BuildTempoLine();
  // The tempo changes the line shows in the stretch, of every row.
  std::vector<ITempoChange*> changes;
  for (int32_t index : m_tempoPoints) {
    const TTempoPoint* point = m_tempoPool ? m_tempoPool->Get(index) : nullptr;
    if (!point || point->x <= from || point->x > to || !point->chunk) continue;
    const uint32_t tag = point->chunk->GetTag();
    // Ramp points carry a time column as chunk and fail this tag test, so ramps themselves are not
    // altered by a drag.
    auto* change = tag == tags::kTempoMark || tag == tags::kTempoSymbol ? dynamic_cast<ITempoChange*>(point->chunk)
                                                                         : nullptr;
    if (change && std::find(changes.begin(), changes.end(), change) == changes.end()) changes.push_back(change);
  }
  // The tempo the line runs at at an x once those changes are made.
  const auto tempoAt = [&](int32_t x) {
    // Starts from the tempo the line begins with and takes on that of each point up to x. It stops
    // at the first point beyond, which needs the points in x order.
    const CSystem* first = m_line ? m_line->GetFirstSystem() : nullptr;
    int32_t inForce = first ? first->GetStartTempo() : kDefaultTempo;
    for (int32_t index : m_tempoPoints) {
      const TTempoPoint* point = m_tempoPool->Get(index);
      if (!point || point->x > x) break;
      const auto* change = dynamic_cast<ITempoChange*>(point->chunk);
      const bool changing = change && std::find(changes.begin(), changes.end(), change) != changes.end();
      // A mark about to change counts with its new tempo already, so the answer holds before
      // anything is edited.
      inForce = changing ? tempo : TempoOfY(point->y);
    }
    return inForce;
  };
  // The search covers this row's own time columns, although the marks collected above may come
  // from any row of the line.
  CVerticalEventChunk* passed = nullptr;
  for (CMeasureChunk* chunk = FindChunk(nullptr, tags::kVertical); chunk && !passed;
       chunk = FindChunk(chunk, tags::kVertical)) {
    const int32_t x = ChunkLineX(m_line, chunk);
    if (x > from && x <= to) passed = static_cast<CVerticalEventChunk*>(chunk);
  }
  bool changed = false;
  // With the line at 120 and a drag at 140, a mark at or before the passed column within the
  // stretch already brings 140 there and nothing is inserted. If the first mark comes later, the
  // column needs one of its own.
  if (passed && passed->GetMeasure() && tempoAt(ChunkLineX(m_line, passed)) != tempo) {
    changed = InsertLineTempo(transaction, passed->GetMeasure(), passed->GetPosition(), transaction.NewObjectId(),
                              tempo) != nullptr;
  }
  for (ITempoChange* change : changes) {
    // A mark already at the tempo is skipped, so a drag that alters nothing leaves the transaction
    // alone and returns false.
    if (change->GetTempo() == tempo) continue;
    change->SetTempo(transaction, tempo);
    changed = true;
  }
  // The points still show the old tempos and lack an inserted mark, so they are dropped after a
  // change.
  if (changed) ClearTempoPoints();
  return changed;
}

void CStaffRow::DrawTempoLine(IScorePainter& painter, const std::vector<TLineColumn>& columns,
                              const CSystem* firstColumn) {
  if (IsOssia() || !m_tempoPool) return;
  if (!m_tempoBuilt) BuildTempoLine();
  // The line ends where the bars' own content does: widths 300 and 400 with a courtesy end of 50
  // on the second give 650.
  int32_t endX = 0;
  for (size_t i = 0; i < m_measures.size() && i < columns.size(); ++i) {
    endX += WidthOf(m_measures[i]) - columns[i].courtesyEnd;
  }
  int32_t x = 0;
  int32_t y = TempoY(firstColumn ? firstColumn->GetStartTempo() : kDefaultTempo);
  for (int32_t index : m_tempoPoints) {
    const TTempoPoint* point = m_tempoPool->Get(index);
    if (!point) continue;
    // Each point is reached level at the old height and then by a vertical jump, so a ramp appears
    // as a staircase.
    painter.DrawHorizontalSegment(x, point->x, y);
    painter.DrawVerticalSegment(point->x, y, point->y);
    x = point->x;
    y = point->y;
  }
  // The last tempo runs on to the end of the row; without points this is the whole line.
  painter.DrawHorizontalSegment(x, endX, y);
}

namespace {

// The time of a column counted from the bar of the first column, adding the
// durations of the bar columns entered on the way.
struct TRampClock {
  // The clock keeps its bar between calls and only moves forward, so columns must be passed in
  // time order. With bars of 960, a column at 240 in the second bar gives 960 + 240 = 1200.
  const CSystem* bar = nullptr;
  int64_t barStart = 0;
  int64_t TimeOf(const CVerticalEventChunk* column) {
    const CSystem* system = column->GetMeasure() ? column->GetMeasure()->GetSystem() : nullptr;
    if (!bar) bar = system;
    while (bar && system && bar != system) {
      barStart += bar->GetDuration();
      bar = bar->GetNextSystem();
    }
    return barStart + column->GetTime();
  }
};

std::vector<CVerticalEventChunk*> SpanColumnsOf(const CDynamicsChunkData& span) {
  std::vector<CStemChunk*> chords;
  span.GetChords(chords);
  std::vector<CVerticalEventChunk*> columns;
  for (CStemChunk* chord : chords) {
    CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
    // Several chords can share a column, which is kept once. First-met order matters, since the
    // caller takes the first and last columns as the ends of the ramp.
    if (column && std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
  }
  return columns;
}

}  // namespace

void CStaffRow::DrawVelocityLine(IScorePainter& painter) {
  // Marks are first placed at each column's own velocity, then moved onto the ramps that cover
  // them, and drawn last. The ramp affects the drawing alone; no velocity is written back.
  if (IsOssia() || !m_displayPool) return;
  if (!m_velocityBuilt) BuildVelocityHandles();
  struct TMark {
    CVerticalEventChunk* column;
    int32_t x;
    int32_t y;
  };
  std::vector<TMark> marks;
  // The marks come from the symbol items, so a row with an empty symbol list draws none.
  for (int32_t index : m_symbolItems) {
    const TDisplayItem* item = m_displayPool->Get(index);
    auto* column = item && item->chunk && item->chunk->GetTag() == tags::kVertical
                       ? static_cast<CVerticalEventChunk*>(item->chunk)
                       : nullptr;
    if (!column || column->GetAverageVelocity() <= 0) continue;
    marks.push_back({column, item->left - kVelocityMarkOffset, VelocityY(column->GetAverageVelocity())});
  }
  // Hairpins come second, so where a crescendo and a hairpin cover the same column the hairpin's
  // height stands.
  for (const uint32_t tag : {kCrescendoSegmentTag, kHairpinSegmentTag}) {
    for (CMeasureChunk* chunk = FindChunk(nullptr, tag); chunk; chunk = FindChunk(chunk, tag)) {
      const auto* span = dynamic_cast<const CDynamicsChunkData*>(static_cast<CLongChunk*>(chunk)->GetSpan());
      if (!span) continue;
      const int64_t a = span->GetBeginVelocity();
      const int64_t b = span->GetEndVelocity();
      const std::vector<CVerticalEventChunk*> columns = SpanColumnsOf(*span);
      // A span with equal velocities leaves the marks as they are. The test for no columns also
      // guards the front and back reads below.
      if (a == b || columns.empty()) continue;
      TRampClock clock;
      std::vector<int64_t> times;
      for (const CVerticalEventChunk* column : columns) times.push_back(clock.TimeOf(column));
      const int64_t t0 = times.front();
      const int64_t t1 = times.back();
      for (size_t i = 0; i < columns.size(); ++i) {
        for (TMark& mark : marks) {
          // Columns with an average other than the default 85 keep their own height; the ramp
          // moves those at 85.
          if (mark.column != columns[i] || mark.column->GetAverageVelocity() != kDefaultVelocity) continue;
          // Linear in time: from 60 to 100 over 960, a column at 480 gets 60 + 40 * 480 / 960 =
          // 80. When both ends fall at the same time the begin velocity is used, which avoids a
          // division by zero.
          const int64_t velocity = t1 == t0 ? a : a + (b - a) * (times[i] - t0) / (t1 - t0);
          mark.y = VelocityY(static_cast<int32_t>(velocity));
        }
      }
    }
  }
  for (const TMark& mark : marks) painter.DrawVelocityMark(mark.x, mark.y);
}
