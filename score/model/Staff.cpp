/*
 * Keeps one staff's row of bars, with a slot per grid column, together with the spans attached to
 * it and the instruments of its voices. Spans in the list are deleted with the staff, while bars
 * are only pointed at and merely unlinked. On loading, ReadPayload takes in ids and leaves the bar
 * slots null; spans join as their objects are resolved, and the grid fills the slots afterwards.
 * SaveRecord writes the fields in the order ReadPayload expects. Two caches follow the lists,
 * m_spanReach for bar positions and m_spanIndex for span ids, so code that changes a list must
 * also update or invalidate them.
 */
#include "score/model/Staff.h"

#include <algorithm>
#include <cstddef>

#include "instruments/templates/InstrumentTemplates.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiTrack.h"
#include "notation/LongChunkData.h"
#include "notation/TempoChunkData.h"
#include "platform/strings/StringTable.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidLoadContext.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {

// Stored reference rows of a staff record.
constexpr size_t kPartRow = 0;
constexpr size_t kMeasureRow = 1;
// ResolveListedReference compares the list number it is handed with this row, so the row numbers
// are also part of how references are resolved.
constexpr size_t kSpanRow = 2;

}  // namespace

CStaff::CStaff(uint32_t id) : CScoreObject(tags::kStaff, id) {}

CStaff::~CStaff() {
  // A span taken out of the list by its own destructor changes the list.
  while (!m_spans.empty()) {
    CLongChunkData* span = m_spans.back();
    m_spans.pop_back();
    // Zero marks the id index as out of date, so no lookup during the teardown uses an entry for a
    // span that is already gone.
    m_spanIndexCount = 0;
    span->SetStaffLink(nullptr);
    delete span;
  }
  // Emptying the slots through the setter unlinks the instruments and deletes those the staff made
  // for itself.
  for (int voice = 0; voice < kVoices; ++voice) SetSlotInstrument(nullptr, voice);
  for (CMeasure* measure : m_measures) {
    // A bar that has since been given to another staff keeps that link.
    if (measure && measure->GetStaff() == this) measure->SetStaff(nullptr);
  }
}

// Starts the row with empty slots only; a negative column count gives an empty row. Bars held
// before are dropped without being unlinked.
void CStaff::Init(CSystemManager* manager, int32_t number, int32_t columnCount) {
  m_manager = manager;
  m_staffNumber = number;
  m_spanReach.TouchAll();
  m_measures.assign(static_cast<size_t>(std::max(columnCount, 0)), nullptr);
  GiveVoicesFreshInstruments();
}

// Part, score, id counter and instrument table are all reached through the grid, so their getters
// return null until the staff has one.
CPart* CStaff::GetPart() const { return m_manager ? m_manager->GetPart() : nullptr; }

CScore* CStaff::GetScore() const {
  const CPart* part = GetPart();
  return part ? part->GetScore() : nullptr;
}

uint32_t* CStaff::GetIdCounter() const { return m_manager ? m_manager->GetIdCounter() : nullptr; }

const CInstrumentTemplates* CStaff::GetInstrumentTable() const {
  const CScore* score = GetScore();
  return score ? &score->GetInstrumentTable() : nullptr;
}

// Null both when there is no twin and when the twin is not a track.
CMidiTrack* CStaff::GetMidiTrack() const { return dynamic_cast<CMidiTrack*>(GetMidiObject()); }

// The staff number serves as a first guess and is checked against the grid; the search runs only
// when the number no longer matches the staff's place.
int32_t CStaff::GetIndex() const {
  if (!m_manager) return kAbsent;
  if (m_manager->GetStaff(m_staffNumber) == this) return m_staffNumber;
  return m_manager->IndexOfStaff(this);
}

int32_t CStaff::GetRegularIndex() const {
  if (IsOssia()) return -1;
  return m_manager ? m_manager->IndexOfRegularStaff(this) : -1;
}

