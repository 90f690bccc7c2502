// The segments of a span: rebuilt from its ends, laid out along one line.

#include <algorithm>
#include <memory>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/Change.h"
#include "editing/undo/LongChunkEndOperations.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/LongChunk.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

bool CLongChunkData::GetEndMeasures(CMeasure*& first, CMeasure*& last) const {
  first = m_start ? m_start->GetMeasure() : nullptr;
  last = m_end ? m_end->GetMeasure() : nullptr;
  return first && last;
}

int32_t CLongChunkData::GetStartX() const { return m_start ? m_start->GetX() : 0; }

int32_t CLongChunkData::GetEndX() const { return m_end ? m_end->GetX() : 0; }

void CLongChunkData::RebuildSegments() {
  BuildSegments();
  RelinkAnchors();
  LayoutSegments();
}

void CLongChunkData::BuildSegments() {
  uint32_t* counter = m_staff ? m_staff->GetIdCounter() : nullptr;
  std::vector<CLongChunk*> old;
  old.swap(m_segments);
  CMeasure* first = nullptr;
  CMeasure* last = nullptr;
  if (GetEndMeasures(first, last)) {
    for (CMeasure* measure = first; measure; measure = measure->GetNextMeasureInStaff()) {
      auto reused = std::find_if(old.begin(), old.end(),
                                 [measure](const CLongChunk* s) { return s && s->GetMeasure() == measure; });
      if (reused != old.end()) {
        m_segments.push_back(*reused);
        *reused = nullptr;
      } else if (counter) {
        std::unique_ptr<CLongChunk> made = NewSegment(++*counter);
        if (!made) break;
        // Listed before it joins, as its attach looks for it.
        m_segments.push_back(made.get());
        // A refused segment is deleted; the list forgets it when it goes.
        (void)measure->AddChunk(std::move(made));
      }
      if (measure == last) break;
    }
  }
  for (CLongChunk* segment : old) {
    if (!segment) continue;
    segment->ForgetSpan();
    if (CMeasure* measure = segment->GetMeasure()) {
      (void)segment->Detach(measure, true, nullptr);  // deletes it
    } else {
      delete segment;
    }
  }
}

void CLongChunkData::LayoutSegments() {
  if (m_segments.empty()) return;
  for (CLongChunk* segment : m_segments) {
    const CMeasure* measure = segment->GetMeasure();
    segment->SetExtent(0, measure ? measure->GetColumnWidth() : 0);
  }
  CLongChunk* front = m_segments.front();
  front->SetExtent(GetStartX(), front->GetRightX());
  CLongChunk* back = m_segments.back();
  back->SetExtent(back->GetLeftX(), GetEndX());
  MeasureSegmentLengths();
}

void CLongChunkData::MeasureSegmentLengths() {
  int32_t before = 0;
  for (CLongChunk* segment : m_segments) {
    segment->SetLengths(before, 0);
    before += segment->GetRightX() - segment->GetLeftX();
  }
  SetTotalLength(before);
  int32_t after = 0;
  for (auto it = m_segments.rbegin(); it != m_segments.rend(); ++it) {
    (*it)->SetLengths((*it)->GetLengthBefore(), after);
    after += (*it)->GetRightX() - (*it)->GetLeftX();
  }
}

void CLongChunkData::CollectSegments(CScoreObjectList& list) const {
  list.insert(list.end(), m_segments.begin(), m_segments.end());
}

void CLongChunkData::ForgetSegment(const CLongChunk* segment) { std::erase(m_segments, segment); }

void CLongChunkData::MoveToEndsStaff(CEditTransaction& transaction) {
  if (!m_start || !m_end || !m_start->GetMeasure() || !m_end->GetMeasure()) return;
  CStaff* staff = m_start->GetMeasure()->GetStaff();
  if (staff != m_end->GetMeasure()->GetStaff()) {
    // A span across staves is not kept: it goes, or is gone already.
    (void)DeleteUndoable(transaction, 0);
    return;
  }
  if (!staff || staff == m_staff || !ResolvesIdPaths(transaction)) return;
  uint32_t* counter = staff->GetIdCounter();
  if (!counter) return;
  const uint32_t id = ++*counter;
  if (!transaction.Execute(std::make_unique<COpLongChunkCreate>(staff, GetTag(), id, GetKind()))) return;
  CLongChunkData* copy = staff->FindSpanById(id);
  if (!copy) return;
  for (const CLongChunkEnd* marker : {m_start, m_end}) {
    // A fresh id in a measure of the score: the marker is made.
    transaction.Perform(std::make_unique<COpLongChunkEndCreate>(copy, marker->GetMeasure(), marker->GetTag(),
                                                                       ++*counter, marker->GetPosition()));
  }
  copy->CopyFrom(transaction, *this);
  // The span moved into its copy goes; one already gone has nothing left.
  (void)DeleteUndoable(transaction, 0);
}

void CLongChunkData::FollowAnchorsStaff(CEditTransaction& transaction) {
  CMeasure* first = nullptr;
  CMeasure* last = nullptr;
  if (!GetEndMeasures(first, last)) return;
  CStaff* staff = first->GetStaff();
  if (staff != last->GetStaff()) {
    // A span across staves is not kept: it goes, or is gone already.
    (void)DeleteUndoable(transaction, 0);
    return;
  }
  if (!staff || staff == m_staff) return;
  // The step names this span and a staff of the score, so it applies.
  Change<COpLongChunkChangeStaff>(transaction, this, staff);
}
