// The score view's commands of the palette's tools and of the tool modes:
// a tool chosen from a palette, menu or key; insert, delete, nudge, select,
// zoom, hand and properties mode; and the hidden-symbols mode.

#include <wx/app.h>

#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/CheckedMessageBox.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PasteManager.h"
#include "display/ui/PasteOptionsDialog.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewToolModes.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/undo/CommandIds.h"
#include "platform/ui/ProgramMessages.h"
#include "score/model/Score.h"

namespace {

constexpr int32_t kLyricsHiddenOption = 8247;
constexpr int32_t kHiddenSymbolsHintOption = 1061;
constexpr long kHiddenSymbolsHint = 132;
constexpr long kDoNotShowAgain = 30;
constexpr long kApplicationTitle = 57344;

// The palette's refresh and an update of every view of the document.
void RefreshToolMode(CVarentolio4View& view) {
  view.RefreshPalette(0);
  view.UpdateAllViews();
}

void OnPaletteTool(CVarentolio4View& view, int id) {
  CPaletteBar* palette = GetScorePalette();
  if (!palette) return;
  (void)palette->SelectTool(id);  // another id only refreshes the cursor
  if (CScoreViewWindow* window = view.GetWindow()) window->SetFocus();
  SetPaletteToolMode(*palette, TEditMode::kInsert);
  if (CEditController* controller = view.GetController()) controller->EndTextEdit(true);
  view.RefreshPalette(0);
}

void OnUpdatePaletteTool(CVarentolio4View& view, wxUpdateUIEvent& event) {
  CPaletteBar* palette = GetScorePalette();
  const int id = event.GetId();
  if (!palette || !CToolTable::IsToolId(id)) {
    event.Enable(false);
    return;
  }
  bool enable = palette->GetTools().IsEnabled(id);
  if (id == cmd::kToolLyric) {
    const CVarentolio4Doc* doc = view.GetDoc();
    const IPropertiesOwner* options = doc ? doc->GetProperties() : nullptr;
    if (options && options->GetPropInt(kLyricsHiddenOption) == 1) enable = false;
  }
  event.Enable(enable);
  event.Check(palette->IsToolCheckedAndEnabled(id));
}

void OnHiddenSymbols(CVarentolio4View& view) {
  CPaletteBar* palette = GetScorePalette();
  if (!palette) return;
  const bool wasOn = IsPaletteToolModeOn(*palette, TEditMode::kHiddenSymbols);
  (void)palette->ModifyFlags(TEditMode::kHiddenSymbols, wasOn ? 0 : TEditMode::kHiddenSymbols);
  IPropertiesOwner* options = GetAppSettings();
  if (!wasOn && options && options->GetPropBool(kHiddenSymbolsHintOption)) {
    int check = 0;
    (void)CCheckedMessageBox::Show(kApplicationTitle, kHiddenSymbolsHint, kDoNotShowAgain, MB_OK | MB_ICONASTERISK,
                                   &check, view.GetWindow());  // OK is the only answer
    if (check != 0) (void)options->SetPropBool(kHiddenSymbolsHintOption, false);  // a store without it keeps showing it
  }
  palette->RefreshCheckedTool(false, false, false);
  if (CScore* score = view.GetScore()) (void)score->RebuildPages(nullptr);  // it answers 1
  view.InvalidateView(true);
  view.UpdateAllViews();
}

// A command that sets or toggles one mode, and the radio of its update.
struct TModeCommand {
  int id;
  uint32_t mode;
  bool toggles;
  bool radio;
};

constexpr TModeCommand kModeCommands[] = {
    {cmd::kInsertMode, TEditMode::kInsert, false, true},
    {cmd::kInsertModeKey, TEditMode::kInsert, false, false},
    {cmd::kDeleteMode, TEditMode::kDelete, false, true},
    {cmd::kNudgeMode, TEditMode::kShapeEdit, true, true},
    {cmd::kSelectMode, TEditMode::kSelect, true, true},
    {cmd::kZoomInOut, TEditMode::kZoom, true, true},
    {cmd::kHandTool, TEditMode::kHand, false, true},
    {cmd::kPropertiesMode, TEditMode::kProperties, false, true},
};

}  // namespace

