#include "display/ui/Varentolio4View.h"

#include <wx/app.h>
#include <wx/mdi.h>

#include "display/ui/EMFFrame.h"
#include "display/ui/ScoreCanvas.h"

wxIMPLEMENT_DYNAMIC_CLASS(CVarentolio4View, wxView);

bool CVarentolio4View::OnCreate(wxDocument* document, long flags) {
  (void)flags;
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  if (!parent) return false;
  return (new CEMFFrame())->OpenForView(document, this, parent);
}

void CVarentolio4View::OnDraw(wxDC* dc) {
  // The canvas paints itself; printing is not done through the view.
  (void)dc;
}

void CVarentolio4View::OnUpdate(wxView* sender, wxObject* hint) {
  (void)sender;
  (void)hint;
  if (CScoreCanvas* canvas = GetCanvas()) canvas->Rebuild();
}

void CVarentolio4View::OnChangeFilename() {
  if (CEMFFrame* frame = GetScoreFrame()) frame->OnUpdateFrameTitle(true);
}

CEMFFrame* CVarentolio4View::GetScoreFrame() const { return dynamic_cast<CEMFFrame*>(GetFrame()); }

CScoreCanvas* CVarentolio4View::GetCanvas() const {
  CEMFFrame* frame = GetScoreFrame();
  return frame ? frame->GetCanvas() : nullptr;
}
