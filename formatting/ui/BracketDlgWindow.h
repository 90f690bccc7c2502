#pragma once
// The bracketing window: one drawn row per staff of the part showing its
// bracket group (yellow), grand-staff group (green) and barline connection
// (white), with buttons that add or remove the groups and barline runs over
// the selected staves. It edits the caller's bracketing table through the
// bracketing logic; OK checks the group marks and, on a wrong staff,
// selects it and asks whether to retry.

#include <wx/dialog.h>

#include "formatting/symbols/BracketDlg.h"

class wxCheckBox;
class CBracketList;

class CBracketDlgWindow : public wxDialog {
 public:
  enum : int {
    kIdList = 1120,
    kIdAddBracket = 1024,
    kIdAddGrandStaff = 1025,
    kIdClearGroups = 1026,
    kIdConnectBarlines = 1027,
    kIdClearBarlines = 1028,
    kIdRemoveBracket = 1029,
    kIdRemoveGrandStaff = 1030,
    kIdRepair = 1040,
    kIdBarlinesByGroup = 1041,
    kIdBarlinesAlone = 1042,
  };
  static constexpr int kTemplateId = 190;
  static constexpr long kStringWrongStaff = 118;

  CBracketDlgWindow(wxWindow* parent, TBracketTable& table);

  CBracketDlg& GetLogic() { return m_logic; }
  // Selects the staves (list indices) as the user would.
  void SelectStaves(const std::vector<int32_t>& staves);
  std::vector<int32_t> GetSelectedStaves() const;

 private:
  void Build();
  void TakeSelection();
  void EnableButtons();
  void Changed();
  void OnOk();

  CBracketDlg m_logic;
  CBracketList* m_list = nullptr;
  wxCheckBox* m_repair = nullptr;
  wxCheckBox* m_byGroup = nullptr;
  wxCheckBox* m_alone = nullptr;
};