CPaletteBar* GetScorePalette() {
  auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
  return frame ? &frame->GetPaletteBar() : nullptr;
}

void CVarentolio4View::RefreshPalette(int repositionCursor) {
  CPaletteBar* palette = GetScorePalette();
  if (!palette) return;
  // The controllers' kind commands are checked while their curve is edited;
  // asking them brings that state up to date.
  const bool velocity = m_controller && m_controller->IsControllerCommandChecked(cmd::kControllersVelocity);
  const bool tempo = m_controller && m_controller->IsControllerCommandChecked(cmd::kControllersTempo);
  palette->RefreshCheckedTool(velocity, tempo, repositionCursor != 0);
}

CScoreClipboard* CVarentolio4View::GetClipboard() {
  // A paste at a barline asks its options in a window.
  static CWindowPasteOptions options;
  CScoreClipboard& clipboard = ThePasteManager();
  clipboard.SetDialog(&options);
  return &clipboard;
}

void BindToolModeCommands(CVarentolio4View& view) {
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent& event) { OnPaletteTool(view, event.GetId()); }, cmd::kTools.first,
            cmd::kToolBeyondLast);
  view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) { OnUpdatePaletteTool(view, event); },
            cmd::kTools.first, cmd::kToolBeyondLast);
  for (const TModeCommand& command : kModeCommands) {
    view.Bind(wxEVT_MENU, [&view, command](wxCommandEvent& event) {
      CPaletteBar* palette = GetScorePalette();
      if (!palette) return;
      ApplyPaletteToolMode(*palette, command.mode, command.toggles, event.GetInt() == kCommandFromCheckedButton);
      RefreshToolMode(view);
    }, command.id);
    if (!command.radio) continue;
    view.Bind(wxEVT_UPDATE_UI, [command](wxUpdateUIEvent& event) {
      CPaletteBar* palette = GetScorePalette();
      event.Check(palette && IsPaletteToolModeOn(*palette, command.mode));
    }, command.id);
  }
  // Auto-Spacing and Auto-Beaming switch what every edit does after it:
  // re-space the bar column, re-beam the measure.
  constexpr struct {
    int id;
    uint32_t bit;
  } kAfterEdits[] = {{cmd::kAutoSpacing, TEditMode::kAutoSpacing}, {cmd::kAutoBeaming, TEditMode::kAutoBeaming}};
  for (const auto& after : kAfterEdits) {
    const uint32_t bit = after.bit;
    view.Bind(wxEVT_MENU, [&view, bit](wxCommandEvent&) {
      CPaletteBar* palette = GetScorePalette();
      if (!palette) return;
      const bool on = (palette->ModifyFlags(0, 0) & bit) != 0;
      (void)palette->ModifyFlags(on ? bit : 0, on ? 0 : bit);  // the new flags are read again below
      RefreshToolMode(view);
    }, after.id);
    view.Bind(wxEVT_UPDATE_UI, [bit](wxUpdateUIEvent& event) {
      CPaletteBar* palette = GetScorePalette();
      event.Check(palette && (palette->ModifyFlags(0, 0) & bit) != 0);
    }, after.id);
  }
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { OnHiddenSymbols(view); }, cmd::kHiddenSymbolsMode);
  view.Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) {
    CPaletteBar* palette = GetScorePalette();
    event.Check(palette && IsPaletteToolModeOn(*palette, TEditMode::kHiddenSymbols));
  }, cmd::kHiddenSymbolsMode);
}

void BindScoreViewToolCommands(CVarentolio4View& view) {
  BindToolModeCommands(view);
  BindClipboardCommands(view);
  BindPageCommands(view);
  BindStructureCommands(view);
  BindPageSetupCommand(view);
  BindPrintCommand(view);
}
