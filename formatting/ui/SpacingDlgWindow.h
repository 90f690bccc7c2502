#pragma once
// "Spacing": the vertical spacing of the current system, staff by staff,
// with the distance to the next system and the system's top offset. Every
// change goes into the score at once, so the view shows it while the dialog
// is open; the changes made to one system are one undo step. The values
// copy to the following systems or to all systems of the part.

#include <array>
#include <string>
#include <vector>

#include "editing/operations/SpacingEdits.h"
#include "formatting/ui/EMFPrevNextDialog.h"

class CENFSpacingDlg;
class CScrollListEvent;
class wxChoice;
class wxSpinButton;
class wxSpinEvent;

class CENFSpacingDlgWindow : public CEMFPrevNextDialog {
 public:
  static constexpr int kTemplateId = 312;
  enum : int {
    kIdTable = 1120,
    kIdTop = 1152,
    kIdBottom = 1153,
    kIdLine = 1154,
    kIdSystemSpacing = 1155,
    kIdTopOffset = 1156,
    kIdCopyMode = 1138,
    kIdCopy = 1028,
    kIdFirstSpin = 2061,
  };
  enum : int { kCopyNextSystems = 0, kCopyAllSystems = 1 };
  enum : int { kTopColumn = 3, kBottomColumn = 4, kLineColumn = 5 };

  explicit CENFSpacingDlgWindow(wxWindow* parent);

  int ShowModal() override;

  // Layout units in the shown unit: millimetres with metric units, else
  // tenths of an inch; and back, truncated.
  double ToShownUnit(int32_t layoutUnits) const;
  int32_t FromShownUnit(double value) const;
  // The table line of a staff row as the table shows it.
  std::string FormatRowLine(int row) const;
  // A cell edit of a distance column (3, 4 or 5) on a table line.
  void BeginDistanceEdit(int row, int column);
  // The edited values applied to the current system (mode 0) or also to the
  // following systems (mode 1), replacing what the open step held.
  void ApplySpacing(int mode);
  void Copy();
  void OnOK();
  void OnCancel();

  int GetEditedRow() const { return m_editedRow; }
  double GetTopDistance() const { return m_topDistance; }
  double GetSystemSpacing() const { return m_systemSpacing; }
  double GetTopOffset() const { return m_topOffset; }
  CScrollListBox& GetTable() const { return *m_table; }

 protected:
  bool CanLeave() override;
  void Reload() override;
  bool ApplyChanges() override { return true; }
  void OnApplyButton() override { Copy(); }

 private:
  void OnInitDialog();
  void FillTable();
  // Moves the values between the members and the edits; false when an edit
  // holds no number.
  bool ExchangeFromControls();
  void ExchangeToControls();
  void SetSpins();
  void EndDistanceEdit();
  void OnTableClick(CScrollListEvent& event);
  void OnValueText(int id);
  void OnSpin(wxSpinEvent& event);
  wxTextCtrl* Edit(int id) const;
  wxSpinButton* Spin(int index) const { return m_spins[static_cast<size_t>(index)]; }
  void BeginStep();
  void EndStep();

  CScrollListBox* m_table;
  std::array<wxSpinButton*, 5> m_spins{};
  wxChoice* m_copyMode;
  double m_topOffset = 0;
  double m_topDistance = 10.0;
  double m_bottomDistance = 10.0;
  double m_lineDistance = 10.0;
  double m_systemSpacing = 0;
  int m_editedRow = -1;
  int m_editedColumn = -1;
  int m_copy = kCopyAllSystems;
  bool m_metric = false;
  CSpacingStep m_step;
  int m_ready = 0;
};

// The window behind CENFSpacingDlg::DoModal for the rest of the program.
void InstallSpacingDialogRunner();
