#include "notation/ClefChunk.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ClefOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "notation/SymbolFilter.h"
#include "score/chunks/VeBaseChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/DisplayItem.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// A clef change inside a bar covers the staff from its x on, in the small
// form (its item's size bit clear) and 7/4 of the line spacing wide.
constexpr int32_t kStaffItemTop = 0x87fff00;
constexpr int32_t kStaffItemBottom = 0x8800900;
constexpr int32_t kSmallClefItem = 0;

}  // namespace

CClefChunk::CClefChunk(uint32_t id, int32_t kind) : CMeasureChunk(id, tags::kClef), m_kind(kind) {}

CClefChunk::~CClefChunk() { UnlinkAll(); }

void CClefChunk::UnlinkAll() {
  for (int role : {kRoleStart, kRoleEnd}) {
    for (CMeasure* measure : std::vector<CMeasure*>(m_roles[role].GetMeasures())) {
      measure->ForgetClef(this);
      m_roles[role].Remove(measure);
    }
  }
  // The list is emptied first: each column then leaves it at once instead of
  // searching a list of every column of the clef.
  const std::vector<CVeBaseChunk*> columns = std::move(m_columns);
  m_columns.clear();
  for (CVeBaseChunk* column : columns) column->SetClef(nullptr);
}

void CClefChunk::SetClefType(CEditTransaction& transaction, int32_t kind) {
  if (!GetMeasure()) {
    m_kind = kind;
    return;
  }
  // The step names this clef in its measure, so it applies.
  Change<COpClefChg>(transaction, this, kind);
}

// ---- strings ----

int32_t CClefChunk::GetTabStringPitch(int32_t index) const {
  if (index >= 0 && static_cast<size_t>(index) < m_stringPitches.size()) {
    return m_stringPitches[static_cast<size_t>(index)];
  }
  const CMeasure* measure = GetMeasure();
  return CMeasure::GetDefaultTabStringPitch(index, measure ? measure->GetLineCount() : CMeasure::kDefaultLineCount);
}

void CClefChunk::StoreTabStringPitch(int32_t index, int32_t pitch) {
  if (index < 0) return;
  if (m_stringPitches.size() <= static_cast<size_t>(index)) m_stringPitches.resize(static_cast<size_t>(index) + 1, 0);
  m_stringPitches[static_cast<size_t>(index)] = pitch;
}

void CClefChunk::SetTabStringPitch(CEditTransaction& transaction, int32_t index, int32_t pitch) {
  if (!GetMeasure()) {
    StoreTabStringPitch(index, pitch);
    return;
  }
  // The step names this clef in its measure, so it applies.
  Change<COpClefTabStringPitch>(transaction, this, index, pitch);
}

bool CClefChunk::MatchesFilter(uint32_t filter, uint32_t commandId, uint32_t mode) const {
  if (m_kind == kClefPercussion || m_kind == kClefTablature) return false;
  const bool inFamily = cmd::kToolClefs.Contains(commandId);
  return MatchesSymbolFilter(filter, commandId, mode, inFamily, false);
}

// ---- back references ----

void CClefChunk::RegisterMeasure(CMeasure* measure, int role) {
  if (measure && (role == kRoleStart || role == kRoleEnd)) m_roles[role].Add(measure);
}

void CClefChunk::UnregisterMeasure(const CMeasure* measure, int role) {
  if (role == kRoleStart || role == kRoleEnd) m_roles[role].Remove(measure);
}

const std::vector<CMeasure*>& CClefChunk::GetMeasures(int role) const {
  return m_roles[role == kRoleEnd ? kRoleEnd : kRoleStart].GetMeasures();
}

void CClefChunk::AddColumn(CVeBaseChunk* column) {
  // Only a column whose clef becomes this one comes here (CVeBaseChunk::
  // SetClef), after it left its former clef's list: it is never listed yet,
  // and no walk over every column of the staff is needed.
  assert(std::find(m_columns.begin(), m_columns.end(), column) == m_columns.end());
  m_columns.push_back(column);
}

void CClefChunk::RemoveColumn(const CVeBaseChunk* column) { std::erase(m_columns, column); }

// ---- place ----

bool CClefChunk::Attach(CMeasure* measure) {
  if (!measure || measure == GetMeasure()) return false;
  CMeasure* former = GetMeasure();
  UnlinkAll();
  CMeasureChunk::Attach(measure);
  // Both staves learn where the clef went.
  if (former && former->GetStaff() != measure->GetStaff()) RebuildClefsOf(former);
  RebuildClefsOf(measure);
  return true;
}

