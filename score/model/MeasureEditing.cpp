// Undoable changes of a measure as a whole: clearing it, deleting it from
// its cell, and joining the content of two bars into one.

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/MeasureOperations.h"
#include "editing/undo/OperationSupport.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Tags.h"

namespace {

// The markers at the ends of a span stay where they are when a bar is
// rescaled; a pedal step is a symbol of its own.
bool IsSpanEndMarker(const CMeasureChunk& chunk) {
  const std::string tag = TagToString(chunk.GetTag());
  if (tag == "ped^") return false;
  return !tag.empty() && (tag.back() == '[' || tag.back() == ']');
}

std::vector<uint32_t> ChunkIds(const std::vector<CMeasureChunk*>& chunks) {
  std::vector<uint32_t> ids;
  ids.reserve(chunks.size());
  for (const CMeasureChunk* chunk : chunks) ids.push_back(chunk->GetId());
  return ids;
}

}  // namespace

void CMeasure::Clear(CEditTransaction* transaction, bool hide) {
  CEditLevel level(transaction, 0);
  // Last first: undo brings the chunks back first first, and chunks at one
  // position then keep their order. A deletion may take others with it, so
  // each is looked up again.
  const std::vector<uint32_t> ids = ChunkIds(m_chunks);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    auto* chunk = dynamic_cast<CMeasureChunk*>(FindChunkById(*it));
    if (chunk && chunk->GetMeasure() == this) (void)chunk->Delete(transaction, 0);
  }
  if (m_repeatLast) MakeRepeatLast(transaction, false);
  if (hide && m_visible) SetVisible(transaction, false);
}

void CMeasure::DeleteUndoable(CEditTransaction* transaction) {
  if (!transaction) {
    RemoveFromGrid();
    return;
  }
  CEditLevel level(transaction, 0);
  const bool records = transaction->IsRecording();
  CMeasure* next = GetNextMeasureInStaff();
  if (OwnsKeySignature()) {
    const int32_t count = m_keySignature->GetCount();
    const int32_t kind = m_keySignature->GetKind();
    const int32_t courtesy = m_keySignature->GetCourtesy();
    (void)m_keySignature->Delete(transaction, 0);
    if (next && records && !next->OwnsKeySignature()) {
      if (CKeySignatureChunk* key = InsertKeySignature(transaction, transaction->NewObjectId(), next)) {
        key->ChangeKey(transaction, count, kind, courtesy);
      }
    }
  }
  // A clef change inside this bar stays in force from the next bar on.
  if (m_endClef && m_endClef != m_startClef && next && next->GetStartClef() == m_endClef) {
    const int32_t kind = m_endClef->GetKind();
    if (CClefChunk* clef = InsertClef(transaction, next, 0, transaction->NewObjectId())) {
      clef->SetClefType(transaction, kind);
    }
  }
  if (records) SetPageImageRect(transaction, m_pageImageRect);
  Clear(transaction, true);
  if (!records) {
    RemoveFromGrid();
    return;
  }
  // A measure made again has the default settings: each is set to its value
  // so that undo restores it. The hidden lines come first because undo sets
  // the line count before them, which would reset them.
  for (int index : {kParamHiddenLines, kParamTopDistance, kParamBottomDistance, kParamLineDistance,
                    kParamPositionCode, kParamBottomLinePosition, kParamLineCount}) {
    ChangeParam(transaction, index, GetParam(index));
  }
  (void)transaction->Execute(std::make_unique<COpMeasureDel>(this));
}

void CMeasure::ScalePositions(int32_t from, int32_t to, CEditTransaction* transaction) {
  struct Move {
    CMeasureChunk* chunk;
    int32_t position;
  };
  std::vector<Move> left, right;
  for (CMeasureChunk* chunk : m_chunks) {
    if (IsSpanEndMarker(*chunk)) continue;
    const int64_t scaled = static_cast<int64_t>(chunk->GetPosition()) * (to - from) / CMeasureChunk::kMaxPosition;
    const int32_t position = from + static_cast<int32_t>(scaled);
    if (position < chunk->GetPosition()) left.push_back({chunk, position});
    if (position > chunk->GetPosition()) right.push_back({chunk, position});
  }
  // Chunks moving left go first to last and those moving right last to
  // first, so that none passes a neighbour and equal positions keep their
  // order.
  std::reverse(right.begin(), right.end());
  CEditLevel level(transaction, 0);
  for (const std::vector<Move>* moves : {&left, &right}) {
    for (const Move& move : *moves) {
      if (IsRecording(transaction)) {
        (void)transaction->Execute(std::make_unique<COpMeasureChunkMove>(move.chunk, move.position));
      } else {
        move.chunk->ApplyMove(move.position);
      }
    }
  }
}

void CMeasure::JoinWith(CMeasure& other, CEditTransaction* transaction, bool keepPositions) {
  if (&other == this) return;
  CEditLevel level(transaction, 0);
  if (!keepPositions) {
    const int64_t mine = std::max(GetColumnNominalWidth(), 0);
    const int64_t theirs = std::max(other.GetColumnNominalWidth(), 0);
    const int64_t total = mine + theirs;
    const auto split = static_cast<int32_t>(total > 0 ? mine * CMeasureChunk::kMaxPosition / total
                                                      : CMeasureChunk::kMaxPosition / 2);
    ScalePositions(0, split, transaction);
    other.ScalePositions(split, CMeasureChunk::kMaxPosition, transaction);
  }
  const bool repeatLast = m_repeatLast && other.m_repeatLast;
  if (repeatLast != m_repeatLast) MakeRepeatLast(transaction, repeatLast);
  const std::vector<CMeasureChunk*> moving = other.m_chunks;
  for (CMeasureChunk* chunk : moving) chunk->ChangeMeasure(transaction, this);
  TPageImageRect rect;
  const TPageImageRect& a = m_pageImageRect;
  const TPageImageRect& b = other.m_pageImageRect;
  if (a.HasRect() && b.HasRect() && a.pageIndex == b.pageIndex) {
    rect.Set(a.pageIndex, std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
             std::max(a.bottom, b.bottom));
  }
  SetPageImageRect(transaction, rect);
}
