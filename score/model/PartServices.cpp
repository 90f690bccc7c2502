// The part's whole-part services: line indents and spacing set on every bar
// column or measure, one column's format given to all, selections gathered
// over a range of columns, and the preparation of the texts for layout.

#include <algorithm>

#include "editing/undo/EditLevel.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Selection.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Every measure of every column, columns in order, staves top to bottom.
template <typename Operation>
void ForEachMeasure(const CSystemManager& grid, Operation&& operation) {
  // Missing columns and measures are skipped here, so an operation gets a reference and needs no
  // null test of its own.
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    const CSystem* column = grid.GetSystem(c);
    if (!column) continue;
    for (int32_t s = 0; s < column->GetMeasureCount(); ++s) {
      if (CMeasure* measure = column->GetMeasure(s)) operation(*measure);
    }
  }
}

}  // namespace

// Works without a transaction: the measuring is preparation for layout and is not handed over as
// an edit.
void CPart::PrepareLayout(const ITextMeasure& measurer) {
  if (!m_grid) return;
  ForEachMeasure(*m_grid, [&measurer](CMeasure& measure) { measure.MeasureTexts(measurer); });
}

void CPart::SetLineIndents(CEditTransaction& transaction, int32_t indent) {
  if (!m_grid) return;
  // The level lasts until the method returns, so it spans the changes to all columns.
  CEditLevel level(transaction, 0);
  for (int32_t c = 0; c < m_grid->GetSystemCount(); ++c) {
    CSystem* column = m_grid->GetSystem(c);
    if (!column) continue;
    // Only the first column takes the indent; the others are set to 0, which removes any left
    // indent they had. With an indent of 300, column 0 gets 300 and column 1 gets 0.
    column->SetFavParam(transaction, kSystemLeftIndent, c == 0 ? indent : 0);
    column->SetFavParam(transaction, kSystemRightIndent, 0);
  }
}

void CPart::SetAllBarParams(CEditTransaction& transaction, int32_t gap, int32_t top, int32_t bottom) {
  if (!m_grid) return;
  CEditLevel level(transaction, 0);
  // The gap is a parameter of the column, while the two distances belong to each measure, hence
  // two passes within one level.
  for (int32_t c = 0; c < m_grid->GetSystemCount(); ++c) {
    if (CSystem* column = m_grid->GetSystem(c)) column->SetFavParam(transaction, kSystemLineSpace, gap);
  }
  ForEachMeasure(*m_grid, [&](CMeasure& measure) {
    measure.ChangeParam(transaction, CMeasure::kParamTopDistance, top);
    measure.ChangeParam(transaction, CMeasure::kParamBottomDistance, bottom);
  });
}

void CPart::SetAllLineDistances(CEditTransaction& transaction, int32_t distance) {
  if (!m_grid) return;
  CEditLevel level(transaction, 0);
  ForEachMeasure(*m_grid, [&](CMeasure& measure) {
    measure.ChangeParam(transaction, CMeasure::kParamLineDistance, distance);
  });
}

// Gives the other columns the model's line space, and their measures the model's distances and
// position code, staff by staff. The model itself is passed over, so it is never written while
// being read.
void CPart::UnifyColumnFormat(CEditTransaction& transaction, const CSystem& model) {
  if (!m_grid) return;
  CEditLevel level(transaction, 0);
  static constexpr int kTakenParams[] = {CMeasure::kParamTopDistance, CMeasure::kParamBottomDistance,
                                         CMeasure::kParamLineDistance, CMeasure::kParamPositionCode};
  for (int32_t c = 0; c < m_grid->GetSystemCount(); ++c) {
    CSystem* column = m_grid->GetSystem(c);
    if (!column || column == &model) continue;
    column->SetFavParam(transaction, kSystemLineSpace, model.GetParam(kSystemLineSpace));
    // Only measures the model shows on its line carry a format worth copying.
    for (int32_t s = 0; s < model.GetMeasureCount() && s < column->GetMeasureCount(); ++s) {
      const CMeasure* source = model.GetMeasure(s);
      CMeasure* target = column->GetMeasure(s);
      if (!source || !target || !source->IsShownOnLine()) continue;
      for (int index : kTakenParams) target->ChangeParam(transaction, index, source->GetParam(index));
    }
  }
}

// Both ends are left open, so the whole part is searched for what is already selected.
void CPart::CollectSelection(CSelection& selection) const { SelectRange(selection, -1, -1, kSelectedOnly); }

// A negative first or last column leaves that end open, and a last column past the end is cut
// back. With 10 columns, 4 and -1 cover 4 to 9, and 4 and 20 do the same. A first column beyond
// the last covers nothing. What is found is gathered into the given selection, which is not
// emptied first.
void CPart::SelectRange(CSelection& selection, int32_t firstColumn, int32_t lastColumn, int32_t staffNumber) const {
  if (!m_grid || m_grid->GetSystemCount() == 0) return;
  const int32_t first = firstColumn < 0 ? 0 : firstColumn;
  const int32_t last = lastColumn < 0 ? m_grid->GetSystemCount() - 1 : std::min(lastColumn, m_grid->GetSystemCount() - 1);
  for (int32_t c = first; c <= last; ++c) {
    const CSystem* column = m_grid->GetSystem(c);
    if (!column) continue;
    for (int32_t s = 0; s < column->GetMeasureCount(); ++s) {
      CMeasure* measure = column->GetMeasure(s);
      if (!measure) continue;
      // This special value is tested before the staff number is compared: it gathers what is
      // selected on any staff, while the other branch takes whole measures, of all staves or of
      // the one whose index in the column matches.
      if (staffNumber == kSelectedOnly) {
        measure->CollectSelected(selection);
      } else if (staffNumber == kAllStaves || staffNumber == s) {
        measure->CollectAll(selection);
      }
    }
  }
}

void CPart::DeleteSelectedArticulations(CEditTransaction& transaction) {
  if (!m_grid) return;
  CEditLevel level(transaction, 0);
  // Each measure picks out its own selected items, so no selection has to be gathered beforehand.
  ForEachMeasure(*m_grid, [&transaction](CMeasure& measure) { measure.ResetSelectedArticulations(transaction); });
}

void CPart::ToggleSelectedArticulation(CEditTransaction& transaction, int kind, bool on) {
  if (!m_grid) return;
  CEditLevel level(transaction, 0);
  // The kind and the wanted state go to all measures alike; a measure decides by its own selection
  // what they apply to.
  ForEachMeasure(*m_grid, [&](CMeasure& measure) { measure.ToggleSelectedArticulation(transaction, kind, on); });
}
