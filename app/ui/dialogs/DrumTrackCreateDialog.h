#pragma once
// The drum pattern generator of a MIDI model: the drum style's name,
// category and measure count in, the name and category out on OK.

#include <cstdint>
#include <string>

#include "app/ui/dialogs/ModalRunner.h"

class CMidi;
class wxWindow;

class CDrumTrackCreateDialog {
 public:
  CDrumTrackCreateDialog(CMidi* midi, wxWindow* parent) : m_pMidi(midi), m_pParent(parent) {}
  // An installed runner takes the dialog; otherwise its window runs.
  bool RunModal();

  CMidi* m_pMidi;
  wxWindow* m_pParent;
  std::string m_strStyleName;
  uint8_t m_nFlags = 0;
  // 0: the dialog's own default.
  int32_t m_nBars = 0;
};
