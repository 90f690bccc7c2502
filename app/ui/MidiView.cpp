/*
 * Logs the updates a view receives, and aims a view at its track or part before sending it one
 * update.
 */
#include "app/ui/MidiView.h"

#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"

void CMidiView::OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint) {
  m_updates.push_back({sender, code, hint});
}

void SetMidiViewTarget(CMidiView& view, CMidi* model, CMidiPart* part, CMidiTrack* track) {
  if (view.GetMidiViewKind() == CMidiView::kOverview) {
    // The part given wins, then the track's own, then the one the model returns for null.
    if (!part && track) part = track->GetPart();
    if (!part && model) part = model->GetNextPart(nullptr);
    view.SetTargetPart(part);
  } else if (track) {
    view.SetTargetTrack(track);
    view.SetTargetPart(track->GetPart());
  }
  view.OnMidiUpdate(nullptr, 0, nullptr);
}