CStaff* CStaff::GetNextStaff() const {
  const int32_t index = GetIndex();
  // An index other than kAbsent implies a grid, so m_manager is not null here.
  return index == kAbsent ? nullptr : m_manager->GetStaff(index + 1);
}

CStaff* CStaff::GetPrevStaff() const {
  const int32_t index = GetIndex();
  return index == kAbsent ? nullptr : m_manager->GetStaff(index - 1);
}

// Walks upwards and stops at the first staff that is not an ossia of the "above" kind. An ossia
// itself answers -1, which differs from 0 for a regular staff without any.
int32_t CStaff::CountOssiaAbove() const {
  if (IsOssia()) return -1;
  int32_t count = 0;
  for (const CStaff* staff = GetPrevStaff(); staff && staff->m_ossiaKind == kOssiaAbove;
       staff = staff->GetPrevStaff()) {
    ++count;
  }
  return count;
}

int32_t CStaff::CountOssiaBelow() const {
  if (IsOssia()) return -1;
  int32_t count = 0;
  for (const CStaff* staff = GetNextStaff(); staff && staff->m_ossiaKind == kOssiaBelow;
       staff = staff->GetNextStaff()) {
    ++count;
  }
  return count;
}

CStaff* CStaff::GetOssiaAbove(int32_t n) const {
  const int32_t count = CountOssiaAbove();
  if (count <= 0 || n < 0 || n >= count) return nullptr;
  // Counts from the topmost ossia down: for a staff at index 5 with two above it, n = 0 gives 5 -
  // 2 + 0 = 3 and n = 1 gives 4.
  return m_manager->GetStaff(GetIndex() - count + n);
}

CStaff* CStaff::GetOssiaBelow(int32_t n) const {
  const int32_t count = CountOssiaBelow();
  if (count <= 0 || n < 0 || n >= count) return nullptr;
  // Here n = 0 is the nearest one: below a staff at index 5 it is index 6.
  return m_manager->GetStaff(GetIndex() + 1 + n);
}

// The table's names are UTF-8; they are converted to the encoding that the staff's own names are
// read and saved with. Without a score there is no table and the result is empty.
std::string CStaff::GetTemplateName(bool shortName) const {
  const CInstrumentTemplates* table = GetInstrumentTable();
  if (!table) return {};
  std::string result;
  const std::string name = shortName ? table->GetInstrumentShortName(m_templateIndex) : table->GetName(m_templateIndex);
  ConvertFromUtf8(name, kEncodingWestern, result);
  return result;
}

// An ossia gets a fixed text whatever name is stored in it. A regular staff without a name of its
// own falls back on its template's.
std::string CStaff::GetName() const {
  if (m_ossiaKind == kOssiaAbove) return LoadString(63065);
  if (m_ossiaKind != kRegularStaff) return LoadString(63066);
  return m_name.empty() ? GetTemplateName(false) : m_name;
}

std::string CStaff::GetShortName() const {
  if (IsOssia()) return {};
  return m_abbreviation.empty() ? GetTemplateName(true) : m_abbreviation;
}

// An index the table rejects, or a staff not yet tied to a score, leaves the former index in place
// without notice. ReadPayload sets the field directly and skips this check.
void CStaff::SetInstrumentIndex(int32_t index) {
  const CInstrumentTemplates* table = GetInstrumentTable();
  if (table && table->IsValidIndex(index)) m_templateIndex = index;
}

CMeasure* CStaff::GetMeasure(int32_t column) const {
  if (column < 0 || column >= GetMeasureCount()) return nullptr;
  return m_measures[static_cast<size_t>(column)];
}

CMeasure* CStaff::GetFirstMeasure() const {
  for (CMeasure* measure : m_measures) {
    if (measure) return measure;
  }
  return nullptr;
}

