#include "app/ui/VarentolioApp.h"

#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/weakref.h>

#include <filesystem>
#include <system_error>

#include "app/application/ProgramGlobals.h"
#include "app/application/RecoveryFiles.h"
#include "app/application/Varentolio4App.h"
#include "app/application/ZidFileType.h"
#include "app/document/ToolTable.h"
#include "app/ui/ApplicationCommands.h"
#include "app/ui/CursorLibrary.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MessageFilters.h"
#include "app/ui/ProgramPlayback.h"
#include "app/ui/ProgressWindow.h"
#include "app/ui/RecognitionCommands.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/Splash.h"
#include "app/ui/WorkerRequestBridge.h"
#include "app/ui/dialogs/AboutDlg.h"
#include "app/ui/dialogs/TrackToStaff.h"
#include "app/ui/preferences/PreferenceCommands.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/SurfaceTextMeasure.h"
#include "editing/undo/CommandIds.h"
#include "formatting/ui/SpacingDlgWindow.h"
#include "formatting/ui/StaffPropDlg.h"
#include "formatting/ui/SystemManagerWindow.h"
#include "images/library/ThresholdAsk.h"
#include "images/scan/TwainPresence.h"
#include "images/ui/ImageDialogs.h"
#include "images/ui/ImageDoc.h"
#include "images/ui/ImageView.h"
#include "instruments/templates/NamesIni.h"
#include "instruments/ui/InstrumentSettingsDialog.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midiui/ui/MidiDeviceDialogs.h"
#include "midiui/ui/MidiOverView.h"
#include "platform/gfx/GfxFont.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/paths/Paths.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryLocation.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramMessages.h"
#include "platform/ui/WxClipboard.h"
#include "playback/MidiKeyboardMap.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/devices/MidiDeviceChoice.h"
#include "playback/devices/MidiDevicePorts.h"
#include "playback/ui/JukeboxWindows.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/VstPluginWindow.h"
#include "playback/vst/ui/VstWindowMaker.h"
#include "recognition/classifiers/EngineConfig.h"
#include "recognition/pipeline/ImageLibraryPageSource.h"

namespace {

CWxClipboard& ProgramClipboard() {
  static CWxClipboard clipboard;
  return clipboard;
}

// Ends the splash when start-up ends, however it ends, unless its own timer
// ended it before.
class CSplashAtStartup {
 public:
  CSplashAtStartup() : m_splash(new CSplash(nullptr)) { m_splash->Show(); }
  ~CSplashAtStartup() { Close(); }
  void Close() {
    if (CSplash* splash = m_splash.get()) splash->Close();
  }
  CSplashAtStartup(const CSplashAtStartup&) = delete;
  CSplashAtStartup& operator=(const CSplashAtStartup&) = delete;

