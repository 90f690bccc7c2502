/*
 * Keeps one bar column consistent with the grid, staves, barlines and time signature around it.
 * The column owns its measures through slots in staff order, where an empty slot is normal, while
 * barlines and signatures are shared with other columns and linked from both ends. Changing such a
 * link therefore updates the column's pointer before telling the other object, which may delete
 * itself in reply. On loading, ReadPayload keeps only ids and sizes the slots; ResolveReference
 * then turns the ids into pointers as objects are offered to it. SaveRecord writes the fields in
 * the order ReadPayload reads them.
 */
#include "score/model/System.h"

#include <algorithm>

#include "app/settings/PropertiesOwner.h"
#include "midi/MidiSystem.h"
#include "notation/BarlineChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/LayoutUnits.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Stored reference lists of a column record.
constexpr size_t kMeasureIds = 0;
constexpr size_t kPartId = 1;
// Entry 0 is the left barline's id, entry 1 the right one's.
constexpr size_t kBarlineIds = 2;
constexpr size_t kTimeSignatureId = 3;

// "Play all measures as written": every column reads as unmetred.
constexpr int32_t kPlayAsWrittenOption = 8321;

}  // namespace

// A negative staff count gives no slots. The slots start empty; Init, FillMissingMeasures or
// loading fills them.
CSystem::CSystem(uint32_t id, int32_t staffCount, CSystemManager* manager, int32_t index)
    : CScoreObject(tags::kSystem, id),
      m_index(index),
      m_manager(manager),
      m_measures(static_cast<size_t>(std::max(staffCount, 0))) {}

CSystem::~CSystem() {
  // The member is cleared before the signature is told, so whatever asks this column during the
  // call already finds it without one.
  if (CTimeSignatureChunk* signature = m_timeSignature) {
    m_timeSignature = nullptr;
    signature->RemoveMeasure(this, true);
  }
  ClearBarline(true);
  ClearBarline(false);
  // One measure at a time leaves the list before it goes, so that what its
  // chunks undo in the measures beside it (a pedal's visitors leaving them)
  // finds only live measures in the column.
  while (!m_measures.empty()) {
    std::unique_ptr<CMeasure> last = std::move(m_measures.back());
    m_measures.pop_back();
  }
}

// Outside a grid there is no id source, and the answer is 0.
uint32_t CSystem::NewId() const { return m_manager ? m_manager->NewId() : 0; }

void CSystem::Init(CSystemManager* manager, const std::vector<CStaff*>& staves, int32_t index, int32_t width) {
  m_manager = manager;
  m_index = index;
  SetWidth(width);
  m_measures.clear();
  for (CStaff* staff : staves) {
    auto measure = std::make_unique<CMeasure>(NewId());
    measure->SetBarColumn(this, true);
    // A null staff still gets a measure in the column, so slot numbers keep matching positions in
    // the staff list.
    if (staff) staff->InsertMeasureAt(index, measure.get());
    m_measures.push_back(std::move(measure));
  }
}

void CSystem::InitSingle(CSystemManager* manager, const std::vector<CStaff*>& staves, uint32_t measureId,
                         int32_t width) {
  m_manager = manager;
  m_index = 0;
  SetWidth(width);
  m_measures.clear();
  // Without a first staff the column is left with no measure at all.
  if (staves.empty() || !staves.front()) return;
  auto measure = std::make_unique<CMeasure>(measureId);
  measure->SetBarColumn(this, true);
  staves.front()->InsertMeasureAt(0, measure.get());
  m_measures.push_back(std::move(measure));
}

void CSystem::FillMissingMeasures() {
  if (!m_manager) return;
  const int32_t staffCount = m_manager->GetStaffCount();
  // Slots are only added here, never dropped: with 3 slots and 5 staves, two empty ones are
  // appended, and the loop then fills them along with any gaps among the first three.
  if (GetMeasureCount() < staffCount) m_measures.resize(static_cast<size_t>(staffCount));
  for (int32_t i = 0; i < staffCount; ++i) {
    if (GetMeasure(i)) continue;
    // The staff is in the grid, so its cell takes the measure.
    (void)AttachMeasure(std::make_unique<CMeasure>(NewId()), m_manager->GetStaff(i));
  }
}

