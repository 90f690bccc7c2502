// Before playing from a position, each instrument in use takes the pan,
// volume and program that its track's events have set by then; and a
// controller of an instrument changed at a tick in every track it plays in.

#include <map>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiSystem.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midi/ports/MidiPlaybackEngine.h"

namespace {

constexpr int32_t kVolumeController = 7;
constexpr int32_t kPanController = 10;
constexpr int kDefaultVolume = 100;
// The middle of the controller's range of 0 to 127.
constexpr int kDefaultPan = 64;

// The coarse value of the instrument's last event of the controller up to
// the tick (inclusive), or the default.
int LastControllerValue(const CMidiTrack* track, int32_t tick, int32_t controller, const CMidiInstrument* instrument,
                        int fallback) {
  if (!track) return fallback;
  // The search looks strictly before the tick it is given, so one is added: for tick 960 an event
  // at 960 counts and one at 961 does not.
  for (CMidiTrackEvent* event = track->FindLastEventBefore(tick + 1, kMidiControlChange, 0); event;
       event = track->FindPreviousEvent(event, kMidiControlChange, 0)) {
    const auto* control = dynamic_cast<const CMidiControlEvent*>(event);
    // Several instruments can share a track, so an event of another instrument or controller is
    // passed over and the walk goes further back.
    if (control && control->GetController() == controller && control->GetInstrument() == instrument) {
      return control->GetCoarsePart();
    }
  }
  return fallback;
}

}  // namespace

void CMidiInstrument::SyncPanFromTrack(const CMidiTrack* track, int32_t tick) {
  // A null track or one without a matching event gives the default, so a pan left from earlier
  // playing does not survive.
  m_pan = LastControllerValue(track, tick, kPanController, this, kDefaultPan);
  if (CMidiChannelAllocator* allocator = GetMidiChannelAllocator()) allocator->SetPan(m_pan, this);
  // The value now comes from the track, so SendChannelState leaves out flag 4 until the pan is set
  // again.
  m_panSet = 0;
}

// Works as SyncPanFromTrack does, with controller 7 and a default of 100; the cleared field takes
// flag 2 out of the channel state.
void CMidiInstrument::SyncVolumeFromTrack(const CMidiTrack* track, int32_t tick) {
  m_volume = LastControllerValue(track, tick, kVolumeController, this, kDefaultVolume);
  if (CMidiChannelAllocator* allocator = GetMidiChannelAllocator()) allocator->SetVolume(m_volume, this);
  m_volumeSet = 0;
}

void CMidiInstrument::SyncProgramFromTrack(const CMidiTrack* track, int32_t tick) {
  // This value stays when the track is null, when it has no change for this instrument, or when
  // the last such change follows the instrument.
  int program = kFromTemplateProgram;
  if (track) {
    for (CMidiTrackEvent* event = track->FindLastEventBefore(tick + 1, kMidiProgramChange, 0); event;
         event = track->FindPreviousEvent(event, kMidiProgramChange, 0)) {
      const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
      if (!change || change->GetInstrument() != this) continue;
      // An automatic change plays what the instrument itself says.
      if (!change->FollowsInstrument()) program = change->GetProgram();
      // The latest change decides even when it is automatic: an explicit program before it no
      // longer counts.
      break;
    }
  }
  SetCurrentProgram(program);
}

void CMidiInstrumentSet::SyncFromTracks(int32_t tick) {
  // With a document only its own root is used, even when that is null; CheckChannels falls back on
  // m_root in that case.
  CMidi* root = m_document ? m_document->GetMidi() : m_root;
  std::map<const CMidiInstrument*, const CMidiTrack*> trackOf;
  for (int p = 0; root && p < root->GetPartCount(); ++p) {
    const CMidiPart* part = root->GetPart(p);
    for (int t = 0; part && t < part->GetTrackCount(); ++t) {
      CMidiTrack* track = part->GetTrack(t);
      if (!track) continue;
      for (const auto& instrument : m_instruments) {
        // A later track overwrites an earlier one: an instrument played in tracks 0 and 2 of a
        // part is synced from track 2.
        if (track->GetInstrumentUseCount(instrument.get()) > 0) trackOf[instrument.get()] = track;
      }
    }
  }
  for (const auto& instrument : m_instruments) {
    if (instrument->GetUseCount() == 0) continue;
    const auto found = trackOf.find(instrument.get());
    // An instrument in use that no track of the root plays gets a null track, and with it the
    // default pan and volume.
    const CMidiTrack* track = found == trackOf.end() ? nullptr : found->second;
    instrument->SyncPanFromTrack(track, tick);
    instrument->SyncVolumeFromTrack(track, tick);
    instrument->SyncProgramFromTrack(track, tick);
  }
}

namespace {

// The first event of the controller number at exactly the tick, or null.
CMidiControlEvent* ControllerAt(const CMidiTrack& track, int32_t tick, int32_t controller) {
  // Events of one tick stand together in the track's order, so the first event of another tick
  // ends the search.
  for (CMidiTrackEvent* event = track.FindEventAt(tick, kMidiControlChange, 0);
       event && event->GetAbsoluteTick() == tick; event = track.FindNextEvent(event, kMidiControlChange, 0)) {
    auto* control = dynamic_cast<CMidiControlEvent*>(event);
    if (control && control->GetController() == controller) return control;
  }
  return nullptr;
}

}  // namespace

void CMidiInstrument::ChangeControllerUndoable(CEditTransaction& transaction, int32_t tick, int32_t controller,
                                               int32_t value) {
  CMidi* root = GetMidi();
  if (!root) return;
  // The level spans the loop, so the changes in all tracks belong to one step.
  CEditLevel level(transaction, cmd::kStepChangeControllerValue);
  for (CMidiTrack* track = root->GetNextTrack(nullptr); track; track = root->GetNextTrack(track)) {
    // A track that does not play this instrument must not be given a controller event for it.
    if (track->GetInstrumentUseCount(this) <= 0) continue;
    CMidiControlEvent* target = nullptr;
    for (CMidiTrackEvent* event = ControllerAt(*track, tick, controller); event;
         event = track->FindNextEvent(event, kMidiControlChange, 0)) {
      auto* control = dynamic_cast<CMidiControlEvent*>(event);
      if (control && control->GetController() == controller && control->GetInstrument() == this) {
        target = control;
        break;
      }
    }
    if (!target) {
      CMidiMeasure* measure = track->GetMeasureAt(tick, false);
      // A track without a measure at the tick is skipped; the others are still changed.
      if (!measure) continue;
      // The insertion counts ticks from the start of the measure: tick 2000 in a system that
      // starts at 1920 becomes 80. Without a system the tick is passed on unchanged.
      const int32_t start = measure->GetSystem() ? measure->GetSystem()->GetStartTick() : 0;
      target = CMidiControlEvent::InsertControllerUndoable(transaction, measure, this, tick - start, controller, value);
    }
    // The insertion may give null, and then there is nothing to set.
    if (target) target->SetControllerValueUndoable(transaction, controller, value);
  }
}