 private:
  wxWeakRef<CSplash> m_splash;
};

constexpr long kStringFontMissing = 105;
constexpr long kStringNoCursors = 166;
constexpr int32_t kShowTaskWindowOption = 67;
constexpr int kRecentFiles = 4;
constexpr int kScoreResource = 129;
constexpr int kMidiResource = 20753;
constexpr int kImageResource = 130;

// The document manager of the program: files reach their template through
// the program's own extension rules, and the recent-file list has four
// entries.
class CDocManager : public wxDocManager {
 public:
  // Initialised by the caller once built, so that the file history is
  // this class's.
  CDocManager() : wxDocManager(0, false) {}
  wxDocTemplate* FindTemplateForPath(const wxString& path) override {
    return ::FindTemplateForPath(*this, path.utf8_string());
  }
  wxFileHistory* OnCreateFileHistory() override { return new wxFileHistory(kRecentFiles); }
  // The main window shows the bars of the active document's kind.
  void ActivateView(wxView* view, bool activate) override {
    wxDocManager::ActivateView(view, activate);
    NotifyMainFrameOfView(view, activate);
  }
};

std::string WithoutTrailingSlash(std::string folder) {
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

CVarentolioApp::CVarentolioApp() = default;

CVarentolioApp::~CVarentolioApp() = default;

bool CVarentolioApp::OnInit() {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(argv[i].utf8_string());
  std::error_code noFolder;
  const std::string folder = std::filesystem::current_path(noFolder).string();  // none leaves names as given
  const std::string commandLine = CommandLineFromFolder(JoinCommandLine(args), folder);
  if (HandOverCommandLine(GetInstanceFolder(), commandLine) == EHandOver::kHandedOver) {
    m_handedOver = true;
    return true;
  }
  // Grey pages of files read from now on may ask for their threshold.
  AskThresholdHook = AskThreshold;
  // Imported and opened scores lay out their lyrics at the widths the pages draw.
  (void)TextMeasureMakerHook().Exchange(OwnSurfaceTextMeasureMaker());  // the program had none before
  if (InitInstance(commandLine)) return true;
  // The toolkit calls no OnExit after a failed start.
  ExitInstance();
  return false;
}

int CVarentolioApp::OnExit() {
  ExitInstance();
  return wxApp::OnExit();
}

bool CVarentolioApp::InitInstance(const std::string& commandLine) {
  // The cursor images are PNG files.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler());
  // The toolkit's text layout shares the font configuration to the end.
  KeepFontConfigurationAtExit();
  m_filters = std::make_unique<CMessageFilters>();
  InstallProgressWindow();
  SetProgramClipboard(&ProgramClipboard());
  g_strProgramFolder = WithoutTrailingSlash(GetProgramFolder());
  CSplashAtStartup splash;
  m_registry = std::make_unique<CRegistryFile>(GetRegistryFilePath(kCompanyName, kApplicationName));
  m_app = std::make_unique<CVarentolio4App>(m_registry.get());
  // Warnings wait for the main window: a box owned by nothing outlives the
  // splash that closes itself under it.
  const bool fontMissing = !m_app->CheckMusicFont();
  g_pApp = m_app.get();
  // The default of the PDF driver option depends on the printers found.
  m_app->DetectPdfPrinters();
  // The built-in General MIDI instrument heads the plug-in chain of a first
  // start, so that the built-in player is an output that sounds.
  m_app->SetDefaultPluginPath(FindDefaultPluginPath());
  m_app->InitSettings();
  morvane::InitEngine(g_strProgramFolder + "/morvane");
  // The score's scanned pages load through the image library.
  (void)SetPageImageSource(&ImageLibraryPageSource());  // nothing was installed before
  m_app->InstallSampleImages();
  (void)CreateFolderPath(GetUserDataFolder());  // a folder that cannot be made shows when a file is saved there
  // A start begins with the tools as the program's first start has them,
  // also when the application runs again in one process.
  TheToolTable().Reset();
  m_cursors = std::make_unique<CCursorLibrary>();
  const bool cursorsMissing = !m_cursors->Load(GetProgramFilePath("resources/cursors/"));
  CreateTemplates();
  m_mainFrame = new CMainFrame(m_docManager, GetProgramFilePath("resources/menus/main.menu"), m_registry.get());
  // Closed by the user, the window is gone before the application exits.
  m_mainFrame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == m_mainFrame) {
      m_mainFrame = nullptr;
      StopWindowRequests();
    }
    event.Skip();
  });
  SetTopWindow(m_mainFrame);
  m_mainFrame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileNew(); }, cmd::kNew);
  InstallPreferences(*m_mainFrame);
  InstallRecognitionCommands(*m_mainFrame);
  InstallApplicationCommands(*m_mainFrame);
  InstallStaffDialogRunners();
  InstallSpacingDialogRunner();
  InstallSystemManagerRunner();
  InstallTrackToStaffWriter();
  if (m_mainFrame->OnCreate() != 0) return false;
  StartRecoveryOffers();
  StartWindowRequests();
  StartPlaybackServices();

  m_plan = PlanStart(commandLine, RecoveryFileExists(), m_app->GetPropBool(kShowTaskWindowOption));
  if (!m_plan.fileToOpen.empty() && !OpenDocumentFile(m_plan.fileToOpen)) return false;
  m_mainFrame->Show(true);
  m_mainFrame->DragAcceptFiles(true);
  splash.Close();
  if (fontMissing) ShowMessageId(kStringFontMissing, EMessageIcon::kExclamation, EMessageButtons::kOk, {}, m_mainFrame);
  if (cursorsMissing) ShowMessageId(kStringNoCursors, EMessageIcon::kExclamation, EMessageButtons::kOk, {}, m_mainFrame);
  const int32_t launches = m_app->CountLaunch();
  ShowLaunchMilestone(launches);
  // Start-up goes on once the user has closed the about box.
  if (const TAboutBoxRunner aboutBox = StartupAboutBoxHook().Get()) aboutBox(m_mainFrame);
  if (IsTwainInstalled()) m_app->m_nDocRequestFlags |= CVarentolio4App::kRequestScanEnabled;
  PostStartActions(launches);
  return true;
}

void CVarentolioApp::CreateTemplates() {
  m_docManager = new CDocManager();
  (void)m_docManager->Initialize();  // it only makes the file history, which cannot fail
  m_pZidTemplate = new CVarentolioMultiDocTemplate(m_docManager, kScoreResource, kZidDocStrings,
                                                   CLASSINFO(CScoreDocument), CLASSINFO(CVarentolio4View),
                                                   kScoreTemplateMask);
  // The desktop learns to open score files with this program.
  // Without it files still open from here.
  (void)RegisterDocumentFileType(kZidDocStrings, wxStandardPaths::Get().GetExecutablePath().utf8_string());
  m_pMidiTemplate = new CMultiExtDocTemplate(m_docManager, kMidiResource, kMidiDocStrings, CLASSINFO(CScoreDocument),
                                             CLASSINFO(CMidiOverView), kMidiTemplateMask);
  // Only the overview has a template of its own: the per-track and event
  // list views open nothing.
  SetMidiViewTemplate(2, m_pMidiTemplate);
  m_pImageTemplate = new CMultiExtDocTemplate(m_docManager, kImageResource, kImageDocStrings, CLASSINFO(CImageDocument),
                                              CLASSINFO(CImageView), kImageTemplateMask);
}

