#pragma once
// The tempo dialog as the document's Default Tempo command runs it: the
// score's default metronome mark in, the edited one out.

#include "app/ui/dialogs/ModalRunner.h"
#include "editing/controller/EditHost.h"

class wxWindow;

class CDefaultTempoDialog {
 public:
  explicit CDefaultTempoDialog(wxWindow* parent) : m_pParent(parent) {}
  bool RunModal() { return CModalRunner<CDefaultTempoDialog>::Run(*this); }

  wxWindow* m_pParent;
  CTempoDlg m_tempo;
};