// The index of the bar's own column is tried first and accepted only if that slot really holds the
// bar. Otherwise, as with a bar without a column, the whole row is searched.
int32_t CStaff::IndexOfMeasure(const CMeasure* measure) const {
  if (!measure || m_measures.empty()) return -1;
  const CSystem* column = measure->GetSystem();
  const int32_t guess = column ? column->GetIndex() : -1;
  if (GetMeasure(guess) == measure) return guess;
  auto it = std::find(m_measures.begin(), m_measures.end(), measure);
  return it == m_measures.end() ? -1 : static_cast<int32_t>(it - m_measures.begin());
}

CMeasure* CStaff::FindMeasureById(uint32_t id) const {
  for (CMeasure* measure : m_measures) {
    if (measure && measure->GetId() == id) return measure;
  }
  return nullptr;
}

// The row may grow as far as the grid's column count: with 3 slots and 5 columns, column 4 extends
// the row to 5 slots, while column 5 is ignored. A null measure empties the slot, and a bar that
// is replaced keeps its link to this staff.
void CStaff::SetMeasureAt(int32_t column, CMeasure* measure) {
  const int32_t columns = m_manager ? m_manager->GetSystemCount() : 0;
  if (column < 0 || column >= std::max(GetMeasureCount(), columns)) return;
  if (column >= GetMeasureCount()) m_measures.resize(static_cast<size_t>(column) + 1, nullptr);
  // A bar filling an empty slot moves no other bar.
  if (m_measures[static_cast<size_t>(column)]) m_spanReach.TouchAll();
  m_measures[static_cast<size_t>(column)] = measure;
  if (measure) measure->SetStaff(this);
}

void CStaff::InsertMeasureAt(int32_t column, CMeasure* measure) {
  if (measure) measure->SetStaff(this);
  // Columns out of range are clamped: 9 in a row of 4 appends at 4. Appending shifts no bar, so
  // only an insertion before the end has the spans judged again.
  const auto index = static_cast<size_t>(std::clamp(column, 0, GetMeasureCount()));
  if (index < m_measures.size()) m_spanReach.TouchAll();
  m_measures.insert(m_measures.begin() + static_cast<std::ptrdiff_t>(index), measure);
}

CMeasure* CStaff::RemoveMeasureAt(int32_t column, bool keepSlot) {
  CMeasure* measure = GetMeasure(column);
  m_spanReach.TouchAll();
  if (column >= 0 && column < GetMeasureCount()) m_measures[static_cast<size_t>(column)] = nullptr;
  // Removes every empty slot, not only the one just cleared: taking column 0 from A, null, B
  // leaves B alone.
  if (!keepSlot) std::erase(m_measures, nullptr);
  return measure;
}

// Empties the slots without shortening the row, so the bars behind them keep their columns.
void CStaff::ForgetMeasure(const CMeasure* measure) {
  m_spanReach.TouchAll();
  for (CMeasure*& slot : m_measures) {
    if (slot == measure) slot = nullptr;
  }
}

// Brings the row to the grid's column count, cutting surplus slots, and then fills the empty ones.
// A measure the column already holds for this staff is preferred; a new one is made only when
// there is none. A staff absent from the grid just gets empty slots.
void CStaff::CreateMissingMeasures() {
  if (!m_manager) return;
  const int32_t columns = m_manager->GetSystemCount();
  // Only shrinking can take bars off the row; growing adds empty slots at the end and leaves the
  // spans' positions as they were.
  if (static_cast<size_t>(columns) < m_measures.size()) m_spanReach.TouchAll();
  m_measures.resize(static_cast<size_t>(columns), nullptr);
  const int32_t index = GetIndex();
  for (int32_t i = 0; i < columns; ++i) {
    if (m_measures[static_cast<size_t>(i)]) continue;
    CSystem* column = m_manager->GetSystem(i);
    if (!column || index == kAbsent) continue;
    if (CMeasure* held = column->GetMeasure(index)) {
      SetMeasureAt(i, held);
      continue;
    }
    // The staff is in the grid, so its cell takes the measure.
    (void)column->AttachMeasure(std::make_unique<CMeasure>(m_manager->NewId()), this);
  }
}

