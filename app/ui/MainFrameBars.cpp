// The main window's bars: the layout each tool mode shows, kept while the
// window is open, the bars shown and hidden, and the palettes' places.

#include <wx/docview.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <vector>

#include "app/application/Varentolio4App.h"
#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/MainFrame.h"
#include "app/ui/StatusPanesView.h"
#include "app/ui/ToolModes.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/bars/MiniConsole.h"
#include "app/ui/bars/StatusBar.h"
#include "display/ui/Varentolio4View.h"
#include "editing/undo/CommandIds.h"
#include "platform/registry/RegistryFile.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/DesktopServices.h"

namespace {

constexpr long kStringBarStateSection = 184;
constexpr int kOptionRecycle = 64;
// The status panes that a document window writes, by indicator id: the
// page, the mouse position, the recognised page (a score's page name, an
// image's size) and the zoom; and the message pane's idle text.
constexpr int kPanePage = 22;
constexpr int kPanePosition = 40000;
constexpr int kPaneRecognised = 18;
constexpr int kPaneZoom = 16;
constexpr long kStringReady = 57345;

int BarOfToggleCommand(int command) {
  switch (command) {
    case cmd::kToggleMiniConsole: return kBarMiniConsole;
    case cmd::kToggleNavigatorWindow: return kBarNavigator;
    case cmd::kToggleImageToolbar: return kBarImage;
    case cmd::kToggleMainToolbar: return kBarMain;
    case cmd::kToggleZidToolbar: return kBarZid;
    case cmd::kTogglePrintPreviewToolbar: return kBarPrintPreview;
    default: return 0;
  }
}

// A palette's pane: its window, or its first child (a flyout's frame), has a
// palette's id.
bool IsPalettePane(const wxAuiPaneInfo& pane) {
  if (!pane.window) return false;
  if (IsPaletteWindowId(pane.window->GetId())) return true;
  const wxWindowList& children = pane.window->GetChildren();
  return !children.empty() && IsPaletteWindowId(children.front()->GetId());
}

}  // namespace

wxWindow* CMainFrame::GetBarWindow(int barId) const {
  const auto found = m_bars.find(barId);
  return found == m_bars.end() ? nullptr : found->second;
}

bool CMainFrame::IsBarShown(int barId) const {
  wxWindow* window = GetBarWindow(barId);
  if (!window) return false;
  // The manager's question is not const, its answer does not change it.
  wxAuiPaneInfo& pane = const_cast<wxAuiManager&>(m_dock).GetPane(window);
  return pane.IsOk() && pane.IsShown();
}

void CMainFrame::ShowBar(int barId, bool show) {
  wxWindow* window = GetBarWindow(barId);
  if (!window) return;
  m_dock.GetPane(window).Show(show);
  m_dock.Update();
}

bool CMainFrame::IsMiniConsoleEnabled() const {
  const auto* console = dynamic_cast<const CRVMiniConsole*>(GetBarWindow(kBarMiniConsole));
  return console && console->IsConsoleEnabled();
}

void CMainFrame::EnableMiniConsole(bool enable) {
  if (wxWindow* console = GetBarWindow(kBarMiniConsole)) console->Enable(enable);
}

std::string CMainFrame::CaptureLayout() {
  std::vector<std::string> palettes;
  wxAuiPaneInfoArray& panes = m_dock.GetAllPanes();
  for (size_t i = 0; i < panes.GetCount(); ++i) {
    if (IsPalettePane(panes.Item(i))) palettes.push_back("name=" + panes.Item(i).name.utf8_string() + ";");
  }
  const std::string whole = m_dock.SavePerspective().utf8_string();
  if (palettes.empty()) return whole;
  std::string kept;
  size_t start = 0;
  while (start < whole.size()) {
    size_t end = whole.find('|', start);
    if (end == std::string::npos) end = whole.size();
    const std::string entry = whole.substr(start, end - start);
    const bool palette = std::any_of(palettes.begin(), palettes.end(),
                                     [&](const std::string& name) { return entry.starts_with(name); });
    if (!palette) kept += entry + "|";
    start = end + 1;
  }
  return kept;
}

