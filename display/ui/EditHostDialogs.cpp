#include "display/ui/EditHostDialogs.h"

#include <cstdint>

#include "app/ui/PaletteCountDialogs.h"
#include "display/ui/EditHostStandInDlg.h"
#include "formatting/ui/DynaChunkPropWindow.h"
#include "formatting/ui/ExpressionDialog.h"
#include "formatting/ui/StemPropWindow.h"
#include "formatting/ui/SymbolPropWindows.h"

namespace {

// Wide enough that a value the score holds outside the tempo dialog's range
// comes back unchanged.
constexpr int32_t kAnyValueHigh = 32767;

}  // namespace

bool RunProgramDialog(wxWindow* parent, CTempoDlg& dialog) {
  CEditHostStandInDlg standIn(parent, "Tempo");
  standIn.AddNumber("Tempo value", dialog.beatsPerMinute, 1, kAnyValueHigh);
  // The note value code: 3 half, 4 quarter, 5 eighth.
  standIn.AddNumber("Base note", dialog.beatUnit, 1, 9);
  standIn.AddNumber("Dots", dialog.dots, 0, 1);
  return standIn.Run();
}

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
