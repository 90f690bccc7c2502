// The page builder's store of arcs: a tie when the arc joins heads of one
// pitch (or one head at a line's end), else a slur when slurs are allowed.

#include <algorithm>
#include <cstdlib>

#include "editing/undo/Change.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/ArcRecord.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"

namespace {

constexpr int32_t kTieCode = 16414;
constexpr int32_t kSlurCode = 16436;
constexpr int32_t kNoNote = 0x7fffffff;

CVerticalEventChunk* ColumnOf(const CNoteChunk* note) {
  const CStemChunk* chord = note ? note->GetStem() : nullptr;
  return chord ? chord->GetColumn() : nullptr;
}

int32_t StepOf(const CNoteChunk* note) { return note->GetPosition() & ~CNoteChunk::kStaffBits; }

bool HasNotes(const CVerticalEventChunk& column) { return column.GetLowestNote() != kNoNote; }

}  // namespace

bool CScoreCursor::NoEarlierColumnBelow(const CVerticalEventChunk* column) const {
  CMeasure* measure = column ? column->GetMeasure() : nullptr;
  if (!measure || std::find(m_pageSystems.begin(), m_pageSystems.end(), measure->GetSystem()) == m_pageSystems.end()) {
    return false;
  }
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    if (chunk == column) break;
    const auto* earlier = DynCast<CVerticalEventChunk>(chunk);
    if (earlier && HasNotes(*earlier) && earlier->GetHighestNote() < column->GetLowestNote()) return false;
  }
  return true;
}

bool CScoreCursor::NoLaterColumnAbove(const CVerticalEventChunk* column) const {
  CMeasure* measure = column ? column->GetMeasure() : nullptr;
  if (!measure || !NextIsPageSystem(measure->GetSystem())) return false;
  const auto& chunks = measure->GetChunks();
  const auto self = std::find(chunks.begin(), chunks.end(), column);
  if (self == chunks.end()) return false;
  for (auto it = std::next(self); it != chunks.end(); ++it) {
    const auto* later = DynCast<CVerticalEventChunk>(*it);
    if (later && HasNotes(*later) && later->GetLowestNote() > column->GetHighestNote()) return false;
  }
  return true;
}

CTieChunkData* CScoreCursor::TieNotes(CNoteChunk* start, CNoteChunk* end, const TArcRecord& arc) {
  if (start && end) return start->TieTo(*m_transaction, end, false, arc.down);
  CNoteChunk* note = start ? start : end;
  const CVerticalEventChunk* column = ColumnOf(note);
  CMeasure* measure = column ? column->GetMeasure() : nullptr;
  CStaff* staff = measure ? measure->GetStaff() : nullptr;
  if (!staff) return nullptr;
  // A tie that leaves the line (or comes into it) has its one head only.
  const uint32_t id = NewObjectId(*m_transaction);
  if (id == 0 || !TryChange<COpLongChunkCreate>(*m_transaction, staff, CTieChunkData::kTag, id, 0)) return nullptr;
  auto* tie = static_cast<CTieChunkData*>(staff->FindSpanById(id));
  // The new tie and a note of the score: each step applies.
  Change<COpLongChunkAssociate>(*m_transaction, tie, note);
  Change<COpLongChunkProperty>(*m_transaction, tie, CTieChunkData::kPropertyBelow, arc.down);
  m_halfTies[id] = THalfTie{staff, start != nullptr};
  return tie;
}

