#pragma once
// The program's application object: it starts every part of the program in
// a fixed order, shows the main window with what the command line asks, and
// shuts down again. It owns the settings store (the headless application
// object), the document manager with its three templates, and the main
// window while it runs.

#include <wx/app.h>

#include <array>
#include <memory>
#include <string>

#include "app/application/RecoveryFiles.h"
#include "app/application/StartupPlan.h"

class CCursorLibrary;
class CInstanceServer;
class CMainFrame;
class CMessageFilters;
class CMultiExtDocTemplate;
class CProgramPlayback;
class CScoreDocument;
class CRegistryFile;
class CVarentolio4App;
class CVarentolioMultiDocTemplate;
class CWorkerRequestBridge;
class wxDocManager;
class wxDocTemplate;
class wxDocument;

class CVarentolioApp : public wxApp {
 public:
  CVarentolioApp();
  ~CVarentolioApp() override;

  // A start while the program runs already hands its command line to the
  // running one and ends with 0.
  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;
  // Idle processing runs unless nothing but timer ticks and library notices
  // came since it last ran.
  bool ProcessIdle() override;
  // After the toolkit's idle processing, the plug-in editors' idle time;
  // true when more is wanted.
  bool OnIdle(bool more);

  // The start-up sequence with the given command line; false ends the
  // program before the main loop (what was made is taken down again by
  // ExitInstance).
  [[nodiscard]] bool InitInstance(const std::string& commandLine);
  // Closes the documents and takes down what InitInstance made.
  int ExitInstance();

  // Opens a file as a document of the template that claims it, or runs the
  // start action that "-r" or "-s" names; the new document, or null.
  wxDocument* OpenDocumentFile(const std::string& path);
  // Opens a file that a second start handed over: a file open already has
  // its window brought forward, rather than a second document of the same
  // file that a save of either would overwrite; the document, or null.
  wxDocument* OpenHandedOverFile(const std::string& path);
  // A new document of the template (the score template when none is
  // given), made as the application's request bits ask; null when it could
  // not be made. The New command (57600) asks for a new score.
  wxDocument* NewDocument(wxDocTemplate* docTemplate = nullptr);
  void OnFileNew();
  // The template of a MIDI view kind (0 per-track, 1 event list, 2
  // overview); null for a kind without one.
  wxDocTemplate* GetMidiViewTemplate(int kind) const;
  void SetMidiViewTemplate(int kind, wxDocTemplate* docTemplate);
  // The document that the recovery request opened, told by the new
  // document that the request made.
  void SetRecoveredDocument(CScoreDocument* document) { m_recovered = document; }
  // The File Open dialog: the command presets the filter (32914 all readable
  // files, 63528 images, 63530 MIDI files); each chosen file is opened.
  void OnFileOpen(int command);

  CVarentolio4App* GetSettingsApp() const { return m_app.get(); }
  // The program's own cursors; null when none were loaded.
  const CCursorLibrary* GetCursors() const { return m_cursors.get(); }
  wxDocManager* GetDocManager() const { return m_docManager; }
  CMainFrame* GetMainFrame() const { return m_mainFrame; }
  // What workers ask of the user goes through it while the main window exists.
  CWorkerRequestBridge* GetWorkerRequestBridge() const { return m_workerRequests.get(); }
  CMessageFilters* GetMessageFilters() const { return m_filters.get(); }
  // The recovery offer of the first recovery file left behind.
  void OfferRecoveryFile();
  // The playback services while the program runs; null before and after.
  CProgramPlayback* GetPlayback() const { return m_playback.get(); }
  CVarentolioMultiDocTemplate* m_pZidTemplate = nullptr;
  CMultiExtDocTemplate* m_pMidiTemplate = nullptr;
  CMultiExtDocTemplate* m_pImageTemplate = nullptr;
  // What start-up decided from the command line.
  const TStartPlan& GetStartPlan() const { return m_plan; }

 private:
  void CreateTemplates();
  void StartPlaybackServices();
  // The message of every thousandth start.
  void ShowLaunchMilestone(int32_t launches);
  // What the start plan posts, with at most one window that asks the user
  // something; launches counts this start.
  void PostStartActions(int32_t launches);
  // The recovery offer: its message handled by the main window, and posted
  // to it from anywhere in the program.
  void StartRecoveryOffers();
  void StopRecoveryOffers();
  // The requests of workers and of later starts reach the main window.
  void StartWindowRequests();
  void StopWindowRequests();
  // The recovery file opened as an untitled, modified score that keeps
  // itself in a recovery file of its own.
  ERecoveryOpen OpenRecoveryFile(const std::string& path);
  // The folder the File Open dialog starts in.
  std::string InitialOpenFolder() const;

  std::unique_ptr<CRegistryFile> m_registry;
  std::unique_ptr<CVarentolio4App> m_app;
  std::unique_ptr<CCursorLibrary> m_cursors;
  std::unique_ptr<CProgramPlayback> m_playback;
  std::unique_ptr<CMessageFilters> m_filters;
  std::unique_ptr<CWorkerRequestBridge> m_workerRequests;
  std::unique_ptr<CInstanceServer> m_instanceServer;
  bool m_handedOver = false;
  wxDocManager* m_docManager = nullptr;
  CMainFrame* m_mainFrame = nullptr;
  TStartPlan m_plan;
  std::array<wxDocTemplate*, 3> m_midiViewTemplates{};
  CScoreDocument* m_recovered = nullptr;
};

wxDECLARE_APP(CVarentolioApp);
