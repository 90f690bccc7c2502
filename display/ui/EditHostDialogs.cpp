#include "display/ui/EditHostDialogs.h"

#include <array>
#include <string>

#include "app/ui/PaletteCountDialogs.h"
#include "display/ui/EditHostStandInDlg.h"
#include "formatting/ui/TempoDialog.h"
#include "platform/strings/StringTable.h"

namespace {

// Wide enough that a value the score holds outside the finished dialogs'
// ranges comes back unchanged.
constexpr int32_t kAnyValueLow = -32768;
constexpr int32_t kAnyValueHigh = 32767;

std::string TextOrDefault(uint32_t stringId, const char* fallback) {
  const std::string text = stringId != 0 ? LoadString(stringId) : std::string();
  return text.empty() ? std::string(fallback) : text;
}

}  // namespace

bool RunProgramDialog(wxWindow* parent, CTempoDlg& dialog) { return RunTempoDialog(parent, dialog); }

bool RunProgramDialog(wxWindow* parent, CExpressionDlg& dialog) {
  CEditHostStandInDlg standIn(parent, "Expression");
  standIn.AddText("Expression", dialog.text);
  return standIn.Run();
}

bool RunProgramDialog(wxWindow* parent, CAltEndRepDlg& dialog) {
  CEditHostStandInDlg standIn(parent, "Repeats");
  std::array<bool, 8> endings{};
  for (size_t i = 0; i < endings.size(); ++i) {
    endings[i] = ((dialog.endings >> i) & 1u) != 0;
    standIn.AddFlag(std::to_string(i + 1), endings[i]);
  }
  if (!standIn.Run()) return false;
  uint32_t mask = dialog.endings & ~0xffu;
  for (size_t i = 0; i < endings.size(); ++i) {
    if (endings[i]) mask |= 1u << i;
  }
  dialog.endings = mask;
  return true;
}

bool RunProgramDialog(wxWindow* parent, CDynaChunkPropDlg& dialog) {
  CEditHostStandInDlg standIn(parent, TextOrDefault(dialog.caption, "Properties"));
  standIn.AddNumber(TextOrDefault(dialog.labels[0], "Value"), dialog.values[0], dialog.minimum, dialog.maximum);
  if (dialog.valueCount > 1) {
    standIn.AddNumber(TextOrDefault(dialog.labels[1], "Second value"), dialog.values[1], dialog.minimum,
                      dialog.maximum);
  }
  if (dialog.hasName) standIn.AddText("Name", dialog.name);
  standIn.AddFlag("Apply to all", dialog.applyToAll);
  standIn.AddFlag("Apply these settings for all future files.", dialog.saveAsDefault);
  standIn.AddFlag("Reset defaults", dialog.resetDefaults);
  return standIn.Run();
}

bool RunProgramDialog(wxWindow* parent, CArpeggioPropDlg& dialog) {
  CEditHostStandInDlg standIn(parent, "Arpeggio properties");
  standIn.AddNumber("Playback", dialog.value, kAnyValueLow, kAnyValueHigh);
  standIn.AddFlag("Apply these settings to all arpeggios", dialog.applyToAll);
  standIn.AddFlag("Apply these settings in for all future files?", dialog.saveAsDefault);
  return standIn.Run();
}

bool RunProgramDialog(wxWindow* parent, CTrillPropDlg& dialog) {
  CEditHostStandInDlg standIn(parent, "Trill Properties");
  standIn.AddNumber("Permutation level", dialog.value, kAnyValueLow, kAnyValueHigh);
  standIn.AddFlag("Apply this settings to all trills", dialog.applyToAll);
  return standIn.Run();
}

bool RunProgramDialog(wxWindow* parent, CKeySignaturePropertiesDlg& dialog) {
  CEditHostStandInDlg standIn(parent, "Key Signature properties");
  // 0 seven flats, 7 none, 14 seven sharps.
  standIn.AddNumber("Key", dialog.position, 0, 14);
  standIn.AddFlag("Visible", dialog.visible);
  return standIn.Run();
}

bool RunProgramDialog(wxWindow* parent, CTimeSignaturePropertiesDlg& dialog) {
  CEditHostStandInDlg standIn(parent, "Time Signature properties");
  standIn.AddNumber("Numerator", dialog.numerator, 0, kAnyValueHigh);
  // 0 for the common-time symbols.
  standIn.AddNumber("Denominator", dialog.denominator, 0, kAnyValueHigh);
  standIn.AddFlag("Visible", dialog.visible);
  return standIn.Run();
}

bool RunProgramDialog(wxWindow* parent, CTupletPropertiesDlg& dialog) {
  CEditHostStandInDlg standIn(parent, "Tuplet Properties:");
  standIn.AddNumber("Division", dialog.first, 1, 100);
  standIn.AddNumber("Value", dialog.second, 1, 100);
  standIn.AddFlag("Value Number", dialog.singleNumber);
  standIn.AddFlag("Symbol", dialog.visible);
  bool following = dialog.scope == CTupletPropertiesDlg::kFollowingTuplets;
  standIn.AddFlag("All subsequent symbols", following);
  standIn.AddFlag("All symbols", dialog.applyToAll);
  if (!standIn.Run()) return false;
  dialog.scope = following ? CTupletPropertiesDlg::kFollowingTuplets : CTupletPropertiesDlg::kThisTuplet;
  return true;
}

bool RunProgramDialog(wxWindow* parent, CBarlinePropertiesDlg& dialog) {
  CEditHostStandInDlg standIn(parent, "Barline Properties");
  standIn.AddFlag("Current Time Signature", dialog.midiFlag, dialog.midiEnabled);
  // 0 default, 1 break the page here, 2 never break the system here.
  standIn.AddNumber("Page layout", dialog.pageLayout, 0, 2);
  standIn.AddFlag("Visible", dialog.visible);
  standIn.AddNumber("Repeat count less 2", dialog.repeatCount, 0, 6, dialog.repeatKind);
  standIn.AddFlag("Split Systems", dialog.splitSystems, dialog.splitEnabled);
  return standIn.Run();
}

bool RunProgramDialog(wxWindow* parent, CStemPropDlg& dialog) {
  CEditHostStandInDlg standIn(parent, "Properties");
  // Double, whole, 1/2 ... 1/128.
  standIn.AddNumber("Duration", dialog.durationIndex, 0, 8);
  standIn.AddNumber("Dots", dialog.dots, 0, 6);
  if (!dialog.isRest) {
    // Default, full triangle, empty triangle, full diamond, empty diamond, X.
    standIn.AddNumber("Note head type", dialog.headShape, 0, 5);
    standIn.AddFlag("Apply to all similar note values", dialog.headShapeForStaff);
    standIn.AddFlag("Apply to selected notes", dialog.headShapeForSelection, dialog.selectionEnabled);
    standIn.AddFlag("Right Beam", dialog.stemFlag);
  }
  return standIn.Run();
}

bool RunProgramDialog(wxWindow* parent, CPalCustomRestRequest& dialog) {
  return RunMultiRestCountDialog(parent, dialog.count);
}
