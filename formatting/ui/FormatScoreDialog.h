#pragma once
// "Format Score": measures per system, the first system's indent, the
// distances over and below the staves and between systems, a scale for the
// whole score and the punctuation pass, each applied only when its box is
// ticked. The dialog changes nothing itself: the edit controller fills it,
// runs it and applies the ticked settings.

#include <wx/dialog.h>

#include "editing/controller/DocumentDialogs.h"

class wxCheckBox;
class wxSpinButton;
class wxTextCtrl;

class CFormatScoreDialog : public wxDialog, public CFormatScoreDlg {
 public:
  static constexpr int kTemplateId = 346;
  enum : int {
    kIdMeasures = 1185,
    kIdSetMeasures = 1158,
    kIdPunctuation = 1182,
    kIdSetIndents = 2008,
    kIdSetSpacing = 2009,
    kIdScaleScore = 2010,
    kIdIndent = 1162,
    kIdOverStaff = 1163,
    kIdBelowStaff = 1164,
    kIdBetweenSystems = 1165,
    kIdScale = 1186,
    kIdFindOptimal = 2012,
    kIdOpenPageSetup = 2191,
    kIdMeasuresSpin = 1168,
    kIdScaleSpin = 1169,
  };

  explicit CFormatScoreDialog(wxWindow* parent);

  // The values into the controls, the dialog run, and on OK the values read
  // back; true for OK.
  bool DoModal() override;

  // Between the members and the controls. With check the number fields are
  // checked first: false (after telling the user) when one holds no number
  // in its range; without, such a field keeps its member as it was.
  bool ExchangeFromControls(bool check);
  void ExchangeToControls();
  // Each edit follows its box.
  void UpdateEnabled();
  void OnFindOptimal();

 private:
  void OnOK();
  void OnOpenPageSetup();
  wxTextCtrl* Edit(int id) const;
  wxCheckBox* Box(int id) const;
};
