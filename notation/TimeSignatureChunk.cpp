#include "notation/TimeSignatureChunk.h"

#include <algorithm>

#include "editing/undo/OperationSupport.h"
#include "editing/undo/TimeSignatureOperations.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/System.h"
#include "score/model/Tags.h"

namespace {

constexpr uint32_t kCommandChangeTimeSignature = 44068;
constexpr uint32_t kCommandChunkVisibility = 44115;

}  // namespace

CTimeSignatureChunk::CTimeSignatureChunk(uint32_t id) : CChunk(tags::kTimeSignature, id) {}

CTimeSignatureChunk::~CTimeSignatureChunk() {
  std::vector<CSystem*> columns = std::move(m_columns);
  m_columns.clear();
  for (CSystem* column : columns) {
    if (column->GetTimeSignature() == this) column->SetTimeSignaturePtr(nullptr);
  }
}

void CTimeSignatureChunk::GetSignature(int32_t& numerator, int32_t& denominator) const {
  numerator = m_numerator;
  denominator = m_denominator == 0 ? m_numerator : m_denominator;
}

int32_t CTimeSignatureChunk::GetBarLength() const {
  if (m_denominator == 0) return kWholeBar;
  return static_cast<int32_t>(static_cast<int64_t>(m_numerator) * kWholeBar / m_denominator);
}

int32_t CTimeSignatureChunk::GetBeatLength() const {
  const int32_t divisor = m_denominator != 0 ? m_denominator : m_numerator;
  return divisor != 0 ? kWholeBar / divisor : kWholeBar;
}

void CTimeSignatureChunk::SetSignature(int32_t numerator, int32_t denominator, int32_t kind) {
  m_numerator = numerator;
  m_denominator = denominator;
  m_kind = kind;
}

void CTimeSignatureChunk::ChangeSignature(CEditTransaction* transaction, int32_t numerator, int32_t denominator,
                                          int32_t kind) {
  if (!transaction || !GetFirstColumn()) {
    SetSignature(numerator, denominator, kind);
    return;
  }
  ExecuteStep(*transaction, std::make_unique<COpTimeSignatureChg>(this, numerator, denominator, kind));
}

bool CTimeSignatureChunk::Governs(const CSystem* column) const {
  return std::find(m_columns.begin(), m_columns.end(), column) != m_columns.end();
}

bool CTimeSignatureChunk::AddMeasure(CSystem* column, bool sort) {
  if (!column) return false;
  const bool listed = Governs(column);
  if (listed && column->GetTimeSignature() == this) return false;
  if (!listed) m_columns.push_back(column);
  column->SetTimeSignaturePtr(this);
  if (sort) SortColumns();
  return true;
}

bool CTimeSignatureChunk::RemoveMeasure(CSystem* column, bool deleteIfEmpty) {
  auto it = std::find(m_columns.begin(), m_columns.end(), column);
  if (it != m_columns.end()) m_columns.erase(it);
  if (column && column->GetTimeSignature() == this) column->SetTimeSignaturePtr(nullptr);
  if (!deleteIfEmpty || !m_columns.empty()) return false;
  delete this;
  return true;
}

void CTimeSignatureChunk::SortColumns() {
  std::stable_sort(m_columns.begin(), m_columns.end(),
                   [](const CSystem* a, const CSystem* b) { return a->GetIndex() < b->GetIndex(); });
}

bool CTimeSignatureChunk::Delete(CEditTransaction& transaction) {
  if (!GetFirstColumn()) return false;
  transaction.Begin(kCommandChangeTimeSignature);
  transaction.Execute(std::make_unique<COpTimeSignatureChg>(this, m_numerator, m_denominator, m_kind));
  transaction.Begin(kCommandChunkVisibility);
  transaction.Execute(std::make_unique<COpHideTimeSignature>(this, false));
  transaction.End();
  const bool done = transaction.Execute(std::make_unique<COpTimeSignatureDel>(this));
  transaction.End();
  return done;
}

void CTimeSignatureChunk::ReadPayload(CZidReader& reader) {
  m_numerator = reader.ReadI32();
  m_denominator = reader.ReadI32();
  m_kind = reader.ReadU8() != 0 ? 1 : 0;
  SetHidden(reader.ReadU8() != 0);
}

void CTimeSignatureChunk::SaveRecord(CZidWriter& writer) const {
  writer.BeginRecord(GetTag(), GetId());
  writer.WriteI32(m_numerator);
  writer.WriteI32(m_denominator);
  writer.WriteU8(m_kind != 0 ? 1 : 0);
  writer.WriteU8(IsHidden() ? 1 : 0);
  writer.EndRecord();
}

CTimeSignatureChunk* InsertTimeSignature(CEditTransaction& transaction, CSystem* column, uint32_t id) {
  if (!column) return nullptr;
  ExecuteStep(transaction, std::make_unique<COpTimeSignatureIns>(column, id));
  return column->GetTimeSignature();
}

CTimeSignatureChunk* InsertTimeSignatureRun(CSystem* column, uint32_t id) {
  if (!column) return nullptr;
  CTimeSignatureChunk* former = column->GetTimeSignature();
  std::vector<CSystem*> run;
  for (CSystem* c = column; c && c->GetTimeSignature() == former; c = c->GetNextSystem()) run.push_back(c);
  auto* signature = new CTimeSignatureChunk(id);
  for (CSystem* c : run) {
    if (former) former->RemoveMeasure(c, false);
    signature->AddMeasure(c, true);
  }
  // A signature whose whole run moved would stand nowhere: it goes.
  if (former && former->GetColumns().empty()) delete former;
  return signature;
}

bool RemoveTimeSignatureRun(CSystem* column) {
  CTimeSignatureChunk* signature = column ? column->GetTimeSignature() : nullptr;
  if (!signature) return false;
  CSystem* first = signature->GetFirstColumn();
  const CSystem* before = first ? first->GetPrevSystem() : nullptr;
  CTimeSignatureChunk* previous = before ? before->GetTimeSignature() : nullptr;
  if (previous == signature) previous = nullptr;
  const std::vector<CSystem*> run = signature->GetColumns();
  for (CSystem* c : run) {
    // The last column to leave deletes the signature.
    signature->RemoveMeasure(c, c == run.back());
    if (previous) previous->AddMeasure(c, true);
  }
  return true;
}
