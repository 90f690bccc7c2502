// The chunk list of a measure: entering and leaving, order, lookups, counts
// and the selection operations over the list.

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "notation/ClefChunk.h"
#include "notation/DurationChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/LongPedalChunkData.h"
#include "notation/MidiChunk.h"
#include "notation/PedalChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/chunks/VisitingVe.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// The stored chunk that a visitor stands in for; null when it has none.
const CMeasureChunk* VisitedChunk(const CMeasureChunk* visitor) {
  if (const auto* pedal = dynamic_cast<const CVisitingPedalChunk*>(visitor)) return pedal->GetOwner();
  if (const auto* step = dynamic_cast<const CLongPedalStepVisitingChunk*>(visitor)) return step->GetOwner();
  if (const auto* column = dynamic_cast<const CVisitingVe*>(visitor)) return column->GetVisited();
  return nullptr;
}

// Where a stored chunk stands: its staff's place in the grid, then its place
// in its measure. A visitor's owner is always in another staff's measure.
std::pair<int32_t, int32_t> StoredPlace(const CMeasureChunk* chunk) {
  const CMeasure* measure = chunk ? chunk->GetMeasure() : nullptr;
  const CStaff* staff = measure ? measure->GetStaff() : nullptr;
  // A visitor whose owner has no staff gets -1 and so sorts before those whose owner has a place
  // in the grid.
  if (!staff) return {-1, -1};
  const std::vector<CMeasureChunk*>& chunks = measure->GetChunks();
  // A chunk not found in its measure's list gets the list's size as its place, which puts it
  // behind the stored ones.
  return {staff->GetIndex(), static_cast<int32_t>(std::find(chunks.begin(), chunks.end(), chunk) - chunks.begin())};
}

// Span segments and visitors are never stored, and an opened score makes
// them after all it read, segments first: at one position they follow the
// stored chunks in that order, visitors in the order of what they stand in
// for, whenever they came, so that a score orders its chunks as it will once
// saved and opened.
int32_t MadeAfterLoadRank(const CMeasureChunk* chunk) {
  if (chunk->IsVisitor()) return 2;
  return chunk->IsSpanSegment() ? 1 : 0;
}

// Compares position first, then rank, then, for two visitors, the place of what they stand in for.
// At one position a stored chunk, a segment and a visitor have ranks 0, 1 and 2 and stand in that
// order.
bool CompareChunkPositions(const CMeasureChunk* a, const CMeasureChunk* b) {
  if (a->GetPosition() != b->GetPosition()) return a->GetPosition() < b->GetPosition();
  const int32_t rankA = MadeAfterLoadRank(a);
  const int32_t rankB = MadeAfterLoadRank(b);
  if (rankA != rankB) return rankA < rankB;
  // Two stored chunks or two segments at one position compare as equal. Their order is then the
  // order in the list, which is why the sorts here are stable and why PlaceChunkBefore can choose
  // among them.
  return rankA == 2 && StoredPlace(VisitedChunk(a)) < StoredPlace(VisitedChunk(b));
}

// A span whose marker changes bars is judged again for the bars it may lie
// over.
void TouchSpanOf(const CMeasureChunk* chunk) {
  const auto* marker = chunk->IsSpanEnd() ? dynamic_cast<const CLongChunkEnd*>(chunk) : nullptr;
  CLongChunkData* span = marker ? marker->GetSpan() : nullptr;
  if (CStaff* staff = span ? span->GetStaff() : nullptr) staff->GetSpanReach().Touch(span);
}

// Tag 0 stands for any chunk.
bool Matches(const CMeasureChunk* chunk, uint32_t tag) { return tag == 0 || chunk->GetTag() == tag; }

bool IsMainColumn(const CMeasureChunk* chunk) {
  const auto* column = DynCast<CVerticalEventChunk>(chunk);
  return column && !column->IsGrace();
}

}  // namespace

// ---- entering and leaving ----

bool CMeasure::AddChunk(CMeasureChunk* chunk) {
  if (!chunk) return false;
  // When the chunk was not linked here yet, its Attach links it and comes
  // back here for the list's share: this call has nothing left to do.
  if (chunk->Attach(this)) return true;
  // The search keeps a chunk from being entered twice when it is added again.
  if (std::find(m_chunks.begin(), m_chunks.end(), chunk) == m_chunks.end()) m_chunks.push_back(chunk);
  TouchSpanOf(chunk);
  // Sorting comes before the update of the times, since column times follow the order of the list.
  SortChunks();
  // A span's segment takes no time.
  if (!chunk->IsSpanSegment()) UpdateBarColumnTimes();
  return true;
}