void CClefChunk::Move(CEditTransaction& transaction, int32_t position) {
  if (GetPosition() != 0 && position < 1) position = 1;
  CMeasureChunk::Move(transaction, position);
}

bool CClefChunk::CanMoveTo(int32_t position, int32_t* adjusted) const {
  if (adjusted) *adjusted = position;
  const CMeasure* measure = GetMeasure();
  if (!measure || position == GetPosition()) return true;
  const int32_t spacing = measure->GetLayoutSpacingPosition();
  const int32_t gap = spacing + spacing / 4;
  const bool right = position > GetPosition();
  const CMeasureChunk* column = right ? static_cast<const CMeasureChunk*>(measure->FindNextColumn(this))
                                      : static_cast<const CMeasureChunk*>(measure->FindPrevColumn(this));
  const CMeasureChunk* clef = right ? measure->FindNextChunk(this, tags::kClef) : measure->FindPrevChunk(this, tags::kClef);
  for (const CMeasureChunk* neighbour : {column, clef}) {
    if (!neighbour) continue;
    const int32_t limit = right ? neighbour->GetPosition() - gap : neighbour->GetPosition() + gap;
    if (right ? limit < position : limit > position) {
      if (adjusted) *adjusted = limit;
      return false;
    }
  }
  return true;
}

bool CClefChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  if (!GetMeasure()) return DetachClef(this);
  CEditLevel level(transaction, cmd::kStepDeleteClef);
  // Each change is made first so that undo brings the clef back as it was.
  PrepareUndo(transaction, [&] {
    SetClefType(transaction, kClefTreble);
    SetVisibility(transaction, false);
    for (size_t i = 0; i < m_stringPitches.size(); ++i) {
      SetTabStringPitch(transaction, static_cast<int32_t>(i), m_stringPitches[i]);
    }
  });
  return TryChange<COpClefDel>(transaction, this);
}

void CClefChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                   std::vector<int32_t>& newItems) {
  // The clef at the bar's start shows at line starts only; the line's
  // layout gives it its place there.
  if (GetPosition() == 0) return;
  const int32_t x = GetX() + xOffset;
  const int32_t index = pool.Take();
  pool.Get(index)->Set(this, x, kStaffItemTop, x + GetWidth(space, true), kStaffItemBottom, kSmallClefItem);
  newItems.push_back(index);
}

// ---- records ----

void CClefChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureChunk::ReadPayload(reader, context);
  m_kind = reader.ReadU8();
  SetHidden(reader.ReadU8() != 0);
  m_stringPitches.clear();
  if (reader.GetVersion() < kStringPitchVersion) return;
  const uint8_t count = reader.ReadU8();
  for (uint8_t i = 0; i < count && !reader.HasOverrun(); ++i) m_stringPitches.push_back(reader.ReadU8());
}

void CClefChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureChunk::WritePayload(writer, copyMarkedOnly);
  writer.WriteU8(static_cast<uint8_t>(m_kind));
  writer.WriteU8(IsHidden() ? 1 : 0);
  const size_t count = std::min<size_t>(m_stringPitches.size(), 255);
  writer.WriteU8(static_cast<uint8_t>(count));
  for (size_t i = 0; i < count; ++i) writer.WriteU8(static_cast<uint8_t>(m_stringPitches[i]));
}

// ---- insertion and removal ----

CClefChunk* InsertClef(CEditTransaction& transaction, CMeasure* measure, int32_t position, uint32_t id) {
  if (!measure) return nullptr;
  // A step that makes no clef leaves the lookup below answering null.
  (void)TryChange<COpClefIns>(transaction, measure, position, id);
  return DynCast<CClefChunk>(measure->FindChunkById(id));
}

CClefChunk* AttachNewClef(CMeasure* measure, int32_t position, uint32_t id) {
  if (!measure || measure->FindChunkById(id)) return nullptr;
  auto clef = std::make_unique<CClefChunk>(id);
  clef->SetPosition(position);
  return measure->AddChunk(std::move(clef));
}

bool DetachClef(CClefChunk* clef) {
  CMeasure* measure = clef ? clef->GetMeasure() : nullptr;
  if (!measure) return false;
  clef->Detach(measure, true, nullptr);
  RebuildClefsOf(measure);
  return true;
}

void RebuildClefsOf(CMeasure* measure) {
  if (CStaff* staff = measure ? measure->GetStaff() : nullptr) staff->RelinkClefsFrom(measure);
}
