#pragma once
// The tempo dialog as the document's Default Tempo command runs it: the
// score's default metronome mark in, the edited one out.

#include "app/ui/dialogs/ModalRunner.h"
#include "editing/controller/EditHost.h"
#include "formatting/ui/TempoDialog.h"

class wxWindow;

class CDefaultTempoDialog {
 public:
  explicit CDefaultTempoDialog(wxWindow* parent) : m_pParent(parent) {}
  // The tempo dialog, unless a runner of its own is installed.
  bool RunModal() {
    if (CModalRunner<CDefaultTempoDialog>::Hook().Get()) return CModalRunner<CDefaultTempoDialog>::Run(*this);
    return RunTempoDialog(m_pParent, m_tempo);
  }

  wxWindow* m_pParent;
  CTempoDlg m_tempo;
};
