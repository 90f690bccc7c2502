/*
 * Fills the load and save dialogs' name lists with the keys of the tablature templates.
 */
#include "instruments/ui/TabTemplateDlgs.h"

namespace {

std::vector<std::string> Keys(const TTabTemplateMap& map) {
  std::vector<std::string> keys;
  for (const auto& [key, entry] : map) keys.push_back(key);
  return keys;
}

}  // namespace

CCustTabLoadTemplateDlg::CCustTabLoadTemplateDlg(wxWindow* parent) : CLoadTemplateDlg(parent) {
  // Has to come before SetNames, which takes its names from this map.
  LoadTabTemplates(m_templates);
  SetNames(Keys(m_templates));
}

CCustTabSaveTemplateDlg::CCustTabSaveTemplateDlg(wxWindow* parent) : CSaveTemplateDlg(parent) {
  TTabTemplateMap map;
  LoadTabTemplates(map);
  SetNames(Keys(map));
}
