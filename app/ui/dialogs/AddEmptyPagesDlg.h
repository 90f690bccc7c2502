#pragma once
// "Add empty pages": how many systems the new pages get and how many
// measures a system. The numbers are taken as typed: the spins' ranges
// limit only the arrows.

#include <wx/dialog.h>

#include <cstdint>

class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class CAddEmptyPagesDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 345;
  enum : int { kIdSystems = 1185, kIdSystemsSpin = 1168, kIdMeasures = 1162, kIdMeasuresSpin = 1170 };

  explicit CAddEmptyPagesDlg(wxWindow* parent);

  int ShowModal() override;
  bool TransferDataToWindow() override;
  bool Validate() override;
  bool TransferDataFromWindow() override;

  int32_t m_nSystems = 3;
  int32_t m_nMeasures = 3;

  wxSpinButton& GetSystemsSpin() const { return *m_systemsSpin; }
  wxSpinButton& GetMeasuresSpin() const { return *m_measuresSpin; }

 private:
  void OnSpin(wxSpinEvent& event);

  wxTextCtrl* m_systems;
  wxSpinButton* m_systemsSpin;
  wxTextCtrl* m_measures;
  wxSpinButton* m_measuresSpin;
};

// The view's Add empty pages: the systems and the measures a system start
// from the current page and line; OK gives the numbers back. True for OK.
bool RunAddEmptyPagesDlg(wxWindow* parent, int32_t& systems, int32_t& measures);
