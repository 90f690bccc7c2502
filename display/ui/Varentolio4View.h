#pragma once
// The score view: the score's laid-out pages in a window of its own.

#include <wx/docview.h>

class CEMFFrame;
class CScoreCanvas;

class CVarentolio4View : public wxView {
 public:
  bool OnCreate(wxDocument* document, long flags) override;
  void OnDraw(wxDC* dc) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void OnChangeFilename() override;

  CEMFFrame* GetScoreFrame() const;
  CScoreCanvas* GetCanvas() const;

 private:
  wxDECLARE_DYNAMIC_CLASS(CVarentolio4View);
};
