#pragma once
// The dialogs that the score view's edit host opens for the controller's
// requests, all in one place. A request runs the window that the program's
// dialog code installs for its class (its modal runner); until one is
// installed, the program's own dialog for it runs: the symbol property
// dialogs, the tempo dialog, the multi-measure rest's count dialog and the
// expression dialog.

#include "app/ui/dialogs/ModalRunner.h"
#include "editing/controller/EditHost.h"

class wxWindow;

bool RunProgramDialog(wxWindow* parent, CTempoDlg& dialog);
bool RunProgramDialog(wxWindow* parent, CExpressionDlg& dialog);
bool RunProgramDialog(wxWindow* parent, CAltEndRepDlg& dialog);
bool RunProgramDialog(wxWindow* parent, CDynaChunkPropDlg& dialog);
bool RunProgramDialog(wxWindow* parent, CArpeggioPropDlg& dialog);
bool RunProgramDialog(wxWindow* parent, CTrillPropDlg& dialog);
bool RunProgramDialog(wxWindow* parent, CKeySignaturePropertiesDlg& dialog);
bool RunProgramDialog(wxWindow* parent, CTimeSignaturePropertiesDlg& dialog);
bool RunProgramDialog(wxWindow* parent, CTupletPropertiesDlg& dialog);
bool RunProgramDialog(wxWindow* parent, CBarlinePropertiesDlg& dialog);
bool RunProgramDialog(wxWindow* parent, CStemPropDlg& dialog);
bool RunProgramDialog(wxWindow* parent, CPalCustomRestRequest& dialog);

// True for OK; on Cancel the request's values are left as they came.
template <typename TDialog>
bool RunEditHostDialog(wxWindow* parent, TDialog& dialog) {
  if (CModalRunner<TDialog>::Hook().Get()) return CModalRunner<TDialog>::Run(dialog);
  return RunProgramDialog(parent, dialog);
}
