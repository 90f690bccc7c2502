#pragma once
// Stand-in for the symbol dialogs the score view's edit host needs but the
// program does not have yet: one plain window that shows a request's chief
// values as labelled fields (numbers, switches, a text) and, on OK, writes
// them back. A request's own dialog replaces it through its runner.

#include <wx/dialog.h>

#include <cstdint>
#include <string>
#include <vector>

class CEditHostStandInDlg : public wxDialog {
 public:
  CEditHostStandInDlg(wxWindow* parent, const std::string& title);

  // The fields, in the order added; a disabled one shows its value but is
  // not written back.
  void AddNumber(const std::string& label, int32_t& value, int32_t low, int32_t high, bool enabled = true);
  void AddFlag(const std::string& label, bool& value, bool enabled = true);
  void AddText(const std::string& label, std::string& value);

  // The field of the label (its control), or null.
  wxWindow* GetField(const std::string& label) const;

  // Shows the dialog; on OK the enabled fields' values go back to their
  // variables. True for OK.
  bool Run();

 private:
  enum class EKind { kNumber, kFlag, kText };
  struct TField {
    EKind kind;
    std::string label;
    wxWindow* control;
    void* value;
  };
  void Add(EKind kind, const std::string& label, wxWindow* control, void* value, bool labelled);
  void WriteBack() const;

  std::vector<TField> m_fields;
  wxSizer* m_grid;
};