void CStaff::PrepareReferences() {
  // Rows that already exist are kept with their ids, so the setters can call this each time. A
  // reload therefore has to clear the references first, as ReadPayload does.
  if (StoredReferences().size() >= 3) return;
  StoredReferences().resize(3);
  StoredList(kPartRow).assign(1, 0);
}

void CStaff::SetStoredPartId(uint32_t id) {
  PrepareReferences();
  StoredList(kPartRow).assign(1, id);
}

void CStaff::AddStoredMeasureId(uint32_t id) {
  PrepareReferences();
  StoredList(kMeasureRow).push_back(id);
  // An empty slot is added with the id, which keeps the row of bars as long as the id list.
  m_measures.push_back(nullptr);
}

void CStaff::AddStoredSpanId(uint32_t id) {
  PrepareReferences();
  StoredList(kSpanRow).push_back(id);
}

bool CStaff::AddSpan(CLongChunkData* span, size_t index) {
  if (!span) return false;
  // A listed span always links back to its staff, so only a span that does
  // so already can be listed twice: new spans skip the search of the list.
  if (span->GetStaff() == this && std::find(m_spans.begin(), m_spans.end(), span) != m_spans.end()) return false;
  // Any index beyond the end appends, including the SIZE_MAX that IndexOfSpan returns for an
  // unknown span.
  const size_t at = std::min(index, m_spans.size());
  m_spans.insert(m_spans.begin() + static_cast<std::ptrdiff_t>(at), span);
  if (dynamic_cast<const CTempoChunkData*>(span)) ++m_tempoLineCount;
  span->SetStaffLink(this);
  m_spanReach.Touch(span);
  // An index that is already out of date needs no entry, since the next lookup rebuilds it from
  // the whole list.
  if (m_spanIndexCount != GetIdChangeCount()) return true;
  // Of two spans with one id the later in the list is found, as a search
  // from the end would find it.
  auto [it, fresh] = m_spanIndex.try_emplace(span->GetId(), span);
  if (fresh) return true;
  m_spanIndexShared = true;
  // If id 7 is already listed and another span with id 7 is appended, the new one is the later and
  // takes the entry. After an insertion further forward the order of the two is unknown here, so
  // the index is marked for rebuilding.
  if (at == m_spans.size() - 1) it->second = span;
  else m_spanIndexCount = 0;
  return true;
}

size_t CStaff::IndexOfSpan(const CLongChunkData* span) const {
  auto it = std::find(m_spans.begin(), m_spans.end(), span);
  return it == m_spans.end() ? SIZE_MAX : static_cast<size_t>(it - m_spans.begin());
}

// Takes the span off the list and undoes what AddSpan recorded, but does not delete it; the caller
// decides what becomes of it.
void CStaff::RemoveSpan(CLongChunkData* span) {
  auto it = std::find(m_spans.begin(), m_spans.end(), span);
  if (it == m_spans.end()) return;
  m_spans.erase(it);
  m_spanReach.Forget(span);
  if (dynamic_cast<const CTempoChunkData*>(span)) --m_tempoLineCount;
  if (m_spanIndexShared) {
    m_spanIndexCount = 0;  // another span may carry the same id
  } else {
    // No id is shared here, so erasing by id can only drop this span's own entry.
    m_spanIndex.erase(span->GetId());
  }
  if (span->GetStaff() == this) span->SetStaffLink(nullptr);
}

// The index is rebuilt on demand, whenever the id change count differs from the one it was built
// at. Changing an id thus needs no call to the staff, but the count must move with it.
CLongChunkData* CStaff::FindSpanById(uint32_t id) const {
  if (m_spanIndexCount != GetIdChangeCount()) RebuildSpanIndex();
  const auto it = m_spanIndex.find(id);
  return it == m_spanIndex.end() ? nullptr : it->second;
}

