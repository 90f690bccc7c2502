/*
 * Joins one MIDI document view to the grid that does the real work: menu commands and document
 * updates arrive here and are passed on to m_grid. The constructor makes the grid before it binds
 * any handler, so the handlers use it without a test, and OnCreate gives it the document before
 * the frame opens. The current part is held twice, as the view's target part and as the grid's own
 * part. The update methods push a changed target to the grid first, while the paging commands and
 * OnMidiUpdate read back the part the grid ended on.
 */
#include "midiui/ui/MidiOverView.h"

#include <wx/app.h>
#include <wx/mdi.h>

#include "app/application/Varentolio4App.h"
#include "app/document/Varentolio4Doc.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VarentolioApp.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewToolModes.h"
#include "display/ui/SynchronizeHint.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "midiui/MidiSynchronizeHint.h"
#include "midi/Midi.h"
#include "display/ui/Varentolio4View.h"
#include "midiui/ui/MidiBaseFrame.h"
#include "midiui/ui/MidiEditDialogs.h"
#include "midiui/ui/MidiGridWindow.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMidiOverView, wxView);

namespace {

// Null without an application object or when the top window is of another type, so callers test
// the result.
CMainFrame* MainFrame() { return wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

}  // namespace

void CMidiOverView::BindEditCommands() {
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_grid->OnUndo(); }, cmd::kUndo);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_grid->OnRedo(); }, cmd::kRedo);
  // Looks the history up afresh for each event, because the grid has no document from this view
  // until OnCreate. The lambdas below copy this helper, since the local variable is gone once the
  // method returns.
  const auto history = [this]() -> CUndoHistory* {
    CVarentolio4Doc* document = m_grid->GetDocument();
    return document ? &document->GetUndoHistory() : nullptr;
  };
  // Without a document the first test fails, so the command is disabled and CanUndo is not
  // reached.
  Bind(wxEVT_UPDATE_UI, [history](wxUpdateUIEvent& update) { update.Enable(history() && history()->CanUndo()); },
       cmd::kUndo);
  for (const int id : {cmd::kRedo, cmd::kRedoList}) {
    Bind(wxEVT_UPDATE_UI, [history](wxUpdateUIEvent& update) { update.Enable(history() && history()->CanRedo()); }, id);
  }
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    if (CMainFrame* frame = MainFrame()) (void)frame->ShowUndoRedoList(cmd::kUndo, this);
  }, cmd::kUndoList);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    if (CMainFrame* frame = MainFrame()) (void)frame->ShowUndoRedoList(cmd::kRedo, this);
  }, cmd::kRedoList);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    CPaletteBar* palette = GetScorePalette();
    if (!palette) return;
    // The mode is switched first, so that the palette and the views refresh against the new state.
    // A null sender leaves no view out of the update, this one included, and the null hint reaches
    // OnUpdate as kAnyChange.
    TogglePaletteToolMode(*palette, TEditMode::kZoom);
    palette->RefreshCheckedTool(false, false, false);
    if (wxDocument* document = GetDocument()) document->UpdateAllViews(nullptr, nullptr);
  }, cmd::kZoomInOut);
  Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& update) {
    CPaletteBar* palette = GetScorePalette();
    update.Check(palette && IsPaletteToolModeOn(*palette, TEditMode::kZoom));
  }, cmd::kZoomInOut);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_grid->OnShuttleCommand(); }, cmd::kShuttle);
  // The shuttle state is asked of the class and not of this grid, so the check mark is the same in
  // each overview.
  Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& update) { update.Check(CMidiViewBase::IsShuttleOn()); }, cmd::kShuttle);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_grid->OnFileSettingsCommand(); }, cmd::kGlobalSettings);
}

void CMidiOverView::BindPartCommands() {
  using G = CMidiOverGrid;
  // Binds one command to a grid method and, if enabled is given, its menu state to a grid test.
  // With a null test no update handler is bound and the item's state is left alone. The call goes
  // through get() because unique_ptr has no ->* operator.
  const auto command = [this](int id, void (CMidiOverGrid::*action)(), bool (CMidiOverGrid::*enabled)() const) {
    Bind(wxEVT_MENU, [this, action](wxCommandEvent&) { (m_grid.get()->*action)(); }, id);
    if (enabled) {
      Bind(wxEVT_UPDATE_UI, [this, enabled](wxUpdateUIEvent& update) { update.Enable((m_grid.get()->*enabled)()); },
           id);
    }
  };
  // Copying needs marked events, while cutting and erasing change the part and so ask the
  // stricter-named CanEditMarked.
  command(cmd::kCopy, &G::Copy, &G::HasMarkedEvents);
  command(cmd::kCut, &G::Cut, &G::CanEditMarked);
  command(cmd::kErase, &G::Erase, &G::CanEditMarked);
  command(cmd::kPaste, &G::OnPasteCommand, &G::CanPaste);
  command(cmd::kPasteSpecial, &G::OnPasteSpecialCommand, &G::CanPaste);
  command(cmd::kSelectAll, &G::OnSelectAll, nullptr);
  command(cmd::kDeleteTrack, &G::OnDeleteTrack, &G::CanDeleteTrack);
  command(cmd::kVelocitiesAndDurations, &G::ChangeVelocitiesDurations, &G::CanEditMarked);
  // The view keeps the part the grid moved to.
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    m_grid->OnNextPart();
    // If the old target stayed, the next OnUpdate would find the two parts different and move the
    // grid back.
    SetTargetPart(m_grid->GetPart());
  }, cmd::kNextPage);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    m_grid->OnPreviousPart();
    SetTargetPart(m_grid->GetPart());
  }, cmd::kPreviousPage);
  command(cmd::kShowMasterTrack, &G::OnToggleMasterTrack, &G::IsShowMasterEnabled);
  // Handlers bound later are tried first, and this one does not skip the event, so it takes the
  // place of the one command() has just bound for the same id. That is why it sets the enabled
  // state again besides the check mark.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& update) {
    update.Enable(m_grid->IsShowMasterEnabled());
    update.Check(m_grid->IsShowingMasterTrack());
  }, cmd::kShowMasterTrack);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    CMidiSelectionDialog dialog(GetMidi(), m_grid->GetWindow() ? wxGetTopLevelParent(m_grid->GetWindow()) : nullptr,
                                m_grid.get());
    (void)dialog.RunModal();  // OK marks the events itself
  }, cmd::kSelectRange);
}

