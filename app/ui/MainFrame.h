#pragma once
// The main window: the frame of every document window, with the program's
// menu bar, its tool boxes, mini console and status bar docked around the
// document windows, and the symbol palettes' places. Which bars show depends
// on the kind of the active document (the tool mode); each mode keeps the
// layout the user left it in while the window is open.

#include <wx/aui/framemanager.h>
#include <wx/docmdi.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/ui/MainFrameServices.h"
#include "app/ui/PaletteBar.h"

class CRegistryFile;
class CScoreDocument;
class CVarentolio4View;
class wxView;

class CMainFrame : public wxDocMDIParentFrame {
 public:
  // menuFile: the menu bar's resource file; a file that cannot be read
  // leaves the window without menus. registry: where the window keeps its
  // place and the palettes' (null: nowhere).
  CMainFrame(wxDocManager* manager, const std::string& menuFile, CRegistryFile* registry = nullptr);
  ~CMainFrame() override;

  // The window's first place: the desktop's work area less a strip on the
  // left. True: this start goes on.
  static bool PreCreateWindow(wxRect& rect);
  // Makes the bars and the palettes and shows the layout without a
  // document: 0, or -1 when a bar cannot be made.
  int OnCreate();

  // The window's title: the program's name, and with addToTitle the title
  // of the active document window after it.
  void OnUpdateFrameTitle(bool addToTitle);
  // Why the menu bar could not be loaded; empty when it was.
  const std::string& GetMenuError() const { return m_menuError; }

  // Switches the bars to the mode (0 to 5); the print preview's mode (4) is
  // left for a score's only with force.
  void SetToolMode(int mode, bool force);
  int GetToolMode() const { return m_nToolMode; }
  // The bars' layout of the current mode kept as that mode's.
  void SaveModeLayout();
  // Every mode forgets its layout; the current mode shows its default.
  void ResetBars();
  // After a document window went away: without any window left, the layout
  // without a document.
  void OnLastViewClosed();
  // Empties the status panes that a document window writes (page, mouse
  // position, recognised page, zoom) and puts the idle text in the message
  // pane.
  void ClearStatusPanes();

  // A bar's window (a kBar... id), null when there is none.
  wxWindow* GetBarWindow(int barId) const;
  bool IsBarShown(int barId) const;
  void ShowBar(int barId, bool show);
  bool IsMiniConsoleEnabled() const;
  void EnableMiniConsole(bool enable);
  wxAuiManager& GetDockManager() { return m_dock; }

  // The drop-down of undo (57643) or redo (57644) steps of the view's
  // document under its button: its count, 0 without a document.
  int ShowUndoRedoList(int command, wxView* view);
  // The voice-colour button's face of colour mode 1 to 4, and the
  // voice-visibility button's face of visible.
  void SetVoiceButtons(int colourMode, bool visible);
  // Normal, hot, disabled and pressed faces.
  using TButtonFaces = std::array<int, 4>;
  const TButtonFaces& GetVoiceColorFaces() const { return m_voiceColorFaces; }
  const TButtonFaces& GetVoiceVisibilityFaces() const { return m_voiceVisibilityFaces; }
  // The voice-colour button on the screen; empty when it does not exist.
  wxRect GetVoiceColorButtonRect() const;
  // The first plug-in's editor at the top given, unless it shows already;
  // hidden again. Nothing without the built-in sounds player.
  void ShowVstEditor(int top);
  void HideVstEditor();

  // The score view that was active last; null when it went away.
  CVarentolio4View* GetCurrentScoreView() const { return m_pCurrentScoreView; }
  void SetCurrentScoreView(CVarentolio4View* view) { m_pCurrentScoreView = view; }
  // The document of that view; null without one.
  CScoreDocument* GetCurrentScoreDocument() const;
  // The transport of the active score document; null without one.
  IDocumentTransport* GetActiveTransport() const;
  // The docked status bar; null before the bars are made.
  wxStatusBar* GetStatusBar() const override;
  void OnInternalIdle() override;

  // Installs what the program has of the plug-in windows, the jukebox, the
  // transport and the undo list; parts left null keep the ones in use.
  void SetServices(TMainFrameServices services);
  CPaletteBar& GetPaletteBar() { return m_palettes; }

  // Where the floating tool windows may stand now, for palettes as wide as
  // paletteWidth.
  TFloatingArea GetFloatingArea(int paletteWidth) const;
  // The playback console at the place it stood last, else in the bottom
  // right corner of the documents; kept clear of the bars and palettes.
  // The screen rectangle of the part of the active score view's page that
  // shows; none without a score view on screen.
  std::optional<TGfxRect> GetShownPageRect() const;
  void PlaceConsole(wxWindow& console);
  // Where the console stood when it closed: the next one stands there.
  void RememberConsolePlace(const wxWindow& console);
  // The console placed again, for its size now, unless the user moved it.
  void FollowConsole(wxWindow& console);
  // The shown palettes, their open flyouts and the console in front of this
  // window again, unless a modal dialog is up.
  void RaiseFloatingWindows();
  // The window moved, changed its size or shows another document: the
  // palettes and the console still at the places they were given follow,
  // once it has settled.
  void OnMovedOrSized();
  void FollowMainWindow();