// The stored index is only a hint that may be out of date after columns move. It is trusted when
// the grid has this column at that place; otherwise the grid is searched. The hint itself is not
// corrected here.
int32_t CSystem::GetIndex() const {
  if (!m_manager) return kAbsent;
  if (m_manager->GetSystem(m_index) == this) return m_index;
  return m_manager->IndexOfSystem(this);
}

bool CSystem::IsFirstSystem() const { return m_manager && m_manager->GetSystem(0) == this; }

// The shared barline is the direct way to the neighbour; the grid index is used when the barline
// is missing or has no column on its other side.
CSystem* CSystem::GetNextSystem() const {
  if (m_rightBarline && m_rightBarline->GetRightSystem()) return m_rightBarline->GetRightSystem();
  const int32_t index = GetIndex();
  // kAbsent is the largest int32_t, so adding 1 to it would overflow; it has to be ruled out
  // first.
  return m_manager && index != kAbsent ? m_manager->GetSystem(index + 1) : nullptr;
}

CSystem* CSystem::GetPrevSystem() const {
  if (m_leftBarline && m_leftBarline->GetLeftSystem()) return m_leftBarline->GetLeftSystem();
  const int32_t index = GetIndex();
  return m_manager && index != kAbsent ? m_manager->GetSystem(index - 1) : nullptr;
}

CPart* CSystem::GetPart() const { return m_manager ? m_manager->GetPart() : nullptr; }

CScore* CSystem::GetScore() const {
  const CPart* part = GetPart();
  return part ? part->GetScore() : nullptr;
}

IPropertiesOwner* CSystem::GetDocumentProperties() const {
  const CPart* part = GetPart();
  return part ? part->GetDocumentProperties() : nullptr;
}

CMidiSystem* CSystem::GetMidiSystem() const { return dynamic_cast<CMidiSystem*>(GetMidiObject()); }

// Null means either an index out of range or an empty slot; callers that need to tell them apart
// must compare with GetMeasureCount.
CMeasure* CSystem::GetMeasure(int32_t staffIndex) const {
  if (staffIndex < 0 || staffIndex >= GetMeasureCount()) return nullptr;
  return m_measures[static_cast<size_t>(staffIndex)].get();
}

void CSystem::SetMeasure(int32_t staffIndex, std::unique_ptr<CMeasure> measure) {
  // With a negative index the measure still belongs to the parameter and is deleted on return.
  if (staffIndex < 0) return;
  if (staffIndex >= GetMeasureCount()) m_measures.resize(static_cast<size_t>(staffIndex) + 1);
  // SetBarColumn takes the visibility along with the column, so the present value is passed back
  // to leave it unchanged.
  if (measure) measure->SetBarColumn(this, measure->IsVisible());
  m_measures[static_cast<size_t>(staffIndex)] = std::move(measure);
}

// The slot stays behind empty, so the measures after it keep their staff indices.
std::unique_ptr<CMeasure> CSystem::TakeMeasure(int32_t staffIndex) {
  if (staffIndex < 0 || staffIndex >= GetMeasureCount()) return nullptr;
  std::unique_ptr<CMeasure> measure = std::move(m_measures[static_cast<size_t>(staffIndex)]);
  if (measure) measure->SetBarColumn(nullptr, measure->IsVisible());
  return measure;
}

CMeasure* CSystem::AttachMeasure(std::unique_ptr<CMeasure> measure, CStaff* staff) {
  if (!measure || !staff || staff->GetIndex() == CStaff::kAbsent) return nullptr;
  // The staff's slot of this column takes the measure over.
  CMeasure* placed = measure.release();
  // All checks come before the release: until then a failed call destroys the measure through its
  // unique_ptr, afterwards the raw pointer relies on Attach to place it.
  placed->Attach(this, staff);
  return placed;
}

int32_t CSystem::IndexOfMeasure(const CMeasure* measure) const {
  if (!measure) return -1;
  for (size_t i = 0; i < m_measures.size(); ++i) {
    if (m_measures[i].get() == measure) return static_cast<int32_t>(i);
  }
  return -1;
}

CMeasure* CSystem::FindMeasureById(uint32_t id) const {
  for (const auto& measure : m_measures) {
    if (measure && measure->GetId() == id) return measure.get();
  }
  return nullptr;
}

CStaff* CSystem::GetStaffOf(int32_t staffIndex) const {
  const CMeasure* measure = GetMeasure(staffIndex);
  return measure ? measure->GetStaff() : nullptr;
}

