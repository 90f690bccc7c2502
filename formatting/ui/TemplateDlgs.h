#pragma once
// The two small dialogs that pick a stored template's name: Load chooses one
// of the names a derived dialog puts in its list (the first preselected),
// Save takes a typed or chosen name and refuses one of blanks only. Neither
// knows any template store.

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxComboBox;

class CLoadTemplateDlg : public wxDialog {
 public:
  enum : int { kIdName = 2177 };
  static constexpr int kTemplateId = 368;

  explicit CLoadTemplateDlg(wxWindow* parent);
  // Read after OK; empty after Cancel.
  const std::string& GetTemplateName() const { return m_name; }
  wxComboBox* GetCombo() const { return m_combo; }

 protected:
  // Fills the list in the store's order and selects the first name.
  void SetNames(const std::vector<std::string>& names);

 private:
  void OnOk(wxCommandEvent& event);

  wxComboBox* m_combo = nullptr;
  std::string m_name;
};

class CSaveTemplateDlg : public wxDialog {
 public:
  enum : int { kIdName = 2176 };
  static constexpr int kTemplateId = 369;

  explicit CSaveTemplateDlg(wxWindow* parent);
  // The name without the blanks around it, read after OK.
  const std::string& GetTemplateName() const { return m_name; }
  wxComboBox* GetCombo() const { return m_combo; }

 protected:
  // Fills the list; nothing is selected.
  void SetNames(const std::vector<std::string>& names);

 private:
  void OnOk(wxCommandEvent& event);

  wxComboBox* m_combo = nullptr;
  std::string m_name;
};

// The name a save dialog accepts: without blanks at either end; empty when it
// is blanks only.
std::string TrimTemplateName(const std::string& typed);
