#pragma once
// The overview of a MIDI document: its parts and tracks.

#include <wx/docview.h>

class CMidiOverView : public wxView {
 public:
  bool OnCreate(wxDocument* document, long flags) override;
  void OnDraw(wxDC* dc) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void OnChangeFilename() override;

 private:
  wxDECLARE_DYNAMIC_CLASS(CMidiOverView);
};
