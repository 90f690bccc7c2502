// The edits of a beam: its side, its line mirrored, joining, splitting and
// deleting beams.

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/BeamChunkData.h"
#include "notation/StemChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/Tags.h"

namespace {

constexpr int32_t kStep = CStemChunk::kStepUnits;
// The least distance, in steps, between a head and the beam line.
constexpr int32_t kHeadClearance = 5;
constexpr uint32_t kBits = CBeamChunkData::kPlacementBits;

// Placements that the beam keeps as they are: on the staff above or below.
constexpr uint32_t kKeptPlacementA = 0x1000000u;
constexpr uint32_t kKeptPlacementB = 0x20000000u;
// Used when the chords' combined placement is neither of the two kept ones.
constexpr uint32_t kOwnPlacement = 0x8000000u;

// The bits are merged in unmasked, so they must lie within kBits.
int32_t WithBits(uint32_t bits, int32_t code) {
  return static_cast<int32_t>(bits | (static_cast<uint32_t>(code) & ~kBits));
}

// Heights can be compared only between codes of equal placement, because the placement bits
// outweigh the height.
bool SameBits(int32_t a, int32_t b) {
  return (static_cast<uint32_t>(a) & kBits) == (static_cast<uint32_t>(b) & kBits);
}

}  // namespace

void CBeamChunkData::ComputeDirection(CEditTransaction& transaction) {
  CStemChunk* first = GetFirstStem();
  CStemChunk* last = GetLastStem();
  if (!first || !last || first->GetTag() == tags::kTabStem || last->GetTag() == tags::kTabStem) return;
  // A negative stem length means a stem that points down. The first chord decides the side for the
  // whole beam.
  const bool down = first->GetStemLength() < 0;
  if ((last->GetStemLength() < 0) != down) last->FlipStem(transaction, true);
  const int32_t a = down ? first->GetBottomExtent(true) : first->GetTopExtent(true);
  const int32_t c = down ? last->GetBottomExtent(true) : last->GetTopExtent(true);

  uint32_t bits = 0;
  for (const CStemChunk* chord : m_chords) {
    // Chords that share a placement leave it unchanged here. Mixed ones, such as 0x1000000 and
    // 0x20000000, combine to 0x21000000, which matches neither kept value, so the beam falls back
    // to its own placement.
    bits |= static_cast<uint32_t>(down ? chord->GetBottomExtent(false) : chord->GetTopExtent(false)) & kBits;
  }
  if (bits != kKeptPlacementA && bits != kKeptPlacementB) bits = kOwnPlacement;
  int32_t start = WithBits(bits, a);
  int32_t end = WithBits(bits, c);

  for (const CStemChunk* chord : m_chords) {
    if (down) {
      // Each chord limits both ends, so the line clears the heads wherever it slopes. With stems
      // down, bottom codes of 10 and 7 give limits of 5 and 2 steps, and an end above 2 steps is
      // lowered to 2; an end already lower stays.
      const int32_t g = (chord->GetBottomCode() - kHeadClearance) * kStep;
      if (SameBits(start, g) && start >= g) start = g;
      if (SameBits(end, g) && end >= g) end = g;
    } else {
      const int32_t g = (chord->GetTopCode() + kHeadClearance) * kStep;
      if (SameBits(start, g) && start <= g) start = g;
      if (SameBits(end, g) && end <= g) end = g;
    }
  }
  // Both codes already carry the same placement bits, so setting one end does not disturb the
  // other.
  ChangeStartPosition(transaction, start);
  ChangeEndPosition(transaction, end);
  LayoutSegments();
}

