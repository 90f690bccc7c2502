#pragma once
// The template name dialogs over the tablature templates: Load keeps the
// templates it listed, for the caller to take the chosen one from.

#include "formatting/ui/TemplateDlgs.h"
#include "instruments/tab/TabTemplates.h"

class CCustTabLoadTemplateDlg : public CLoadTemplateDlg {
 public:
  explicit CCustTabLoadTemplateDlg(wxWindow* parent);
  const TTabTemplateMap& GetTemplates() const { return m_templates; }

 private:
  TTabTemplateMap m_templates;
};

class CCustTabSaveTemplateDlg : public CSaveTemplateDlg {
 public:
  explicit CCustTabSaveTemplateDlg(wxWindow* parent);
};
