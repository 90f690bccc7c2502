#include "midiui/ui/MidiOverView.h"

#include <wx/app.h>
#include <wx/mdi.h>

#include "app/application/Varentolio4App.h"
#include "app/document/Varentolio4Doc.h"
#include "app/ui/VarentolioApp.h"
#include "midi/Midi.h"
#include "display/ui/Varentolio4View.h"
#include "midiui/ui/MidiBaseFrame.h"
#include "midiui/ui/MidiGridWindow.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMidiOverView, wxView);

CMidiOverView::CMidiOverView() : m_grid(std::make_unique<CMidiWindowGrid>(this)) {
  const int timeBase = CMidiScrView::kTimeBaseCommand;
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_grid->OnTimeBaseCommand(); }, timeBase);
  Bind(
      wxEVT_UPDATE_UI,
      [this](wxUpdateUIEvent& update) {
        update.Enable(m_grid->IsTimeBaseCommandEnabled());
        update.Check(m_grid->IsTimeBaseCommandChecked());
      },
      timeBase);
  for (int id = kFirstSnapCommand; id <= kLastSnapCommand; ++id) {
    Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { m_grid->OnSnapCommand(id); }, id);
    Bind(wxEVT_UPDATE_UI, [this, id](wxUpdateUIEvent& update) { update.Check(m_grid->IsSnapChecked(id)); }, id);
  }
  const int sync = CMidiScrView::kSyncScrollCommand;
  Bind(
      wxEVT_MENU,
      [](wxCommandEvent&) {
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
}

// The frame's window may outlive the view: it lets go of the grid.
CMidiOverView::~CMidiOverView() {
  if (CMidiGridWindow* window = m_grid->GetWindow()) window->DetachGrid();
}

bool CMidiOverView::OnCreate(wxDocument* document, long flags) {
  (void)flags;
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
  const int kind = viewHint ? viewHint->GetKind() : CScoreViewHint::kAnyChange;
  // A view the template opened shows the first part.
  CMidi* midi = GetMidi();
  if (!GetTargetPart() && midi) SetTargetPart(midi->GetPart(0));
  if (m_grid->GetPart() != GetTargetPart()) m_grid->SetPart(GetTargetPart());
  m_grid->OnUpdate(sender, kind, nullptr);
}

void CMidiOverView::OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint) {
  CMidiView::OnMidiUpdate(sender, code, hint);
  // The part the document asked for is the grid's.
  if (m_grid->GetPart() != GetTargetPart()) m_grid->SetPart(GetTargetPart());
  m_grid->OnUpdate(sender, code, hint);
}

void CMidiOverView::SetTimeBase(int base) {
  CMidiView::SetTimeBase(base);
  m_grid->SetTimeBase(base);
}

void CMidiOverView::OnChangeFilename() {
  if (auto* frame = dynamic_cast<CMidiBaseFrame*>(GetFrame())) frame->OnUpdateFrameTitle(true);
}
