/*
 * Holds an editing copy of the user's instrument and drum names. The constructor fills both lists,
 * the row methods work on the list that m_nCurrentTab selects, and Apply writes both back. Edits
 * are lost if the object goes away before Apply is called.
 */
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
  // The other methods index m_names with this value unchecked, so nothing but the two tab numbers
  // may be stored.
  if (tab == kInstrumentsTab || tab == kDrumsTab) m_nCurrentTab = tab;
}

std::string CInstrumentSettingsDialogCustom::GetName(int i) const {
  if (i < 0 || i >= kNamesPerBank) return std::string();
  return m_names[static_cast<size_t>(m_nCurrentTab)][static_cast<size_t>(i)];
}

void CInstrumentSettingsDialogCustom::SetName(int i, const std::string& text) {
  if (i < 0 || i >= kNamesPerBank) return;
  m_names[static_cast<size_t>(m_nCurrentTab)][static_cast<size_t>(i)] = text;
}

void CInstrumentSettingsDialogCustom::ClearAll() {
  for (std::string& name : m_names[static_cast<size_t>(m_nCurrentTab)]) name.clear();
}

void CInstrumentSettingsDialogCustom::TakeNamesFrom(int position) {
  if (position < 0 || position >= kFirstDrumBank) return;
  for (int i = 0; i < kNamesPerBank; ++i) {
    // Position 2 means bank 2 on the instruments tab and bank 8 on the drums tab. Position 5 is
    // the user's own bank on either tab, so it brings back the names as last applied.
    SetName(i, m_nCurrentTab == kInstrumentsTab ? LoadInstrumentName(i, position)
                                                : LoadBankEntryName(i, kFirstDrumBank + position));
  }
}

std::vector<std::string> CInstrumentSettingsDialogCustom::GetSourceCaptions() const {
  std::vector<std::string> captions;
  // kFirstDrumBank is also the number of banks each tab offers. A caption's place in the result is
  // the position TakeNamesFrom expects.
  const int first = m_nCurrentTab == kInstrumentsTab ? 0 : kFirstDrumBank;
  for (int bank = first; bank < first + kFirstDrumBank; ++bank) captions.push_back(LoadNameBankCaption(bank));
  return captions;
}

void CInstrumentSettingsDialogCustom::Apply() const {
  for (int i = 0; i < kNamesPerBank; ++i) {
    const auto row = static_cast<size_t>(i);
    SetCustomInstrumentName(i, m_names[kInstrumentsTab][row]);
    SetCustomDrumName(i, m_names[kDrumsTab][row]);
  }
}
