/*
 * Builds the main window as a dock of bars and palettes round the documents' windows, and answers
 * its menu commands. The constructor makes the window, its menus and its close and idle handlers;
 * OnCreate comes after it to dock the bars, create the palettes and enter the mode without a
 * document. Many commands go on to the current document, to the application object or to an entry
 * of m_services, which SetServices can replace. The places of the window and the palettes are read
 * from the registry in OnCreate and written back in OnClose.
 */
#include "app/ui/MainFrame.h"

#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/application/StartupPlan.h"
#include "app/application/Varentolio4App.h"
#include "app/document/ToolTable.h"
#include "app/ui/ControlBarFactory.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CursorLibrary.h"
#include "app/ui/DialogUndoRedo.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/QuickReferencePrompt.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/ToolModes.h"
#include "app/ui/VarentolioApp.h"
#include "display/ui/Varentolio4View.h"
#include "app/ui/ScanCommands.h"
#include "app/ui/dialogs/TaskDlg.h"
#include "editing/undo/CommandIds.h"
#include "platform/registry/ProfileValues.h"
#include "platform/registry/RegistryFile.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/MenuResource.h"

namespace {

constexpr long kFrameStringApplicationTitle = 57344;
constexpr long kStringDefaultBarState = 184;
constexpr int kOptionVoiceVisibility = 160;
// The main window leaves this strip of the work area to the desktop.
constexpr int kMainFrameLeftMargin = 54;

wxRect ToWxRect(const TGfxRect& rect) { return {rect.left, rect.top, rect.Width(), rect.Height()}; }

// The right and bottom edges lie one past the last pixel, so they are computed from the size: a
// rectangle at 10 that is 100 wide ends at 110, where wxRect's GetRight() would say 109.
TGfxRect ToGfxRect(const wxRect& rect) {
  return {rect.GetLeft(), rect.GetTop(), rect.GetLeft() + rect.GetWidth(), rect.GetTop() + rect.GetHeight()};
}

// Gives each bar its first docking place. The toolbars fill three rows at the top and the
// navigator goes to the left; an id without a case of its own, such as kBarStatus, becomes a fixed
// strip at the bottom.
wxAuiPaneInfo BarPaneInfo(int barId) {
  const TControlBarSpec* spec = FindControlBarSpec(barId);
  wxAuiPaneInfo info;
  // A saved layout finds its panes by name, so the names must be unique and stay the same from one
  // run to the next.
  info.Name(wxString::Format("bar%d", barId));
  if (spec && spec->titleString) info.Caption(wxString::FromUTF8(LoadString(spec->titleString)));
  switch (barId) {
    case kBarMain: return info.ToolbarPane().Top().Row(0).Position(0);
    case kBarZid: return info.ToolbarPane().Top().Row(1).Position(0);
    case kBarMiniConsole: return info.ToolbarPane().Top().Row(1).Position(1);
    case kBarImage: return info.ToolbarPane().Top().Row(2).Position(0);
    case kBarNavigator: return info.ToolbarPane().Left().Row(0).Position(0);
    case kBarPrintPreview: return info.ToolbarPane().Top().Row(0).Position(1);
    default:
      // The higher the layer, the farther a pane lies from the centre, so the strip stays outside
      // the documents. The flags take away the caption, gripper, floating and moving by which a
      // user could displace it.
      return info.Bottom().Layer(10).CaptionVisible(false).Floatable(false).Movable(false).Gripper(false)
          .PaneBorder(false).DockFixed();
  }
}

}  // namespace