namespace {

struct THalf {
  CTieChunkData* tie;
  CNoteChunk* note;
};

// Each leaving half takes the coming half on the head its note would tie
// to, and the two become one tie; a leaving half that finds none goes. The
// coming halves left over are left to the caller.
std::vector<THalf> JoinHalves(CEditTransaction& transaction, const std::vector<THalf>& leaving,
                              std::vector<THalf> coming) {
  for (const THalf& start : leaving) {
    // The head the tie would reach on the next line is the one its other
    // half came into.
    CNoteChunk* target = start.note->FindTieTarget();
    const auto end = std::find_if(coming.begin(), coming.end(),
                                  [&](const THalf& half) { return half.tie && half.note == target; });
    if (target && end != coming.end()) {
      Change<COpLongChunkDeassociate>(transaction, end->tie, target);
      (void)end->tie->DeleteUndoable(transaction, 0);  // a tie deletes itself
      end->tie = nullptr;
      Change<COpLongChunkAssociate>(transaction, start.tie, target);
    } else {
      (void)start.tie->DeleteUndoable(transaction, 0);
    }
  }
  std::erase_if(coming, [](const THalf& half) { return !half.tie; });
  return coming;
}

void DeleteHalves(CEditTransaction& transaction, const std::vector<THalf>& halves) {
  for (const THalf& half : halves) (void)half.tie->DeleteUndoable(transaction, 0);
}

}  // namespace

bool CScoreCursor::IsAtPageEdge(const CNoteChunk* note, bool leaves) const {
  const CVerticalEventChunk* column = ColumnOf(note);
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  const CSystem* system = measure ? measure->GetSystem() : nullptr;
  if (!system || m_pageSystems.empty()) return false;
  // A line is a run of bar columns from one of the page's systems on: the
  // page ends with its last column, and a half comes into a line at the
  // line's first column.
  return leaves ? !system->GetNextSystem() : system == m_pageSystems.front();
}

void CScoreCursor::JoinTiesAcrossLines() {
  std::vector<std::pair<uint32_t, THalf>> leaving, coming;
  for (const auto& [id, half] : m_halfTies) {
    CLongChunkData* span = half.staff->FindSpanById(id);
    // A half that a later step completed or removed is no longer one.
    if (!span || span->GetTag() != CTieChunkData::kTag || span->IsComplete()) continue;
    auto* tie = static_cast<CTieChunkData*>(span);
    if (!tie->GetFirstNote()) continue;
    (half.leaves ? leaving : coming).emplace_back(id, THalf{tie, tie->GetFirstNote()});
  }
  m_halfTies.clear();
  m_edgeTies.clear();
  const auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
  std::sort(leaving.begin(), leaving.end(), byId);
  std::sort(coming.begin(), coming.end(), byId);
  // A half at the page's edge waits for the page before or after it.
  std::vector<THalf> leavingHere, comingHere;
  for (const auto& [id, half] : leaving) {
    if (!half.note->FindTieTarget() && IsAtPageEdge(half.note, true)) {
      m_edgeTies.push_back(TEdgeTie{half.tie, half.note, true});
    } else {
      leavingHere.push_back(half);
    }
  }
  for (const auto& [id, half] : coming) comingHere.push_back(half);
  std::vector<THalf> left;
  for (const THalf& half : JoinHalves(*m_transaction, leavingHere, std::move(comingHere))) {
    if (IsAtPageEdge(half.note, false)) {
      m_edgeTies.push_back(TEdgeTie{half.tie, half.note, false});
    } else {
      left.push_back(half);
    }
  }
  DeleteHalves(*m_transaction, left);
}

void CScoreCursor::JoinTiesAcrossPages(CEditTransaction& transaction, const std::vector<CScoreCursor*>& pages) {
  std::vector<THalf> leaving, coming;
  for (CScoreCursor* page : pages) {
    for (const TEdgeTie& edge : page->m_edgeTies) {
      // Only a half still listed by its note's staff is taken.
      const CVerticalEventChunk* column = ColumnOf(edge.note);
      const CMeasure* measure = column ? column->GetMeasure() : nullptr;
      CStaff* staff = measure ? measure->GetStaff() : nullptr;
      if (!staff) continue;
      const auto& spans = staff->GetSpans();
      if (std::find(spans.begin(), spans.end(), edge.tie) == spans.end() || edge.tie->IsComplete()) continue;
      (edge.leaves ? leaving : coming).push_back(THalf{edge.tie, edge.note});
    }
    page->m_edgeTies.clear();
  }
  DeleteHalves(transaction, JoinHalves(transaction, leaving, std::move(coming)));
}

