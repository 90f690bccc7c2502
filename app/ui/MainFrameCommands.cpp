// The main window's playback, device, plug-in, jukebox and undo-list
// commands.

#include <wx/docview.h>
#include <wx/utils.h>

#include "app/application/Varentolio4App.h"
#include "app/document/Varentolio4Doc.h"
#include "app/ui/ControlBarFactory.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramPlayback.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/ToolModes.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/bars/MiniConsole.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackEngine.h"
#include "playback/TimerLibraryBinding.h"

namespace {

constexpr int kOptionMidiEcho = 1429;
constexpr int kOptionPluginsForAll = 1825;
constexpr int kFirstPlugin = 0;

// The playback window stopped; null while the program has none.
CMidiPlaybackWindow* StoppedPlaybackWindow() {
  // A window returned here proves that the program has its playback object too, since the window
  // was reached through it; OnMidiPanic relies on that. Null comes back both without a playback
  // object and without its window.
  CProgramPlayback* playback = wxGetApp().GetPlayback();
  CMidiPlaybackWindow* window = playback ? playback->GetWindow() : nullptr;
  if (window) window->Stop();
  return window;
}

}  // namespace

void CMainFrame::OnEcho(wxCommandEvent& event) {
  (void)event;
  CVarentolio4App* app = wxGetApp().GetSettingsApp();
  if (!app) return;
  // The option is flipped and stored before the running echo is touched. When it cannot be stored
  // the command ends there, so the menu's check mark, which reads the same option, keeps matching
  // what was last applied. Without a playback window only the stored option changes.
  const bool echo = !app->GetSettingBool(kOptionMidiEcho);
  if (!app->SetSettingBool(kOptionMidiEcho, echo)) return;
  CProgramPlayback* playback = wxGetApp().GetPlayback();
  if (!playback || !playback->GetWindow()) return;
  // The library refusing to echo changes nothing else; it has said why.
  if (echo) (void)playback->StartEchoIfEnabled();
  else (void)playback->GetWindow()->StopEcho();
}

void CMainFrame::OnUpdateEcho(wxUpdateUIEvent& event) {
  const CVarentolio4App* app = wxGetApp().GetSettingsApp();
  event.Check(app && app->GetSettingBool(kOptionMidiEcho));
}

void CMainFrame::OnMidiDevices(wxCommandEvent& event) {
  (void)event;
  (void)StoppedPlaybackWindow();  // without a playback window nothing plays that needs stopping
  CProgramPlayback* playback = wxGetApp().GetPlayback();
  CPlaybackChannelAllocator* allocator = playback ? playback->GetChannelAllocator() : nullptr;
  if (!allocator) return;
  // With no dialog runner installed the lambda answers false, the same as a dialog that was not
  // accepted.
  const TMidiDeviceDialogRunner runDialog = [this](CMidiDeviceDialog& dialog) {
    return m_services.runMidiDevices && m_services.runMidiDevices(this, dialog);
  };
  wxDocManager* manager = GetDocumentManager();
  // Two refreshes are involved: the layout refresh is handed over for the allocator to call, while
  // the playback refresh runs here and only when the set-up reports true.
  if (allocator->SetupMidiDevices(runDialog, [manager] { RefreshScoreDocumentsLayout(*manager); })) {
    RefreshScoreDocumentsPlayback(*manager);
  }
}

void CMainFrame::OnInstrumentSettings(wxCommandEvent& event) {
  (void)event;
  CProgramPlayback* playback = wxGetApp().GetPlayback();
  CPlaybackChannelAllocator* allocator = playback ? playback->GetChannelAllocator() : nullptr;
  if (!allocator) return;
  const TInstrumentSettingsRunner runDialog = [this](std::vector<TMidiOutDevice>& devices) {
    return m_services.runInstrumentSettings && m_services.runInstrumentSettings(this, devices);
  };
  (void)allocator->EditInstrumentSettings(runDialog);  // cancelled: the groups stay as they were
}

void CMainFrame::OnPluginsSetup(wxCommandEvent& event) {
  (void)event;
  CVarentolio4App* app = wxGetApp().GetSettingsApp();
  if (!app) return;
  // Starts as the stored choice and is handed to the set-up, which may change it; the value it
  // holds afterwards is written back.
  bool forAll = app->GetSettingBool(kOptionPluginsForAll);
  // The check box is kept whichever button ended the set-up.
  (void)m_services.pluginSetup->RunSetup(this, forAll);  // OK has applied the chain itself
  (void)app->SetSettingBool(kOptionPluginsForAll, forAll);  // unkept: the old choice stands
  // Runs whatever the set-up returned, so a cancelled dialog refreshes the score documents as
  // well.
  RefreshScoreDocumentsLayout(*GetDocumentManager());
}

void CMainFrame::OnVstEditor(wxCommandEvent& event) {
  (void)event;
  // Taken without a null test, here and in the other editor methods: a plug-in editor must be
  // installed among the services before any of them runs.
  IPluginEditor& editor = *m_services.pluginEditor;
  if (!editor.HasSoundHost()) return;
  // Toggles the editor. No top is given when it opens from the menu, unlike in ShowVstEditor,
  // which passes its caller's.
  if (editor.IsEditorVisible(kFirstPlugin)) editor.HideEditor(kFirstPlugin);
  else editor.ShowEditor(kFirstPlugin, std::nullopt);
}

void CMainFrame::OnUpdateVstEditor(wxUpdateUIEvent& event) {
  const IPluginEditor& editor = *m_services.pluginEditor;
  event.Enable(editor.HasSoundHost());
  // The sound host is asked first, so the editor's visibility is never queried without one and the
  // item then shows unchecked.
  event.Check(editor.HasSoundHost() && editor.IsEditorVisible(kFirstPlugin));
}