void CVarentolioApp::StartPlaybackServices() {
  m_playback = std::make_unique<CProgramPlayback>();
  m_playback->KeepOptionsIn(*m_app);
  // The transport buttons play the active score document.
  TMainFrameServices services;
  services.transportOf = [](wxDocument& document) -> IDocumentTransport& {
    auto* score = dynamic_cast<CScoreDocument*>(&document);
    return score ? static_cast<IDocumentTransport&>(*score) : AbsentDocumentTransport();
  };
  services.runInstrumentSettings = [](wxWindow* parent, std::vector<TMidiOutDevice>& devices) {
    const auto* allocator = dynamic_cast<const CPlaybackChannelAllocator*>(GetMidiChannelAllocator());
    return RunInstrumentSettingsDialog(parent, devices, allocator ? allocator->GetOutputMask() : GetListMask(devices));
  };
  services.runMidiDevices = [this](wxWindow* parent, CMidiDeviceDialog& dialog) {
    const auto refresh = [this](CMidiDeviceDialog& data) {
      IMidiDevicePorts* ports = m_playback ? m_playback->GetDevicePorts() : nullptr;
      const CPlaybackChannelAllocator* allocator = m_playback ? m_playback->GetChannelAllocator() : nullptr;
      if (!ports || !allocator) return;
      EnumMidiOutDevices(data.outputs, *ports);
      EnumMidiInDevices(data.inputs, *ports);
      data.outputMask = allocator->GetOutputMask();
      data.inputMask = allocator->GetInputMask();
      data.soundOutputs = ListSoundOutputNames();
    };
    return RunMidiDeviceDialog(parent, dialog, refresh, m_registry.get());
  };
  services.jukebox = std::make_unique<CJukeboxWindows>();
  // The built-in player's plug-ins show their windows over the main window.
  services.pluginSetup = MakeNativePluginSetup();
  services.pluginEditor = MakeNativePluginEditor();
  SetVstWindowMaker(&GetProgramVstWindowMaker());
  if (m_mainFrame) m_mainFrame->SetServices(std::move(services));
  (void)m_playback->CreatePlaybackWindow();  // without the library nothing plays; its loader has said why
  // The user's instrument and drum names, else the General MIDI names.
  LoadCustomNames();
  m_playback->CreateChannelAllocator(m_registry.get());
  (void)m_playback->StartEchoIfEnabled();  // input that does not echo is no reason to stop
}

void CVarentolioApp::ShowLaunchMilestone(int32_t launches) {
  const std::string text = LaunchMilestoneText(launches);
  if (!text.empty()) ShowMessage(text, EMessageIcon::kInformation, EMessageButtons::kOk, m_mainFrame);
}

void CVarentolioApp::PostStartActions(int32_t launches) {
  // One window at most asks something of the user at a start: the task
  // window when the start opened no file of its own (a file given is what
  // the start is for), else, from the second start on, the question about
  // the quick reference guide; the other waits for a later start.
  bool asking = false;
  for (uint32_t post : m_plan.posted) {
    if (post == cmd::kShowTaskWindow && !m_plan.fileToOpen.empty()) continue;
    if (post == cmd::kQuickReferenceGuide && (asking || launches <= 1)) continue;
    if (post == kMsgOfferRecovery) PostProgramMessage(m_mainFrame, static_cast<int>(post));
    else PostCommand(m_mainFrame, static_cast<int>(post));
    asking = true;
  }
}

int CVarentolioApp::ExitInstance() {
  SetProgramClipboard(nullptr);
  StopRecoveryOffers();
  StopWindowRequests();
  if (m_docManager) (void)m_docManager->Clear(true);  // forced: every document closes
  if (m_mainFrame) {
    m_mainFrame->Destroy();
    m_mainFrame = nullptr;
  }
  // The windows go before the manager that their events reach.
  DeletePendingObjects();
  delete m_docManager;
  m_docManager = nullptr;
  m_pZidTemplate = nullptr;
  m_pMidiTemplate = nullptr;
  m_pImageTemplate = nullptr;
  m_midiViewTemplates.fill(nullptr);
  // After the documents, whose models play through it.
  m_playback.reset();
  SetVstWindowMaker(nullptr);
  m_cursors.reset();
  if (g_pApp == m_app.get()) g_pApp = nullptr;
  m_app.reset();
  m_registry.reset();
  m_workerRequests.reset();
  m_instanceServer.reset();
  DeleteMidiKeyboardMap();
  RemoveProgressWindow();
  m_filters.reset();
  return 0;
}