void CMainFrame::ApplyLayout(const std::string& perspective) {
  // Loading a layout hides every pane it does not name: the palettes keep
  // what they show.
  std::vector<std::pair<wxWindow*, bool>> palettes;
  wxAuiPaneInfoArray& panes = m_dock.GetAllPanes();
  for (size_t i = 0; i < panes.GetCount(); ++i) {
    if (IsPalettePane(panes.Item(i))) palettes.emplace_back(panes.Item(i).window, panes.Item(i).IsShown());
  }
  if (!m_dock.LoadPerspective(wxString::FromUTF8(perspective), false)) return;  // a layout that does not read leaves the bars as they are
  for (const auto& [window, shown] : palettes) m_dock.GetPane(window).Show(shown);
  m_dock.Update();
}

void CMainFrame::SaveModeLayout() {
  if (m_nToolMode < 0 || m_nToolMode >= kToolModeCount) return;
  TModeLayout& slot = m_modeLayouts[static_cast<size_t>(m_nToolMode)];
  slot.valid = true;
  slot.perspective = CaptureLayout();
}

void CMainFrame::DockMiniConsoleBesideZid() {
  wxWindow* zid = GetBarWindow(kBarZid);
  wxWindow* console = GetBarWindow(kBarMiniConsole);
  if (!zid || !console) return;
  const wxAuiPaneInfo& zidPane = m_dock.GetPane(zid);
  wxAuiPaneInfo& consolePane = m_dock.GetPane(console);
  if (zidPane.IsFloating()) {
    consolePane.Dock().Top().Layer(0).Row(1).Position(1);
    return;
  }
  // Tool bars' positions are pixels along their row: the console goes where
  // the ZID tool box's place, moved one pixel on, ends.
  const bool across = zidPane.dock_direction == wxAUI_DOCK_TOP || zidPane.dock_direction == wxAUI_DOCK_BOTTOM;
  const int length = across ? zid->GetSize().x : zid->GetSize().y;
  consolePane.Dock()
      .Direction(zidPane.dock_direction)
      .Layer(zidPane.dock_layer)
      .Row(zidPane.dock_row)
      .Position(zidPane.dock_pos + length + 1);
}

void CMainFrame::ShowDefaultLayout(int mode) {
  const auto show = [&](int barId, bool shown) {
    if (wxWindow* window = GetBarWindow(barId)) m_dock.GetPane(window).Show(shown);
  };
  show(kBarMain, true);
  for (int barId : {kBarNavigator, kBarMain, kBarZid, kBarImage}) show(barId, ToolModeShowsBar(mode, barId));
  DockMiniConsoleBesideZid();
  show(kBarMiniConsole, ToolModeShowsBar(mode, kBarMiniConsole));
  EnableMiniConsole(IsMiniConsoleEnabledInMode(mode));
  show(kBarStatus, true);
  show(kBarPrintPreview, ToolModeShowsBar(mode, kBarPrintPreview));
  m_dock.Update();
}

void CMainFrame::SetToolMode(int mode, bool force) {
  if (mode == m_nToolMode) return;
  const bool toScore = mode == kToolModeScore || mode == kToolModeScoreFlagged;
  if (!force && m_nToolMode == kToolModePrintPreview && toScore) return;
  SaveModeLayout();
  if (mode < 0 || mode >= kToolModeCount) return;
  const int oldMode = m_nToolMode;
  m_nToolMode = mode;
  const TModeLayout& slot = m_modeLayouts[static_cast<size_t>(mode)];
  if (slot.valid && oldMode != kToolModeUnset) {
    ApplyLayout(slot.perspective);
    // The console plays the active document: it is enabled only where
    // there is one to play, whatever the layout holds.
    EnableMiniConsole(IsMiniConsoleEnabledInMode(mode));
    return;
  }
  ShowDefaultLayout(mode);
  SaveModeLayout();
}