// Counts n down over the measures that are not on an ossia staff. With a regular, an ossia and a
// regular staff, n = 1 skips slot 1 and answers slot 2. Hidden measures count, as do measures
// without a staff; a negative n never reaches 0 and gives null.
CMeasure* CSystem::GetRegularMeasure(int32_t n) const {
  for (const auto& measure : m_measures) {
    if (!measure || (measure->GetStaff() && measure->GetStaff()->IsOssia())) continue;
    if (n-- == 0) return measure.get();
  }
  return nullptr;
}

// Hidden measures are left out here but counted by GetRegularMeasure, so this number is no upper
// limit for that method's index.
int32_t CSystem::CountVisibleRegularMeasures() const {
  return static_cast<int32_t>(std::count_if(m_measures.begin(), m_measures.end(), [](const auto& m) {
    return m && m->IsVisible() && !(m->GetStaff() && m->GetStaff()->IsOssia());
  }));
}

CMeasure* CSystem::FirstVisibleMeasure() const {
  for (const auto& measure : m_measures) {
    if (measure && measure->IsVisible()) return measure.get();
  }
  return nullptr;
}

CMeasure* CSystem::LastVisibleMeasure() const {
  for (auto it = m_measures.rbegin(); it != m_measures.rend(); ++it) {
    if (*it && (*it)->IsVisible()) return it->get();
  }
  return nullptr;
}

// Empty slots count as hidden, so a column without any measure answers true.
bool CSystem::AllMeasuresHidden() const { return FirstVisibleMeasure() == nullptr; }

// A negative index searches from the first slot.
bool CSystem::AnyVisibleFrom(int32_t staffIndex) const {
  for (int32_t i = std::max(staffIndex, 0); i < GetMeasureCount(); ++i) {
    if (GetMeasure(i) && GetMeasure(i)->IsVisible()) return true;
  }
  return false;
}

namespace {

// The link to the column is cut in both cases, since an orphan may outlive the column. Without an
// orphan list the measure is deleted when the parameter goes out of scope.
void Discard(std::unique_ptr<CMeasure> measure, std::vector<CMeasure*>* orphans) {
  if (!measure) return;
  measure->SetBarColumn(nullptr, measure->IsVisible());
  if (orphans) orphans->push_back(measure.release());
}

}  // namespace

// With staves A, B, C and measures of C and A, the new slots are A's measure, an empty one, and
// C's measure.
void CSystem::ReorderMeasuresByStaffOrder(const std::vector<CStaff*>& staves, std::vector<CMeasure*>* orphans) {
  std::vector<std::unique_ptr<CMeasure>> slots(staves.size());
  for (auto& measure : m_measures) {
    if (!measure) continue;
    auto it = std::find(staves.begin(), staves.end(), measure->GetStaff());
    // Three cases are discarded: a staff not in the list, a measure without a staff that matched a
    // null entry, and a second measure for a slot already filled. The first measure found for a
    // staff wins.
    if (it == staves.end() || !*it || slots[static_cast<size_t>(it - staves.begin())]) {
      Discard(std::move(measure), orphans);
      continue;
    }
    slots[static_cast<size_t>(it - staves.begin())] = std::move(measure);
  }
  m_measures = std::move(slots);
}

// Slots beyond the end of keep count as dropped. With four measures, keep set for 0 and 2 and a
// count of 3, measures 1 and 3 are discarded and the result is measure 0, measure 2 and an empty
// slot. With a count of 1, measure 2 is discarded too, since the surplus goes from the back.
void CSystem::KeepMeasureSlots(const std::vector<bool>& keep, int32_t count, std::vector<CMeasure*>* orphans) {
  std::vector<std::unique_ptr<CMeasure>> slots;
  for (size_t i = 0; i < m_measures.size(); ++i) {
    if (i < keep.size() && keep[i]) {
      slots.push_back(std::move(m_measures[i]));
    } else {
      Discard(std::move(m_measures[i]), orphans);
    }
  }
  const auto size = static_cast<size_t>(std::max(count, 0));
  while (slots.size() > size) {
    Discard(std::move(slots.back()), orphans);
    slots.pop_back();
  }
  slots.resize(size);
  m_measures = std::move(slots);
}

int32_t CSystem::GetStartBarNumber() const { return m_leftBarline ? m_leftBarline->GetBarNumber() : 0; }

