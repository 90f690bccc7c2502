#include "midiui/ui/MidiOverView.h"

#include <wx/app.h>
#include <wx/mdi.h>

#include "midiui/ui/MidiBaseFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMidiOverView, wxView);

bool CMidiOverView::OnCreate(wxDocument* document, long flags) {
  (void)flags;
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  if (!parent) return false;
  return (new CMidiBaseFrame())->OpenForView(document, this, parent);
}

void CMidiOverView::OnDraw(wxDC* dc) {
  // The frame's panel paints the overview.
  (void)dc;
}

void CMidiOverView::OnUpdate(wxView* sender, wxObject* hint) {
  (void)sender;
  (void)hint;
  RefreshPanel();
}

void CMidiOverView::OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint) {
  CMidiView::OnMidiUpdate(sender, code, hint);
  RefreshPanel();
}

void CMidiOverView::RefreshPanel() {
  if (auto* frame = dynamic_cast<CMidiBaseFrame*>(GetFrame()); frame && frame->GetPanel()) frame->GetPanel()->Refresh();
}

void CMidiOverView::OnChangeFilename() {
  if (auto* frame = dynamic_cast<CMidiBaseFrame*>(GetFrame())) frame->OnUpdateFrameTitle(true);
}
