#pragma once
// The automatic drum track dialog of a MIDI model: the drum style's name,
// flag byte and bar count in and out.

#include <cstdint>
#include <string>

#include "app/ui/dialogs/ModalRunner.h"

class CMidi;
class wxWindow;

class CDrumTrackCreateDialog {
 public:
  CDrumTrackCreateDialog(CMidi* midi, wxWindow* parent) : m_pMidi(midi), m_pParent(parent) {}
  bool RunModal() { return CModalRunner<CDrumTrackCreateDialog>::Run(*this); }

  CMidi* m_pMidi;
  wxWindow* m_pParent;
  std::string m_strStyleName;
  uint8_t m_nFlags = 0;
  // 0: the dialog's own default.
  int32_t m_nBars = 0;
};