bool CMeasure::RemoveChunk(CMeasureChunk* chunk, bool deleteIt, CRemovedList* removed) {
  if (!chunk) return false;
  // When the chunk belonged here, its Detach unlinks it and comes back here
  // for the list's share; the chunk may be gone now.
  if (chunk->Detach(this, deleteIt, removed)) return true;
  auto it = std::find(m_chunks.begin(), m_chunks.end(), chunk);
  // A chunk of another measure is not this measure's to delete.
  if (it == m_chunks.end()) return false;
  // The chunk leaves the list before clefs and times are worked out again, so that they no longer
  // count it. It is deleted last, because the steps between still read its tag and kind and enter
  // it in the removed list.
  m_chunks.erase(it);
  TouchSpanOf(chunk);
  if (chunk->GetTag() == tags::kClef) PropagateClefs();
  if (!chunk->IsSpanSegment()) UpdateBarColumnTimes();
  NoteRemoved(removed, chunk);
  if (deleteIt) delete chunk;
  return true;
}

void CMeasure::SortChunks() {
  // Most calls find the list in order; the check costs no buffer.
  if (!ChunksInOrder()) std::stable_sort(m_chunks.begin(), m_chunks.end(), CompareChunkPositions);
}

namespace {

// The chunks whose order the clefs, accidentals and column times follow.
bool ShapesTheOrder(const CMeasureChunk* chunk) { return DynCast<CClefChunk>(chunk) || DynCast<CVeBaseChunk>(chunk); }

}  // namespace

// Puts the list in order after positions have changed and does the costly follow-up only when
// needed. If a symbol passes a column, the sequence of clefs and columns is the same as before and
// only the sound updates are queued; if a clef passes a column, clefs and times are worked out
// again.
void CMeasure::ReorderAfterMove() {
  if (ChunksInOrder()) {
    QueueSoundUpdates();
    return;
  }
  // Spacing moves one chunk at a time, so that symbols pass columns on the
  // way; the columns' own order is compared without allocating.
  constexpr size_t kCompared = 64;
  std::array<const CMeasureChunk*, kCompared> before{};
  size_t count = 0;
  bool compared = true;
  for (const CMeasureChunk* chunk : m_chunks) {
    if (!ShapesTheOrder(chunk)) continue;
    // With more than 64 clefs and columns the comparison is given up and the full update is done,
    // which is right whether or not their order changed.
    if (count == kCompared) {
      compared = false;
      break;
    }
    before[count++] = chunk;
  }
  std::stable_sort(m_chunks.begin(), m_chunks.end(), CompareChunkPositions);
  if (compared) {
    size_t at = 0;
    bool same = true;
    for (const CMeasureChunk* chunk : m_chunks) {
      if (!ShapesTheOrder(chunk)) continue;
      // The test of at against count comes first, so that before is not read past the entries
      // filled in.
      if (at == count || before[at++] != chunk) {
        same = false;
        break;
      }
    }
    if (same && at == count) {
      QueueSoundUpdates();
      return;
    }
  }
  // Reached when clefs or columns changed their order, or when there were too many to compare.
  PropagateClefs();
  UpdateColumnTimes(false);
}

bool CMeasure::ChunksInOrder() const { return std::is_sorted(m_chunks.begin(), m_chunks.end(), CompareChunkPositions); }

// Gives null both for the last chunk and for one that is not in this measure.
CMeasureChunk* CMeasure::FollowingChunk(const CMeasureChunk* chunk) const {
  auto it = std::find(m_chunks.begin(), m_chunks.end(), chunk);
  if (it == m_chunks.end() || std::next(it) == m_chunks.end()) return nullptr;
  return *std::next(it);
}

