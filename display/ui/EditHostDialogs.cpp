/*
 * Opens the program's own dialog for each kind of edit request and reports whether the user chose
 * OK. The request's type picks the overload at compile time, and most overloads pass the request
 * straight on to a runner. RunEditHostDialog comes here only when no runner is installed for that
 * type.
 */
#include "display/ui/EditHostDialogs.h"

#include "app/ui/PaletteCountDialogs.h"
#include "formatting/ui/DynaChunkPropWindow.h"
#include "formatting/ui/ExpressionDialog.h"
#include "formatting/ui/StemPropWindow.h"
#include "formatting/ui/SymbolPropWindows.h"
#include "formatting/ui/TempoDialog.h"

bool RunProgramDialog(wxWindow* parent, CTempoDlg& dialog) { return RunTempoDialog(parent, dialog); }

// The window works on a copy: it gets the request's text before it is shown, and only OK copies
// the text back, so that Cancel leaves the request as it came.
bool RunProgramDialog(wxWindow* parent, CExpressionDlg& dialog) {
  CExpressionDialog expression(parent);
  expression.text = dialog.text;
  if (expression.ShowModal() != wxID_OK) return false;
  dialog.text = expression.text;
  return true;
}

bool RunProgramDialog(wxWindow* parent, CAltEndRepDlg& dialog) { return RunSymbolPropWindow(parent, dialog); }

bool RunProgramDialog(wxWindow* parent, CDynaChunkPropDlg& dialog) { return RunDynaChunkPropWindow(parent, dialog); }

bool RunProgramDialog(wxWindow* parent, CArpeggioPropDlg& dialog) { return RunSymbolPropWindow(parent, dialog); }

bool RunProgramDialog(wxWindow* parent, CTrillPropDlg& dialog) { return RunSymbolPropWindow(parent, dialog); }

bool RunProgramDialog(wxWindow* parent, CKeySignaturePropertiesDlg& dialog) { return RunSymbolPropWindow(parent, dialog); }

bool RunProgramDialog(wxWindow* parent, CTimeSignaturePropertiesDlg& dialog) { return RunSymbolPropWindow(parent, dialog); }

bool RunProgramDialog(wxWindow* parent, CTupletPropertiesDlg& dialog) { return RunSymbolPropWindow(parent, dialog); }

bool RunProgramDialog(wxWindow* parent, CBarlinePropertiesDlg& dialog) { return RunSymbolPropWindow(parent, dialog); }

bool RunProgramDialog(wxWindow* parent, CStemPropDlg& dialog) { return RunStemPropWindow(parent, dialog); }

bool RunProgramDialog(wxWindow* parent, CPalCustomRestRequest& dialog) {
  return RunMultiRestCountDialog(parent, dialog.count);
}
