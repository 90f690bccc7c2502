#pragma once
// The hint after a score opens about choosing the sample player's instrument
// presets, with a box that stops it for later scores.

#include <wx/dialog.h>

#include <optional>

class CVarentolio4App;
class wxCheckBox;

class CSelectPresetsDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 374;
  enum : int { kIdDontShowAgain = 1182 };

  explicit CSelectPresetsDlg(wxWindow* parent);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // 1 while "Don't show this window again" is ticked.
  int m_nCheck = 0;

 private:
  // The box's state is kept the moment it is clicked.
  void OnDontShowAgain(wxCommandEvent& event);

  wxCheckBox* m_dontShowAgain = nullptr;
};

// After a score opened: while property 83 and setting 546 are both on, the
// hint runs, unticked, and setting 546 stays on unless its box was ticked.
// Whether it ended with OK; nothing when it was not shown.
std::optional<bool> RunPresetHint(wxWindow* parent, CVarentolio4App& app);
