// A tie's segments run from its first note's chord to its second note's
// chord; its shape follows from their distance.

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/SpanOperations.h"
#include "notation/ArcChunk.h"
#include "notation/LongChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

// The ends keep this far above or below the heads (a step and an eighth).
constexpr int32_t kEndDistance = 288;
constexpr double kNearInset = 0.2;
constexpr double kFarInset = 1.2;
// The length a chain of ties may reach, against damaged links that loop.
constexpr int kLongestChain = 10000;

// The shape a tie keeps is measured in the bar columns' own widths and the
// staves' own line spacing, never in what the pages made of them (a line's
// justified widths, the room for clefs and keys): laying out pages leaves it
// as it was, and a score opened again computes the shape it was saved with.
int32_t OwnLineDistance(const CMeasure* measure) {
  return measure ? std::max(measure->GetParam(CMeasure::kParamLineDistance), 1) : CMeasure::kDefaultLineDistance;
}

// Where the note's column stands in its bar column's own width.
int64_t OwnOffset(const CNoteChunk* note) {
  const CStemChunk* chord = CNotePairSpan::ChordOf(note);
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  if (!measure) return 0;
  return int64_t{measure->GetColumnNominalWidth()} * column->GetPosition() / CMeasureChunk::kMaxPosition;
}

}  // namespace

std::unique_ptr<CLongChunk> CTieChunkData::NewSegment(uint32_t id) { return std::make_unique<CTieChunk>(id, this); }

void CTieChunkData::LayoutSegments() {
  CLongChunkData::LayoutSegments();
  ComputeShape();
}

int32_t CTieChunkData::ControlHeight(int32_t length, int32_t spacing) {
  if (length < spacing) return 48;
  if (length < 4 * spacing) return 128;
  if (length <= 8 * spacing) return 256;
  if (length <= 16 * spacing) return 512;
  return 768;
}

void CTieChunkData::ComputeShape() {
  const CNoteChunk* first = GetFirstNote();
  const CNoteChunk* second = GetSecondNote();
  if (!first || !second) return;
  m_startInset = first->IsLeftColumn() ? kNearInset : kFarInset;
  m_endInset = second->IsLeftColumn() ? kFarInset : kNearInset;
  const CMeasure* firstMeasure = MeasureOf(first);
  const CMeasure* secondMeasure = MeasureOf(second);
  const int32_t s1 = OwnLineDistance(firstMeasure);
  const int32_t s2 = OwnLineDistance(secondMeasure);
  // Every bar column the tie leaves counts whole; the segments list them.
  int64_t span = 0;
  const std::vector<CLongChunk*>& segments = GetSegments();
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    const CMeasure* measure = segments[i]->GetMeasure();
    span += measure ? measure->GetColumnNominalWidth() : 0;
  }
  const auto length = static_cast<int32_t>(
      std::clamp<int64_t>(span - OwnOffset(first) + OwnOffset(second), 0, std::numeric_limits<int32_t>::max()));
  int32_t h = ControlHeight(length, (s1 + s2) / 2);
  if (IsBelow()) h = -h;
  auto& v = m_points.values;
  v[2] = v[4] = length / 3;
  v[3] = v[5] = h;
  const int32_t side = IsBelow() ? -kEndDistance : kEndDistance;
  v[1] = first->GetPosition() * 256 + side;
  v[7] = second->GetPosition() * 256 + side;
  v[6] = length;
}

bool CTieChunkData::IsHidden() const {
  const CNoteChunk* first = GetFirstNote();
  const CNoteChunk* second = GetSecondNote();
  return CLongChunkData::IsHidden() || !first || !second || first->IsHidden() || second->IsHidden();
}

int32_t CTieChunkData::GetVoice() const {
  const CStemChunk* chord = ChordOf(GetFirstNote());
  return chord ? chord->GetVoice() : -1;
}

bool CTieChunkData::ChainContains(const CNoteChunk* note, int32_t direction) const {
  if (!note) return false;
  if (note == GetFirstNote() || note == GetSecondNote()) return true;
  if (direction <= 0) {
    const CNoteChunk* at = GetFirstNote();
    for (int n = 0; at && n < kLongestChain; ++n) {
      const CTieChunkData* tie = at->GetTie(CNoteChunk::kTieIn);
      if (!tie || tie == this) break;
      if (tie->GetFirstNote() == note) return true;
      at = tie->GetFirstNote();
    }
  }
  if (direction >= 0) {
    const CNoteChunk* at = GetSecondNote();
    for (int n = 0; at && n < kLongestChain; ++n) {
      const CTieChunkData* tie = at->GetTie(CNoteChunk::kTieOut);
      if (!tie || tie == this) break;
      if (tie->GetSecondNote() == note) return true;
      at = tie->GetSecondNote();
    }
  }
  return false;
}

bool CTieChunkData::HasSamePitch() const {
  return GetFirstNote() && GetSecondNote() && GetFirstNote()->GetPosition() == GetSecondNote()->GetPosition();
}

void CTieChunkData::SetStoredNoteId(bool first, uint32_t id) {
  if (StoredReferences().size() < 3 || StoredList(kLinkList).size() < 2) PrepareReferences();
  StoredList(kLinkList)[first ? 0 : 1] = id;
}

bool CTieChunkData::TakeSelectionAsCopyMark() {
  CScoreObject::SetCopyMark(false);
  CNoteChunk* first = GetFirstNote();
  CNoteChunk* second = GetSecondNote();
  if (first && second && first->IsSelected() && second->IsSelected()) {
    first->SetCopyMark(true);
    second->SetCopyMark(true);
    CScoreObject::SetCopyMark(true);
  }
  return IsCopyMarked();
}

CTieChunkData* CTieChunkData::CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                                  const CPasteAssociationsMap& map) const {
  // A tablature staff shows no ties.
  if (!staff || staff->IsTablatureStaff()) return nullptr;
  return static_cast<CTieChunkData*>(PasteCopy(staff, transaction, map));
}
