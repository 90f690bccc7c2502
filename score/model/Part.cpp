#include "score/model/Part.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "app/progress/JobProgress.h"
#include "editing/undo/Change.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PartOperations.h"
#include "midi/MidiPart.h"
#include "notation/BarlineChunk.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/file/ZidWriter.h"
#include "score/layout/Page.h"
#include "score/layout/SystemSizeKeeper.h"
#include "score/model/LoadedObjects.h"
#include "score/model/Measure.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

CPart::CPart(uint32_t id) : CScoreObject(tags::kPart, id) {}

CPart::~CPart() { m_pages.clear(); }

void CPart::EnsureReferenceLists() {
  if (StoredReferences().size() < 2) StoredReferences().resize(2);
}

void CPart::BindNewGrid(uint32_t* idCounter) { m_grid = std::make_unique<CSystemManager>(idCounter); }

void CPart::CreateDefaultGrid(CScore* score) {
  m_score = score;
  BindNewGrid(score ? score->GetIdCounter() : nullptr);
  m_grid->BuildDefault(this);
}

void CPart::CreateGridWithIds(CScore* score, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                              uint32_t leftBarlineId, uint32_t rightBarlineId) {
  m_score = score;
  BindNewGrid(score ? score->GetIdCounter() : nullptr);
  m_grid->BuildWithIds(this, staffId, systemId, measureId, leftBarlineId, rightBarlineId);
}

void CPart::CreateGridForLoad(CScore* score) {
  m_score = score;
  if (m_grid) return;
  EnsureReferenceLists();
  BindNewGrid(score ? score->GetIdCounter() : nullptr);
  m_grid->PrepareForLoad(this, static_cast<int32_t>(StoredList(kStaffIds).size()),
                         static_cast<int32_t>(StoredList(kSystemIds).size()));
}

void CPart::CreateGrid(uint32_t* idCounter) {
  m_score = nullptr;
  EnsureReferenceLists();
  BindNewGrid(idCounter);
  m_grid->PrepareForLoad(this, static_cast<int32_t>(StoredList(kStaffIds).size()),
                         static_cast<int32_t>(StoredList(kSystemIds).size()));
}

bool CPart::RepairLoadedGrid() { return m_grid && m_grid->RepairAfterLoad(); }

CStaff* CPart::CreateStaffAt(int32_t index, uint32_t id, int32_t ossiaKind) {
  return m_grid ? m_grid->CreateStaffAt(id, ossiaKind, index) : nullptr;
}

int32_t CPart::GetParam(int index) const {
  switch (index) {
    case kPartShowTitle: return m_showTitle ? 1 : 0;
    case kPartShowComposer: return m_showComposer ? 1 : 0;
    case kPartTitleOffset: return m_titleOffset;
    case kPartComposerOffset: return m_composerOffset;
    default: return 0;
  }
}

void CPart::SetParam(int index, int32_t value) {
  switch (index) {
    case kPartShowTitle: m_showTitle = value != 0; break;
    case kPartShowComposer: m_showComposer = value != 0; break;
    case kPartTitleOffset: m_titleOffset = value; break;
    case kPartComposerOffset: m_composerOffset = value; break;
    default: break;
  }
}

void CPart::ChangeParam(CEditTransaction& transaction, int index, int32_t value) {
  // The step names this part of the score, so it applies.
  Change<COpPartParam>(transaction, this, index, value);
}

void CPart::SetName(CEditTransaction& transaction, const std::string& name) {
  // The step names this part of the score, so it applies.
  Change<COpPartName>(transaction, this, name);
}

void CPart::SetPageTemplates(CEditTransaction& transaction, const TPageLayout& layout, bool keepWidths,
                             CProgressTask* progress) {
  CProgressStage stage(progress, 3);
  std::optional<CSystemSizeKeeper> keeper;
  if (keepWidths) {
    keeper.emplace(nullptr, this);
    keeper->Snapshot(true);
  }
  (void)stage.Step();  // the change cannot be cancelled part-way
  // The step names this part of the score, so it applies.
  Change<COpPartPageTemplates>(transaction, this, layout);
  (void)stage.Step();
  if (keeper) (void)keeper->Restore(transaction);  // it answers the number of lines
  (void)stage.Step();
}

