#pragma once
// "Re-link parts": the rows of the current system belong to the staves
// ticked in the list of the part's staves; the user ticks others and
// applies, in one undo step. The dialog moves from system to system, page
// to page and part to part, and can merge the system with the one before
// or after it.

#include <array>
#include <cstdint>
#include <vector>

#include "formatting/ui/EMFPrevNextDialog.h"

class CEditTransaction;
class CScrollListBox;
class CScrollListEvent;
class wxCheckBox;
class wxChoice;

class CRelinkDlg : public CEMFPrevNextDialog {
 public:
  static constexpr int kTemplateId = 183;
  static constexpr int kBoxCount = 10;
  enum : int { kIdList = 1120, kIdFirstBox = 1040, kIdMergeWith = 1165, kIdScope = 1136 };

  // The controller's document transaction records the changes.
  CRelinkDlg(wxWindow* parent, CEditController& controller, CEditTransaction& transaction);

  int ShowModal() override;

  // The staves of the current part, those of the system's rows ticked.
  void Refill();
  // The boxes show the flags of the rows from the top row on.
  void ShowChecks(int top);
  // The box's state into its row.
  void OnCheck(int id);
  // True when the ticked staves now hold the system's rows.
  bool Apply();
  bool ApplyAndRefresh();
  void OnOK();
  void OnPrevSystem();
  void OnNextSystem();

  CScrollListBox& GetList() const { return *m_list; }
  wxCheckBox& GetBox(int index) const { return *m_boxes[static_cast<size_t>(index)]; }
  wxCheckBox& GetMergeWith() const { return *m_mergeWith; }
  const std::vector<bool>& GetChecked() const { return m_checked; }
  int GetCheckedCount() const { return m_nChecked; }

 protected:
  bool ApplyChanges() override { return ApplyAndRefresh(); }
  bool CanLeave() override { return ConfirmLeave(); }
  void Reload() override { Refill(); }
  void OnNavigate(int id) override;

 private:
  void OnInitDialog();
  void OnListScroll(CScrollListEvent& event);
  void OnBoxEvent(wxCommandEvent& event);
  // Merges the system into its neighbour; false when refused.
  bool MergeSystem(bool next);
  void PlaceBoxes();

  CEditTransaction& m_transaction;
  CScrollListBox* m_list;
  std::array<wxCheckBox*, kBoxCount> m_boxes{};
  wxCheckBox* m_mergeWith;
  wxChoice* m_scope;
  std::vector<bool> m_checked;
  std::vector<bool> m_checkedAsFilled;
  int m_nChecked = 0;
  int m_nRows = 0;
};