// For a signature of bar length L, a first column of duration L/4 followed by one of at least its
// own full bar length is a pickup. A first column with duration 0 or exactly L is not, nor is one
// where either column is a multi-measure rest. The answer rests on m_duration, so the durations
// must be up to date.
bool CSystem::IsPickup() const {
  if (!m_manager || m_manager->GetFirstSystem() != this || m_multiRestCount != 0) return false;
  const CSystem* next = GetNextSystem();
  const CTimeSignatureChunk* signature = GetTimeSignature();
  if (!next || !signature || next->GetMultiRestCount() != 0) return false;
  const CTimeSignatureChunk* following = next->GetTimeSignature();
  return m_duration > 0 && m_duration < signature->GetBarLength() && following &&
         next->GetDuration() >= following->GetBarLength();
}

int32_t CSystem::GetParam(int index) const {
  if (index >= 0 && index < static_cast<int>(m_params.size())) return m_params[static_cast<size_t>(index)];
  return index == kSystemMetreFlag ? (m_metreFlag ? 1 : 0) : 0;
}

void CSystem::SetParam(int index, int32_t value) {
  if (index >= 0 && index < static_cast<int>(m_params.size())) {
    m_params[static_cast<size_t>(index)] = value;
  } else if (index == kSystemMetreFlag) {
    // Any nonzero value is stored as 1, and the playback twin is told at once.
    m_metreFlag = value != 0 ? 1 : 0;
    PushMetreFlagToTwin();
  }
}

int32_t CSystem::GetMidiFlag() const {
  const IPropertiesOwner* properties = GetDocumentProperties();
  if (properties && properties->GetPropInt(kPlayAsWrittenOption) == 1) return 0;
  return m_metreFlag ? 1 : 0;
}

// The twin gets the value of GetMidiFlag, not the raw flag: while the play-as-written option is on
// it is told 0 even when the stored flag is 1.
void CSystem::PushMetreFlagToTwin() const {
  if (CMidiSystem* twin = GetMidiSystem()) twin->SetOwnMetre(GetMidiFlag() != 0);
}

// Setting the nominal width also undoes any earlier scaling of the layout width.
void CSystem::SetWidth(int32_t width) {
  m_width = std::max(width, 1);
  m_layoutWidth = m_width;
}

void CSystem::ScaleWidth(double factor) { m_layoutWidth = static_cast<int32_t>(m_width * factor); }

bool CSystem::IsLineBreakForced() const { return m_leftBarline && m_leftBarline->GetBreakMode() == kBreakPage; }

bool CSystem::IsKeptWithPrevious() const { return m_leftBarline && m_leftBarline->GetBreakMode() == kBreakGlue; }

// Follows the right barlines for as long as they glue. With widths 1000, 800 and 600 and glue only
// between the first two, the answer is 1800. The sum is kept in 64 bits so that a long chain
// cannot overflow before it is clamped.
int32_t CSystem::GetKeptTogetherWidth() const {
  int64_t width = m_width;
  for (const CSystem* column = this; column->m_rightBarline && column->m_rightBarline->GetBreakMode() == kBreakGlue;) {
    column = column->GetNextSystem();
    if (!column) break;
    width += column->m_width;
  }
  return ClampToLayout(width);
}

bool CSystem::SetBarline(bool isLeft, CBarlineChunk* barline, CRemovedList* removed) {
  CBarlineChunk*& slot = isLeft ? m_leftBarline : m_rightBarline;
  // The side is named from the barline's point of view: the column's left barline has this column
  // after it.
  const EBarlineSide side = isLeft ? kSideColumnAfter : kSideColumnBefore;
  if (slot == barline) {
    // The barline already stands here, but its own half of the link is set again in case it does
    // not name this column yet.
    if (barline) barline->SetColumn(this, side);
    return false;
  }
  // The old barline must go before the slot is overwritten, because ClearBarline works on whatever
  // the slot holds and would otherwise release the new one.
  if (slot) ClearBarline(isLeft, removed);
  slot = barline;
  if (barline) barline->SetColumn(this, side);
  return true;
}

bool CSystem::ClearBarline(bool isLeft, CRemovedList* removed) {
  CBarlineChunk*& slot = isLeft ? m_leftBarline : m_rightBarline;
  CBarlineChunk* barline = slot;
  if (!barline) return false;
  // The slot is emptied first because the barline may delete itself in ReleaseSide, and the column
  // must not keep a pointer to it.
  slot = nullptr;
  return barline->ReleaseSide(isLeft ? kSideColumnAfter : kSideColumnBefore, this, removed);
}

