// The 'meas' record: writing it (whole, or only the copy-marked content),
// reading it in every file version from 512 on, and turning its stored ids
// back into links.

#include <algorithm>

#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Fields that later file versions added.
constexpr uint16_t kFirstVersionWithPositionCode = 518;
// A file of version 576 to 579 holds the line setup but not the hidden lines.
constexpr uint16_t kFirstVersionWithLineSetup = 576;
constexpr uint16_t kFirstVersionWithHiddenLines = 580;

// The chunk kinds a measure takes into its list.
bool IsMeasureChunkTag(uint32_t tag) {
  // Each entry is four tag characters plus the terminator. ResolveReference tests systems, staves
  // and key signatures before it asks for this list.
  static const char kTags[][5] = {
      "vert", "clef", "text", "temp", "temk", "dyns", "expr", "fing", "guch", "brth", "pedl", "ped^",
      "meta", "ctrl", "sysx", "bend", "chpr", "kepr", "pchg", "acc[", "acc]", "al8[", "al8]", "cre[",
      "cre]", "dyn[", "dyn]", "oss[", "oss]", "slu[", "slu]", "tri[", "tri]", "tup[", "tup]",
  };
  return std::any_of(std::begin(kTags), std::end(kTags), [tag](const char(&t)[5]) { return MakeTag(t) == tag; });
}

}  // namespace

// The link can also lead to a clef that lies in another measure, hence the comparison.
bool CMeasure::HoldsStartClef() const { return m_startClef && m_startClef->GetMeasure() == this; }

// The start clef is left out even when marked, because SaveRecord writes it separately ahead of
// these chunks; listing it here would write it twice.
std::vector<const CMeasureChunk*> CMeasure::CopyMarkedChunks() const {
  std::vector<const CMeasureChunk*> taken;
  for (const CMeasureChunk* chunk : m_chunks) {
    if (chunk == m_startClef || chunk->GetTag() == tags::kMeta || !chunk->IsCopyMarked()) continue;
    taken.push_back(chunk);
  }
  return taken;
}

// The fields go out in the order ReadPayload takes them back, so a change to one needs the same
// change in the other, with a version test for older files. Links are written as ids, with 0 for
// none. The records of the chunks follow after the measure's own record is closed.
void CMeasure::SaveRecord(CZidWriter& writer, bool selectedOnly) const {
  const CStaff* staff = GetStaff();
  writer.BeginRecord(GetTag(), GetId());
  writer.WriteU32(m_system ? m_system->GetId() : 0);
  writer.WriteU32(staff ? staff->GetId() : 0);
  writer.WriteU32(OwnsKeySignature() ? m_keySignature->GetId() : 0);
  writer.WriteU32(static_cast<uint32_t>(m_topDistance));
  writer.WriteU32(static_cast<uint32_t>(m_bottomDistance));
  writer.WriteU16(static_cast<uint16_t>(m_lineDistance));
  writer.WriteU32(static_cast<uint32_t>(m_positionCode));
  writer.WriteU32(static_cast<uint32_t>(m_bottomLinePosition));
  writer.WriteU32(static_cast<uint32_t>(m_lineCount));
  writer.WriteU32(m_hiddenLines);
  m_pageImageRect.Write(writer);
  writer.WriteU8(m_visible ? 1 : 0);
  writer.WriteU8(m_repeatLast ? 1 : 0);

  std::vector<const CMeasureChunk*> written(m_chunks.begin(), m_chunks.end());
  const bool withOwnClef = selectedOnly && HoldsStartClef();
  if (selectedOnly) written = CopyMarkedChunks();
  // Span segments are rebuilt from their spans after a load, pedal visitors
  // and the copies of cross-staff columns from their owners.
  std::erase_if(written, [](const CMeasureChunk* chunk) { return chunk->IsSpanSegment() || chunk->IsVisitor(); });
  // Ids and chunk records come from the same filtered list, so each chunk id named here has its
  // record written below.
  std::vector<uint32_t> ids;
  // A partial copy takes the measure's own start clef along even if the clef is not copy-marked.
  if (withOwnClef) ids.push_back(m_startClef->GetId());
  for (const CMeasureChunk* chunk : written) ids.push_back(chunk->GetId());
  writer.WriteIdVector(ids);
  writer.EndRecord();

  if (withOwnClef) m_startClef->SaveRecord(writer, true);
  for (const CMeasureChunk* chunk : written) chunk->SaveRecord(writer, selectedOnly);
  if (OwnsKeySignature() && (!selectedOnly || m_keySignature->IsCopyMarked())) {
    m_keySignature->SaveRecord(writer, selectedOnly);
  }
}

// The three single-link lists always get one slot holding 0, the id for no link, so that slot 0
// can be read or written without a size check. The chunk list starts empty because its length
// varies.
void CMeasure::PrepareReferences() {
  auto& lists = StoredReferences();
  lists.resize(4);
  lists[kColumnIdList].assign(1, 0);
  lists[kStaffIdList].assign(1, 0);
  lists[kChunkIdList].clear();
  lists[kKeySignatureIdList].assign(1, 0);
}