void CMainFrame::ResetBars() {
  if (m_registry) {
    const std::optional<std::string> state = m_registry->GetString(LoadString(kStringBarStateSection), "Perspective");
    if (state) ApplyLayout(*state);
  }
  for (TModeLayout& slot : m_modeLayouts) slot = TModeLayout{};
  const int mode = m_nToolMode;
  m_nToolMode = kToolModeUnset;
  SetToolMode(mode, false);
}

void CMainFrame::OnLastViewClosed() {
  for (wxDocument* document : GetDocumentManager()->GetDocumentsVector()) {
    if (!document->GetViewsVector().empty()) return;
  }
  if (m_nToolMode == kToolModeNoDocument) return;
  ClearStatusPanes();
  SetToolMode(kToolModeNoDocument, true);
}

void CMainFrame::ClearStatusPanes() {
  wxStatusBar* bar = GetStatusBar();
  if (!bar) return;
  for (const int pane : {kPanePage, kPanePosition, kPaneRecognised, kPaneZoom}) {
    const int index = CRVStatusBar::IndexOfPane(pane);
    if (index >= 0 && index < bar->GetFieldsCount()) bar->SetStatusText(wxString(), index);
  }
  if (bar->GetFieldsCount() > 0) bar->SetStatusText(wxString::FromUTF8(LoadString(kStringReady)), 0);
}

void CMainFrame::OnToggleBar(wxCommandEvent& event) {
  const int barId = BarOfToggleCommand(event.GetId());
  ShowBar(barId, !IsBarShown(barId));
}

void CMainFrame::OnUpdateToggleBar(wxUpdateUIEvent& event) {
  if (event.GetId() == cmd::kTogglePrintPreviewToolbar) event.Enable(m_nToolMode == kToolModePrintPreview);
  event.Check(IsBarShown(BarOfToggleCommand(event.GetId())));
}

void CMainFrame::OnResetPalettes(wxCommandEvent& event) {
  (void)event;
  m_palettes.ForgetPaletteToReplace();
  if (IsMaximized()) Maximize(false);
  if (IsIconized()) Iconize(false);
  wxRect rect;
  (void)PreCreateWindow(rect);  // only the rectangle is wanted
  SetSize(rect);
  Refresh();
  if (!IsScoreDocumentOpen()) return;
  const TGfxRect workArea = GetDesktopWorkArea();
  m_palettes.ResetPositions(workArea);
  m_palettes.CloseFlyouts();
  m_palettes.UpdatePositions(false, workArea);
}

void CMainFrame::OnResetToolsAndPalettes(wxCommandEvent& event) {
  OnResetPalettes(event);
  ResetBars();
}

void CMainFrame::OnShowAllPalettes(wxCommandEvent& event) {
  (void)event;
  m_palettes.ForgetPaletteToReplace();
  m_palettes.ShowAll(true);
}

void CMainFrame::OnHideAllPalettes(wxCommandEvent& event) {
  (void)event;
  m_palettes.ForgetPaletteToReplace();
  m_palettes.ShowAll(false);
}

void CMainFrame::OnRecycle(wxCommandEvent& event) {
  (void)event;
  m_palettes.ForgetPaletteToReplace();
  CVarentolio4App* app = wxGetApp().GetSettingsApp();
  if (app) (void)app->SetPropBool(kOptionRecycle, !app->GetPropBool(kOptionRecycle));  // an option that cannot be kept stays as it was
}

void CMainFrame::OnUpdateRecycle(wxUpdateUIEvent& event) {
  const CVarentolio4App* app = wxGetApp().GetSettingsApp();
  event.Check(app && app->GetPropBool(kOptionRecycle));
}

void CMainFrame::OnTogglePalette(wxCommandEvent& event) { m_palettes.TogglePalette(event.GetId(), 0); }

void CMainFrame::OnPaletteTool(wxCommandEvent& event) { (void)m_palettes.SelectTool(event.GetId()); }  // every id here is a tool's