void CSystem::ForgetBarline(bool isLeft, const CBarlineChunk* barline) {
  CBarlineChunk*& slot = isLeft ? m_leftBarline : m_rightBarline;
  // The comparison keeps a barline that was already replaced from wiping out its successor.
  if (slot == barline) slot = nullptr;
}

// Several columns can point to one signature, but only the first of its run counts as owner.
// Collect and SaveRecord rely on this to list and write a shared signature once.
bool CSystem::OwnsTimeSignature() const {
  return m_timeSignature && m_timeSignature->GetFirstColumn() == this;
}

int32_t CSystem::TimeSignatureWidth(int32_t unit) const { return OwnsTimeSignature() ? 2 * unit : 0; }

void CSystem::SetTimeSignaturePtr(CTimeSignatureChunk* signature) {
  if (m_timeSignature == signature) return;
  CTimeSignatureChunk* former = m_timeSignature;
  // The new pointer is in place before either signature is called, so a nested call with the same
  // signature stops at the first test.
  m_timeSignature = signature;
  // The former signature may have dropped this column already, so it is asked before being told to
  // remove it.
  if (former && former->Governs(this)) former->RemoveMeasure(this, true);
  if (signature) signature->AddMeasure(this, false);
}

void CSystem::SetMultiRestCount(int32_t count) {
  m_multiRestCount = count;
  if (m_manager) m_manager->RenumberBars();
  if (CMidiSystem* twin = GetMidiSystem()) twin->SetRepeatCount(count);
}

// Makes the four lists once; later calls change nothing. The part, barline and signature lists get
// their full length, filled with 0 for no reference, so the setters can write by index. The
// measure list stays empty and grows with each id.
void CSystem::PrepareReferences() {
  if (StoredReferences().size() >= 4) return;
  StoredReferences().resize(4);
  StoredList(kPartId).resize(1, 0);
  StoredList(kBarlineIds).resize(2, 0);
  StoredList(kTimeSignatureId).resize(1, 0);
}

void CSystem::SetStoredPartId(uint32_t id) {
  PrepareReferences();
  StoredList(kPartId)[0] = id;
}

void CSystem::AddStoredMeasureId(uint32_t id) {
  PrepareReferences();
  StoredList(kMeasureIds).push_back(id);
  // An empty slot is added with each id, so that ResolveReference can use an id's position in the
  // list as its slot.
  m_measures.emplace_back();
}

void CSystem::SetStoredLeftBarlineId(uint32_t id) {
  PrepareReferences();
  StoredList(kBarlineIds)[0] = id;
}

void CSystem::SetStoredRightBarlineId(uint32_t id) {
  PrepareReferences();
  StoredList(kBarlineIds)[1] = id;
}

void CSystem::SetStoredTimeSignatureId(uint32_t id) {
  PrepareReferences();
  StoredList(kTimeSignatureId)[0] = id;
}

bool CSystem::HasStoredTimeSignatureId() const { return StoredId(kTimeSignatureId) != 0; }

void CSystem::SetCopyMark(bool value) {
  CScoreObject::SetCopyMark(value);
  for (const auto& measure : m_measures) {
    if (measure) measure->SetCopyMark(value);
  }
  if (m_timeSignature) m_timeSignature->SetCopyMark(value);
}

bool CSystem::TakeSelectionAsCopyMark() {
  bool any = false;
  for (const auto& measure : m_measures) {
    // Every measure has to be asked, even after one has answered true, because the call also turns
    // that measure's selection into copy marks.
    if (measure && measure->TakeSelectionAsCopyMark()) any = true;
  }
  if (m_timeSignature && m_timeSignature->TakeSelectionAsCopyMark()) any = true;
  // The base method is called on purpose: this class's own SetCopyMark would spread the value to
  // all measures and overwrite the marks just taken.
  CScoreObject::SetCopyMark(any);
  return any;
}

