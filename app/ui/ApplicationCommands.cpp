/*
 * Wires menu commands to the main window. InstallApplicationCommands binds handlers that look up
 * the settings object only when the command runs or its menu state is asked for, so a choice lives
 * in the settings and the check marks are read back from there. New MIDI documents take their kind
 * from request bits placed in that same object around the creation call. The printer settings and
 * the two replaceable dialog hooks are function statics made on first use.
 */
#include "app/ui/ApplicationCommands.h"

#include <wx/docview.h>
#include <wx/printdlg.h>

#include <memory>
#include <string>

#include "app/application/Varentolio4App.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/HelpCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/dialogs/AboutDlg.h"
#include "app/ui/dialogs/DealersDlg.h"
#include "editing/undo/CommandIds.h"

namespace {

constexpr int32_t kLastDocumentSetting = 265;
constexpr int32_t kScanningFlagsSetting = 208;
constexpr uint32_t kScanThroughScannerBit = 0x8;
// Carries the new-MIDI bits as well as 0x40000, so NewMidiDocumentWith sets and clears them
// together.
constexpr uint32_t kMidiInputRequest = CVarentolio4App::kRequestNewMidi | 0x40000;

// A display mode of the MIDI views: the command and the setting value it
// stands for.
struct TDisplayMode {
  int command;
  int32_t setting;
  int32_t value;
};
// Rows that share a setting number exclude each other: each menu item is checked when the setting
// equals its own value, so storing 1 in 1282 checks ticks and unchecks bar/beat/tick.
constexpr TDisplayMode kDisplayModes[] = {
    {cmd::kTimeAsBarBeatTick, 1282, 0},
    {cmd::kTimeAsTicks, 1282, 1},
    {cmd::kVelocityAsNumber, 1283, 1},
    {cmd::kVelocityAsPercent, 1283, 0},
};

// The result can be null, so test it before use, as the functions below do.
CVarentolio4App* CommandSettings() { return wxGetApp().GetSettingsApp(); }

// The MIDI template's new document, made as the bits ask; bits that no
// document read (it could not be made) do not reach the next one.
void NewMidiDocumentWith(uint32_t bits) {
  CVarentolio4App* app = CommandSettings();
  if (!app || !wxGetApp().m_pMidiTemplate) return;
  // The bits are merged in, which leaves other pending request bits as they were. They must be in
  // place before NewDocument runs and are taken out again whatever its result.
  app->m_nDocRequestFlags |= bits;
  (void)wxGetApp().NewDocument(wxGetApp().m_pMidiTemplate);  // a document that failed has said why
  app->m_nDocRequestFlags &= ~bits;
}

void OpenLastDocument() {
  const CVarentolio4App* app = CommandSettings();
  const std::string path = app ? app->GetSettingString(kLastDocumentSetting) : std::string();
  // Without settings or with an empty stored path the command does nothing.
  if (!path.empty()) (void)wxGetApp().OpenDocumentFile(path);  // a file gone since reports itself
}

// The printer settings chosen in Print Setup, for the rest of the run.
std::unique_ptr<wxPrintData>& ProgramPrintData() {
  static std::unique_ptr<wxPrintData> data;
  return data;
}

void RunPrintSetup(wxWindow* parent) {
  wxPrintData& kept = GetProgramPrintData();
  // The dialog works on a copy, so cancelling leaves the kept settings unchanged.
  wxPageSetupDialogData data(kept);
  wxPageSetupDialog dialog(parent, &data);
  if (dialog.ShowModal() == wxID_OK) kept = dialog.GetPageSetupDialogData().GetPrintData();
}

void SetScanThroughScanner(bool scanner) {
  CVarentolio4App* app = CommandSettings();
  if (!app) return;
  // Only bit 0x8 may change, since the other flags share this setting: 0x9 becomes 0x1 when scans
  // go through the program, and 0x1 becomes 0x9 for the scanner.
  const uint32_t flags = app->GetSettingDword(kScanningFlagsSetting);
  // A choice that cannot be kept leaves the scans as they were.
  (void)app->SetSettingDword(kScanningFlagsSetting,
                             scanner ? flags | kScanThroughScannerBit : flags & ~kScanThroughScannerBit);
}

void OnUpdateScanInterface(wxUpdateUIEvent& event) {
  const CVarentolio4App* app = CommandSettings();
  const bool scanner = app && (app->GetSettingDword(kScanningFlagsSetting) & kScanThroughScannerBit) != 0;
  event.Enable(true);
  // The two items always show opposite states. Without settings the item for the program's own
  // scan is the checked one.
  event.Check(event.GetId() == cmd::kScannerScanInterface ? scanner : !scanner);
}

// The views redraw only when the mode changed.
void ChooseDisplayMode(const TDisplayMode& mode) {
  CVarentolio4App* app = CommandSettings();
  if (!app || app->GetSettingInt(mode.setting) == mode.value) return;
  // A value that was not stored causes no redraw, since the views would show the old mode anyway.
  if (!app->SetSettingInt(mode.setting, mode.value)) return;
  if (wxDocManager* manager = wxGetApp().GetDocManager()) UpdateAllDocuments(*manager, nullptr);
}

void BindDisplayModes(CMainFrame& frame) {
  for (const TDisplayMode& mode : kDisplayModes) {
    frame.Bind(wxEVT_MENU, [mode](wxCommandEvent&) { ChooseDisplayMode(mode); }, mode.command);
    frame.Bind(
        wxEVT_UPDATE_UI,
        [mode](wxUpdateUIEvent& event) {
          const CVarentolio4App* app = CommandSettings();
          event.Enable(true);
          event.Check(app && app->GetSettingInt(mode.setting) == mode.value);
        },
        mode.command);
  }
}

void BindScanInterfaces(CMainFrame& frame) {
  frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { SetScanThroughScanner(false); }, cmd::kProgramScanInterface);
  frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { SetScanThroughScanner(true); }, cmd::kScannerScanInterface);
  frame.Bind(wxEVT_UPDATE_UI, OnUpdateScanInterface, cmd::kProgramScanInterface);
  frame.Bind(wxEVT_UPDATE_UI, OnUpdateScanInterface, cmd::kScannerScanInterface);
}

}  // namespace

