#pragma once
// The metronome dialog: edits the metronome and count-in options through
// the playback options' accessors.

#include "app/ui/dialogs/ModalRunner.h"

class wxWindow;

class CMidiMetronomeDialog {
 public:
  explicit CMidiMetronomeDialog(wxWindow* parent) : m_pParent(parent) {}
  bool RunModal() { return CModalRunner<CMidiMetronomeDialog>::Run(*this); }

  wxWindow* m_pParent;
};
