#pragma once
// The overview of a MIDI document: its parts and tracks.

#include <wx/docview.h>

#include "app/ui/MidiView.h"

class CMidiOverView : public wxView, public CMidiView {
 public:
  bool OnCreate(wxDocument* document, long flags) override;
  void OnDraw(wxDC* dc) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void OnChangeFilename() override;

  EKind GetMidiViewKind() const override { return kOverview; }
  void OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint) override;

 private:
  void RefreshPanel();

  wxDECLARE_DYNAMIC_CLASS(CMidiOverView);
};