// The reads must stay in step with the writes in SaveRecord, in order and in size; a field added
// to one has to be added to the other at the same place.
void CSystem::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  // Old references are dropped first, since PrepareReferences leaves lists alone that already
  // exist.
  StoredReferences().clear();
  PrepareReferences();
  SetStoredPartId(reader.ReadU32());
  SetStoredLeftBarlineId(reader.ReadU32());
  SetStoredRightBarlineId(reader.ReadU32());
  SetStoredTimeSignatureId(reader.ReadU32());
  m_multiRestCount = ClampedMultiRestCount(reader.ReadI32());
  reader.ReadIdVector(StoredList(kMeasureIds));
  m_measures.clear();
  // One empty slot per stored id, including ids of 0, keeps the staff order until the measures
  // arrive.
  m_measures.resize(StoredList(kMeasureIds).size());
  m_width = reader.ReadI32();
  m_layoutWidth = m_width;
  // The line space takes 16 bits in the record, while the parameters after it take 32.
  m_params[kSystemLineSpace] = reader.ReadI16();
  for (int i = kSystemLeftIndent; i <= kSystemSpaceAbove; ++i) m_params[static_cast<size_t>(i)] = reader.ReadI32();
  m_metreFlag = reader.ReadU8() != 0 ? 1 : 0;
}

void CSystem::ResolveReference(CScoreObject* object) {
  const uint32_t id = object->GetId();
  switch (object->GetTag()) {
    case tags::kBarline: {
      auto* barline = Cast<CBarlineChunk>(object);
      if (id == StoredId(kBarlineIds, 0)) SetBarline(true, barline);
      if (id == StoredId(kBarlineIds, 1)) SetBarline(false, barline);
      break;
    }
    case tags::kMeasure: {
      auto* measure = static_cast<CMeasure*>(object);
      // A measure that another column took stays there.
      if (measure->GetSystem()) break;
      const auto& ids = StoredList(kMeasureIds);
      auto it = std::find(ids.begin(), ids.end(), id);
      const auto slot = static_cast<int32_t>(it - ids.begin());
      // The column takes ownership of the raw pointer only when the id is listed and its slot is
      // free. SetMeasure then sets the measure's column, so offering the same measure again ends
      // at the test above.
      if (it != ids.end() && slot < GetMeasureCount() && !GetMeasure(slot)) {
        SetMeasure(slot, std::unique_ptr<CMeasure>(measure));
      }
      break;
    }
    case tags::kPart:
      // A grid the column already belongs to is kept; the part supplies one only when there is
      // none.
      if (id == StoredId(kPartId) && !m_manager) m_manager = static_cast<CPart*>(object)->GetGrid();
      break;
    case tags::kTimeSignature:
      if (id == StoredId(kTimeSignatureId)) Cast<CTimeSignatureChunk>(object)->AddMeasure(this, true);
      break;
    default: break;
  }
}

void CSystem::Collect(CScoreObjectList& list) {
  for (const auto& measure : m_measures) {
    if (measure) measure->Collect(list);
  }
  if (OwnsTimeSignature()) list.push_back(m_timeSignature);
  list.push_back(this);
}

void CSystem::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  const CPart* part = GetPart();
  // In a copy, a signature that is not marked is written as id 0, so the record does not refer to
  // an object left out of the copy.
  const bool writeSignature = m_timeSignature && (!copyMarkedOnly || m_timeSignature->IsCopyMarked());
  writer.BeginRecord(GetTag(), GetId());
  writer.WriteU32(part ? part->GetId() : 0);
  writer.WriteU32(m_leftBarline ? m_leftBarline->GetId() : 0);
  writer.WriteU32(m_rightBarline ? m_rightBarline->GetId() : 0);
  writer.WriteU32(writeSignature ? m_timeSignature->GetId() : 0);
  writer.WriteI32(m_multiRestCount);
  std::vector<uint32_t> ids;
  // An empty slot is written as 0 rather than skipped, so that the measures after it return to the
  // same staves.
  for (const auto& measure : m_measures) ids.push_back(measure ? measure->GetId() : 0);
  writer.WriteIdVector(ids);
  writer.WriteI32(m_width);
  writer.WriteI16(static_cast<int16_t>(m_params[kSystemLineSpace]));
  for (int i = kSystemLeftIndent; i <= kSystemSpaceAbove; ++i) writer.WriteI32(m_params[static_cast<size_t>(i)]);
  writer.WriteU8(m_metreFlag ? 1 : 0);
  writer.EndRecord();
  // The measures follow as records after the column's own has ended; the column refers to them by
  // id alone.
  for (const auto& measure : m_measures) {
    if (measure) measure->SaveRecord(writer, copyMarkedOnly);
  }
  if (writeSignature && OwnsTimeSignature()) m_timeSignature->SaveRecord(writer);
}
