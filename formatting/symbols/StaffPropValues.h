#pragma once
// The staff property dialog's values and its rules without a window: the
// table of staff types, which controls are enabled for the values, and what
// a change of the scope or of the staff type does to the others.

#include <cstdint>
#include <string>

#include "instruments/tab/TabTemplates.h"
#include "score/model/PercussionMaps.h"

struct TStaffTypeRow {
  static constexpr int32_t kMelody = 0;
  static constexpr int32_t kPercussion = 1;
  static constexpr int32_t kTablature = 2;

  const char* text;
  // The custom tablature row takes its lines from the tuning.
  int32_t lines;
  int32_t reference;
  uint32_t hiddenLines;
  int32_t kind;
};

namespace staffprop {
constexpr int32_t kRowCount = 10;
constexpr int32_t kCustomTabRow = 4;
constexpr int32_t kScopeAll = 0;
constexpr int32_t kScopePart = 1;
constexpr int32_t kMinMeasures = 1;
constexpr int32_t kMaxMeasures = 20;
const TStaffTypeRow& Row(int32_t index);
}  // namespace staffprop

struct TStaffPropValues {
  bool scopeChanged = false;
  bool tablature = false;
  TTabTuning tuning;
  int32_t measures = 4;
  int32_t scope = staffprop::kScopePart;
  bool visibility = false;
  bool lineSpacing = false;
  bool setMeasures = false;
  // 0 hide, 1 show.
  int32_t hideOrShow = 0;
  bool mapChanged = false;
  TPercussionMaps maps;
  bool applyType = false;
  bool convertFingerings = true;
  int32_t staffType = 0;
  std::string partName;

  // Selects the first row with the four values; false when none.
  bool FindStaffType(int32_t lines, int32_t reference, uint32_t hiddenLines, int32_t kind);
  // The selected row's values; the custom tablature row's lines are the
  // tuning's strings.
  void GetStaffType(int32_t& lines, int32_t& reference, uint32_t& hiddenLines, int32_t& kind) const;
  const TStaffTypeRow& SelectedRow() const { return staffprop::Row(staffType); }
  // The line count the percussion map dialog shows for the selected row:
  // a row with a hidden line shows one line fewer.
  int32_t PercussionDialogLines() const;

  // The user changed the scope list.
  void ScopeChanged();
  // The staff type list changed or "Apply staff type" was clicked.
  void StaffTypeChanged();
  // The enabling step forces "Show Staff" where hiding is not offered.
  void ForceShowWhereNeeded();
};

struct TStaffPropEnabling {
  bool lineSpacing = false;
  bool hide = false;
  bool show = false;
  bool measuresEdit = false;
  bool typeList = false;
  bool convertFingerings = false;
  bool percussionMap = false;
  bool customTab = false;
};

// spacingAllowed: whether the caller offers "Apply current line spacing".
TStaffPropEnabling ComputeStaffPropEnabling(const TStaffPropValues& values, bool spacingAllowed);
