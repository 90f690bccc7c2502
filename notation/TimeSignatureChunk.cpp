/*
 * Ties a metre to the bar columns it governs through two links that must agree: the signature's
 * column list and each column's pointer back. AddMeasure and RemoveMeasure change both sides and
 * then push the column's metre, and the two run functions use them to split a run or hand it to
 * the signature before. ChangeSignature, Delete and InsertTimeSignature work through undoable
 * steps, while SetSignature and the run functions change the score directly. A signature can end
 * inside RemoveMeasure, so a caller that asks for this must not use it after a true answer.
 */
#include "notation/TimeSignatureChunk.h"

#include <algorithm>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/TimeSignatureOperations.h"
#include "midi/MidiBuilder.h"
#include "notation/SymbolFilter.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/System.h"
#include "score/model/Tags.h"

namespace {

constexpr int32_t kLargestNumerator = 32;
constexpr int32_t kLargestDenominator = 64;

struct TFormCommand {
  int32_t numerator;
  int32_t denominator;
  uint32_t command;
};
// Matched against the stored denominator, so 4 over 0 and 4 over 4 keep separate commands although
// both read as 4/4.
constexpr TFormCommand kFormCommands[] = {
    {4, 0, 16474}, {2, 0, 16475}, {2, 2, 16476}, {2, 4, 16477},
    {3, 4, 16478}, {4, 4, 16479}, {3, 8, 16480}, {6, 8, 16481},
};

}  // namespace

CTimeSignatureChunk::CTimeSignatureChunk(uint32_t id) : CChunk(tags::kTimeSignature, id) {}

// Only columns that still point here are cleared; one that has since been given another signature
// keeps it.
CTimeSignatureChunk::~CTimeSignatureChunk() {
  std::vector<CSystem*> columns = std::move(m_columns);
  m_columns.clear();
  for (CSystem* column : columns) {
    if (column->GetTimeSignature() == this) column->SetTimeSignaturePtr(nullptr);
  }
}

bool CTimeSignatureChunk::IsValidSignature(int32_t numerator, int32_t denominator) {
  if (numerator < 1 || numerator > kLargestNumerator) return false;
  if (denominator == 0) return true;
  // A power of two has a single bit set: 8 & 7 is 0 and passes, 6 & 5 is 4 and fails. Zero would
  // pass too, but was answered above.
  return denominator > 0 && denominator <= kLargestDenominator && (denominator & (denominator - 1)) == 0;
}

void CTimeSignatureChunk::GetSignature(int32_t& numerator, int32_t& denominator) const {
  numerator = m_numerator;
  denominator = m_denominator == 0 ? m_numerator : m_denominator;
}

// The symbol form fills a whole bar whatever its numerator. Otherwise the length is a share of
// kWholeBar (172032): 3/4 and 6/8 both give 129024.
int32_t CTimeSignatureChunk::GetBarLength() const {
  if (m_denominator == 0) return kWholeBar;
  return static_cast<int32_t>(static_cast<int64_t>(m_numerator) * kWholeBar / m_denominator);
}

int32_t CTimeSignatureChunk::GetBeatLength() const {
  // The symbol form counts in its numerator: cut time (2 over 0) has beats of 86016, the same as
  // 2/2.
  const int32_t divisor = m_denominator != 0 ? m_denominator : m_numerator;
  return divisor != 0 ? kWholeBar / divisor : kWholeBar;
}

void CTimeSignatureChunk::SetSignature(int32_t numerator, int32_t denominator, int32_t courtesy) {
  m_numerator = numerator;
  m_denominator = denominator;
  m_courtesy = courtesy;
  // Walks a copy, so the loop holds even if a push changes the run.
  for (CSystem* column : std::vector<CSystem*>(m_columns)) PushSystemMetre(column);
}

void CTimeSignatureChunk::ChangeSignature(CEditTransaction& transaction, int32_t numerator, int32_t denominator,
                                          int32_t courtesy) {
  // With no column there is nothing for a step to find the signature by, so the values are set at
  // once, without undo.
  if (!GetFirstColumn()) {
    SetSignature(numerator, denominator, courtesy);
    return;
  }
  // The step names this time signature on its column, so it applies.
  Change<COpTimeSignatureChg>(transaction, this, numerator, denominator, courtesy);
}

uint32_t CTimeSignatureChunk::GetCommandId() const {
  for (const TFormCommand& form : kFormCommands) {
    if (form.numerator == m_numerator && form.denominator == m_denominator) return form.command;
  }
  return cmd::kToolTimeSignature;
}

bool CTimeSignatureChunk::MatchesFilter(uint32_t filter, uint32_t commandId, uint32_t mode) const {
  const bool inFamily =
      (commandId >= cmd::kToolCommonTime && commandId <= cmd::kToolTimeForms.last) || commandId == cmd::kToolTimeSignature;
  return MatchesSymbolFilter(filter, commandId, mode, inFamily, true);
}

bool CTimeSignatureChunk::Governs(const CSystem* column) const {
  // Columns mostly join at the end, and are asked for just after.
  return std::find(m_columns.rbegin(), m_columns.rend(), column) != m_columns.rend();
}