// Only ids are stored here; ResolveReference turns them into links once the objects are offered to
// it. The lists must be prepared first, since the reads below write straight into slot 0.
void CMeasure::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  PrepareReferences();
  StoredList(kColumnIdList)[0] = reader.ReadU32();
  StoredList(kStaffIdList)[0] = reader.ReadU32();
  StoredList(kKeySignatureIdList)[0] = reader.ReadU32();
  m_topDistance = static_cast<int32_t>(reader.ReadU32());
  m_bottomDistance = static_cast<int32_t>(reader.ReadU32());
  // Stored in 16 bits without a sign, so the value comes back in the range 0 to 65535.
  m_lineDistance = reader.ReadU16();
  const uint16_t version = reader.GetVersion();
  // Fields the file is too old to hold are not read and keep the values the measure already has.
  // Version 577, for example, supplies position code and line setup but skips the hidden lines.
  if (version >= kFirstVersionWithPositionCode) m_positionCode = static_cast<int32_t>(reader.ReadU32());
  if (version >= kFirstVersionWithLineSetup) {
    m_bottomLinePosition = static_cast<int32_t>(reader.ReadU32());
    m_lineCount = static_cast<int32_t>(reader.ReadU32());
  }
  if (version >= kFirstVersionWithHiddenLines) m_hiddenLines = reader.ReadU32();
  m_pageImageRect.Read(reader);
  m_visible = reader.ReadU8() != 0;
  m_repeatLast = reader.ReadU8() != 0;
  reader.ReadIdVector(StoredList(kChunkIdList));
}

// Takes one loaded object at a time and links it only if its id matches a stored one. The casts
// check the class as well as the tag, so an object that carries the tag but has another type is
// ignored.
void CMeasure::ResolveReference(CScoreObject* object) {
  const uint32_t tag = object->GetTag();
  const uint32_t id = object->GetId();
  if (tag == tags::kSystem) {
    if (id == StoredId(kColumnIdList)) {
      if (auto* column = dynamic_cast<CSystem*>(object)) m_system = column;
    }
  } else if (tag == tags::kStaff) {
    if (id == StoredId(kStaffIdList)) {
      if (auto* staff = dynamic_cast<CStaff*>(object)) m_staff = staff;
    }
  } else if (tag == tags::kKeySignature) {
    ResolveKeySignature(object);
  } else if (IsMeasureChunkTag(tag)) {
    TakeChunkFromFile(object);
  }
}

void CMeasure::ResolveKeySignature(CScoreObject* object) {
  // The first matching key stays; a second object with the same id does not replace it.
  if (object->GetId() != StoredId(kKeySignatureIdList) || m_keySignature) return;
  // An id that names an object of another kind leaves the link empty.
  if (auto* key = DynCast<CKeySignatureChunk>(object)) key->AppendMeasure(this);
}

// Being listed is not enough: the chunk must also point back to this measure, so two measures that
// list the same id cannot both take it.
void CMeasure::TakeChunkFromFile(CScoreObject* object) {
  const uint32_t id = object->GetId();
  const auto& ids = StoredList(kChunkIdList);
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) return;
  auto* chunk = dynamic_cast<CMeasureChunk*>(object);
  // The search by id keeps a chunk from entering the list twice when it is offered again.
  if (!chunk || FindChunkById(id)) return;
  // A chunk is taken only by the measure it names.
  const bool namesThis = chunk->GetMeasure() == this || (!chunk->GetMeasure() && chunk->StoredId(0) == GetId());
  // A chunk not yet linked to a measure is judged by the first id it stored; one already linked
  // elsewhere is refused even though it is listed.
  if (!namesThis) return;
  chunk->SetMeasureLink(this);
  // Chunks are appended in the order they arrive; AfterLoad sorts them.
  m_chunks.push_back(chunk);
}

// Sorting comes first because the column times are computed by walking the list in order. Call
// this only after the chunks have been resolved.
void CMeasure::AfterLoad() {
  SortChunks();
  UpdateColumnTimes(false);
}

// The lists are prepared only when they do not exist yet, so this and the two setters below can be
// called in any order without wiping each other's ids. A later ReadPayload starts them afresh.
void CMeasure::SetStoredIds(uint32_t staffId, uint32_t columnId) {
  if (StoredReferences().size() < 4) PrepareReferences();
  StoredList(kColumnIdList).assign(1, columnId);
  StoredList(kStaffIdList).assign(1, staffId);
}

void CMeasure::AddStoredChunkId(uint32_t id) {
  if (StoredReferences().size() < 4) PrepareReferences();
  // A repeated id is kept, but TakeChunkFromFile still takes its chunk only once.
  StoredList(kChunkIdList).push_back(id);
}

void CMeasure::SetStoredKeySignatureId(uint32_t id) {
  if (StoredReferences().size() < 4) PrepareReferences();
  StoredList(kKeySignatureIdList).assign(1, id);
}