  // What reaches the window from outside its thread, handled on it: a
  // second start's command line (the window comes to the front; "-r" and
  // "-s" start their commands, anything else is opened), the dialogs and
  // OK/Cancel boxes that workers ask for (1 OK, 2 Cancel or closed; an id
  // of 0 keeps the text of the box before), and the recovery offer.
  void OnOpenFromInstance(const std::string& commandLine);
  int OnRunWorkerDialog(const std::function<int(wxWindow*)>& dialog);
  int OnWorkerMessageBoxIds(long textId, long captionId);
  int OnWorkerMessageBoxText(const std::string& text, const std::string& caption);
  void OnOfferRecovery();

  void OnResetPalettes(wxCommandEvent& event);
  void OnResetToolsAndPalettes(wxCommandEvent& event);
  void OnTogglePalette(wxCommandEvent& event);
  void OnPaletteTool(wxCommandEvent& event);
  void OnUpdatePaletteTool(wxUpdateUIEvent& event);
  void OnEcho(wxCommandEvent& event);
  void OnMidiDevices(wxCommandEvent& event);
  void OnPluginsSetup(wxCommandEvent& event);
  void OnVstEditor(wxCommandEvent& event);
  void OnInstallPdfWriter(wxCommandEvent& event);
  void OnMidiPanic(wxCommandEvent& event);
  void OnJukebox(wxCommandEvent& event);
  void OnTaskWindow(wxCommandEvent& event);
  void OnQuickReferencePrompt(wxCommandEvent& event);

 private:
  struct TModeLayout {
    bool valid = false;
    std::string perspective;
  };

  void OnClose(wxCloseEvent& event);
  void OnIdleTitle(wxIdleEvent& event);
  // The floating windows follow the window's place and come to the front
  // with it.
  void BindFloatingWindows();
  void OnActivateFloating(wxActivateEvent& event);
  [[nodiscard]] bool AddBar(int barId);
  void ShowDefaultLayout(int mode);
  // The docking layout without the palettes' panes.
  std::string CaptureLayout();
  void ApplyLayout(const std::string& perspective);
  void DockMiniConsoleBesideZid();
  bool IsScoreDocumentOpen() const;
  wxDocument* GetActiveScoreDocument() const;

  void OnFileOpen(wxCommandEvent& event);
  void OnFileClose(wxCommandEvent& event);
  void OnFileSave(wxCommandEvent& event);
  void OnFileSaveAs(wxCommandEvent& event);
  void OnWindowNew(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnUpdateNeedsDocument(wxUpdateUIEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  void OnAcquire(wxCommandEvent& event);
  void OnSelectSource(wxCommandEvent& event);
  void OnUpdateScanCommand(wxUpdateUIEvent& event);
  void OnShowAllPalettes(wxCommandEvent& event);
  void OnHideAllPalettes(wxCommandEvent& event);
  void OnRecycle(wxCommandEvent& event);
  void OnUpdateRecycle(wxUpdateUIEvent& event);
  void OnInstrumentSettings(wxCommandEvent& event);
  void OnToggleBar(wxCommandEvent& event);
  void OnUpdateToggleBar(wxUpdateUIEvent& event);
  void OnUpdateEcho(wxUpdateUIEvent& event);
  void OnUpdatePaneOfAnyView(wxUpdateUIEvent& event);
  void OnUpdatePaneOfScoreOrImage(wxUpdateUIEvent& event);
  void OnUpdatePaneOfScoreOrMidi(wxUpdateUIEvent& event);
  void OnUpdateTogglePalette(wxUpdateUIEvent& event);
  void OnTransport(wxCommandEvent& event);
  void OnUpdateTransport(wxUpdateUIEvent& event);
  void OnUpdateVstEditor(wxUpdateUIEvent& event);
  void OnUpdatePdfWriter(wxUpdateUIEvent& event);

  std::string m_menuError;
  CRegistryFile* m_registry;
  CVarentolio4View* m_pCurrentScoreView = nullptr;
  wxAuiManager m_dock;
  // The bars' windows by bar id; they are children of the window.
  std::map<int, wxWindow*> m_bars;
  CPaletteBar m_palettes;
  TMainFrameServices m_services;
  TButtonFaces m_voiceColorFaces{};
  TButtonFaces m_voiceVisibilityFaces{};
  int m_nToolMode = -1;
  // Where the user left the console when it last closed.
  std::optional<wxPoint> m_consolePlace;
  // Where the console was put; empty once the user moved it.
  std::optional<wxPoint> m_consolePlacedAt;
  // The window manager moves and sizes a new window in several steps: the
  // floating windows follow once the window has kept still a moment.
  wxTimer m_followTimer;
  // The mode before the last switch, which ResetBars shows again.
  int m_nPreviousMode = -1;
  std::array<TModeLayout, 6> m_modeLayouts;

  wxDECLARE_EVENT_TABLE();
};

// Switches the main window to the mode of a document kind (1 score, with
// flag the flagged score mode; 2 MIDI; 4 image); other kinds switch nothing.
// Nothing happens without a main window.
void SetMainFrameToolMode(int kind, bool flag);
// A view became active or inactive: the main window's mode, its score view,
// and after the last window closed the layout without a document.
void NotifyMainFrameOfView(wxView* view, bool activate);
// A score document's palette record: taken from the palettes before the
// document is saved, and let go when the document goes away. Nothing
// without a main window.
void SaveDocumentPaletteState(CPaletteState& state);
void DetachDocumentPaletteState(const CPaletteState& state);
