#pragma once
// The value dialog of hairpins, crescendo and tempo lines, slurs, dynamics
// letters and tempo words: one or two sliders with the values beside them,
// "None" where a use has no value, the defaults buttons, the apply-to-all
// and future-files questions and the symbol's uncommon name. The caller's
// set-up decides the texts and which controls show; the window works on a
// copy and hands it back on OK.

#include <wx/dialog.h>

#include "editing/controller/EditHost.h"

class wxButton;
class wxCheckBox;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

class CDynaChunkPropWindow : public wxDialog {
 public:
  enum : int {
    kIdSlider1 = 1156,
    kIdSlider2 = 1157,
    kIdApplyToAll = 1158,
    kIdLabel1 = 1159,
    kIdLabel2 = 1160,
    kIdEdit1 = 1162,
    kIdEdit2 = 1163,
    kIdBackToDefault = 1164,
    kIdResetDefaults = 1165,
    kIdFutureFiles = 1178,
    kIdName = 1185,
    kIdNone = 1197,
    kIdNameLabel = 2075,
  };

  CDynaChunkPropWindow(wxWindow* parent, const CDynaChunkPropDlg& dialog);

  const CDynaChunkPropDlg& GetValues() const { return m_values; }
  // The slider that shows the value (0 or 1 of the values).
  wxSlider* SliderOf(int value) const;

 private:
  void Build();
  // Shows the values and enables by "None".
  void ShowValues();
  void OnSlider(int value);
  void OnOk();

  CDynaChunkPropDlg m_values;
  wxSlider* m_sliders[2] = {};
  wxTextCtrl* m_edits[2] = {};
  wxCheckBox* m_none = nullptr;
  wxCheckBox* m_applyToAll = nullptr;
  wxCheckBox* m_futureFiles = nullptr;
  wxTextCtrl* m_name = nullptr;
};

// Runs the window; true for OK, the values then written to the request.
bool RunDynaChunkPropWindow(wxWindow* parent, CDynaChunkPropDlg& dialog);
