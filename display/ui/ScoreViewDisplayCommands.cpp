// The score view's display options: the document's options of part names,
// bar numbers, guitar chords, lyrics, repeats as written and rhythm errors,
// the program's active-staff line, and the colouring of voices with the
// current voice and its menu.

#include <wx/app.h>
#include <wx/docview.h>

#include <array>
#include <utility>

#include "app/application/Varentolio4App.h"
#include "app/document/DocumentOptions.h"
#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VarentolioApp.h"
#include "display/ui/ScoreViewCommandSupport.h"
#include "display/ui/Varentolio4View.h"
#include "display/ui/VoiceColorMenu.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/undo/CommandIds.h"
#include "score/model/Score.h"

namespace {

// Document options.
constexpr int32_t kGuitarChordMode = 8194;
constexpr int32_t kLyricsHidden = 8247;
constexpr int32_t kRhythmErrors = 8252;
constexpr int32_t kPlayAsWritten = 8321;
// Program options and settings.
constexpr int32_t kActiveStaffLine = 65;
constexpr int32_t kVoiceColouring = 160;
// The colouring mode takes the two lowest bits, values 0 to 3; the setting's other bits must
// survive a change of mode.
constexpr uint32_t kVoiceColouringMask = 3;

// The commands that store one value of a document option each.
struct TOptionValue {
  int id;
  int32_t option;
  int32_t value;
  // True when a new value needs the pages laid out again, false when updating the views is enough.
  bool rebuild;
};

// Commands that share an option behave as a group of alternatives. The values do not follow the
// order of the ids: 63583 stores 4 and 63585 stores 3. The menu handlers keep references to these
// entries, so the table must last as long as the program.
constexpr TOptionValue kOptionValues[] = {
    {63580, doc_option::kPartNames, 0, false},  {63581, doc_option::kPartNames, 1, false},
    {63582, doc_option::kPartNames, 2, false},  {63583, doc_option::kPartNames, 4, false},
    {63584, doc_option::kPartNames, 5, false},  {63585, doc_option::kPartNames, 3, false},
    {63592, kGuitarChordMode, 0, true},         {63593, kGuitarChordMode, 2, true},
    {63595, kGuitarChordMode, 3, true},         {63543, kLyricsHidden, 0, true},
    {63544, kLyricsHidden, 1, true},
};

// Null without a document, so callers test the result before reading or storing an option.
IPropertiesOwner* DocOptions(const CVarentolio4View& view) {
  const CVarentolio4Doc* doc = view.GetDoc();
  return doc ? doc->GetProperties() : nullptr;
}

CVarentolio4App* ProgramSettings() { return wxGetApp().GetSettingsApp(); }

// Without program settings the answer is 0, the same as for black voices.
uint32_t VoiceColouring() {
  const CVarentolio4App* settings = ProgramSettings();
  return settings ? settings->GetSettingDword(kVoiceColouring) & kVoiceColouringMask : 0;
}

void StoreOptionValue(CVarentolio4View& view, const TOptionValue& entry) {
  IPropertiesOwner* options = DocOptions(view);
  // An option the document does not declare keeps the command without effect.
  if (!options || !options->SetPropInt(entry.option, entry.value)) return;
  // The layout has to be renewed before the view is drawn again, so the rebuild comes first.
  if (entry.rebuild) {
    RebuildScoreViews(view);
    view.InvalidateView(true);
  } else {
    UpdateScoreViews(view);
  }
}

// Bar numbers go off and come back as they were shown before.
void ToggleMeasureNumbers(CVarentolio4View& view) {
  IPropertiesOwner* options = DocOptions(view);
  if (!options) return;
  const int32_t shown = options->GetPropInt(doc_option::kMeasureNumbers);
  // The value shown is saved before it is overwritten with 0. With 3 shown, the first toggle saves
  // 3 and stores 0; the next one reads 3 and puts it back.
  if (shown != 0) {
    (void)options->SetSettingInt(doc_option::kMeasureNumbersRestored, shown);  // undeclared: the default comes back
    (void)options->SetPropInt(doc_option::kMeasureNumbers, 0);
  } else {
    // A saved value of zero or less cannot turn the numbers on, so 2 is used instead.
    const int32_t restored = options->GetSettingInt(doc_option::kMeasureNumbersRestored);
    (void)options->SetPropInt(doc_option::kMeasureNumbers, restored > 0 ? restored : 2);
  }
  view.InvalidateView(true);
  UpdateScoreViews(view);
}

void TogglePlayAsWritten(CVarentolio4View& view) {
  IPropertiesOwner* options = DocOptions(view);
  if (!options) return;
  // Only exactly 1 counts as on; from any other value the command stores 1.
  const bool written = options->GetPropInt(kPlayAsWritten) == 1;
  if (!options->SetPropInt(kPlayAsWritten, written ? 0 : 1)) return;
  if (CScore* score = view.GetScore()) {
    // The bar columns and system managers are brought up to date before the cursor is checked, so
    // that the check sees the score in its new state.
    score->UpdateAllBarColumns();
    score->UpdateAllSystemManagers();
  }
  if (CEditController* controller = view.GetController()) controller->EnsureCursorValid();
  UpdateScoreViews(view);
}

void ToggleRhythmErrors(CVarentolio4View& view) {
  IPropertiesOwner* options = DocOptions(view);
  // The views are updated only if the document accepted the new value.
  if (options && options->SetPropBool(kRhythmErrors, !options->GetPropBool(kRhythmErrors))) UpdateScoreViews(view);
}

// This option belongs to the program rather than the document, yet only the views of this view's
// document are updated here.
void ToggleActiveStaffLine(CVarentolio4View& view) {
  CVarentolio4App* settings = ProgramSettings();
  if (settings && settings->SetPropBool(kActiveStaffLine, !settings->GetPropBool(kActiveStaffLine))) {
    UpdateScoreViews(view);
  }
}

// The voice tool bar's buttons show the current voice and whether voices
// are coloured.
void ShowVoiceButtons(const CVarentolio4View& view) {
  CMainFrame* frame = wxGetApp().GetMainFrame();
  const CEditController* controller = view.GetController();
  // Without a controller the buttons show voice 1.
  if (frame) frame->SetVoiceButtons(controller ? controller->GetCurrentVoice() : 1, VoiceColouring() != 0);
}

void SetVoiceColouring(CVarentolio4View& view, int id) {
  CVarentolio4App* settings = ProgramSettings();
  if (!settings) return;
  // The mode is the command's distance from kBlackVoices, put into the low two bits. A setting of
  // 13 keeps 12, and the command two after kBlackVoices makes it 14. The ids must therefore stay
  // consecutive and span no more than four, or a mode would spill into the kept bits.
  const uint32_t kept = settings->GetSettingDword(kVoiceColouring) & ~kVoiceColouringMask;
  if (!settings->SetSettingDword(kVoiceColouring, kept | static_cast<uint32_t>(id - cmd::kBlackVoices))) return;
  ShowVoiceButtons(view);
  UpdateScoreViews(view);
}

void SetCurrentVoice(CVarentolio4View& view, int id) {
  CEditController* controller = view.GetController();
  if (!controller) return;
  // Voices count from 1, so the first id of the range selects voice 1 and the ids must follow the
  // voices' order.
  controller->SetCurrentVoice(id - cmd::kVoiceChoices.first + 1);
  ShowVoiceButtons(view);
}

// Without a tool table no mode counts as on.
uint32_t PaletteFlags(CVarentolio4View& view) {
  const CToolTable* tools = view.GetToolTable();
  return tools ? tools->GetFlags() : 0;
}

// Voice colour mode on, then the menu of voices under the tool bar's button.
void ChooseVoiceColor(CVarentolio4View& view) {
  // Both the controller and the tool table are needed: one holds the current voice, the other the
  // mode flags.
  CEditController* controller = view.GetController();
  CToolTable* tools = view.GetToolTable();
  if (!controller || !tools) return;
  // A mode that is already on is left alone, and the command only opens the menu again.
  if ((tools->GetFlags() & TEditMode::kVoiceColor) == 0) {
    (void)tools->ModifyFlags(TEditMode::kExclusive, TEditMode::kVoiceColor);
    view.RefreshPalette(0);
  }
  // The tool bars show the new mode before the menu opens over them.
  (void)wxTheApp->ProcessIdle();
  CMainFrame* frame = wxGetApp().GetMainFrame();
  if (!frame) return;
  const wxRect button = frame->GetVoiceColorButtonRect();
  // The button's rectangle is in screen coordinates, while the menu is placed relative to the
  // frame, hence the conversion. An empty rectangle, with no button to hang the menu under, passes
  // the default position.
  const wxPoint at = button.IsEmpty() ? wxDefaultPosition : frame->ScreenToClient(button.GetBottomLeft());
  const int chosen = CVoiceColorMenu(controller->GetCurrentVoice()).Track(*frame, at);
  // An answer outside the menu's voices, such as when nothing was chosen, leaves the current voice
  // as it is.
  if (chosen >= cmd::kVoiceChoices.first && chosen < cmd::kVoiceChoices.first + CVoiceColorMenu::kVoiceCount) SetCurrentVoice(view, chosen);
}

void BindOptionValues(CVarentolio4View& view) {
  for (const TOptionValue& entry : kOptionValues) {
    // The entry is captured by reference, which holds because the table is static; a local copy
    // would be gone when the handler runs.
    view.Bind(wxEVT_MENU, [&view, &entry](wxCommandEvent&) { StoreOptionValue(view, entry); }, entry.id);
    view.Bind(wxEVT_UPDATE_UI, [&view, &entry](wxUpdateUIEvent& event) {
      const IPropertiesOwner* options = DocOptions(view);
      event.Enable(options != nullptr);
      // The check mark goes to the command whose value the option holds now. A stored value that
      // no entry lists leaves the whole group unchecked.
      event.Check(options && options->GetPropInt(entry.option) == entry.value);
    }, entry.id);
  }
}

void BindOptionToggles(CVarentolio4View& view) {
  const std::pair<int, void (*)(CVarentolio4View&)> toggles[] = {
      {cmd::kBarNumbers, ToggleMeasureNumbers},
      {cmd::kPlayRepeatsAsWritten, TogglePlayAsWritten},
      {cmd::kShowHideRhythmErrors, ToggleRhythmErrors},
      {cmd::kShowActiveStaff, ToggleActiveStaffLine},
  };
  for (const auto& [id, toggle] : toggles) {
    // The function pointer is copied into the handler, because the array of toggles ends with this
    // function while the handler stays bound.
    view.Bind(wxEVT_MENU, [&view, toggle = toggle](wxCommandEvent&) { toggle(view); }, id);
  }
  view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) {
    const IPropertiesOwner* options = DocOptions(view);
    // Any value but 0 shows as checked, whichever way of numbering it stands for.
    event.Check(options && options->GetPropInt(doc_option::kMeasureNumbers) != 0);
  }, cmd::kBarNumbers);
  view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) {
    const IPropertiesOwner* options = DocOptions(view);
    // The same test as in the toggle, so the check mark and the next click agree.
    event.Check(options && options->GetPropInt(kPlayAsWritten) == 1);
  }, cmd::kPlayRepeatsAsWritten);
  view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) {
    const IPropertiesOwner* options = DocOptions(view);
    event.Check(options && options->GetPropBool(kRhythmErrors));
  }, cmd::kShowHideRhythmErrors);
  // The view is not captured, since the state comes from the program's settings alone.
  view.Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) {
    const CVarentolio4App* settings = ProgramSettings();
    event.Check(settings && settings->GetPropBool(kActiveStaffLine));
  }, cmd::kShowActiveStaff);
}

