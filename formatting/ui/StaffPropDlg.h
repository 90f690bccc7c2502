#pragma once
// The staff properties dialog: visibility, staff type with its percussion
// map or custom tuning, line spacing, measures per line, converting
// fingerings, and the staves the change applies to. "Open Line/Staff
// Spacing" ends it with kResultOpenSpacing, applying nothing.

#include <wx/dialog.h>

#include "formatting/symbols/StaffPropValues.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinButton;
class wxTextCtrl;
class wxStaticText;

class CStaffPropDlg : public wxDialog {
 public:
  enum : int {
    kIdPartName = 2054,
    kIdVisibility = 1158,
    kIdHide = 1179,
    kIdShow = 1180,
    kIdApplyType = 2009,
    kIdType = 2047,
    kIdPercussionMap = 2012,
    kIdCustomTab = 2013,
    kIdConvertFingerings = 2179,
    kIdLineSpacing = 1182,
    kIdOpenSpacing = 2014,
    kIdSetMeasures = 2008,
    kIdMeasures = 1185,
    kIdMeasuresSpin = 1168,
    kIdScope = 2053,
  };
  static constexpr int kTemplateId = 314;
  static constexpr int kResultOpenSpacing = 2014;
  // Ask before hiding a staff.
  static constexpr int32_t kOptionAskBeforeHiding = 1063;
  static constexpr long kStringHideQuestion = 52037;

  explicit CStaffPropDlg(wxWindow* parent);

  TStaffPropValues m_values;
  // Whether "Apply current line spacing" is offered.
  bool m_spacingAllowed = false;

  int ShowModal() override;
  // Moves the values into the controls, or back.
  void TransferToControls();
  void TransferFromControls();

 private:
  void Enable();
  void OnTick(wxCommandEvent& event);
  void OnScope(wxCommandEvent& event);
  void OnType(wxCommandEvent& event);
  void OnPercussionMap(wxCommandEvent& event);
  void OnCustomTab(wxCommandEvent& event);
  void OnOpenSpacing(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);

  wxStaticText* m_partName = nullptr;
  wxCheckBox* m_visibility = nullptr;
  wxRadioButton* m_hide = nullptr;
  wxRadioButton* m_show = nullptr;
  wxCheckBox* m_applyType = nullptr;
  wxChoice* m_type = nullptr;
  wxWindow* m_percussionMap = nullptr;
  wxWindow* m_customTab = nullptr;
  wxCheckBox* m_convert = nullptr;
  wxCheckBox* m_lineSpacing = nullptr;
  wxCheckBox* m_setMeasures = nullptr;
  wxTextCtrl* m_measures = nullptr;
  wxSpinButton* m_measuresSpin = nullptr;
  wxChoice* m_scope = nullptr;
};

// Installs the program's runners of the staff properties and percussion map
// dialogs that the score view's commands ask for.
void InstallStaffDialogRunners();
