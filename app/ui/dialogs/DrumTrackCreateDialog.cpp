/*
 * Runs the drum pattern dialog, or an installed runner in its place, and takes the style name and
 * category back only when the dialog ends with OK.
 */
#include "app/ui/dialogs/DrumTrackCreateDialog.h"

#include <wx/defs.h>

#include "instruments/ui/DrumPatternDialog.h"

bool CDrumTrackCreateDialog::RunModal() {
  if (CModalRunner<CDrumTrackCreateDialog>::Hook().Get()) return CModalRunner<CDrumTrackCreateDialog>::Run(*this);
  CDrumPatternDialog dialog(m_pParent, m_pMidi, m_strStyleName, m_nFlags, m_nBars);
  if (dialog.ShowModal() != wxID_OK) return false;
  m_strStyleName = dialog.GetStyleName();
  m_nFlags = static_cast<uint8_t>(dialog.GetCategory());
  return true;
}