void CMeasure::PlaceChunkBefore(CMeasureChunk* chunk, uint32_t beforeId) {
  auto it = std::find(m_chunks.begin(), m_chunks.end(), chunk);
  auto before = std::find_if(m_chunks.begin(), m_chunks.end(),
                             [beforeId](const CMeasureChunk* c) { return c->GetId() == beforeId; });
  if (it == m_chunks.end() || before == m_chunks.end() || before == it) return;
  // Moves only between chunks that compare as equal. If either one sorts before the other, the
  // move would break the order of the list, so nothing is done.
  if (CompareChunkPositions(*before, chunk) || CompareChunkPositions(chunk, *before)) return;
  m_chunks.erase(it);
  // The erase invalidates iterators at and behind the removed place, so the target is looked up
  // again.
  before = std::find_if(m_chunks.begin(), m_chunks.end(),
                        [beforeId](const CMeasureChunk* c) { return c->GetId() == beforeId; });
  m_chunks.insert(before, chunk);
}

// Makes the chunk the last among those that compare equal to it. It is taken out first, so that
// the binary search runs over the other chunks, which must already be in order.
void CMeasure::PlaceChunkAfterEquals(CMeasureChunk* chunk) {
  auto it = std::find(m_chunks.begin(), m_chunks.end(), chunk);
  if (it == m_chunks.end()) return;
  m_chunks.erase(it);
  m_chunks.insert(std::upper_bound(m_chunks.begin(), m_chunks.end(), chunk, CompareChunkPositions), chunk);
}

void CMeasure::ClearChunks() {
  // The list is emptied first, so no destructor finds a deleted neighbour.
  std::vector<CMeasureChunk*> chunks;
  chunks.swap(m_chunks);
  for (CMeasureChunk* chunk : chunks) delete chunk;
}

// ---- lookups ----

CChunk* CMeasure::FindChunkById(uint32_t id) const {
  // The key signature is held apart from the chunk list and has to be asked separately.
  if (m_keySignature && m_keySignature->GetId() == id) return m_keySignature;
  for (CMeasureChunk* chunk : m_chunks) {
    if (chunk->GetId() == id) return chunk;
  }
  return nullptr;
}

// The search starts behind from, or at the first chunk when from is null. A from that is not in
// this measure gives null instead of a search from the start. Feeding each result back in as from
// visits every match once.
CMeasureChunk* CMeasure::FindNextChunk(const CMeasureChunk* from, uint32_t tag) const {
  auto it = m_chunks.begin();
  if (from) {
    it = std::find(m_chunks.begin(), m_chunks.end(), from);
    if (it == m_chunks.end()) return nullptr;
    ++it;
  }
  auto found = std::find_if(it, m_chunks.end(), [tag](const CMeasureChunk* c) { return Matches(c, tag); });
  return found == m_chunks.end() ? nullptr : *found;
}

// The mirror of FindNextChunk: a null from starts at the last chunk.
CMeasureChunk* CMeasure::FindPrevChunk(const CMeasureChunk* from, uint32_t tag) const {
  auto it = m_chunks.rbegin();
  if (from) {
    it = std::find(m_chunks.rbegin(), m_chunks.rend(), from);
    if (it == m_chunks.rend()) return nullptr;
    ++it;
  }
  auto found = std::find_if(it, m_chunks.rend(), [tag](const CMeasureChunk* c) { return Matches(c, tag); });
  return found == m_chunks.rend() ? nullptr : *found;
}

// The tag is compared directly, so 0 does not stand for any chunk here as it does in
// FindNextChunk.
CMeasureChunk* CMeasure::FindFirstSelectedChunk(uint32_t tag) const {
  auto it = std::find_if(m_chunks.begin(), m_chunks.end(),
                         [tag](const CMeasureChunk* c) { return c->GetTag() == tag && c->IsSelected(); });
  return it == m_chunks.end() ? nullptr : *it;
}

// Tag 0 gives the first chunk that is not a clef; the clef tag itself gives null.
CMeasureChunk* CMeasure::FindFirstNonClef(uint32_t tag) const {
  auto it = std::find_if(m_chunks.begin(), m_chunks.end(),
                         [tag](const CMeasureChunk* c) { return Matches(c, tag) && c->GetTag() != tags::kClef; });
  return it == m_chunks.end() ? nullptr : *it;
}

bool CMeasure::HasChunkWithTag(uint32_t tag) const {
  return std::any_of(m_chunks.begin(), m_chunks.end(), [tag](const CMeasureChunk* c) { return c->GetTag() == tag; });
}

// Goes by the tag alone, without the grace test that FindNextColumn makes.
int32_t CMeasure::CountColumns() const {
  return static_cast<int32_t>(
      std::count_if(m_chunks.begin(), m_chunks.end(), [](const CMeasureChunk* c) { return c->GetTag() == tags::kVertical; }));
}