void CBeamChunkData::FlipBeam(CEditTransaction& transaction) {
  CStemChunk* first = GetFirstStem();
  CStemChunk* last = GetLastStem();
  if (!first || !last) return;
  // Mirrors the end about the middle of the chord's heads. With heads at steps 10 and 6, a line at
  // step 18 moves to 16 - 18 = -2: 8 steps above the top head become 8 below the bottom one.
  ChangeStartPosition(transaction, (first->GetTopCode() + first->GetBottomCode()) * kStep - m_startPosition);
  ChangeEndPosition(transaction, (last->GetTopCode() + last->GetBottomCode()) * kStep - m_endPosition);
  if (first->IsStemDown() != last->IsStemDown() || first->IsStemDown()) return;
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) {
    if (chord->GetTag() != tags::kStem) continue;
    const int32_t length = chord->GetStemLength();
    if (length > 0) chord->ChangeStemLength(transaction, -length);
  }
}

void CBeamChunkData::AbsorbBeam(CEditTransaction& transaction, CBeamChunkData* other) {
  if (!other || other == this) return;
  // Takes the first chord anew each round, because a chord that has left drops off the other
  // beam's list. It must leave before it joins here, as a chord links to one beam at a time.
  while (CStemChunk* chord = other->GetFirstStem()) {
    other->DissociateStem(transaction, chord);
    // A step that could not apply would leave the chord where it was.
    if (other->GetFirstStem() == chord) break;
    AssociateChunk(transaction, chord);
  }
  // The emptied beam goes; a beam already gone has nothing left to delete.
  (void)other->DeleteUndoable(transaction, 0);
}

void CBeamChunkData::MoveChordsToNewBeam(CEditTransaction& transaction, size_t from, size_t to) {
  // Needs from to be less than to, and to no more than the chord count, which both split methods
  // ensure before they call.
  CStemChunk* model = m_chords[from];
  CMeasure* measure = model->GetMeasure();
  CBeamChunkData* beam = CreateBeamSpan(transaction, measure ? measure->GetStaff() : GetStaff());
  // Nothing has moved yet, so a failed creation leaves this beam whole.
  if (!beam) return;
  // Copied first, because each dissociation shrinks m_chords and would invalidate iterators into
  // it.
  const std::vector<CStemChunk*> moving(m_chords.begin() + static_cast<std::ptrdiff_t>(from),
                                        m_chords.begin() + static_cast<std::ptrdiff_t>(to));
  for (auto it = moving.rbegin(); it != moving.rend(); ++it) {
    DissociateStem(transaction, *it);
    beam->AssociateChunk(transaction, *it);
  }
  // The split gives each beam a new end chord, so both lines are worked out afresh.
  beam->ComputeDirection(transaction);
  ComputeDirection(transaction);
}

void CBeamChunkData::SplitAfter(CEditTransaction& transaction, CStemChunk* chord) {
  auto it = std::find(m_chords.begin(), m_chords.end(), chord);
  if (it == m_chords.end() || it + 1 == m_chords.end()) return;
  // Splitting four chords after the second moves indices 2 and 3, and the given chord stays here.
  MoveChordsToNewBeam(transaction, static_cast<size_t>(it - m_chords.begin()) + 1, m_chords.size());
}

void CBeamChunkData::SplitBefore(CEditTransaction& transaction, CStemChunk* chord) {
  auto it = std::find(m_chords.begin(), m_chords.end(), chord);
  if (it == m_chords.end() || it == m_chords.begin()) return;
  // Splitting four chords before the third moves indices 0 and 1, and the given chord stays here.
  MoveChordsToNewBeam(transaction, 0, static_cast<size_t>(it - m_chords.begin()));
}

bool CBeamChunkData::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  // Undo gives a fresh beam, which then takes these values back.
  PrepareUndo(transaction, [&] {
    ChangeStartPosition(transaction, m_startPosition);
    ChangeEndPosition(transaction, m_endPosition);
  });
  // Loops over a copy, since each step takes its chord out of m_chords. The beam leaves the staff
  // only after its chords are unlinked.
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) DissociateStem(transaction, chord);
  DeleteFromStaff(transaction);
  return true;
}
