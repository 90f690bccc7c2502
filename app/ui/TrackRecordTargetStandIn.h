#pragma once
// Stands in for the per-track MIDI view as a recording's target while the
// program has no per-track view to open: the document keeps the chosen
// track and voice here, so that arming a recording from the window still
// records into that track. It has no window to bring to the top, and no
// voice of its own: the recorder's choice of voice stands (kRecorderVoice).

#include <cstdint>

#include "app/ui/MidiView.h"

class CTrackRecordTargetStandIn : public CMidiView {
 public:
  static constexpr int32_t kRecorderVoice = -1;
  CTrackRecordTargetStandIn() { SetTargetVoice(kRecorderVoice); }
  EKind GetMidiViewKind() const override { return kPerTrack; }
};
