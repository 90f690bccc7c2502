#pragma once
// "System Manager": the staves of every part as a table, the current part's
// lines enabled. For the current system or wider the user chooses which
// staves show, renames staves, picks the instruments of their voices,
// inserts and removes staves; the changes go into the score as one undo
// step when applied, or into a copy of the score in a new document.

#include <array>
#include <string>
#include <vector>

#include "formatting/symbols/StaffRowTable.h"
#include "formatting/ui/EMFPrevNextDialog.h"

class CEMFSystemDlg;
class CScrollListEvent;
class wxCheckBox;
class wxChoice;
class wxStaticText;

class CEMFSystemDlgWindow : public CEMFPrevNextDialog {
 public:
  static constexpr int kTemplateId = 141;
  static constexpr int kBoxCount = 8;
  static constexpr int32_t kAskBeforeHidingOption = 770;
  enum : int {
    kIdInsertAbove = 1024,
    kIdInsertBelow = 1025,
    kIdRemove = 1026,
    kIdApplyToNew = 1027,
    kIdApply = 1028,
    kIdFirstBox = 1040,
    kIdFirstVoiceBox = 1048,
    kIdVisibility = 1052,
    kIdPartNames = 1053,
    kIdVoices = 1054,
    kIdBoxLabel = 1088,
    kIdTable = 1120,
    kIdControlling = 1136,
    kIdApplyTo = 1138,
    kIdNameCombo = 1139,
    kIdVoiceCombo = 1140,
    kIdAbbreviation = 1153,
    kIdInstrumentTemplates = 2012,
    kIdFormatScore = 2187,
    kIdAddPart = 2188,
  };
  // The combos' entries.
  enum : int { kActive = 0, kSuper = 1 };
  enum : int { kApplySystem = 0, kApplySystemOn = 1, kApplyScorePart = 2, kApplySuperSystem = 3, kApplyAll = 4 };
  // The results, as the score view reads them.
  enum : int { kResultApplied = 1, kResultCancelled = 2, kResultApplyToNew = 6 };

  // request: the view's dialog, which receives what "Apply to New" collects.
  CEMFSystemDlgWindow(wxWindow* parent, CEMFSystemDlg* request, bool addPart);

  int ShowModal() override;

  // Applies the collected changes; with a result (OK) it may ask whether to
  // make a new document instead. 0 when nothing was applied (refused or
  // cancelled), kResultApplied, or kResultApplyToNew.
  int Apply(bool withResult);
  // A cell of a line of the current part (row of the part's table).
  void BeginRowEdit(int row, int column);
  // Ends a cell edit, keeping (ok) or dropping what was typed.
  void EndRowEdit(bool ok);
  void InsertStaff(bool below);
  void RemoveStaff();
  void AddPart();
  // The score's instrument templates, edited as one undo step.
  void OpenInstrumentTemplates();
  void OnOK();
  void OnCancel();
  // Hands the view what it applies to the new document, and ends.
  void ApplyToNew();

  CScrollListBox& GetTable() const { return *m_table; }
  wxCheckBox& GetBox(int index) const { return *m_boxes[static_cast<size_t>(index)]; }
  // Heading 0 names the staves, 1 to 4 the voices.
  wxStaticText& GetHeading(int index) const { return *m_headings.at(static_cast<size_t>(index)); }
  const CStaffRowTable& GetRows() const { return m_rows; }
  // The line of the table where the current part's rows begin.
  int GetFirstPartLine() const { return m_firstPartLine; }
  const std::vector<uint8_t>& GetLineFlags() const { return m_lineFlags; }
  bool IsEditingCell() const { return m_editRow >= 0; }
  int GetControlling() const;
  int GetApplyTo() const;

 protected:
  bool CanLeave() override;
  void Reload() override;
  bool ApplyChanges() override { return Apply(false) == kResultApplied; }
  void OnApplyButton() override { (void)Apply(false); }

 private:
  void OnInitDialog();
  void ShowAddPartHint();
  void LoadTables();
  void ReloadLineFlags();
  void FillTable();
  std::string LineText(int row) const;
  std::string VoiceName(int32_t program) const;
  // What the controlling system and apply-to allow.
  bool CanChangeVisibility() const;
  bool CanEditNames() const;
  bool CanInsertOrRemove() const;
  bool VoiceBoxesAllowed() const;
  void UpdateButtons();
  void ShowBoxes();
  void PlaceBoxes();
  void ShowVoiceBoxes();
  void OnBox(int index);
  void OnVoiceBox(int voice);
  void OnApplyKind(int id);
  void OnTableClick(CScrollListEvent& event);
  int SelectedRow() const;
  wxCheckBox* Check(int id) const;

  CEMFSystemDlg* m_request;
  bool m_addPart;
  CScrollListBox* m_table;
  std::array<wxCheckBox*, kBoxCount> m_boxes{};
  std::array<wxCheckBox*, 4> m_voiceBoxes{};
  // The column headings: the name, then voices 1 to 4.
  std::vector<wxStaticText*> m_headings;
  wxChoice* m_controlling;
  wxChoice* m_applyTo;
  CStaffRowTable m_system;
  CStaffRowTable m_rows;
  // Per row of the part: shown in the system as loaded and as edited, and
  // the four voices shown.
  std::vector<uint8_t> m_inSystemLoaded;
  std::vector<uint8_t> m_inSystem;
  std::vector<std::array<uint8_t, 4>> m_voicesShown;
  std::vector<uint8_t> m_lineFlags;
  int m_firstPartLine = 0;
  int m_editRow = -1;
  int m_editColumn = -1;
  bool m_staffTakenOut = false;
};

// The window behind CEMFSystemDlg::DoModal for the rest of the program.
void InstallSystemManagerRunner();
