#pragma once
// "Unify Score" in its window: what the score editor unifies (key and time
// signatures, clefs, spacing) and on which base. The box that stops the
// dialog from coming after recognition takes effect as soon as it is
// clicked, whatever the dialog's end.

#include <wx/dialog.h>

#include <array>

#include "editing/controller/DocumentDialogs.h"

class wxCheckBox;
class wxRadioButton;

class CUnifyScoreDialog : public wxDialog, public CUnifyScoreDlg {
 public:
  static constexpr int kTemplateId = 157;
  enum : int {
    kIdUnifyKeys = 1040,
    kIdUnifyTimes = 1041,
    kIdUnifyClefs = 1042,
    kIdUnifySpacing = 1043,
    kIdDontLaunch = 1182,
    kIdKeyTopmost = 1056,
    kIdKeyFirstMeasure = 1057,
    kIdSpacingActive = 1058,
    kIdSpacingFirst = 1059,
    kIdParseChanges = 1158,
  };

  // Key signatures only, based on the first measure; spacing on the active
  // system.
  explicit CUnifyScoreDialog(wxWindow* parent);

  bool DoModal() override { return ShowModal() == wxID_OK; }
  int ShowModal() override;
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 private:
  // The bases follow the kinds they belong to.
  void EnableBases();
  void OnKindChange(wxCommandEvent& event);
  void OnDontLaunch(wxCommandEvent& event);

  wxCheckBox* m_keys;
  wxCheckBox* m_times;
  wxCheckBox* m_clefs;
  wxCheckBox* m_spacing;
  wxCheckBox* m_dontLaunch;
  wxCheckBox* m_parse;
  std::array<wxRadioButton*, 2> m_keyBase{};
  std::array<wxRadioButton*, 2> m_spacingBase{};
};