// Grace columns are passed over, though from may be a grace column or any other chunk of the list.
CVerticalEventChunk* CMeasure::FindNextColumn(const CMeasureChunk* from) const {
  auto it = m_chunks.begin();
  if (from) {
    it = std::find(m_chunks.begin(), m_chunks.end(), from);
    if (it == m_chunks.end()) return nullptr;
    ++it;
  }
  auto found = std::find_if(it, m_chunks.end(), IsMainColumn);
  return found == m_chunks.end() ? nullptr : DynCast<CVerticalEventChunk>(*found);
}

CVerticalEventChunk* CMeasure::FindPrevColumn(const CMeasureChunk* from) const {
  auto it = m_chunks.rbegin();
  if (from) {
    it = std::find(m_chunks.rbegin(), m_chunks.rend(), from);
    if (it == m_chunks.rend()) return nullptr;
    ++it;
  }
  auto found = std::find_if(it, m_chunks.rend(), IsMainColumn);
  return found == m_chunks.rend() ? nullptr : DynCast<CVerticalEventChunk>(*found);
}

// The position must match exactly. Where several columns share it, fromEnd decides whether the
// last or the first of them is returned.
CVerticalEventChunk* CMeasure::FindColumnAtPosition(int32_t position, bool mainOnly, bool fromEnd) const {
  auto test = [&](const CMeasureChunk* c) {
    const auto* column = DynCast<CVerticalEventChunk>(c);
    if (!column || column->GetPosition() != position) return false;
    return !mainOnly || !column->IsGrace();
  };
  if (fromEnd) {
    auto found = std::find_if(m_chunks.rbegin(), m_chunks.rend(), test);
    return found == m_chunks.rend() ? nullptr : DynCast<CVerticalEventChunk>(*found);
  }
  auto found = std::find_if(m_chunks.begin(), m_chunks.end(), test);
  return found == m_chunks.end() ? nullptr : DynCast<CVerticalEventChunk>(*found);
}

// Grace columns are not left out, so where several columns share a time, fromEnd decides which one
// is found.
CVerticalEventChunk* CMeasure::FindColumnAtTime(int32_t time, bool fromEnd) const {
  auto test = [time](const CMeasureChunk* c) {
    const auto* column = DynCast<CVerticalEventChunk>(c);
    return column && column->GetTime() == time;
  };
  if (fromEnd) {
    auto found = std::find_if(m_chunks.rbegin(), m_chunks.rend(), test);
    return found == m_chunks.rend() ? nullptr : DynCast<CVerticalEventChunk>(*found);
  }
  auto found = std::find_if(m_chunks.begin(), m_chunks.end(), test);
  return found == m_chunks.end() ? nullptr : DynCast<CVerticalEventChunk>(*found);
}

CVerticalEventChunk* CMeasure::FindColumnAtFraction(double fraction, bool fromEnd) const {
  // The time is rounded up and must then match a column exactly. In a bar of 172032, a fraction of
  // 0.3 gives 51609.6 and looks for a column at 51610.
  return FindColumnAtTime(static_cast<int32_t>(std::ceil(GetBarLength() * fraction)), fromEnd);
}

CVerticalEventChunk* CMeasure::FindNearestColumn(int32_t position, int32_t direction) const {
  CVerticalEventChunk* best = nullptr;
  int64_t bestDistance = 0;
  for (CMeasureChunk* chunk : m_chunks) {
    CVerticalEventChunk* column = DynCast<CVerticalEventChunk>(chunk);
    if (!column) continue;
    const int32_t p = column->GetPosition();
    // A negative direction allows columns at or before the position, a positive one at or after
    // it, and 0 allows both.
    if ((direction < 0 && p > position) || (direction > 0 && p < position)) continue;
    // The difference is taken in 64 bits, since that of two 32-bit positions may not fit in 32.
    const int64_t distance = std::abs(int64_t{p} - position);
    // The list is in order of position, so once the distance grows it cannot shrink again. This
    // needs a sorted list.
    if (best && distance > bestDistance) break;
    // On a tie the earlier column stays: for position 120 with columns at 100 and 140, the one at
    // 100 is returned.
    if (!best || distance < bestDistance) {
      best = column;
      bestDistance = distance;
    }
  }
  return best;
}