// Creates the settings on first use. The reference is good until the main window's destroy event
// resets the pointer; a call after that starts again from a new object.
wxPrintData& GetProgramPrintData() {
  std::unique_ptr<wxPrintData>& kept = ProgramPrintData();
  if (!kept) kept = std::make_unique<wxPrintData>();
  return *kept;
}

CProgramHook<TAboutBoxCommand>& AboutBoxHook() {
  static CProgramHook<TAboutBoxCommand> hook{RunAboutBox};
  return hook;
}

CProgramHook<TDealersListRunner>& DealersListHook() {
  static CProgramHook<TDealersListRunner> hook{RunDealersList};
  return hook;
}

void InstallApplicationCommands(CMainFrame& frame) {
  CMainFrame* window = &frame;
  frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { NewMidiDocumentWith(CVarentolio4App::kRequestNewMidi); }, cmd::kNewMidi);
  frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { NewMidiDocumentWith(kMidiInputRequest); }, cmd::kMidiInput);
  frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { OpenLastDocument(); }, cmd::kOpenLastDocument);
  frame.Bind(wxEVT_MENU, [window](wxCommandEvent&) { RunPrintSetup(window); }, cmd::kPrintSetup);
  // The printer settings go with the window whose command chose them.
  frame.Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
    // Destroy events of child windows also travel up to this handler, so without the comparison
    // closing a child would drop the printer settings.
    if (event.GetEventObject() == window) ProgramPrintData().reset();
    event.Skip();
  });
  BindScanInterfaces(frame);
  BindDisplayModes(frame);
  frame.Bind(
      wxEVT_MENU,
      [window](wxCommandEvent&) {
        // The hook is read at each click, so a replacement made after installation still takes
        // effect, and an empty function makes the command do nothing.
        if (const TAboutBoxCommand run = AboutBoxHook().Get()) run(window);
      },
      cmd::kAbout);
  frame.Bind(
      wxEVT_MENU,
      [](wxCommandEvent&) {
        if (const TDealersListRunner run = DealersListHook().Get()) run();
      },
      cmd::kDealers);
  InstallHelpCommands(frame);
}