CMidiOverView::CMidiOverView() : m_grid(std::make_unique<CMidiWindowGrid>(this)) {
  const int timeBase = cmd::kNotationTimes;
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_grid->OnTimeBaseCommand(); }, timeBase);
  Bind(
      wxEVT_UPDATE_UI,
      [this](wxUpdateUIEvent& update) {
        update.Enable(m_grid->IsTimeBaseCommandEnabled());
        update.Check(m_grid->IsTimeBaseCommandChecked());
      },
      timeBase);
  // The range includes its last id. Each handler captures id by value and so keeps its own snap
  // mode after the loop has moved on.
  for (int id = cmd::kSnapModes.first; id <= cmd::kSnapModes.last; ++id) {
    Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { m_grid->OnOverviewSnapCommand(id); }, id);
    Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& update) { update.Check(m_grid->IsSnapChecked(id)); }, id);
  }
  const int sync = cmd::kSynchronizedScrolling;
  Bind(
      wxEVT_MENU,
      [](wxCommandEvent&) {
        // Synchronized scrolling belongs to the application's settings, not to this view, so
        // nothing is captured; without settings the command does nothing and its item is
        // unchecked.
        if (CVarentolio4App* settings = wxGetApp().GetSettingsApp()) CMidiScrView::OnSyncScrollCommand(*settings);
      },
      sync);
  Bind(
      wxEVT_UPDATE_UI,
      [](wxUpdateUIEvent& update) {
        const CVarentolio4App* settings = wxGetApp().GetSettingsApp();
        update.Check(settings && CMidiScrView::IsSyncScrollChecked(*settings));
      },
      sync);
  BindEditCommands();
  BindPartCommands();
}

// The frame's window may outlive the view: it lets go of the grid.
CMidiOverView::~CMidiOverView() {
  // The body runs before the members are destroyed, so m_grid is still valid here; afterwards the
  // window's GetGrid returns null.
  if (CMidiGridWindow* window = m_grid->GetWindow()) window->DetachGrid();
}

bool CMidiOverView::OnCreate(wxDocument* document, long flags) {
  (void)flags;
  // A document of another type is passed on as null.
  m_grid->SetDocument(dynamic_cast<CVarentolio4Doc*>(document));
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  if (!parent) return false;
  return (new CMidiBaseFrame())->OpenForView(document, this, parent);
}

CMidi* CMidiOverView::GetMidi() const { return m_grid->GetMidi(); }

void CMidiOverView::OnDraw(wxDC* dc) {
  // The grid's window paints itself.
  (void)dc;
}

void CMidiOverView::OnUpdate(wxView* sender, wxObject* hint) {
  (void)sender;
  const auto* viewHint = dynamic_cast<const CScoreViewHint*>(hint);
  // A null hint or one of another type counts as any change.
  const int kind = viewHint ? viewHint->GetKind() : CScoreViewHint::kAnyChange;
  // A view the template opened shows the first part.
  CMidi* midi = GetMidi();
  // Without a MIDI the target stays null, and a later update tries again.
  if (!GetTargetPart() && midi) SetTargetPart(midi->GetPart(0));
  if (m_grid->GetPart() != GetTargetPart()) m_grid->SetPart(GetTargetPart());
  if (const auto* sync = dynamic_cast<const CSynchronizeHint*>(hint)) {
    // The position lives on the stack, so its address is good for this one call.
    const CMidiSynchronizeHint position(sync->GetId(), sync->GetPosition());
    m_grid->OnUpdate(sender, kind, &position);
    return;
  }
  m_grid->OnUpdate(sender, kind, nullptr);
}

void CMidiOverView::OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint) {
  // The base class goes first, so that a target part it sets is seen by the comparison below.
  CMidiView::OnMidiUpdate(sender, code, hint);
  // The part the document asked for is the grid's.
  if (m_grid->GetPart() != GetTargetPart()) m_grid->SetPart(GetTargetPart());
  m_grid->OnUpdate(sender, code, hint);
  // A removed part leaves the grid on another one.
  SetTargetPart(m_grid->GetPart());
}

void CMidiOverView::SetTimeBase(int base) {
  // Both the base class and the grid are told, so that the two follow the same time base.
  CMidiView::SetTimeBase(base);
  m_grid->SetTimeBase(base);
}

void CMidiOverView::OnChangeFilename() {
  if (auto* frame = dynamic_cast<CMidiBaseFrame*>(GetFrame())) frame->OnUpdateFrameTitle(true);
}
