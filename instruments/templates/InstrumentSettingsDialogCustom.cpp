#include "instruments/templates/InstrumentSettingsDialogCustom.h"

CInstrumentSettingsDialogCustom::CInstrumentSettingsDialogCustom() {
  for (int i = 0; i < kNamesPerBank; ++i) {
    const auto row = static_cast<size_t>(i);
    m_names[kInstrumentsTab][row] = LoadInstrumentName(i, kCustomInstrumentBank);
    m_names[kDrumsTab][row] = LoadBankEntryName(i, kCustomDrumBank);
  }
}

std::string CInstrumentSettingsDialogCustom::GetRowText(int i) const {
  if (i < 0 || i >= kNamesPerBank) return std::string();
  return std::to_string(i + 1) + "\t" + m_names[static_cast<size_t>(m_nCurrentTab)][static_cast<size_t>(i)];
}

void CInstrumentSettingsDialogCustom::SetCurrentTab(int tab) {
  if (tab == kInstrumentsTab || tab == kDrumsTab) m_nCurrentTab = tab;
}