void CPart::ScaleLayout(CEditTransaction& transaction, int32_t percent) {
  // The columns and the page set-ups change together in one step.
  CEditLevel level(transaction, 0);
  if (m_grid) {
    for (int i = 0; i < m_grid->GetSystemCount(); ++i) m_grid->GetSystem(i)->ScaleLayout(transaction, percent);
  }
  TPageLayout scaled = m_layout;
  scaled.ScalePercent(percent);
  SetPageTemplates(transaction, scaled);
}

TPartSkeletonIds CPart::GetSkeletonIds() const {
  TPartSkeletonIds ids;
  ids.part = GetId();
  if (!m_grid) return ids;
  if (const CStaff* staff = m_grid->GetStaff(0)) ids.staff = staff->GetId();
  if (const CSystem* system = m_grid->GetSystem(0)) {
    ids.system = system->GetId();
    if (const CMeasure* measure = system->GetMeasure(0)) ids.measure = measure->GetId();
    if (const CBarlineChunk* left = system->GetLeftBarline()) ids.leftBarline = left->GetId();
    if (const CBarlineChunk* right = system->GetRightBarline()) ids.rightBarline = right->GetId();
  }
  return ids;
}

CSystem* CPart::FindSystemById(uint32_t id) const { return m_grid ? m_grid->FindSystemById(id) : nullptr; }

CStaff* CPart::FindStaffById(uint32_t id) const { return m_grid ? m_grid->FindStaffById(id) : nullptr; }

CBarlineChunk* CPart::FindBarlineById(uint32_t id) const { return m_grid ? m_grid->FindBarlineById(id) : nullptr; }

CMidiPart* CPart::GetMidiPart() const { return dynamic_cast<CMidiPart*>(GetMidiObject()); }

IPropertiesOwner* CPart::GetDocumentProperties() const {
  return m_score ? m_score->GetDocumentProperties() : nullptr;
}

bool CPart::GetImageInfo(int32_t index, std::string& path, int32_t& page) const {
  return m_pageImages.GetImageInfo(index, path, page);
}

bool CPart::SetPageImage(int32_t index, const std::string& path, int32_t pageNumber) {
  return m_pageImages.SetImage(index, path, pageNumber - 1);
}

void CPart::RebuildPages() {
  if (m_score) m_score->RebuildPages(this);
}

void CPart::AdvanceLayoutCounter() {
  if (m_score) m_score->AdvanceLayoutCounter();
}

void CPart::SetCopyMark(bool value) {
  CScoreObject::SetCopyMark(value);
  if (m_grid) m_grid->SetCopyMark(value);
}

bool CPart::TakeSelectionAsCopyMark() {
  CScoreObject::SetCopyMark(false);
  if (m_grid && m_grid->TakeSelectionAsCopyMark()) CScoreObject::SetCopyMark(true);
  return IsCopyMarked();
}

void CPart::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  EnsureReferenceLists();
  m_name = reader.ReadStdString(kEncodingWestern);
  m_showTitle = reader.ReadU8() != 0;
  m_showComposer = reader.ReadU8() != 0;
  if (reader.GetVersion() >= 523) {
    m_titleOffset = reader.ReadI32();
    m_composerOffset = reader.ReadI32();
  }
  m_layout.Read(reader);
  reader.ReadIdVector(StoredList(kStaffIds));
  reader.ReadIdVector(StoredList(kSystemIds));
  m_pageImages.Read(reader);
}