// Walks the later columns until one has something in the voice, so columns where the voice is
// empty are skipped. A null chunk starts at the first column.
CDurationChunk* CMeasure::FindNextInVoice(const CDurationChunk* chunk, int32_t voice) const {
  if (voice < 0 || voice >= CVerticalEventChunk::kVoiceCount) return nullptr;
  const CMeasureChunk* from = chunk ? chunk->GetColumn() : nullptr;
  // Without this, a chunk that has no column would be taken for a null one and the search would
  // start at the edge of the measure.
  if (chunk && !from) return nullptr;
  for (CMeasureChunk* c = FindNextChunk(from, tags::kVertical); c; c = FindNextChunk(c, tags::kVertical)) {
    if (CDurationChunk* found = Cast<CVerticalEventChunk>(c)->GetVoiceChunk(voice)) return found;
  }
  return nullptr;
}

// Works backwards in the same way; a null chunk starts at the last column and so finds the last
// entry of the voice.
CDurationChunk* CMeasure::FindPrevInVoice(const CDurationChunk* chunk, int32_t voice) const {
  if (voice < 0 || voice >= CVerticalEventChunk::kVoiceCount) return nullptr;
  const CMeasureChunk* from = chunk ? chunk->GetColumn() : nullptr;
  if (chunk && !from) return nullptr;
  for (CMeasureChunk* c = FindPrevChunk(from, tags::kVertical); c; c = FindPrevChunk(c, tags::kVertical)) {
    if (CDurationChunk* found = Cast<CVerticalEventChunk>(c)->GetVoiceChunk(voice)) return found;
  }
  return nullptr;
}

// Steps through all voices, column by column: first the voices left in the chunk's own column,
// then the first voice of the next one. A null chunk gives the first voice of the first column.
CDurationChunk* CMeasure::FindNextDurationChunk(const CDurationChunk* chunk) const {
  if (!chunk) {
    CVerticalEventChunk* first = DynCast<CVerticalEventChunk>(FindFirstChunk(tags::kVertical));
    return first ? first->NextVoiceAfter(nullptr) : nullptr;
  }
  CVerticalEventChunk* column = chunk->GetColumn();
  if (!column) return nullptr;
  if (CDurationChunk* next = column->NextVoiceAfter(chunk)) return next;
  CVerticalEventChunk* following = DynCast<CVerticalEventChunk>(FindNextChunk(column, tags::kVertical));
  return following ? following->NextVoiceAfter(nullptr) : nullptr;
}

void CMeasure::FindNeighboursInVoice(const CDurationChunk* chunk, int32_t voice, CDurationChunk** previous,
                                     CDurationChunk** next) const {
  // A null chunk gives null on both sides, whereas the two searches called here would take it as a
  // start from the edge of the measure. Either output pointer may be null when that side is not
  // wanted.
  if (previous) *previous = chunk ? FindPrevInVoice(chunk, voice) : nullptr;
  if (next) *next = chunk ? FindNextInVoice(chunk, voice) : nullptr;
}

CDurationChunk* CMeasure::GetWholeBarRest() const {
  if (CountColumns() != 1) return nullptr;
  CVerticalEventChunk* column = DynCast<CVerticalEventChunk>(FindFirstChunk(tags::kVertical));
  // The column and the voice below are used without a null test; the two counts of exactly 1 are
  // what vouch for them.
  if (column->CountVoices(false) != 1) return nullptr;
  CDurationChunk* voice = column->NextVoiceAfter(nullptr);
  if (voice->GetTag() != tags::kRest || voice->GetDurationCode() != CDurationChunk::kWholeNote) return nullptr;
  return voice;
}

CMidiChunk* CMeasure::FindMidiChunk(uint32_t tag, int32_t key) const {
  for (CMeasureChunk* chunk : m_chunks) {
    if (chunk->GetTag() != tag) continue;
    // The caller chooses the tag, so a chunk that carries it but is no MIDI chunk is passed over.
    // A key of -1 accepts any event type.
    auto* midi = dynamic_cast<CMidiChunk*>(chunk);
    if (midi && (key == -1 || midi->GetEventType() == key)) return midi;
  }
  return nullptr;
}

// ---- counts and collections ----