bool CTimeSignatureChunk::AddMeasure(CSystem* column, bool sort) {
  if (!column) return false;
  // A listed column always points here, so only such a column needs the
  // search: a run of thousands of bars grows without one per column.
  const bool listed = column->GetTimeSignature() == this && Governs(column);
  // Nothing is pushed for a column that already belonged.
  if (listed) return false;
  // Columns mostly join at the end of the run, in bar order: the run stays
  // known to be in order without a look at all of it.
  if (!sort || (!m_columns.empty() && m_columns.back()->GetIndex() >= column->GetIndex())) m_inOrder = false;
  m_columns.push_back(column);
  column->SetTimeSignaturePtr(this);
  if (sort && !m_inOrder) SortColumns();
  PushSystemMetre(column);
  return true;
}

// The pointer is cleared only if it leads here, so a column already taken over by another
// signature keeps its new one. Taking a column out leaves the others in order, so m_inOrder needs
// no change.
bool CTimeSignatureChunk::RemoveMeasure(CSystem* column, bool deleteIfEmpty) {
  auto it = std::find(m_columns.begin(), m_columns.end(), column);
  if (it != m_columns.end()) m_columns.erase(it);
  if (column && column->GetTimeSignature() == this) {
    column->SetTimeSignaturePtr(nullptr);
    PushSystemMetre(column);
  }
  if (!deleteIfEmpty || !m_columns.empty()) return false;
  // The bar columns it spans hold the signature together: the last one gone ends it.
  delete this;
  return true;
}

void CTimeSignatureChunk::SortColumns() {
  const auto byIndex = [](const CSystem* a, const CSystem* b) { return a->GetIndex() < b->GetIndex(); };
  if (!std::is_sorted(m_columns.begin(), m_columns.end(), byIndex)) {
    std::stable_sort(m_columns.begin(), m_columns.end(), byIndex);
  }
  // The flag does not notice renumbered columns, which is why a renumbering has to be followed by
  // a call to this method.
  m_inOrder = true;
}

bool CTimeSignatureChunk::Delete(CEditTransaction& transaction) {
  if (!GetFirstColumn()) return false;
  CEditLevel level(transaction, cmd::kStepChangeTimeSignature);
  PrepareUndo(transaction, [&] {
    // Recorded from the time signature while it stands, both steps apply.
    transaction.Perform(std::make_unique<COpTimeSignatureChg>(this, m_numerator, m_denominator, m_courtesy));
    transaction.Perform(std::make_unique<COpHideTimeSignature>(this, false), cmd::kStepChangeChunkVisibility);
  });
  return TryChange<COpTimeSignatureDel>(transaction, this);
}

void CTimeSignatureChunk::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  m_numerator = reader.ReadI32();
  m_denominator = reader.ReadI32();
  // Both numbers are replaced together: 5 over 6 becomes 4/4, not 5/4.
  if (!IsValidSignature(m_numerator, m_denominator)) {
    m_numerator = 4;
    m_denominator = 4;
  }
  m_courtesy = reader.ReadU8() != 0 ? 1 : 0;
  SetHidden(reader.ReadU8() != 0);
}

// The fields must stay in the order ReadPayload takes them.
void CTimeSignatureChunk::SaveRecord(CZidWriter& writer) const {
  writer.BeginRecord(GetTag(), GetId());
  writer.WriteI32(m_numerator);
  writer.WriteI32(m_denominator);
  writer.WriteU8(m_courtesy != 0 ? 1 : 0);
  writer.WriteU8(IsHidden() ? 1 : 0);
  writer.EndRecord();
}

CTimeSignatureChunk* InsertTimeSignature(CEditTransaction& transaction, CSystem* column, uint32_t id) {
  if (!column) return nullptr;
  // A step that makes no time signature leaves the lookup below answering null.
  (void)TryChange<COpTimeSignatureIns>(transaction, column, id);
  return column->GetTimeSignature();
}

CTimeSignatureChunk* InsertTimeSignatureRun(CSystem* column, uint32_t id) {
  if (!column) return nullptr;
  CTimeSignatureChunk* former = column->GetTimeSignature();
  std::vector<CSystem*> run;
  // The run is gathered before any column moves, because moving one changes the pointer this loop
  // compares. With bars 1 to 8 under one signature, starting at bar 5 moves 5 to 8. A null former
  // gathers the following columns that have no signature.
  for (CSystem* c = column; c && c->GetTimeSignature() == former; c = c->GetNextSystem()) run.push_back(c);
  auto* signature = new CTimeSignatureChunk(id);
  for (CSystem* c : run) {
    // Passing false keeps the former signature alive until the check after the loop, even when its
    // last column leaves.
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
  // Otherwise the columns would be added back to the signature that is being removed.
  if (previous == signature) previous = nullptr;
  // A copy is needed: RemoveMeasure shortens the signature's own list, and its last call deletes
  // the signature with it.
  const std::vector<CSystem*> run = signature->GetColumns();
  for (CSystem* c : run) {
    // The last column to leave deletes the signature.
    signature->RemoveMeasure(c, c == run.back());
    if (previous) previous->AddMeasure(c, true);
  }
  return true;
}
