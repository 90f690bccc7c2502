#pragma once
// The hidden view through which the playback console listens to the
// document it shows: while it is in the document's view list, every update
// of the document's views reaches the console. It has no window and draws
// nothing; the console owns it.

#include <wx/docview.h>

#include "app/ui/MidiView.h"

class CMidiConsoleViewProxy : public wxView, public CMidiView {
 public:
  CMidiConsoleViewProxy() = default;

  // The document's MIDI model; null without a document or model.
  CMidi* GetMidi() const override;

  EKind GetMidiViewKind() const override { return kOverview; }
  // Both hand the update on to the console.
  void OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void OnDraw(wxDC* dc) override;
  // Closing the proxy never closes its document.
  bool OnClose(bool deleteWindow) override;
};
