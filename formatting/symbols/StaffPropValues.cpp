/*
 * Translates between the staff type chosen in the dialog and the lines, reference, hidden lines
 * and kind behind it, and works out which controls are enabled. staffType is an index into kRows,
 * so the order of the rows matters. FindStaffType and GetStaffType are the two directions, and
 * both take the line count of the custom TAB row from the tuning.
 */
#include "formatting/symbols/StaffPropValues.h"

#include <algorithm>

namespace {

constexpr TStaffTypeRow kRows[staffprop::kRowCount] = {
    {"5-line melody (default)", 5, 0x8000, 0, TStaffTypeRow::kMelody},
    {"6-string Guitar TAB", 6, 0x7FFF, 0, TStaffTypeRow::kTablature},
    {"5-string Bass Guitar TAB", 5, 0x8000, 0, TStaffTypeRow::kTablature},
    {"4-string Bass Guitar TAB", 4, 0x8001, 0, TStaffTypeRow::kTablature},
    {"Custom TAB", 0, 0x8001, 0, TStaffTypeRow::kTablature},
    {"1-line percussion", 1, 0x8004, 0, TStaffTypeRow::kPercussion},
    {"2-line percussion", 3, 0x8002, 2, TStaffTypeRow::kPercussion},
    {"3-line percussion", 3, 0x8002, 0, TStaffTypeRow::kPercussion},
    {"4-line percussion", 4, 0x8001, 0, TStaffTypeRow::kPercussion},
    {"5-line percussion", 5, 0x8000, 0, TStaffTypeRow::kPercussion},
};

}  // namespace

// An index outside the table gives the nearest row, so -1 answers the first one.
const TStaffTypeRow& staffprop::Row(int32_t index) { return kRows[std::clamp(index, 0, kRowCount - 1)]; }

// The first matching row wins: a custom tuning of 4 strings with reference 0x8001 finds the
// 4-string bass row before the custom one. Without a match staffType keeps its value.
bool TStaffPropValues::FindStaffType(int32_t lines, int32_t reference, uint32_t hiddenLines, int32_t kind) {
  for (int32_t i = 0; i < staffprop::kRowCount; ++i) {
    const TStaffTypeRow& row = kRows[i];
    const int32_t rowLines = i == staffprop::kCustomTabRow ? tuning.count : row.lines;
    if (rowLines == lines && row.reference == reference && row.hiddenLines == hiddenLines && row.kind == kind) {
      staffType = i;
      return true;
    }
  }
  return false;
}

void TStaffPropValues::GetStaffType(int32_t& lines, int32_t& reference, uint32_t& hiddenLines, int32_t& kind) const {
  const TStaffTypeRow& row = SelectedRow();
  lines = staffType == staffprop::kCustomTabRow ? tuning.count : row.lines;
  reference = row.reference;
  hiddenLines = row.hiddenLines;
  kind = row.kind;
}

int32_t TStaffPropValues::PercussionDialogLines() const {
  const TStaffTypeRow& row = SelectedRow();
  // Any hidden lines count as one line less: the "2-line percussion" row has 3 lines and answers
  // 2.
  return row.hiddenLines ? row.lines - 1 : row.lines;
}

void TStaffPropValues::ScopeChanged() {
  scopeChanged = true;
  ForceShowWhereNeeded();
}

void TStaffPropValues::StaffTypeChanged() {
  // The scope falls back to the part only until ScopeChanged has recorded a choice of scope.
  if (!scopeChanged) scope = staffprop::kScopePart;
}

void TStaffPropValues::ForceShowWhereNeeded() {
  // Applies in the same case in which ComputeStaffPropEnabling disables hiding, so a choice of
  // hiding cannot remain behind a disabled control.
  if (scope == staffprop::kScopeAll && visibility) hideOrShow = 1;
}

// Derives everything from the present values and stores nothing, so it has to be called again
// after a change of scope, type or check boxes.
TStaffPropEnabling ComputeStaffPropEnabling(const TStaffPropValues& values, bool spacingAllowed) {
  TStaffPropEnabling e;
  const TStaffTypeRow& row = values.SelectedRow();
  e.lineSpacing = spacingAllowed;
  e.hide = values.visibility && values.scope != staffprop::kScopeAll;
  e.show = values.visibility;
  e.measuresEdit = values.setMeasures;
  e.typeList = values.applyType;
  // Needs a tablature on both sides: the tablature flag of the values and a chosen row of that
  // kind, with the type being applied.
  e.convertFingerings = values.applyType && values.tablature && row.kind == TStaffTypeRow::kTablature;
  e.percussionMap = row.kind == TStaffTypeRow::kPercussion;
  e.customTab = values.staffType == staffprop::kCustomTabRow && values.applyType;
  return e;
}