void CStaff::RebuildSpanIndex() const {
  m_spanIndex.clear();
  m_spanIndexShared = false;
  for (CLongChunkData* span : m_spans) {
    auto [it, fresh] = m_spanIndex.try_emplace(span->GetId(), span);
    if (!fresh) {
      // A later span overwrites an earlier one with the same id, in line with the rule AddSpan
      // follows.
      it->second = span;
      m_spanIndexShared = true;
    }
  }
  m_spanIndexCount = GetIdChangeCount();
}

void CStaff::SetCopyMark(bool value) {
  CScoreObject::SetCopyMark(value);
  for (CMeasure* measure : m_measures) {
    if (measure) measure->SetCopyMark(value);
  }
  for (CLongChunkData* span : m_spans) span->SetCopyMark(value);
}

bool CStaff::TakeSelectionAsCopyMark() {
  bool any = false;
  for (const CMeasure* measure : m_measures) {
    if (measure && measure->IsCopyMarked()) any = true;
  }
  // The base method is called directly, because the staff's own SetCopyMark would pass the mark on
  // to every bar and span and overwrite the selection being read.
  CScoreObject::SetCopyMark(any);
  return any;
}

void CStaff::ReadVoiceRecords(CZidReader& reader) {
  const int version = reader.GetVersion();
  // Before 521 the record holds no voices, so they keep their present values. Versions 521 to 526
  // stop after the program.
  if (version < 521) return;
  for (TStaffVoiceRecord& voice : m_voices) {
    voice.port = reader.ReadU32();
    voice.channel = reader.ReadU8();
    voice.builtInPlayer = reader.ReadU8() != 0 ? 1 : 0;
    voice.soundIndex = reader.ReadU32();
    voice.program = reader.ReadU8();
    if (version < 527) continue;
    // Bit 1 stands for a stored volume and bit 2 for a stored pan. Versions 527 to 529 hold both
    // without a flag byte, hence 3; from 530 on a value of 2 means only the pan follows and the
    // volume stays as it was.
    voice.present = version >= 530 ? reader.ReadU8() : 3;
    if (voice.present & 1) voice.volume = reader.ReadU8();
    if (voice.present & 2) voice.pan = reader.ReadU8();
    voice.silenced = reader.ReadU8() != 0 ? 1 : 0;
    voice.solo = reader.ReadU8() != 0 ? 1 : 0;
  }
}

void CStaff::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  StoredReferences().clear();
  PrepareReferences();
  SetStoredPartId(reader.ReadU32());
  m_staffNumber = reader.ReadI32();
  m_name = reader.ReadStdString(kEncodingWestern);
  m_abbreviation = reader.ReadStdString(kEncodingWestern);
  m_bracketFlags = reader.ReadU32();
  m_templateIndex = reader.ReadI32();
  m_ossiaKind = reader.ReadU8();
  ReadVoiceRecords(reader);
  if (reader.GetVersion() >= 576) {
    m_percussionMaps.Read(reader);
  } else {
    // Older staff records carry no maps. The score record reads map 5 of these defaults in the
    // same versions, so it has to be read before the staves for its map to reach them.
    m_percussionMaps = context.defaultPercussionMaps;
  }
  reader.ReadIdVector(StoredList(kMeasureRow));
  // One empty slot for each stored id, including ids of 0, keeps the columns in their places.
  m_measures.assign(StoredList(kMeasureRow).size(), nullptr);
  reader.ReadIdVector(StoredList(kSpanRow));
  // Spans the list had no room for follow, naming this staff themselves.
  m_unlistedSpansDue = reader.Remaining() >= 4 ? reader.ReadU32() : 0;
}