void CMainFrame::OnUpdatePaletteTool(wxUpdateUIEvent& event) {
  const CToolTable& tools = m_palettes.GetTools();
  event.Enable(tools.IsEnabled(event.GetId()));
  event.Check(tools.IsChecked(event.GetId()));
}

void CMainFrame::OnUpdateTogglePalette(wxUpdateUIEvent& event) {
  event.Check(m_palettes.IsPaletteVisible(event.GetId()));
}

void CMainFrame::OnUpdatePaneOfAnyView(wxUpdateUIEvent& event) {
  event.Enable(GetActiveViewKind(*GetDocumentManager(), kScoreTemplateMask | kMidiTemplateMask | kImageTemplateMask) !=
               0);
}

void CMainFrame::OnUpdatePaneOfScoreOrImage(wxUpdateUIEvent& event) {
  event.Enable(GetActiveViewKind(*GetDocumentManager(), kScoreTemplateMask | kImageTemplateMask) != 0);
}

void CMainFrame::OnUpdatePaneOfScoreOrMidi(wxUpdateUIEvent& event) {
  event.Enable(GetActiveViewKind(*GetDocumentManager(), kScoreTemplateMask | kMidiTemplateMask) != 0);
}

void SetMainFrameToolMode(int kind, bool flag) {
  auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
  if (!frame) return;
  if (kind != kDocumentKindScore && kind != 0) frame->GetPaletteBar().AttachDocumentState(nullptr);
  if (const std::optional<int> mode = ToolModeForDocumentKind(kind, flag)) frame->SetToolMode(*mode, false);
  // Whatever was asked, the console follows the mode the window is in.
  frame->EnableMiniConsole(IsMiniConsoleEnabledInMode(frame->GetToolMode()));
}

void NotifyMainFrameOfView(wxView* view, bool activate) {
  auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
  if (!frame || !view) return;
  if (!activate) {
    // Also called from the view's destructor, when it is no score view any
    // more: the addresses tell.
    if (static_cast<wxView*>(frame->GetCurrentScoreView()) == view) frame->SetCurrentScoreView(nullptr);
    // The view leaves its document's list after this: look once it has.
    frame->CallAfter(&CMainFrame::OnLastViewClosed);
    return;
  }
  wxDocument* document = view->GetDocument();
  auto* kindTemplate = document ? dynamic_cast<CMultiExtDocTemplate*>(document->GetDocumentTemplate()) : nullptr;
  if (!kindTemplate) return;
  auto* scoreView = dynamic_cast<CVarentolio4View*>(view);
  if (scoreView) frame->SetCurrentScoreView(scoreView);
  // Nothing of the window active before stays in the status bar (its page
  // count, image size or zoom, wrong for this one, or from a window closed
  // by now): the panes are emptied and this view writes its own; a MIDI
  // view writes its place as the pointer moves.
  frame->ClearStatusPanes();
  if (auto* panes = dynamic_cast<IStatusPanesView*>(view)) panes->ShowStatusPanes();
  // The document's window may bring the tabs, which the palettes keep off.
  frame->OnMovedOrSized();
  SetMainFrameToolMode(kindTemplate->GetMask(), false);
  CVarentolio4Doc* doc = scoreView ? scoreView->GetDoc() : nullptr;
  if (!doc) return;
  // The score's own tools and palettes, and its style of rehearsal marks.
  CPaletteBar& palettes = frame->GetPaletteBar();
  palettes.AttachDocumentState(&doc->GetPaletteState());
  doc->ApplyRehearsalMarkStyle();
}

void SaveDocumentPaletteState(CPaletteState& state) {
  auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
  if (frame && frame->GetPaletteBar().GetAttachedState() == &state) frame->GetPaletteBar().SaveDocumentState();
}

void DetachDocumentPaletteState(const CPaletteState& state) {
  auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
  if (frame) frame->GetPaletteBar().DetachDocumentState(&state);
}
