#pragma once
// What the new-view chooser of a MIDI document lists for a view kind: one
// entry a part for the overview, one a track for the other kinds. A part's
// master track is listed only for the first part, and for the per-track view
// only while the model keeps no master tracks.

#include <string>
#include <vector>

class CMidi;
class CMidiTrack;

struct TMidiNewViewEntry {
  std::string title;
  // The track itself, or the part's track 0 for a part.
  CMidiTrack* track = nullptr;
};

struct TMidiNewViewList {
  std::vector<TMidiNewViewEntry> entries;
  // -1 when the list is empty.
  int selected = -1;
};

// The track a new kind starts with: the first of the whole model, for the
// per-track view the first that is no master track; null for none.
CMidiTrack* FirstChooserTrack(const CMidi* midi, int kind);
// The entries, with the one of the selected track chosen (else the first).
TMidiNewViewList FillChooserList(const CMidi* midi, int kind, const CMidiTrack* selected);
