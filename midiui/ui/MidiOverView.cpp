#include "midiui/ui/MidiOverView.h"

#include <wx/app.h>
#include <wx/mdi.h>

#include "app/ui/ScoreDocument.h"

#include "midiui/ui/MidiBaseFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMidiOverView, wxView);

bool CMidiOverView::OnCreate(wxDocument* document, long flags) {
  (void)flags;
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  if (!parent) return false;
  auto* frame = new CMidiBaseFrame();
  if (!frame->CreateFrame(document, this, parent)) return false;
  SetFrame(frame);
  // A second window numbers the document's windows.
  if (auto* score = dynamic_cast<CScoreDocument*>(document)) score->UpdateFrameCounts();
  else frame->OnUpdateFrameTitle(true);
  frame->Show(true);
  return true;
}

void CMidiOverView::OnDraw(wxDC* dc) {
  // The frame's panel paints the overview.
  (void)dc;
}

void CMidiOverView::OnUpdate(wxView* sender, wxObject* hint) {
  (void)sender;
  (void)hint;
  if (auto* frame = dynamic_cast<CMidiBaseFrame*>(GetFrame()); frame && frame->GetPanel()) frame->GetPanel()->Refresh();
}

void CMidiOverView::OnChangeFilename() {
  if (auto* frame = dynamic_cast<CMidiBaseFrame*>(GetFrame())) frame->OnUpdateFrameTitle(true);
}
