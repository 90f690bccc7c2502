#pragma once
// The New Score dialog: the description of a new score (page layout, its
// part's staves and bars, title) and the system templates it is built from.
// Until the dialog's pages exist it offers one fixed description, a piano
// part of two staves with three lines of four bars: OK builds that, Cancel
// nothing. Made without being shown, it lends its templates and description
// to a score built from a named template.

#include <wx/dialog.h>

#include "app/application/SystemTemplates.h"

class CNewDizDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 153;

  explicit CNewDizDlg(wxWindow* parent);

  // wxID_OK or wxID_CANCEL.
  int RunModal();

  const CSystemTemplates& GetSystemTemplates() const { return m_templates; }
  const TNewScoreInfo& GetNewScoreInfo() const { return m_info; }
  int GetSelectedTemplate() const { return m_info.templateIndex; }
  void SetSelectedTemplate(int index) { m_info.templateIndex = index; }

 private:
  CSystemTemplates m_templates;
  TNewScoreInfo m_info;
};
