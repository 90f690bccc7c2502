#pragma once
// The template name dialogs over the percussion map templates: Load keeps
// the templates it listed, for the caller to take the chosen one from.

#include "formatting/ui/TemplateDlgs.h"
#include "instruments/percussion/DrumSetTemplates.h"

class CDrumSetLoadTemplateDlg : public CLoadTemplateDlg {
 public:
  explicit CDrumSetLoadTemplateDlg(wxWindow* parent);
  const TDrumSetTemplateMap& GetTemplates() const { return m_templates; }

 private:
  TDrumSetTemplateMap m_templates;
};

class CDrumSetSaveTemplateDlg : public CSaveTemplateDlg {
 public:
  explicit CDrumSetSaveTemplateDlg(wxWindow* parent);
};
