// Copying a bar column into another part's grid, for pasted and cloned
// parts.

#include <numeric>

#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/BarlineChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"
#include "score/model/PasteOptions.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Template ids come from stored parts and option tables: one outside the
// table counts as the first template.
int32_t TemplateSlot(int32_t id) { return id >= 0 && id < CSystem::kTemplateSlots ? id : 0; }

CSystem::TTemplateTable IdentityTable() {
  CSystem::TTemplateTable table{};
  std::iota(table.begin(), table.end(), 0);
  return table;
}

// The first column after the target that has a signature gives it up to
// the target, so that a part never starts without one.
void TakeLaterSignature(CSystem& target, CEditTransaction& transaction) {
  for (CSystem* later = target.GetNextSystem(); later; later = later->GetNextSystem()) {
    CTimeSignatureChunk* signature = later->GetTimeSignature();
    if (!signature) continue;
    target.PlaceOwnSignature(transaction, signature->GetNumerator(), signature->GetStoredDenominator(),
                             signature->GetCourtesy());
    // The column owns its signature, so the run ends.
    if (later->OwnsTimeSignature()) signature->Delete(transaction);
    return;
  }
}

}  // namespace

CSystem* CSystem::CopyInto(CSystemManager& targetManager, int32_t& index, CEditTransaction& transaction,
                           CPasteAssociationsMap& context, TPasteOptions* options) const {
  if (options) options->templateCounters.fill(0);
  const bool inserting = options && options->insert;
  CSystem* target = inserting ? nullptr : targetManager.GetSystem(index);
  // A whole copy overwrites a standing column with this one's width too.
  if (target && options && options->wholeCopy) target->Resize(transaction, m_width);
  if (!target) {
    target = targetManager.InsertSystem(transaction, index, inserting ? options->pasteBeforeBarline : 1);
    if (!target) return nullptr;
    target->Resize(transaction, m_width);
  }
  ++index;

  // The signature and line settings come first, so that the pasted content
  // is timed in bars of their own length.
  if (!options || options->WantsWholeContent()) CopyLineSettingsTo(*target, transaction, options);
  TTemplateTable localCounters{};
  const TTemplateTable identity = options ? TTemplateTable{} : IdentityTable();
  const TTemplateTable& map = options ? options->templateMap : identity;
  TTemplateTable& counters = options ? options->templateCounters : localCounters;
  const bool skipHidden = options && !options->wholeCopy && !options->includeHidden;
  for (const auto& source : m_measures) {
    if (!source || !source->GetStaff() || (skipHidden && !source->IsVisible())) continue;
    CMeasure* measure = target->FindOrCreateTargetMeasure(*source->GetStaff(), transaction, map, counters);
    if (!measure) continue;
    if (options && options->clearTarget) {
      measure->DeleteChunksInRange(transaction, 0, 0, CMeasureChunk::kMaxPosition, true, false);
    }
    source->PasteInto(measure, transaction, context, options, 0);
  }

  if (options && options->wholeCopy) {
    if (m_leftBarline && target->GetLeftBarline()) m_leftBarline->CopyTo(*target->GetLeftBarline(), transaction);
    if (m_rightBarline && target->GetRightBarline()) m_rightBarline->CopyTo(*target->GetRightBarline(), transaction);
  } else if (options) {
    const CBarlineChunk* from = options->pasteBeforeBarline ? m_leftBarline : m_rightBarline;
    CBarlineChunk* to = options->pasteBeforeBarline ? target->GetLeftBarline() : target->GetRightBarline();
    if (from && to) from->CopyTo(*to, transaction);
  }
  target->SetMultiRest(transaction, m_multiRestCount);
  return target;
}

void CSystem::CopyLineSettingsTo(CSystem& target, CEditTransaction& transaction, const TPasteOptions* options) const {
  if (OwnsTimeSignature()) {
    target.PlaceOwnSignature(transaction, m_timeSignature->GetNumerator(), m_timeSignature->GetStoredDenominator(),
                             m_timeSignature->GetCourtesy());
  } else if (!target.GetTimeSignature()) {
    TakeLaterSignature(target, transaction);
  }
  target.SetFavParam(transaction, kSystemLineSpace, GetParam(kSystemLineSpace));
  target.SetFavParam(transaction, kSystemNameOffset, GetParam(kSystemNameOffset));
  // A whole copy also keeps the space above the line and the column's lock
  // to its time signature.
  if (!options || options->wholeCopy) {
    for (int index : {kSystemSpaceAbove, kSystemMetreFlag}) {
      if (target.GetParam(index) != GetParam(index)) target.SetFavParam(transaction, index, GetParam(index));
    }
  }
  // An inserted column takes the indents of the line it joins.
  const CSystem* indents = this;
  if (options && !options->wholeCopy) {
    indents = target.GetNextSystem() ? target.GetNextSystem() : target.GetPrevSystem();
  }
  if (!indents) return;
  for (int index : {kSystemLeftIndent, kSystemRightIndent}) {
    target.SetFavParam(transaction, index, indents->GetParam(index));
  }
}

CMeasure* CSystem::FindOrCreateTargetMeasure(const CStaff& sourceStaff, CEditTransaction& transaction,
                                             const TTemplateTable& templateMap, TTemplateTable& templateCounters) {
  const int32_t own = TemplateSlot(sourceStaff.GetInstrumentIndex());
  const int32_t mapped = TemplateSlot(templateMap[own]);
  int32_t skip = templateCounters[mapped];
  for (const auto& measure : m_measures) {
    if (!measure || !measure->GetStaff() || measure->GetStaff()->GetInstrumentIndex() != mapped) continue;
    if (skip-- > 0) continue;
    ++templateCounters[mapped];
    return measure.get();
  }
  if (!m_manager) return nullptr;
  CStaff* staff = m_manager->InsertStaff(transaction, kRegularStaff, CSystemManager::kAbsent);
  if (!staff) return nullptr;
  staff->SetStaffTemplate(transaction, own);
  staff->SetNames(transaction, sourceStaff.GetOwnName(), sourceStaff.GetOwnAbbreviation());
  staff->SetBracketFlags(transaction, sourceStaff.GetBracketFlags());
  ++templateCounters[mapped];
  return GetMeasure(staff->GetIndex());
}
