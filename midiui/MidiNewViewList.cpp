/*
 * Builds the list the new-view chooser offers, and finds the track a view kind starts with.
 * FillChooserList walks the parts in index order, makes the entries its kind calls for and, once
 * they are all there, looks up the selected one. A null model gives an empty list or a null track.
 */
#include "midiui/MidiNewViewList.h"

#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midiui/MidiView.h"

namespace {

bool IsListedTrack(const CMidi& midi, const CMidiTrack& track, int kind) {
  if (!track.IsMasterTrack()) return true;
  const CMidiPart* part = track.GetPart();
  // A master track that belongs to no part passes this test and is judged by the view kind alone.
  if (part && part->GetIndex() > 0) return false;
  return kind != CMidiView::kPerTrack || !midi.HasMasterTracks();
}

}  // namespace

CMidiTrack* FirstChooserTrack(const CMidi* midi, int kind) {
  if (!midi) return nullptr;
  CMidiTrack* track = midi->GetNextTrack(nullptr);
  if (kind != CMidiView::kPerTrack) return track;
  while (track && track->IsMasterTrack()) track = midi->GetNextTrack(track);
  return track;
}

TMidiNewViewList FillChooserList(const CMidi* midi, int kind, const CMidiTrack* selected) {
  TMidiNewViewList list;
  if (!midi) return list;
  for (int p = 0; p < midi->GetPartCount(); ++p) {
    const CMidiPart* part = midi->GetPart(p);
    if (!part) continue;
    if (kind == CMidiView::kOverview) {
      if (part->GetTrackCount(false) > 0) list.entries.push_back({part->GetTitle(false), part->GetTrack(0)});
      continue;
    }
    for (int t = 0; t < part->GetTrackCount(); ++t) {
      CMidiTrack* track = part->GetTrack(t);
      if (track && IsListedTrack(*midi, *track, kind)) list.entries.push_back({track->GetTitle(false), track});
    }
  }
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (selected && list.entries[i].track == selected) list.selected = static_cast<int>(i);
  }
  // In the overview an entry holds its part's track 0, so a selected track further down a part
  // matches nothing and the first entry is chosen.
  if (list.selected < 0 && !list.entries.empty()) list.selected = 0;
  return list;
}
