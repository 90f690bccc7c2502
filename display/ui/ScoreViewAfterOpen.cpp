// The score view's timer 5: the steps after a document was opened, made or
// recognised, run once the document is ready.

#include "display/ui/ScoreViewAfterOpen.h"

#include <wx/app.h>
#include <wx/frame.h>

#include "app/application/StartupPlan.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MessageFilters.h"
#include "app/ui/MidiConsole.h"
#include "app/ui/RecognitionCommands.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/dialogs/SelectPresetsDlg.h"
#include "app/ui/dialogs/TaskDlg.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/undo/CommandIds.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/ui/ProgramMessages.h"
#include "playback/vst/NativeSoundsPlayer.h"

namespace {
constexpr int32_t kShowConsoleOption = 83;
constexpr int32_t kUnifyAfterRecognitionOption = 530;
constexpr int32_t kPresetsHintSetting = 546;

// An installed service decides; without one, the built-in player counts as the host whenever its
// object exists.
bool IsNativePlayer() {
  const TAfterOpenServices services = AfterOpenServicesHook().Get();
  return services.isNativePlayer ? services.isNativePlayer() : GetNativeSoundsPlayer() != nullptr;
}

// The console, which places itself clear of the score and the bars; the
// rectangle it takes on the screen.
TGfxRect ShowPlacedConsole(CScoreDocument& document, wxFrame* mainFrame) {
  document.ShowPlaybackConsole(true);
  CMidiConsole* console = CMidiConsole::GetInstance();
  if (!console || !mainFrame) return {};
  const wxRect placed = console->GetScreenRect();
  // wxRect's right and bottom are the last pixels inside, so one is added to get the edges: left
  // 100 and width 300 give 399, stored as 400.
  return {placed.GetLeft(), placed.GetTop(), placed.GetRight() + 1, placed.GetBottom() + 1};
}

// With another sound host only the console is shown. With the built-in player the console comes
// first, because the panel is placed from its rectangle, and the presets hint follows last.
void ShowConsoleAfterOpening(CScoreDocument& document, bool recognisedUnreported, wxWindow* parent) {
  CVarentolio4App* app = wxGetApp().GetSettingsApp();
  if (!app || !app->GetPropBool(kShowConsoleOption)) return;
  wxFrame* mainFrame = wxGetApp().GetMainFrame();
  if (!IsNativePlayer()) {
    (void)ShowPlacedConsole(document, mainFrame);
    return;
  }
  // With the built-in player, a document without a file name gets no console or panel, unless
  // recognition has just made it.
  if (document.GetFilename().empty() && !recognisedUnreported) return;
  const TAfterOpenServices services = AfterOpenServicesHook().Get();
  const TGfxRect console = ShowPlacedConsole(document, mainFrame);
  // The panel opens below the console.
  if (services.showSoundsPanel) services.showSoundsPanel({console.left, console.bottom, console.right, console.bottom});
  // With the hint switched off, the console and the panel stay open.
  if (!app->GetSettingBool(kPresetsHintSetting)) return;
  // An installed hint takes precedence over the program's own, where no answer counts as OK. An
  // answer other than OK goes on to close the console and hide the panel again.
  if (services.runPresetHint ? services.runPresetHint(parent, *app) : RunPresetHint(parent, *app).value_or(true)) return;
  if (CMidiConsole* shown = CMidiConsole::GetInstance()) shown->OnCloseConsole();
  if (services.hideSoundsPanel) services.hideSoundsPanel();
}
}  // namespace

CProgramHook<TAfterOpenServices>& AfterOpenServicesHook() {
  // Built on the first call, so services can be installed even while other static objects are
  // still being set up.
  static CProgramHook<TAfterOpenServices> services;
  return services;
}

// Until the document is ready the tick returns with the timer still running, so the next tick
// tries again.
void CVarentolio4View::OnAfterOpenTick() {
  CloseTaskWindow();
  auto* document = dynamic_cast<CScoreDocument*>(GetDocument());
  if (!document || !document->IsReady()) return;
  // Stopped ahead of the steps below, so that a later tick cannot repeat them.
  KillTimer(kAfterOpenTimer);
  if (!IsScorePane()) return;
  // Worked out before the recognition steps run, because the console step at the end needs the
  // answer as it stood on entry.
  const bool recognisedUnreported = document->m_bMadeByRecognition && !document->m_bAfterRecognitionDone;
  if (document->m_bOpenedFromRecovery) {
    // Cleared first, so the recovery offer is made once for the document. A recovered document
    // skips the recognition steps on this path, even if recognition made it.
    document->m_bOpenedFromRecovery = 0;
    PostProgramMessage(wxGetApp().GetMainFrame(), static_cast<int>(kMsgOfferRecovery));
  } else if (recognisedUnreported) {
    RunAfterRecognition(*document, wxGetApp().GetMainFrame());
    CVarentolio4App* app = wxGetApp().GetSettingsApp();
    if (app && app->GetPropBool(kUnifyAfterRecognitionOption)) {
      // Sent as a menu command through the view's own handlers, just as if the user had chosen it.
      wxCommandEvent unify(wxEVT_MENU, cmd::kUnifySignatures);
      (void)ProcessEvent(unify);  // a window without the command keeps its signatures
      UpdateAllViews();
    }
  }
  ShowConsoleAfterOpening(*document, recognisedUnreported, m_window);
}