CTieChunkData* CScoreCursor::StoreTie(int slot, const TArcRecord& arc, const std::vector<TArcRecord>& arcs) {
  const TStaveEntry* entry = GetStaff(slot);
  if (!entry) return nullptr;
  const int32_t s = (entry->bottom - entry->top) / 4;
  if (std::abs(arc.startY - arc.endY) > 3 * s || arc.lowerY - arc.upperY > 5 * s) return nullptr;
  int32_t inside = 0;
  CMeasure* startMeasure = FindChunkAtX(slot, ToLayout(arc.startX), inside);
  CMeasure* endMeasure = FindChunkAtX(slot, ToLayout(arc.endX), inside);
  if (!startMeasure || !endMeasure) return nullptr;
  int64_t distance = 0;
  CNoteChunk* start = startMeasure->FindArcNote(arc, true, false, distance, arcs);
  CNoteChunk* end = endMeasure->FindArcNote(arc, false, false, distance, arcs);
  if (start && start->GetTie(CNoteChunk::kTieOut)) start = nullptr;
  if (end && end->GetTie(CNoteChunk::kTieIn)) end = nullptr;
  if (start && start == end) {
    const TPageImageRect& head = start->GetImageRect();
    // An arc over one head belongs to the side of the head it lies on.
    if ((arc.startX + arc.endX) / 2 < (head.left + head.right) / 2) {
      start = nullptr;
    } else {
      end = nullptr;
    }
  }
  if (start && end) return StepOf(start) == StepOf(end) ? TieNotes(start, end, arc) : nullptr;
  if (end) return NoEarlierColumnBelow(ColumnOf(end)) ? TieNotes(nullptr, end, arc) : nullptr;
  if (start) return NoLaterColumnAbove(ColumnOf(start)) ? TieNotes(start, nullptr, arc) : nullptr;
  return nullptr;
}

CLongChunkData* CScoreCursor::StoreSlur(int slot, const TArcRecord& arc) {
  const TStaveEntry* entry = GetStaff(slot);
  if (!entry) return nullptr;
  const int32_t s = (entry->bottom - entry->top) / 4;
  const int32_t startX = ToLayout(arc.startX - s);
  const int32_t endX = ToLayout(arc.endX + s / 4);
  int32_t inside = 0;
  CMeasure* startMeasure = FindChunkAtX(slot, startX, inside);
  const int32_t startPosition = startMeasure ? PositionInMeasure(startMeasure, inside) : 0;
  CMeasure* endMeasure = FindChunkAtX(slot, endX, inside);
  const int32_t endPosition = endMeasure ? PositionInMeasure(endMeasure, inside) : 0;
  if (!startMeasure || !endMeasure) return nullptr;
  CSlurChunkData* slur = CreateSlur(*m_transaction, startMeasure, startPosition, endMeasure, endPosition);
  if (!slur) return nullptr;
  const int32_t startY = GetPitchPosition(slot, arc.startY) | kPlacementFlag;
  const int32_t endY = GetPitchPosition(slot, arc.endY) | kPlacementFlag;
  const int32_t apex = GetPitchPosition(slot, arc.down ? arc.lowerY : arc.upperY) | kPlacementFlag;
  const int32_t middle = ToLayout((arc.left + arc.right) / 2);
  TArcPoints points = slur->GetPoints();
  points.values = {0, startY, (endX - middle) / 3, apex - startY, (middle - startX) / 3, apex - endY, 0, endY};
  slur->SetPoints(points);
  return slur;
}

bool CScoreCursor::StoreArc(int slot, const TArcRecord& arc, bool slurAllowed, int32_t& code,
                            const std::vector<TArcRecord>& arcs) {
  if (StoreTie(slot, arc, arcs)) {
    code = kTieCode;
    return true;
  }
  if (!slurAllowed) return false;
  // A slur whose ends found no measure made nothing: that is no success.
  if (!StoreSlur(slot, arc)) return false;
  code = kSlurCode;
  return true;
}
