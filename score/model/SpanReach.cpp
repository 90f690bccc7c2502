#include "score/model/SpanReach.h"

#include <algorithm>

#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

// How many bars a near span's end marker may lie after its start marker.
constexpr int32_t kNearBars = 2;

// The index of the marker's bar on the staff, or -1 when it lies elsewhere.
int32_t BarOnStaff(const CStaff& staff, const CLongChunkEnd* marker) {
  const CMeasure* measure = marker ? marker->GetMeasure() : nullptr;
  if (!measure || measure->GetStaff() != &staff) return -1;
  return staff.IndexOfMeasure(measure);
}

}  // namespace

void TSpanReach::Touch(CLongChunkData* span) {
  if (span && !m_all) m_touched.insert(span);
}

void TSpanReach::TouchAll() {
  m_all = true;
  m_touched.clear();
  m_far.clear();
}

void TSpanReach::Forget(const CLongChunkData* span) {
  auto* key = const_cast<CLongChunkData*>(span);
  m_touched.erase(key);
  m_far.erase(key);
}

void TSpanReach::Judge(const CStaff& staff, CLongChunkData* span) {
  const CLongChunkEnd* start = span->GetStartMarker();
  const int32_t first = BarOnStaff(staff, start);
  const int32_t last = BarOnStaff(staff, span->GetEndMarker());
  // A span without a placed start marker (a tie, a beam) lies over no
  // column; only a span its start marker leads back to can be found from
  // the marker.
  const bool placed = start && start->GetMeasure();
  const bool near = first >= 0 && last >= first && last - first <= kNearBars && start->GetSpan() == span;
  if (!placed || near) {
    m_far.erase(span);
  } else {
    m_far.insert(span);
  }
}

std::vector<CLongChunkData*> TSpanReach::SpansThatMayHold(const CStaff& staff, int32_t index) {
  if (m_all) {
    for (CLongChunkData* span : staff.GetSpans()) Judge(staff, span);
    m_all = false;
  } else {
    for (CLongChunkData* span : m_touched) {
      if (span->GetStaff() == &staff) Judge(staff, span);
    }
  }
  m_touched.clear();
  std::vector<CLongChunkData*> spans(m_far.begin(), m_far.end());
  for (int32_t bar = std::max(index - kNearBars, 0); bar <= index; ++bar) {
    const CMeasure* measure = staff.GetMeasure(bar);
    if (!measure) continue;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      const auto* marker = chunk->IsSpanEnd() ? dynamic_cast<const CLongChunkEnd*>(chunk) : nullptr;
      CLongChunkData* span = marker ? marker->GetSpan() : nullptr;
      if (span && span->GetStaff() == &staff && marker->IsStartOfSpan() && !m_far.contains(span)) {
        spans.push_back(span);
      }
    }
  }
  return spans;
}