void CMainFrame::ShowVstEditor(int top) {
  IPluginEditor& editor = *m_services.pluginEditor;
  // An editor that already shows is left alone, so a new top does not move it.
  if (editor.HasSoundHost() && !editor.IsEditorVisible(kFirstPlugin)) editor.ShowEditor(kFirstPlugin, top);
}

void CMainFrame::HideVstEditor() {
  IPluginEditor& editor = *m_services.pluginEditor;
  if (editor.HasSoundHost() && editor.IsEditorVisible(kFirstPlugin)) editor.HideEditor(kFirstPlugin);
}

void CMainFrame::OnInstallPdfWriter(wxCommandEvent& event) {
  // No PDF writer's set-up ships with the program: the commands stay
  // disabled, and one posted anyway starts nothing.
  (void)event;
}

void CMainFrame::OnUpdatePdfWriter(wxUpdateUIEvent& event) { event.Enable(false); }

void CMainFrame::OnMidiPanic(wxCommandEvent& event) {
  (void)event;
  // Playback is stopped before the notes are silenced, so that the piece does not go on over the
  // silence. Without a window there is no engine call at all.
  if (!StoppedPlaybackWindow()) return;
  wxGetApp().GetPlayback()->GetEngine().GetLibrary().AllNotesOff();
}

void CMainFrame::OnJukebox(wxCommandEvent& event) {
  (void)event;
  IJukeboxWindows& jukebox = *m_services.jukebox;
  // An existing floating window is only brought forward; the dialog runs when there is none, and
  // its true result opens the floating window.
  if (jukebox.HasFloatingWindow()) {
    jukebox.RaiseFloatingWindow();
    return;
  }
  if (jukebox.RunDialog(this)) jukebox.ShowFloatingWindow();
}

void CMainFrame::OnTransport(wxCommandEvent& event) {
  if (IDocumentTransport* transport = GetActiveTransport()) RunTransportCommand(*transport, event.GetId());
}

void CMainFrame::OnUpdateTransport(wxUpdateUIEvent& event) {
  // The mini console enables its buttons by the mode and the transport.
  if (auto* console = dynamic_cast<CRVMiniConsole*>(GetBarWindow(kBarMiniConsole))) {
    console->OnUpdateTransport(event);
    return;
  }
  const IDocumentTransport* transport = GetActiveTransport();
  // Reached only without a mini console. Recording depends on CanRecord, every other transport
  // command on HasMidi, and without an active transport all are disabled.
  event.Enable(transport && (event.GetId() == cmd::kConsoleRecord ? transport->CanRecord() : transport->HasMidi()));
}

int CMainFrame::ShowUndoRedoList(int command, wxView* view) {
  // A null view, a view without a document and a document that is no score document all end as
  // null here, and so return 0 without showing a list.
  auto* document = view ? dynamic_cast<CScoreDocument*>(view->GetDocument()) : nullptr;
  if (!document || (command != cmd::kUndo && command != cmd::kRedo)) return 0;
  const CUndoHistory& history = document->GetDoc().GetUndoHistory();
  const size_t count = command == cmd::kUndo ? history.GetUndoCount() : history.GetRedoCount();
  std::vector<std::string> lines;
  history.FillList(lines, static_cast<uint32_t>(command));
  wxWindow* main = GetBarWindow(kBarMain);
  auto* buttons = dynamic_cast<IControlBarButtons*>(main);
  wxRect button = buttons ? buttons->GetButtonScreenRect(command) : wxRect();
  // Without the button the list hangs from the bar.
  if (button.IsEmpty() && main) button = main->GetScreenRect();
  // Called even when count is 0. The rectangle stays empty when the main bar does not exist.
  m_services.undoRedoList->ShowList(command, lines, count, button);
  return static_cast<int>(count);
}

void CMainFrame::SetVoiceButtons(int colourMode, bool visible) {
  // The order is normal, hot, disabled, pressed, which is not the numeric order: visible gives
  // 645, 647, 646 and 644. The hidden set is the same pattern four higher.
  m_voiceVisibilityFaces = visible ? TButtonFaces{645, 647, 646, 644} : TButtonFaces{649, 651, 650, 648};
  static constexpr std::array<TButtonFaces, 4> kColourFaces = {{
      {629, 631, 630, 628},
      {633, 635, 634, 632},
      {637, 639, 638, 636},
      {641, 643, 642, 640},
  }};
  // Mode 3 takes index 2, so its normal face is 637 and its pressed face 636. A mode outside 1 to
  // 4 keeps the faces set before.
  if (colourMode >= 1 && colourMode <= 4) m_voiceColorFaces = kColourFaces[static_cast<size_t>(colourMode - 1)];
  if (auto* buttons = dynamic_cast<IControlBarButtons*>(GetBarWindow(kBarZid))) {
    buttons->SetButtonFaces(cmd::kVoiceVisibility, m_voiceVisibilityFaces);
    // The colour faces are all 0 until a valid mode has been given; until then the button's own
    // faces are not replaced.
    if (m_voiceColorFaces[0] != 0) buttons->SetButtonFaces(cmd::kVoiceColor, m_voiceColorFaces);
  }
}

wxRect CMainFrame::GetVoiceColorButtonRect() const {
  const auto* buttons = dynamic_cast<const IControlBarButtons*>(GetBarWindow(kBarZid));
  return buttons ? buttons->GetButtonScreenRect(cmd::kVoiceColor) : wxRect();
}
