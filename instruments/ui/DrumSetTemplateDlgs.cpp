/*
 * Fills the shared load and save template dialogs with the keys of the stored percussion map
 * templates, which each constructor reads anew.
 */
#include "instruments/ui/DrumSetTemplateDlgs.h"

namespace {

std::vector<std::string> DrumSetKeys(const TDrumSetTemplateMap& map) {
  std::vector<std::string> keys;
  for (const auto& [key, entry] : map) keys.push_back(key);
  return keys;
}

}  // namespace

CDrumSetLoadTemplateDlg::CDrumSetLoadTemplateDlg(wxWindow* parent) : CLoadTemplateDlg(parent) {
  LoadDrumSetTemplates(m_templates);
  SetNames(DrumSetKeys(m_templates));
}

CDrumSetSaveTemplateDlg::CDrumSetSaveTemplateDlg(wxWindow* parent) : CSaveTemplateDlg(parent) {
  TDrumSetTemplateMap map;
  LoadDrumSetTemplates(map);
  SetNames(DrumSetKeys(map));
}
