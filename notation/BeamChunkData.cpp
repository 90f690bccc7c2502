/*
 * Keeps a beam's ordered chords and its straight line in step with the chords' own links to the
 * beam. Linking goes through the chord: its link is set or cleared first, and its setter calls
 * back to change the list and rebuild the segments. A load reads the chord ids, links the chords
 * as they are offered, sorts them, and drops a beam that found none. The stem layout turns the two
 * line positions into stem ends, so it relies on sorted chords and placed segment extents.
 */
#include "notation/BeamChunkData.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "editing/undo/BeamOperations.h"
#include "editing/undo/Change.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/LongChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/ObjectIds.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

namespace {

constexpr uint32_t kOtherBits = ~CBeamChunkData::kPlacementBits;

// Where a chord sorts in a beam: its bar column, then its column's place.
std::pair<int32_t, int32_t> OrderKey(const CStemChunk* chord) {
  const CVerticalEventChunk* column = chord->GetColumn();
  if (!column) return {-1, -1};
  const CMeasure* measure = column->GetMeasure();
  return {measure ? measure->GetColumnIndex() : -1, column->GetPosition()};
}

// Keeps the height of code and takes the placement of model: 0x8801000 with model 0x1000800 gives
// 0x1801000.
int32_t WithBitsOf(int32_t code, int32_t model) {
  return static_cast<int32_t>((static_cast<uint32_t>(code) & kOtherBits) |
                              (static_cast<uint32_t>(model) & CBeamChunkData::kPlacementBits));
}

}  // namespace

CBeamChunkData::~CBeamChunkData() {
  // Walks a copy, because clearing a chord's link can call back into RemoveStem, which erases from
  // m_chords.
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) {
    if (chord->GetBeam() == this) chord->SetBeam(nullptr);
  }
}

// ---- chords ----

CStemChunk* CBeamChunkData::GetNextStem(const CDurationChunk* chord) const {
  auto it = std::find(m_chords.begin(), m_chords.end(), chord);
  if (it == m_chords.end() || it + 1 == m_chords.end()) return nullptr;
  return *(it + 1);
}

CStemChunk* CBeamChunkData::GetPrevStem(const CDurationChunk* chord) const {
  auto it = std::find(m_chords.begin(), m_chords.end(), chord);
  if (it == m_chords.end() || it == m_chords.begin()) return nullptr;
  return *(it - 1);
}

void CBeamChunkData::AddStem(CDurationChunk* chunk) {
  auto* chord = DynCast<CStemChunk>(chunk);
  if (!chord) return;
  // The chord's setter calls back here once its link is set.
  if (chord->GetBeam() != this) {
    chord->SetBeam(this);
    return;
  }
  // Adding a chord again must not list it twice, but the segments are rebuilt either way.
  if (std::find(m_chords.begin(), m_chords.end(), chord) == m_chords.end()) m_chords.push_back(chord);
  RebuildSegments();
}

void CBeamChunkData::RemoveStem(CDurationChunk* chunk) {
  if (!chunk) return;
  // While the chord still links here, only its link is cleared; the call that follows from its
  // setter finds the link gone and takes the chord off the list.
  if (chunk->GetBeam() == this) {
    chunk->SetBeam(nullptr);
    return;
  }
  std::erase(m_chords, chunk);
  RebuildSegments();
}

void CBeamChunkData::DissociateStem(CEditTransaction& transaction, CDurationChunk* chord) {
  // The step names this beam and one of its chords, so it applies.
  Change<COpLongChunkDeassociate>(transaction, this, chord);
}

void CBeamChunkData::SortChords() {
  if (m_chords.size() < 2) return;
  // Chords with equal keys, such as two without a column, keep the order they already had.
  std::stable_sort(m_chords.begin(), m_chords.end(),
                   [](const CStemChunk* a, const CStemChunk* b) { return OrderKey(a) < OrderKey(b); });
}

// The result says only whether the chunk is a stem chord, so true also comes back for a chord that
// was already linked.
bool CBeamChunkData::LinkChunk(CChunk* chunk, bool associate) {
  auto* chord = DynCast<CStemChunk>(chunk);
  if (!chord) return false;
  if (associate) {
    AddStem(chord);
  } else {
    RemoveStem(chord);
  }
  return true;
}

// ---- queries ----

bool CBeamChunkData::IsCrossMeasure() const {
  // The list is sorted by measure, so comparing its two ends is enough.
  if (m_chords.empty()) return false;
  return m_chords.front()->GetMeasure() != m_chords.back()->GetMeasure();
}

bool CBeamChunkData::IsOnTablature() const {
  const CStaff* staff = GetStaff();
  return staff && staff->IsTablatureStaff();
}

bool CBeamChunkData::IsFirstStemDown() const { return !m_chords.empty() && m_chords.front()->IsStemDown(); }

bool CBeamChunkData::IsFirstGrace() const { return !m_chords.empty() && m_chords.front()->IsGrace(); }

int32_t CBeamChunkData::GetVoice() const { return m_chords.empty() ? -1 : m_chords.front()->GetVoice(); }

bool CBeamChunkData::IsHidden() const { return m_chords.empty() || m_chords.front()->IsHidden(); }

void CBeamChunkData::ChangeChordsVoice(CEditTransaction& transaction, int32_t voice) {
  // The copy keeps the loop valid even if a voice change alters the chord list.
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) chord->ChangeVoice(transaction, voice);
}