// Handlers added with Bind are tried before this table. A range takes in both its ends, so the
// palettes' range, the first id to that id + 6, covers seven ids. The menu entry and the update
// entry of a command are independent: an id without an update entry is not enabled or disabled
// from here.
wxBEGIN_EVENT_TABLE(CMainFrame, wxDocMDIParentFrame)
  EVT_MENU(cmd::kOpen, CMainFrame::OnFileOpen)
  EVT_MENU(cmd::kOpenAllReadableFiles, CMainFrame::OnFileOpen)
  EVT_MENU(cmd::kOpenImageFile, CMainFrame::OnFileOpen)
  EVT_MENU(cmd::kOpenMidiFile, CMainFrame::OnFileOpen)
  EVT_MENU(cmd::kClose, CMainFrame::OnFileClose)
  EVT_MENU(cmd::kSave, CMainFrame::OnFileSave)
  EVT_MENU(cmd::kSaveAs, CMainFrame::OnFileSaveAs)
  EVT_MENU(cmd::kNewWindow, CMainFrame::OnWindowNew)
  EVT_MENU(cmd::kExit, CMainFrame::OnExit)
  EVT_UPDATE_UI(cmd::kClose, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(cmd::kSave, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(cmd::kSaveAs, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(cmd::kNewWindow, CMainFrame::OnUpdateNeedsDocument)
  // The buttons of the editing commands, which a document's view carries
  // out: without a document nothing takes them.
  EVT_UPDATE_UI(cmd::kCut, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(cmd::kCopy, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(cmd::kPaste, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(cmd::kUndo, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(cmd::kUndoList, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(cmd::kRedo, CMainFrame::OnUpdateNeedsDocument)
  EVT_UPDATE_UI(cmd::kRedoList, CMainFrame::OnUpdateNeedsDocument)
  EVT_DROP_FILES(CMainFrame::OnDropFiles)
  EVT_MENU(static_cast<int>(cmd::kQuickReferenceGuide), CMainFrame::OnQuickReferencePrompt)
  EVT_MENU(static_cast<int>(cmd::kScan), CMainFrame::OnAcquire)
  EVT_MENU(cmd::kSelectScanner, CMainFrame::OnSelectSource)
  EVT_UPDATE_UI(static_cast<int>(cmd::kScan), CMainFrame::OnUpdateScanCommand)
  EVT_UPDATE_UI(cmd::kSelectScanner, CMainFrame::OnUpdateScanCommand)
  EVT_MENU(static_cast<int>(cmd::kShowTaskWindow), CMainFrame::OnTaskWindow)
  EVT_MENU(cmd::kResetPalettes, CMainFrame::OnResetPalettes)
  EVT_MENU(cmd::kShowAllPalettes, CMainFrame::OnShowAllPalettes)
  EVT_MENU(cmd::kHideAllPalettes, CMainFrame::OnHideAllPalettes)
  EVT_MENU(cmd::kRecycleTools, CMainFrame::OnRecycle)
  EVT_UPDATE_UI(cmd::kRecycleTools, CMainFrame::OnUpdateRecycle)
  EVT_MENU(cmd::kResetToolsAndPalettes, CMainFrame::OnResetToolsAndPalettes)
  EVT_MENU(cmd::kInstrumentSettings, CMainFrame::OnInstrumentSettings)
  EVT_MENU(cmd::kEcho, CMainFrame::OnEcho)
  EVT_UPDATE_UI(cmd::kEcho, CMainFrame::OnUpdateEcho)
  EVT_MENU(cmd::kMidiDevices, CMainFrame::OnMidiDevices)
  EVT_MENU(cmd::kPluginsSetup, CMainFrame::OnPluginsSetup)
  EVT_MENU(cmd::kToggleMiniConsole, CMainFrame::OnToggleBar)
  EVT_MENU(cmd::kToggleNavigatorWindow, CMainFrame::OnToggleBar)
  EVT_MENU(cmd::kToggleImageToolbar, CMainFrame::OnToggleBar)
  EVT_MENU(cmd::kToggleMainToolbar, CMainFrame::OnToggleBar)
  EVT_MENU(cmd::kToggleZidToolbar, CMainFrame::OnToggleBar)
  EVT_MENU(cmd::kTogglePrintPreviewToolbar, CMainFrame::OnToggleBar)
  EVT_UPDATE_UI(cmd::kToggleMiniConsole, CMainFrame::OnUpdateToggleBar)
  EVT_UPDATE_UI(cmd::kToggleNavigatorWindow, CMainFrame::OnUpdateToggleBar)
  EVT_UPDATE_UI(cmd::kToggleImageToolbar, CMainFrame::OnUpdateToggleBar)
  EVT_UPDATE_UI(cmd::kToggleMainToolbar, CMainFrame::OnUpdateToggleBar)
  EVT_UPDATE_UI(cmd::kToggleZidToolbar, CMainFrame::OnUpdateToggleBar)
  EVT_UPDATE_UI(cmd::kTogglePrintPreviewToolbar, CMainFrame::OnUpdateToggleBar)
  EVT_UPDATE_UI(16, CMainFrame::OnUpdatePaneOfAnyView)
  EVT_UPDATE_UI(40000, CMainFrame::OnUpdatePaneOfAnyView)
  EVT_UPDATE_UI(22, CMainFrame::OnUpdatePaneOfAnyView)
  EVT_UPDATE_UI(18, CMainFrame::OnUpdatePaneOfScoreOrImage)
  EVT_UPDATE_UI(21, CMainFrame::OnUpdatePaneOfScoreOrMidi)
  EVT_MENU_RANGE(CPaletteBar::kFirstPaletteId, CPaletteBar::kFirstPaletteId + 6, CMainFrame::OnTogglePalette)
  EVT_UPDATE_UI_RANGE(CPaletteBar::kFirstPaletteId, CPaletteBar::kFirstPaletteId + 6,
                      CMainFrame::OnUpdateTogglePalette)
  EVT_MENU_RANGE(cmd::kTools.first, cmd::kTools.last, CMainFrame::OnPaletteTool)
  EVT_UPDATE_UI_RANGE(cmd::kTools.first, cmd::kTools.last, CMainFrame::OnUpdatePaletteTool)
  EVT_MENU_RANGE(cmd::kConsoleToBeginning, cmd::kConsoleRecord, CMainFrame::OnTransport)
  EVT_UPDATE_UI_RANGE(cmd::kConsoleToBeginning, cmd::kConsoleRecord, CMainFrame::OnUpdateTransport)
  EVT_MENU(cmd::kVstPluginEditor, CMainFrame::OnVstEditor)
  EVT_UPDATE_UI(cmd::kVstPluginEditor, CMainFrame::OnUpdateVstEditor)
  EVT_MENU_RANGE(cmd::kPdfWriter1, cmd::kPdfWriter3, CMainFrame::OnInstallPdfWriter)
  EVT_UPDATE_UI_RANGE(cmd::kPdfWriter1, cmd::kPdfWriter3, CMainFrame::OnUpdatePdfWriter)
  EVT_MENU(cmd::kMidiPanic, CMainFrame::OnMidiPanic)
  EVT_MENU(cmd::kJukebox, CMainFrame::OnJukebox)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame(wxDocManager* manager, const std::string& menuFile, CRegistryFile* registry)
    : m_registry(registry), m_services(MakeAbsentMainFrameServices()) {
  // The document is asked for each time the list needs it, so the drop-down follows the current
  // score view instead of the state at construction, when there is none.
  m_services.undoRedoList = MakeUndoRedoDropDown(this, [this] { return GetCurrentScoreDocument(); });
  m_services.runTaskWindow = RunTaskWindow;
  wxRect rect;
  (void)PreCreateWindow(rect);  // no other instance is looked for: each start has its own window
  (void)Create(manager, nullptr, wxID_ANY, wxString::FromUTF8(LoadString(kFrameStringApplicationTitle)),
               rect.GetPosition(), rect.GetSize());  // a window that cannot be made ends the toolkit's start
  TMenuCommandMap commands;
  // When no menu bar can be loaded the window is still made, only without menus and their routing.
  if (wxMenuBar* bar = LoadMenuBar(menuFile, m_menuError, commands)) {
    SetMenuBar(bar);
    RouteMenuCommands(*this, commands);
  }
  // Before the document manager's own closing, which the handler lets run.
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_IDLE, &CMainFrame::OnIdleTitle, this);
}

// The dock manager hooks into this window's events and has to let go before the window is
// destroyed.
CMainFrame::~CMainFrame() { m_dock.UnInit(); }

// Computes the starting place, which Create needs at once. On a work area from 0 to 1920 the
// window starts at 54 and is 1866 wide; the height is the work area's. OnCreate may replace it by
// the stored place.
bool CMainFrame::PreCreateWindow(wxRect& rect) {
  TGfxRect area = GetDesktopWorkArea();
  area.left += kMainFrameLeftMargin;
  rect = ToWxRect(area);
  return true;
}

// Runs once on the constructed window and returns 0, or -1 as soon as a bar cannot be made or
// docked. The bars docked until then stay, and the steps after them, palettes included, are not
// reached.
int CMainFrame::OnCreate() {
  TGfxRect stored;
  // Without a registry, or when no stored place can be restored, the window keeps the place it was
  // created with.
  if (m_registry && RestoreWindowRect(*m_registry, kProfileWindowRect, GetDesktopWorkArea(), stored)) {
    SetSize(ToWxRect(stored));
  }
  // The manager must know its window before Update can lay anything out. The documents' client
  // window is the centre pane, which takes the space the bars leave.
  m_dock.SetManagedWindow(this);
  m_dock.AddPane(GetClientWindow(), wxAuiPaneInfo().Name("documents").CenterPane().PaneBorder(false));
  for (int barId : {kBarMain, kBarZid, kBarMiniConsole}) {
    if (!AddBar(barId)) return -1;
  }
  m_dock.Update();
  for (int barId : {kBarImage, kBarNavigator, kBarStatus, kBarPrintPreview}) {
    if (!AddBar(barId)) return -1;
  }
  const CVarentolio4App* app = wxGetApp().GetSettingsApp();
  // Either of the two lowest bits turns the buttons on: settings 1, 2 and 3 do, 0 and 4 do not.
  // Without the application object they are off.
  SetVoiceButtons(1, app && (app->GetSettingDword(kOptionVoiceVisibility) & 3) != 0);
  EnableMiniConsole(false);
  // Lays out all the bars before CaptureLayout records them. ResetBars and SetToolMode run only
  // after the recording, so the stored default is the layout as first docked.
  m_dock.Update();
  // Every start writes the layout the bars are made in: reset brings it back.
  if (m_registry) {
    (void)m_registry->WriteString(LoadString(kStringDefaultBarState), "Perspective", CaptureLayout());  // unwritten: reset shows each mode's defaults all the same
  }
  // Without its palettes the window still edits through the menus.
  (void)m_palettes.CreatePalettes(this);
  BindFloatingWindows();
  // The sources look the application's objects up at each call instead of keeping a pointer, so
  // they also work while there is none: an option then counts as off.
  m_palettes.SetOptionSource([](int option) {
    const CVarentolio4App* settings = wxGetApp().GetSettingsApp();
    return settings && settings->GetPropBool(option);
  });
  // Two questions about the same library: the first yields a cursor in any case, the plain arrow
  // without a library, and the second tells whether the library really has one for the id.
  m_palettes.SetCursorSource(
      [](int id) {
        const CCursorLibrary* cursors = wxGetApp().GetCursors();
        return cursors ? cursors->GetCursor(id) : wxCursor(wxCURSOR_ARROW);
      },
      [](int id) {
        const CCursorLibrary* cursors = wxGetApp().GetCursors();
        return cursors && cursors->HasCursor(id);
      });
  m_nToolMode = kToolModeUnset;
  ResetBars();
  SetToolMode(kToolModeNoDocument, false);
  // Comes after CreatePalettes, since the stored places are for palettes that exist.
  m_palettes.LoadPositions(m_registry, GetDesktopWorkArea());
  EnableMiniConsole(false);
  return 0;
}

// Makes a bar as a child of this window and docks it. Only a docked bar enters m_bars. The
// transport is asked for on each use, so a bar acts on whichever document is active then.
bool CMainFrame::AddBar(int barId) {
  wxWindow* bar = CreateControlBarWindow(barId, this, [this] { return GetActiveTransport(); });
  if (!bar) return false;
  if (m_dock.AddPane(bar, BarPaneInfo(barId))) {
    m_bars[barId] = bar;
    return true;
  }
  // A window the manager refuses would otherwise stay behind as a child that nothing lays out.
  bar->Destroy();
  return false;
}

// Saves everything before the base class goes on with the closing. If a document then refuses to
// close, the window stays open and the state has merely been saved early.
void CMainFrame::OnClose(wxCloseEvent& event) {
  SaveModeLayout();
  if (m_registry) {
    TWindowPlacement placement{ToGfxRect(GetScreenRect()), IsMaximized(), IsIconized()};
    (void)SaveWindowRect(*m_registry, kProfileWindowRect, placement);  // maximised or minimised: the last normal place stays
  }
  // Has to be asked before the closing goes on, while the documents are still counted.
  if (IsScoreDocumentOpen()) m_palettes.UpdatePositions(true, GetDesktopWorkArea());
  (void)m_palettes.SavePositions(m_registry);  // a file that cannot be written keeps the last places
  // Without this the base class would not see the event and the window would stay open.
  event.Skip();
}

bool CMainFrame::IsScoreDocumentOpen() const {
  return GetDocumentManager() && CountOpenDocuments(*GetDocumentManager(), kScoreTemplateMask) > 0;
}

// A document with an active MIDI view is returned too, despite the name; with another kind of view
// active, or none, the result is null.
wxDocument* CMainFrame::GetActiveScoreDocument() const {
  wxDocManager* manager = GetDocumentManager();
  if (!manager || GetActiveViewKind(*manager, kScoreTemplateMask | kMidiTemplateMask) == 0) return nullptr;
  wxView* view = GetActiveView(*manager);
  return view ? view->GetDocument() : nullptr;
}

// Goes by m_pCurrentScoreView, not by the manager's active view as GetActiveScoreDocument does, so
// the two can differ. The cast gives null for a document of another class.
CScoreDocument* CMainFrame::GetCurrentScoreDocument() const {
  return m_pCurrentScoreView ? dynamic_cast<CScoreDocument*>(m_pCurrentScoreView->GetDocument()) : nullptr;
}

// The service returns a reference, so the caller gets a borrowed pointer and must not delete it.
// Null means that no score or MIDI view is active.
IDocumentTransport* CMainFrame::GetActiveTransport() const {
  wxDocument* score = GetActiveScoreDocument();
  return score ? &m_services.transportOf(*score) : nullptr;
}

void CMainFrame::OnInternalIdle() {
  // After a window is added the toolkit's next idle brings the newest window
  // to the front and attaches the active window's menus without asking
  // whether they are attached already. When the added window closed before
  // that idle (New Score cancelled) the active one is an older window whose
  // menus are attached, and attaching them again fails. So the newest window
  // is brought to the front here, and the usual idle work shows and attaches
  // the menus of whichever window is active, once.
  if (m_justInserted) {
    // Cleared first, so that activating the window cannot lead to the same step again.
    m_justInserted = false;
    wxMDIChildFrame* newest = nullptr;
    for (wxWindow* window : GetClientWindow()->GetChildren()) {
      // Children are listed in the order they were added, so the last match is the newest. With A,
      // B and C in the list and C being deleted, B is activated.
      if (auto* child = dynamic_cast<wxMDIChildFrame*>(window); child && !child->IsBeingDeleted()) newest = child;
    }
    if (newest) newest->Activate();
  }
  wxDocMDIParentFrame::OnInternalIdle();
}

wxStatusBar* CMainFrame::GetStatusBar() const {
  // The status bar is docked like the other bars; the views write to it
  // through the frame.
  return dynamic_cast<wxStatusBar*>(GetBarWindow(kBarStatus));
}

// Replaces only the entries that are filled in. A caller can set the jukebox alone and the other
// seven stay, and an empty entry cannot remove a working one.
void CMainFrame::SetServices(TMainFrameServices services) {
  if (services.pluginSetup) m_services.pluginSetup = std::move(services.pluginSetup);
  if (services.pluginEditor) m_services.pluginEditor = std::move(services.pluginEditor);
  if (services.jukebox) m_services.jukebox = std::move(services.jukebox);
  if (services.transportOf) m_services.transportOf = std::move(services.transportOf);
  if (services.undoRedoList) m_services.undoRedoList = std::move(services.undoRedoList);
  if (services.runTaskWindow) m_services.runTaskWindow = std::move(services.runTaskWindow);
  if (services.runMidiDevices) m_services.runMidiDevices = std::move(services.runMidiDevices);
  if (services.runInstrumentSettings) m_services.runInstrumentSettings = std::move(services.runInstrumentSettings);
}

// Composes the application's title and, when asked, the active document's name after " - ". An
// empty name adds nothing, so no dash is left hanging.
void CMainFrame::OnUpdateFrameTitle(bool addToTitle) {
  std::string title = LoadString(kFrameStringApplicationTitle);
  // The documents' windows are tabs inside this one: its title names the
  // active one's.
  wxMDIChildFrame* active = addToTitle ? GetActiveChild() : nullptr;
  if (active && !active->IsBeingDeleted()) {
    auto* child = dynamic_cast<CChildFrame*>(active);
    // A window of the program's own class composes its name; any other gives its plain window
    // title.
    const std::string name = child ? child->ComposeTitle() : active->GetTitle().utf8_string();
    if (!name.empty()) title += " - " + name;
  }
  const wxString text = wxString::FromUTF8(title);
  // This runs at every idle, so the window system is bothered only when the text has changed.
  if (GetTitle() != text) SetTitle(text);
}

void CMainFrame::OnIdleTitle(wxIdleEvent& event) {
  // Windows activate, close and change their documents' names without
  // telling this frame each time.
  OnUpdateFrameTitle(true);
  // Lets the other idle handlers have the event as well.
  event.Skip();
}

// Four open commands share this handler; the id passed on tells them apart.
void CMainFrame::OnFileOpen(wxCommandEvent& event) { wxGetApp().OnFileOpen(event.GetId()); }

void CMainFrame::OnFileClose(wxCommandEvent& event) {
  (void)event;
  if (wxDocument* document = GetDocumentManager()->GetCurrentDocument()) {
    // Close comes first because it may ask about unsaved changes and be refused, and then the
    // views must stay. Deleting the last view can delete the document too, so the pointer must not
    // be used afterwards.
    if (document->Close()) (void)document->DeleteAllViews();  // a view that refuses keeps its window
  }
}

void CMainFrame::OnFileSave(wxCommandEvent& event) {
  (void)event;
  if (wxDocument* document = GetDocumentManager()->GetCurrentDocument()) (void)document->Save();  // reports its own failure
}

void CMainFrame::OnFileSaveAs(wxCommandEvent& event) {
  (void)event;
  if (wxDocument* document = GetDocumentManager()->GetCurrentDocument()) (void)document->SaveAs();  // reports its own failure
}

void CMainFrame::OnWindowNew(wxCommandEvent& event) {
  (void)event;
  wxDocument* document = GetDocumentManager()->GetCurrentDocument();
  // The new window is a second view of the same document, made by the template that the document
  // came from.
  if (!document || !document->GetDocumentTemplate()) return;
  (void)document->GetDocumentTemplate()->CreateView(document);  // a view that cannot be made makes no window
}

void CMainFrame::OnExit(wxCommandEvent& event) {
  (void)event;
  // Takes the same way as the window's close button, so OnClose saves and the documents can still
  // refuse.
  Close();
}

void CMainFrame::OnUpdateNeedsDocument(wxUpdateUIEvent& event) {
  // Tells only whether there is a document. For undo, redo and the clipboard commands it does not
  // ask whether there is anything to act on.
  event.Enable(GetDocumentManager()->GetCurrentDocument() != nullptr);
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event) {
  // Files are opened in the order of the drop, and one that fails does not stop those after it.
  for (int i = 0; i < event.GetNumberOfFiles(); ++i) {
    (void)wxGetApp().OpenDocumentFile(event.GetFiles()[i].utf8_string());  // each failure is reported by its document
  }
}

void CMainFrame::OnAcquire(wxCommandEvent& event) {
  (void)event;
  // The command object lives only for this call. Without the application object the command does
  // nothing.
  if (CVarentolio4App* app = wxGetApp().GetSettingsApp()) CScanCommands(*app, this).OnAcquire();
}

void CMainFrame::OnSelectSource(wxCommandEvent& event) {
  (void)event;
  if (CVarentolio4App* app = wxGetApp().GetSettingsApp()) CScanCommands(*app, this).OnSelectSource();
}

void CMainFrame::OnUpdateScanCommand(wxUpdateUIEvent& event) {
  const CVarentolio4App* app = wxGetApp().GetSettingsApp();
  // Both scanner commands hang on this one flag bit, and are disabled while there is no
  // application object.
  event.Enable(app && (app->m_nDocRequestFlags & CVarentolio4App::kRequestScanEnabled));
}

void CMainFrame::OnQuickReferencePrompt(wxCommandEvent& event) {
  (void)event;
  if (CVarentolio4App* app = wxGetApp().GetSettingsApp()) OfferQuickReference(*app, this);
}

void CMainFrame::OnTaskWindow(wxCommandEvent& event) {
  (void)event;
  // The constructor puts RunTaskWindow here, and SetServices may have put another function in its
  // place.
  if (m_services.runTaskWindow) m_services.runTaskWindow(this);
}
