// Moving the content of a measure: rescaling positions, splitting a bar in
// two, joining two bars, and handing symbols to another measure.

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Tags.h"

namespace {

// A span's segments and a mark's visitors are layout that their owners make
// again from what is stored: no recorded step moves them, since a later undo
// of a staff may have made them anew under other ids.
bool IsPlacedByItsOwner(const CMeasureChunk& chunk) { return chunk.IsSpanSegment() || chunk.IsVisitor(); }

// The markers at the ends of a span stay where they are when a bar is
// rescaled; a pedal step is a symbol of its own.
bool KeepsPlaceWhenRescaled(const CMeasureChunk& chunk) {
  return IsPlacedByItsOwner(chunk) || (chunk.IsSpanEnd() && chunk.GetTag() != MakeTag("ped^"));
}

int32_t ClampMovedPosition(int64_t position) {
  return static_cast<int32_t>(std::clamp<int64_t>(position, 0, CMeasureChunk::kMaxPosition));
}

}  // namespace

void CMeasure::MoveChunks(CEditTransaction& transaction, const std::vector<TChunkMove>& moves) {
  std::vector<TChunkMove> left, right;
  for (const TChunkMove& move : moves) {
    if (move.position < move.chunk->GetPosition()) left.push_back(move);
    if (move.position > move.chunk->GetPosition()) right.push_back(move);
  }
  // Chunks moving left go first to last and those moving right last to
  // first, so that none passes a neighbour and equal positions keep their
  // order.
  std::reverse(right.begin(), right.end());
  CEditLevel level(transaction, 0);
  for (const std::vector<TChunkMove>* list : {&left, &right}) {
    for (const TChunkMove& move : *list) {
      // The step names a chunk of this measure, so it applies.
      Change<COpMeasureChunkMove>(transaction, move.chunk, move.position);
    }
  }
}

void CMeasure::ScalePositions(int32_t from, int32_t to, CEditTransaction& transaction) {
  std::vector<TChunkMove> moves;
  for (CMeasureChunk* chunk : m_chunks) {
    if (KeepsPlaceWhenRescaled(*chunk)) continue;
    const int64_t scaled = static_cast<int64_t>(chunk->GetPosition()) * (to - from) / CMeasureChunk::kMaxPosition;
    moves.push_back({chunk, from + static_cast<int32_t>(scaled)});
  }
  MoveChunks(transaction, moves);
}

void CMeasure::JoinWith(CMeasure& other, CEditTransaction& transaction, bool keepPositions) {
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
  // Taken out first: a span whose end moves makes its segments anew.
  std::vector<CMeasureChunk*> moving = other.m_chunks;
  std::erase_if(moving, [](const CMeasureChunk* chunk) { return IsPlacedByItsOwner(*chunk); });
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

void CMeasure::Split(int32_t splitX, CMeasure* newMeasure, CEditTransaction& transaction) {
  if (!newMeasure || newMeasure == this) return;
  // Kept inside the bar, so that neither half is empty of room and no
  // position is divided by zero.
  const int64_t width = std::max(GetColumnContentWidth(), 1);
  const int64_t raw = (static_cast<int64_t>(splitX) - GetColumnInset()) * CMeasureChunk::kMaxPosition / width;
  const auto split = static_cast<int32_t>(std::clamp<int64_t>(raw, 1, CMeasureChunk::kMaxPosition - 1));
  CEditLevel level(transaction, 0);
  std::vector<CMeasureChunk*> before = m_chunks;
  std::erase_if(before, [](const CMeasureChunk* chunk) { return IsPlacedByItsOwner(*chunk); });
  for (CMeasureChunk* chunk : before) {
    if (chunk->GetPosition() >= split) chunk->ChangeMeasure(transaction, newMeasure);
  }
  std::vector<TChunkMove> leftMoves, rightMoves;
  for (CMeasureChunk* chunk : before) {
    if (KeepsPlaceWhenRescaled(*chunk)) continue;
    const int64_t q = chunk->GetPosition();
    if (q < split) {
      leftMoves.push_back({chunk, ClampMovedPosition(q * CMeasureChunk::kMaxPosition / split)});
    } else {
      rightMoves.push_back(
          {chunk, ClampMovedPosition((q - split) * CMeasureChunk::kMaxPosition / (CMeasureChunk::kMaxPosition - split))});
    }
  }
  // A chunk that could not change measure is moved where it stands.
  std::erase_if(rightMoves, [&](const TChunkMove& move) {
    if (move.chunk->GetMeasure() == newMeasure) return false;
    leftMoves.push_back(move);
    return true;
  });
  MoveChunks(transaction, leftMoves);
  newMeasure->MoveChunks(transaction, rightMoves);
  const TPageImageRect rect = m_pageImageRect;
  const int32_t nominal = GetColumnNominalWidth();
  if (rect.HasRect() && nominal > 0) {
    const auto cut = static_cast<int32_t>(rect.left + static_cast<int64_t>(rect.right - rect.left) * splitX / nominal);
    TPageImageRect left, right;
    left.Set(rect.pageIndex, rect.left, rect.top, cut, rect.bottom);
    right.Set(rect.pageIndex, cut, rect.top, rect.right, rect.bottom);
    SetPageImageRect(transaction, left);
    newMeasure->SetPageImageRect(transaction, right);
  }
}

void CMeasure::MoveStartSymbolsTo(CEditTransaction& transaction, CMeasure* target) {
  if (!target || target == this || !ResolvesIdPaths(transaction)) return;
  CEditLevel level(transaction, 0);
  if (OwnsKeySignature() && !target->OwnsKeySignature()) {
    const int32_t count = m_keySignature->GetCount();
    const int32_t kind = m_keySignature->GetKind();
    const int32_t courtesy = m_keySignature->GetCourtesy();
    // The key signature is this measure's own, so it goes.
    (void)m_keySignature->Delete(transaction, 0);
    if (CKeySignatureChunk* key = InsertKeySignature(transaction, transaction.NewObjectId(), target)) {
      key->ChangeKey(transaction, count, kind, courtesy);
    }
  }
  CClefChunk* own = FindStartClefChunk();
  if (own && own == m_startClef && !target->FindStartClefChunk()) {
    const int32_t kind = own->GetKind();
    const bool hidden = own->IsHidden();
    // The key signature is the other measure's own, so it goes.
    (void)own->Delete(transaction, 0);
    if (CClefChunk* clef = InsertClef(transaction, target, 0, transaction.NewObjectId())) {
      clef->SetVisibility(transaction, hidden);
      clef->SetClefType(transaction, kind);
    }
  }
}

void CMeasure::MoveTextsAndTempos(CEditTransaction& transaction, CMeasure* target) {
  if (!target || target == this) return;
  CEditLevel level(transaction, 0);
  const std::vector<CMeasureChunk*> chunks = m_chunks;
  for (CMeasureChunk* chunk : chunks) {
    const uint32_t tag = chunk->GetTag();
    if (tag == tags::kText || tag == tags::kTempoMark || tag == MakeTag("temp")) {
      chunk->ChangeMeasure(transaction, target);
    }
  }
}

void CMeasure::MoveAllChunksTo(CMeasure* target) {
  if (!target || target == this) return;
  const std::vector<CMeasureChunk*> chunks = m_chunks;
  // Attaching takes each chunk out of this list; one that refuses stays
  // here rather than being lost.
  for (CMeasureChunk* chunk : chunks) (void)chunk->Attach(target);
}
