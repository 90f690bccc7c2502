#pragma once
// Stands in for the per-track MIDI view as a recording's target while the
// program has no per-track view to open: the document keeps the chosen
// track and voice here, so that arming a recording from the window still
// records into that track. It has no window to bring to the top.

#include "app/ui/MidiView.h"

class CTrackRecordTargetStandIn : public CMidiView {
 public:
  EKind GetMidiViewKind() const override { return kPerTrack; }
};
