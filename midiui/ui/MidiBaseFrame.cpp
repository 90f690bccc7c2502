#include "midiui/ui/MidiBaseFrame.h"

#include <wx/dcclient.h>
#include <wx/window.h>

#include <string>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/ScoreDocument.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"

namespace {

constexpr int kMargin = 12;

// One line a part: its number and its tracks.
void PaintOverview(wxWindow& panel, CScoreDocument& document) {
  wxPaintDC dc(&panel);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const CMidi* midi = document.GetDoc().GetMidi();
  if (!midi) return;
  const int lineHeight = dc.GetCharHeight() + 4;
  int y = kMargin;
  for (int i = 0; i < midi->GetPartCount(); ++i) {
    const CMidiPart* part = midi->GetPart(i);
    const std::string line =
        "Part " + std::to_string(i + 1) + ": " + std::to_string(part ? part->GetTrackCount() : 0) + " tracks";
    dc.DrawText(wxString::FromUTF8(line), kMargin, y);
    y += lineHeight;
  }
}

}  // namespace

int CMidiBaseFrame::OnCreateFrame() {
  auto* document = dynamic_cast<CScoreDocument*>(GetDocument());
  if (!document) return -1;
  m_panel = new wxWindow(this, wxID_ANY);
  m_panel->Bind(wxEVT_PAINT, [this, document](wxPaintEvent&) { PaintOverview(*m_panel, *document); });
  return 0;
}
