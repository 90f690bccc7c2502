#include "score/model/Measure.h"

#include "editing/undo/MeasureOperations.h"
#include "editing/undo/OperationSupport.h"
#include "score/file/ZidWriter.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/Tags.h"

CMeasure::CMeasure(uint32_t id) : CScoreObject(tags::kMeasure, id) {}

CMeasure::~CMeasure() {
  if (m_staff) m_staff->ForgetMeasure(this);
}

void CMeasure::SetBarColumn(CSystem* column, bool visible) {
  m_system = column;
  m_visible = visible;
}

void CMeasure::Attach(CSystem* column, CStaff* staff) {
  if (!column || !staff) return;
  m_staff = staff;
  m_visible = false;
  const int32_t columnIndex = column->GetIndex();
  column->SetMeasure(staff->GetIndex(), std::unique_ptr<CMeasure>(this));
  staff->SetMeasureAt(columnIndex, this);
}

void CMeasure::RemoveFromGrid() {
  if (m_staff) m_staff->ForgetMeasure(this);
  m_staff = nullptr;
  if (m_system) {
    const int32_t slot = m_system->IndexOfMeasure(this);
    // The column's slot owned the measure: taking it out hands it back.
    if (slot >= 0) {
      m_system->TakeMeasure(slot).reset();
      return;
    }
  }
  delete this;
}

namespace {

constexpr uint32_t kCommandShowHideMeasure = 44000;

}  // namespace

void CMeasure::SetVisible(CEditTransaction* transaction, bool visible) {
  if (!transaction) {
    m_visible = visible;
    return;
  }
  transaction->Begin(kCommandShowHideMeasure);
  if (transaction->IsRecording()) {
    transaction->Execute(std::make_unique<COpHideMeasure>(this, !visible));
  } else {
    m_visible = visible;
  }
  transaction->End();
}

void CMeasure::DeleteUndoable(CEditTransaction* transaction) {
  if (!IsRecording(transaction)) {
    RemoveFromGrid();
    return;
  }
  // A measure made again starts hidden.
  transaction->Begin(0);
  transaction->Execute(std::make_unique<COpHideMeasure>(this, !m_visible));
  transaction->Execute(std::make_unique<COpMeasureDel>(this));
  transaction->End();
}

CChunk* CMeasure::FindChunkById(uint32_t id) const {
  (void)id;
  return nullptr;
}

void CMeasure::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  writer.BeginRecord(GetTag(), GetId());
  writer.EndRecord();
}