void CStaff::ResolveReference(CScoreObject* object) {
  // The grid fills the measure slots from its columns once every reference is
  // resolved, so that no slot can name a measure that no column holds.
  if (object->GetTag() == tags::kPart) {
    // The tag alone justifies the static_cast. A grid the staff already has is not replaced.
    if (object->GetId() == StoredId(kPartRow) && !m_manager) m_manager = static_cast<CPart*>(object)->GetGrid();
    return;
  }
  auto* span = dynamic_cast<CLongChunkData*>(object);
  // A span that already belongs to a staff is left there, which also makes resolving the same span
  // twice harmless.
  if (!span || span->GetStaff()) return;
  const auto& ids = StoredList(kSpanRow);
  if (std::find(ids.begin(), ids.end(), span->GetId()) != ids.end()) AddSpan(span);
}

void CStaff::ResolveListedReference(std::size_t list, CScoreObject* object) {
  // A span named by the span list is the staff's without a search of that
  // list, which for a staff of thousands of spans would cost their square.
  if (list != kSpanRow) {
    ResolveReference(object);
    return;
  }
  auto* span = dynamic_cast<CLongChunkData*>(object);
  if (span && !span->GetStaff()) AddSpan(span);
}

void CStaff::Collect(CScoreObjectList& list) {
  // The spans go into the list ahead of their staff; the bars are not added here.
  for (CLongChunkData* span : m_spans) span->Collect(list);
  list.push_back(this);
}

void CStaff::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  const CPart* part = GetPart();
  writer.BeginRecord(GetTag(), GetId());
  // A staff outside a grid writes back the part id it was read with.
  writer.WriteU32(part ? part->GetId() : StoredId(kPartRow));
  writer.WriteI32(m_staffNumber);
  writer.WriteStdString(m_name, kEncodingWestern, kZidNameLimit);
  writer.WriteStdString(m_abbreviation, kEncodingWestern, kZidNameLimit);
  writer.WriteU32(m_bracketFlags);
  writer.WriteI32(m_templateIndex);
  writer.WriteU8(static_cast<uint8_t>(m_ossiaKind));
  // What the voices play with now: an import or the console changes the
  // instruments, not the records read.
  for (int v = 0; v < kVoices; ++v) {
    const TStaffVoiceRecord voice = GetVoiceRecord(v);
    writer.WriteU32(voice.port);
    writer.WriteU8(voice.channel);
    writer.WriteU8(voice.builtInPlayer);
    writer.WriteU32(voice.soundIndex);
    writer.WriteU8(voice.program);
    writer.WriteU8(voice.present);
    if (voice.present & 1) writer.WriteU8(voice.volume);
    if (voice.present & 2) writer.WriteU8(voice.pan);
    writer.WriteU8(voice.silenced);
    writer.WriteU8(voice.solo);
  }
  m_percussionMaps.Write(writer);
  std::vector<uint32_t> ids;
  // Empty slots are written as 0 so that later ids keep their columns. The bars are listed in full
  // even when only copy-marked spans are saved.
  for (const CMeasure* measure : m_measures) ids.push_back(measure ? measure->GetId() : 0);
  writer.WriteIdVector(ids);
  std::vector<const CLongChunkData*> spans;
  for (const CLongChunkData* span : m_spans) {
    if (!copyMarkedOnly || span->IsCopyMarked()) spans.push_back(span);
  }
  // The room left depends on what the open record already holds, so this must follow all the
  // fields above.
  const size_t listed = SpansListedInRecord(writer, spans.size());
  std::vector<uint32_t> spanIds;
  for (size_t i = 0; i < listed; ++i) spanIds.push_back(spans[i]->GetId());
  writer.WriteIdVector(spanIds);
  // The count is written only when spans are left over; ReadPayload recognises it by the bytes
  // remaining in the record.
  if (listed < spans.size()) writer.WriteU32(static_cast<uint32_t>(spans.size() - listed));
  writer.EndRecord();
  // Spans beyond the list come back in the order of their tags, each tag's
  // in the order written: written in that order, a score saved again after
  // it is opened gives the same bytes.
  std::stable_sort(spans.begin() + static_cast<std::ptrdiff_t>(listed), spans.end(),
                   [](const CLongChunkData* a, const CLongChunkData* b) {
                     return GetChunkTagOrder(a->GetTag()) < GetChunkTagOrder(b->GetTag());
                   });
  // Listed or not, each span chosen above gets a record of its own, and these start only after the
  // staff's record is closed.
  for (const CLongChunkData* span : spans) span->SaveRecord(writer);
}