void CMeasure::CollectColumns(std::vector<CVerticalEventChunk*>& list) const {
  // Adds to what the list already holds, in chunk order and with the grace columns.
  for (CMeasureChunk* chunk : m_chunks) {
    if (CVerticalEventChunk* column = DynCast<CVerticalEventChunk>(chunk)) list.push_back(column);
  }
}

void CMeasure::CollectObjects(CScoreObjectList& list) {
  list.insert(list.end(), m_chunks.begin(), m_chunks.end());
  // The measure itself comes after its chunks.
  list.push_back(this);
}

void CMeasure::CountChunksByTag(std::map<uint32_t, int32_t>& counts) const {
  for (const CMeasureChunk* chunk : m_chunks) ++counts[chunk->GetTag()];
  // A key signature that the measure refers to but does not own is not counted.
  if (OwnsKeySignature()) ++counts[tags::kKeySignature];
}

// Clefs, meta chunks, span markers and span segments do not count as content, and an empty list
// gives true. The key signature is not looked at.
bool CMeasure::HasNoContent() const {
  return std::all_of(m_chunks.begin(), m_chunks.end(), [](const CMeasureChunk* c) {
    const uint32_t tag = c->GetTag();
    return tag == tags::kClef || tag == tags::kMeta || CLongChunkEnd::IsMarkerTag(tag) || c->IsSpanSegment();
  });
}

bool CMeasure::IsVoiceUsed(int32_t voice) const {
  // An index out of range counts as unused, so callers need not check it first.
  if (voice < 0 || voice >= CVerticalEventChunk::kVoiceCount) return false;
  return std::any_of(m_chunks.begin(), m_chunks.end(), [voice](CMeasureChunk* c) {
    const CVerticalEventChunk* column = DynCast<CVerticalEventChunk>(c);
    return column && column->GetVoiceChunk(voice);
  });
}

void CMeasure::GetUsedVoices(std::array<bool, 4>& used) const {
  for (int32_t voice = 0; voice < 4; ++voice) used[static_cast<size_t>(voice)] = IsVoiceUsed(voice);
}

int32_t CMeasure::CountUsedVoices() const {
  std::array<bool, 4> used{};
  GetUsedVoices(used);
  return static_cast<int32_t>(std::count(used.begin(), used.end(), true));
}

// ---- selection ----

bool CMeasure::HasSelectedChunk(uint32_t tag) const {
  for (const CMeasureChunk* chunk : m_chunks) {
    if (Matches(chunk, tag) && chunk->IsSelected()) return true;
    // A column is also asked about what it holds, so a selected chunk inside it counts although it
    // is not in this list itself.
    if (chunk->GetTag() == tags::kVertical && chunk->IsSelectedOrHasSelected(tag)) return true;
  }
  // The key signature counts whatever tag was asked for.
  return m_keySignature && (m_keySignature->IsSelected() || m_keySignature->IsSelectedForEdit());
}

void CMeasure::DeselectAll() {
  // Covers the three places where selection is kept: the chunks, the key signature and the measure
  // itself. ClearMarks does the same for marks.
  for (CMeasureChunk* chunk : m_chunks) chunk->Deselect();
  if (m_keySignature) m_keySignature->Deselect();
  DeselectMeasure();
}

void CMeasure::ClearMarks() {
  for (CMeasureChunk* chunk : m_chunks) chunk->ClearMark();
  if (m_keySignature) m_keySignature->Unmark();
  UnmarkMeasure();
}

void CMeasure::MarkVoicesForCopy(const int32_t* voices, int32_t count, bool clearOthers, bool columnsOnly) {
  for (CMeasureChunk* chunk : m_chunks) {
    if (CVerticalEventChunk* column = DynCast<CVerticalEventChunk>(chunk)) {
      // A column is marked by voice, so that only the given voices are copied from it.
      column->MarkVoices(voices, count, clearOthers);
    } else if (columnsOnly) {
      // With columnsOnly the other chunks keep the mark they had; it is not cleared.
      continue;
    } else if (auto* marker = dynamic_cast<CLongChunkEnd*>(chunk); marker && marker->AppliesVoiceTest()) {
      // Span markers that apply the voice test are judged by the same voices as the columns; the
      // remaining chunks are marked outright.
      marker->MarkForVoices(voices, count);
    } else {
      chunk->SetCopyMark(true);
    }
  }
  // Marked even with columnsOnly.
  if (m_keySignature) m_keySignature->SetCopyMark(true);
}