void CPart::ResolveReference(CScoreObject* object) {
  if (!m_grid) return;
  const bool isStaff = object->GetTag() == tags::kStaff;
  const bool isSystem = object->GetTag() == tags::kSystem;
  if (!isStaff && !isSystem) return;
  const auto& ids = StoredList(isStaff ? kStaffIds : kSystemIds);
  const auto it = std::find(ids.begin(), ids.end(), object->GetId());
  if (it == ids.end()) return;
  // An id listed twice fills its first slot only; an object that another
  // grid took already is refused. The grid drops the slots left empty.
  const auto slot = static_cast<int32_t>(it - ids.begin());
  if (isStaff) {
    m_grid->SetStaffSlot(slot, static_cast<CStaff*>(object));
  } else {
    m_grid->SetSystemSlot(slot, static_cast<CSystem*>(object));
  }
}

void CPart::AfterLoad() {
  if (!m_grid) return;
  m_grid->RenumberBars();
  m_grid->LinkTimeSignatures();
}

void CPart::Collect(CScoreObjectList& list) {
  if (m_grid) m_grid->Collect(list);
  list.push_back(this);
}

void CPart::Save(CZidWriter& writer, bool copyMarkedOnly) const {
  writer.BeginRecord(GetTag(), GetId());
  writer.WriteStdString(m_name, kEncodingWestern, kZidNameLimit);
  writer.WriteU8(m_showTitle ? 1 : 0);
  writer.WriteU8(m_showComposer ? 1 : 0);
  writer.WriteI32(m_titleOffset);
  writer.WriteI32(m_composerOffset);
  m_layout.Write(writer);
  if (m_grid) {
    m_grid->WriteStaffIds(writer);
    m_grid->WriteSystemIds(writer);
  } else {
    writer.WriteIdVector({});
    writer.WriteIdVector({});
  }
  m_pageImages.Write(writer);
  writer.EndRecord();
  if (!m_grid) return;
  m_grid->SaveStaves(writer, copyMarkedOnly);
  m_grid->SaveSystems(writer, copyMarkedOnly);
}

std::unique_ptr<CPart> CPart::Clone(CScore* target) const {
  CScoreObjectList list;
  {
    CZidWriter writer;
    Save(writer, false);
    CZidReader reader;
    reader.InitFromWriter(writer);
    if (!ReadZidRecords(list, reader)) {
      DeleteObjects(list);
      return nullptr;
    }
  }
  return FromRecords(list, target);
}

std::unique_ptr<CPart> CPart::FromRecords(CScoreObjectList& list, CScore* target) {
  SortByTagOrder(list);
  CPart* result = nullptr;
  for (CScoreObject* object : list) {
    if (object->GetTag() == tags::kPart) result = static_cast<CPart*>(object);
  }
  if (!result) {
    DeleteObjects(list);
    return nullptr;
  }
  // Parts other than the result have no owner; nothing in one copy names them.
  std::erase_if(list, [&](CScoreObject* object) {
    if (object->GetTag() != tags::kPart || object == result) return false;
    delete object;
    return true;
  });
  uint32_t* counter = target ? target->GetIdCounter() : nullptr;
  result->CreateGrid(counter);
  CScoreIdMap idMap;
  BuildIdMap(list, idMap);
  // Objects of one id replace one another; a copy whose part was replaced
  // (a part without an id counter gives every object id 0) holds no part.
  if (std::find(list.begin(), list.end(), result) == list.end()) {
    DeleteObjects(list);
    return nullptr;
  }
  for (CScoreObject* object : list) object->ResolveReferences(idMap);
  if (!result->RepairLoadedGrid()) {
    DiscardUnkeptObjects(list, {});
    return nullptr;
  }
  CScoreObjectList kept = CollectHeldObjects({result});
  DiscardUnkeptObjects(list, kept);
  result->SetScore(target);
  for (CScoreObject* object : list) object->AfterLoad();
  result->SetScore(nullptr);
  // An object that drops itself holds nothing that comes later in the list.
  std::erase_if(list, [](CScoreObject* object) { return object->DropIfIncomplete(DirectTransaction()); });
  CIdAssigner(counter).AssignNewIds(list);
  // The list kept only what the part's collection holds, which leaves the
  // columns' arpeggios out: they would keep the source's ids.
  CIdAssigner(counter).AssignNewIds(ColumnArpeggios(CollectHeldObjects({result})));
  // Span segments are never stored: the spans make them again.
  if (CSystemManager* grid = result->GetGrid()) grid->FixAllSpanLinks();
  return std::unique_ptr<CPart>(result);
}

