/*
 * Holds what the MIDI views have in common: a log of received updates, snapping to the grid kept
 * in the model, and the choice of a new view's target. The snap functions each cope with a null
 * model.
 */
#include "midiui/MidiView.h"

#include <cstdlib>

#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"

void CMidiView::OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint) {
  // Only the pointers are stored; an entry does not keep its sender or hint alive.
  m_updates.push_back({sender, code, hint});
}

int32_t CMidiView::GetSnapTicks() const {
  const CMidi* midi = GetMidi();
  // A damaged or fresh model may hold no grid at all: every tick is a point.
  return midi && midi->GetSnapStep() > 0 ? midi->GetSnapStep() : 1;
}

int32_t CMidiView::SnapTick(int32_t tick, int32_t alternative) const {
  if (!GetMidi()) return tick;
  const int64_t grid = GetSnapTicks();
  const int64_t rest = tick % grid;
  int64_t point = int64_t{tick} - rest;
  // With a grid of 120, tick 180 goes down to 120 and 181 up to 240. An alternative of 190 would
  // win for 181, being 9 ticks away instead of 59.
  if (rest > grid / 2) point += grid;
  if (std::llabs(int64_t{tick} - alternative) < std::llabs(int64_t{tick} - point)) return alternative;
  return static_cast<int32_t>(point);
}

bool CMidiView::IsEventShown(const CMidiTrackEvent* event) const {
  return event && (m_timeBase == 1 || !event->GetGenerator());
}

void CMidiView::OnSnapCommand(int id) const {
  if (CMidi* midi = GetMidi()) midi->SetSnap(id);
}

bool CMidiView::IsSnapChecked(int id) const {
  const CMidi* midi = GetMidi();
  return id == (midi ? midi->GetSnapMode() : CMidi::kDefaultSnapMode);
}

void InitMidiView(CMidiView& view, CMidi* model, CMidiPart* part, CMidiTrack* track) {
  if (view.GetMidiViewKind() == CMidiView::kOverview) {
    if (!part && track) part = track->GetPart();
    if (!part && model) part = model->GetNextPart(nullptr);
    view.SetTargetPart(part);
  } else if (track) {
    view.SetTargetTrack(track);
    view.SetTargetPart(track->GetPart());
  }
  view.OnMidiUpdate(nullptr, 0, nullptr);
}