// With 100 bytes free after the list's count, 25 spans of 4 bytes fit and are all listed. For 26
// spans the rest count needs room too, so (100 - 4) / 4 = 24 are listed and 2 are counted.
size_t CStaff::SpansListedInRecord(const CZidWriter& writer, size_t spans) {
  // The record's length is 16 bits, so a staff of many thousand spans (the
  // ties and beams of a long piece) lists what fits, then counts the rest,
  // whose own records name the staff.
  constexpr size_t kCountBytes = 2;
  constexpr size_t kIdBytes = 4;
  constexpr size_t kRestCountBytes = 4;
  const size_t used = writer.GetOpenRecordLength() + kCountBytes;
  if (used + spans * kIdBytes <= CZidWriter::kMaxRecordLength) return spans;
  // Returning here keeps the unsigned subtraction below from wrapping round when less room is left
  // than the rest count takes.
  if (used + kRestCountBytes >= CZidWriter::kMaxRecordLength) return 0;
  return std::min(spans, (CZidWriter::kMaxRecordLength - used - kRestCountBytes) / kIdBytes);
}

// Accepts only as many spans as the record announced. One that AddSpan refuses uses up none of
// that number.
bool CStaff::TakeUnlistedSpan(CLongChunkData* span) {
  if (m_unlistedSpansDue == 0 || !AddSpan(span)) return false;
  --m_unlistedSpansDue;
  return true;
}

CMidiInstrument* CStaff::GetSlotInstrument(int voice) const {
  return voice >= 0 && voice < kVoices ? m_voiceInstruments[static_cast<size_t>(voice)] : nullptr;
}

void CStaff::SetSlotInstrument(CMidiInstrument* instrument, int voice) {
  if (voice < 0 || voice >= kVoices) return;
  CMidiInstrument*& slot = m_voiceInstruments[static_cast<size_t>(voice)];
  // Setting the same instrument again must stop here, or an instrument owned by the staff would be
  // deleted while still in use.
  if (slot == instrument) return;
  CMidiInstrument* former = slot;
  slot = instrument;
  int formerVoice = -1;
  // The former instrument is unlinked only if its link still names this staff and voice, as it may
  // have been linked elsewhere since.
  if (former && former->GetScoreLink(&formerVoice) == this && formerVoice == voice) former->LinkToStaff(nullptr, -1);
  const auto bit = static_cast<uint8_t>(1u << voice);
  const bool owned = (m_ownedInstruments & bit) != 0;
  // The new instrument starts out as not owned, so code that makes one for the staff has to set
  // the bit after this call. A former one that belongs to a set is left to that set.
  m_ownedInstruments = static_cast<uint8_t>(m_ownedInstruments & ~bit);
  // What the staff made for itself goes with the slot.
  if (owned && former && !former->GetSet()) delete former;
  if (instrument) instrument->LinkToStaff(this, voice);
}

// The index is checked again because loading stores it unchecked; an index outside the table gives
// null.
const TInstrumentTemplate* CStaff::GetCurrentTemplate() const {
  const CInstrumentTemplates* table = GetInstrumentTable();
  if (!table || !table->IsValidIndex(m_templateIndex)) return nullptr;
  return &table->GetRecord(m_templateIndex);
}