void CPart::Delete(CEditTransaction& transaction) {
  // The score's level makes the whole deletion one step.
  assert(transaction.IsLevelOpen());
  if (!ResolvesIdPaths(transaction)) return;
  if (m_grid) m_grid->ResetToSingleCell(transaction);
  // The step names this part of the score, so it applies.
  transaction.Perform(std::make_unique<COpPartPageTemplates>(this, m_layout));
  SetName(transaction, std::string());
  // Every parameter is recorded, the header offsets too, so that undo gives
  // the part back whole.
  ChangeParam(transaction, kPartComposerOffset, 0);
  ChangeParam(transaction, kPartTitleOffset, 0);
  ChangeParam(transaction, kPartShowComposer, 0);
  ChangeParam(transaction, kPartShowTitle, 0);
  const int32_t index = m_score ? m_score->IndexOfPart(this) : -1;
  const TPartSkeletonIds ids = GetSkeletonIds();
  // The part stands at its index of the score, so the step applies; the
  // part is gone once it has run.
  transaction.Perform(std::make_unique<COpPartDel>(index, ids));
}

void CPart::ClearAllSelections() {
  if (m_grid) m_grid->ClearAllSelections();
}

void CPart::BeamSelected(CEditTransaction& transaction) {
  if (!m_grid) return;
  m_grid->BeamSelected(transaction);
  m_grid->ClearAllSelections();
}

void CPart::SplitSelectedStems(CEditTransaction& transaction) {
  if (!m_grid) return;
  m_grid->SplitSelectedStems(transaction);
  m_grid->ClearAllSelections();
}

void CPart::JoinSelectedStems(CEditTransaction& transaction) {
  if (!m_grid) return;
  m_grid->JoinSelectedStems(transaction);
  m_grid->ClearAllSelections();
}

void CPart::SetHairpinVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type) {
  if (m_grid) m_grid->SetHairpinVelocities(transaction, begin, end, type);
}

void CPart::SetCrescendoVelocities(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t type) {
  if (m_grid) m_grid->SetCrescendoVelocities(transaction, begin, end, type);
}

void CPart::SetAccelerandoValues(CEditTransaction& transaction, int32_t begin, int32_t end, int32_t kind) {
  if (m_grid) m_grid->SetAccelerandoValues(transaction, begin, end, kind);
}

bool CPart::AppendPartContent(CPart& other, int32_t alignFromBottom) {
  if (&other == this || !m_grid || !other.m_grid) return false;
  // The other part's page images follow this part's: its measures name them
  // by their new places.
  const int32_t shift = m_pageImages.GetCount();
  const int32_t columns = m_grid->GetSystemCount();
  if (!m_grid->AppendGrid(*other.m_grid, alignFromBottom != 0)) return false;
  // The appended page stays a page of its own: its systems were measured to
  // fit it, and its page set-up is the one laid out next.
  if (columns > 0 && columns < m_grid->GetSystemCount()) {
    if (CBarlineChunk* start = m_grid->GetSystem(columns)->GetLeftBarline()) start->SetParam(kBarlineBreak, kBreakPage);
  }
  for (int32_t i = columns; i < m_grid->GetSystemCount(); ++i) m_grid->GetSystem(i)->ShiftPageImageIndex(shift);
  m_pageImages.AppendFrom(other.m_pageImages);
  m_layout.AppendSetupsOf(other.m_layout);
  return true;
}
