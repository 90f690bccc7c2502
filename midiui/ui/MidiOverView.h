#pragma once
// The overview of a MIDI document: one part as a grid of bars and notes, a
// row a track. The document's updates reach the grid through the view.

#include <wx/docview.h>

#include <memory>

#include "midiui/MidiView.h"

class CMidiWindowGrid;

class CMidiOverView : public wxView, public CMidiView {
 public:

  CMidiOverView();
  ~CMidiOverView() override;

  bool OnCreate(wxDocument* document, long flags) override;
  void OnDraw(wxDC* dc) override;
  // Any change lays the part out again; the playing position, page images
  // and the scrolling of other views repaint.
  void OnUpdate(wxView* sender, wxObject* hint) override;
  void OnChangeFilename() override;

  EKind GetMidiViewKind() const override { return kOverview; }
  CMidi* GetMidi() const override;
  void OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint) override;
  void SetTimeBase(int base) override;

  CMidiWindowGrid& GetGrid() const { return *m_grid; }

 private:
  void BindEditCommands();
  // The clipboard, selection, track and part commands of the grid.
  void BindPartCommands();

  std::unique_ptr<CMidiWindowGrid> m_grid;

  wxDECLARE_DYNAMIC_CLASS(CMidiOverView);
};