void BindVoiceCommands(CVarentolio4View& view) {
  // The loop relies on the colouring ids being consecutive. Each handler takes its own copy of id,
  // as the loop variable moves on.
  for (int id = cmd::kBlackVoices; id <= cmd::kColorByPart; ++id) {
    view.Bind(wxEVT_MENU, [&view, id](wxCommandEvent&) { SetVoiceColouring(view, id); }, id);
    view.Bind(wxEVT_UPDATE_UI, [id](wxUpdateUIEvent& event) {
      event.Check(static_cast<uint32_t>(id - cmd::kBlackVoices) == VoiceColouring());
    }, id);
  }
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) {
    // From any colouring the command goes to black, and from black to colouring by voice.
    // Colouring by part is therefore not restored by a second click.
    SetVoiceColouring(view, VoiceColouring() != 0 ? cmd::kBlackVoices : cmd::kColorByVoice);
  }, cmd::kVoiceVisibility);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { ChooseVoiceColor(view); }, cmd::kVoiceColor);
  view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) {
    event.Check((PaletteFlags(view) & TEditMode::kVoiceColor) != 0);
    // Choosing a voice colour is offered only in mode 1, the command directly after kBlackVoices;
    // in black and in the other modes it is disabled.
    event.Enable(VoiceColouring() == 1);
  }, cmd::kVoiceColor);
  // The range runs on through kAllVoices, which reaches the controller as a voice number by the
  // same subtraction as the single voices.
  for (int id = cmd::kVoiceChoices.first; id <= cmd::kAllVoices; ++id) {
    view.Bind(wxEVT_MENU, [&view, id](wxCommandEvent&) { SetCurrentVoice(view, id); }, id);
  }
}

}  // namespace

// The handlers hold the view by reference and are bound on that same view, so they do not outlast
// it. Call this once for a view, as a second call would bind each handler again.
void BindDisplayOptionCommands(CVarentolio4View& view) {
  BindOptionValues(view);
  BindOptionToggles(view);
  BindVoiceCommands(view);
}