void CBeamChunkData::ChangeChordsPermanentVoice(CEditTransaction& transaction, int32_t voice) {
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) chord->ChangePermanentVoice(transaction, voice);
}

// ---- the beam line ----

void CBeamChunkData::SetStartPosition(int32_t code) {
  m_startPosition = code;
  m_endPosition = WithBitsOf(m_endPosition, code);
}

void CBeamChunkData::SetEndPosition(int32_t code) {
  m_endPosition = code;
  m_startPosition = WithBitsOf(m_startPosition, code);
}

void CBeamChunkData::ChangeStartPosition(CEditTransaction& transaction, int32_t code) {
  // The step names this beam on its staff, so it applies.
  Change<COpBeamPitchEx>(transaction, this, COpBeamPitchEx::kStart, code);
}

void CBeamChunkData::ChangeEndPosition(CEditTransaction& transaction, int32_t code) {
  // The step names this beam on its staff, so it applies.
  Change<COpBeamPitchEx>(transaction, this, COpBeamPitchEx::kEnd, code);
}

void CBeamChunkData::SetLayoutValues(int32_t totalLength) {
  SetTotalLength(totalLength);
  // Without chords the rise and the first stem end keep their last values.
  if (m_chords.empty()) return;
  m_firstStemEnd = m_chords.front()->GetStemEnd();
  m_rise = m_chords.back()->GetStemEnd() - m_firstStemEnd;
}

void CBeamChunkData::LayoutStems() {
  if (m_chords.empty()) return;
  SetLayoutValues(GetTotalLength());
  const int32_t firstX = m_chords.front()->GetStemX(-1);
  // Both ends carry the same placement bits, which cancel here and leave the height difference.
  // The 64-bit type matters for the product below: a rise of 0x100000 at distance 4000 already
  // exceeds 32 bits.
  const int64_t rise = static_cast<int64_t>(m_endPosition) - m_startPosition;
  for (const CLongChunk* segment : GetSegments()) {
    const int32_t before = segment->GetLengthBefore();
    for (CStemChunk* chord : m_chords) {
      // Each segment handles the chords of its own measure, and chords with another tag, such as
      // tablature stems, keep their stem ends.
      if (chord->GetMeasure() != segment->GetMeasure() || chord->GetTag() != tags::kStem) continue;
      // Distance along the unrolled beam, which starts at the first stem and not at the bar line.
      // With the first stem at x 50, a chord at x 110 in that measure gets 60; a chord at x 30
      // after 200 units of earlier segments gets 230. On a line starting at 1000 that rises 200
      // over a length of 400, the latter's stem ends at 1000 + 230 * 200 / 400 = 1115.
      const int32_t d = chord->GetStemX(-1) + before - (before == 0 ? firstX : 0);
      chord->SetBeamStemEnd(static_cast<int32_t>(m_startPosition + d * rise / GetTotalLength()));
    }
  }
}

// ---- records ----

void CBeamChunkData::PrepareReferences() { CLongChunkData::PrepareReferences(); }

void CBeamChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  // The count is the list's own; a short record shows in the reader's overrun.
  (void)reader.ReadIdVector(StoredList(kLinkList));
  // Stored straight into the fields, since the setters would copy placement bits from one end to
  // the other.
  m_startPosition = static_cast<int32_t>(reader.ReadU32());
  m_endPosition = static_cast<int32_t>(reader.ReadU32());
}

// The order of the fields must match ReadPayload: the base part, the chord ids, the start, then
// the end.
void CBeamChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  std::vector<uint32_t> ids;
  ids.reserve(m_chords.size());
  for (const CStemChunk* chord : m_chords) ids.push_back(chord->GetId());
  writer.WriteIdVector(ids);
  writer.WriteU32(static_cast<uint32_t>(m_startPosition));
  writer.WriteU32(static_cast<uint32_t>(m_endPosition));
}

void CBeamChunkData::ResolveReference(CScoreObject* object) {
  const auto& ids = StoredList(kLinkList);
  auto* chord = DynCast<CStemChunk>(object);
  // A chord that another beam took already stays there.
  if (!chord || chord->GetBeam() || std::find(ids.begin(), ids.end(), object->GetId()) == ids.end()) return;
  // The chord's setter brings it into m_chords, so chords may be offered in an order other than
  // that of the ids.
  chord->SetBeam(this);
}

// The order found during linking rested on the columns the chords had at that moment, so they are
// sorted again.
void CBeamChunkData::AfterLoad() { SortChords(); }

bool CBeamChunkData::DropIfIncomplete(CEditTransaction& transaction) {
  (void)transaction;
  // One chord is enough to stay, although IsValid asks for two.
  if (IsComplete()) return false;
  if (CStaff* staff = GetStaff()) staff->RemoveSpan(this);
  // A beam without its chords is dropped after a load, when no owner holds it any more.
  delete this;
  // True means that this object no longer exists, so the caller must not touch it again.
  return true;
}

// ---- creation ----

CBeamChunkData* CreateBeamSpan(CEditTransaction& transaction, CStaff* staff) {
  if (!staff) return nullptr;
  const uint32_t id = NewObjectId(transaction, staff->GetIdCounter());
  if (id == 0) return nullptr;
  // A step that makes no beam leaves the lookup below answering null.
  (void)TryChange<COpLongChunkCreate>(transaction, staff, CBeamChunkData::kTag, id, 0);
  return dynamic_cast<CBeamChunkData*>(staff->FindSpanById(id));
}
