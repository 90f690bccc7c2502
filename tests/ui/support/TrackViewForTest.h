#pragma once
// A per-track MIDI view as the MIDI editing windows register one: it draws
// nothing, but a document's requests that need a track view (MIDI input
// records into the track it shows) find it.

#include <wx/docview.h>

#include "app/ui/MidiView.h"

class CTrackViewForTest : public wxView, public CMidiView {
 public:
  bool OnCreate(wxDocument* document, long flags) override;
  void OnDraw(wxDC* dc) override;
  EKind GetMidiViewKind() const override { return kPerTrack; }

 private:
  wxDECLARE_DYNAMIC_CLASS(CTrackViewForTest);
};
