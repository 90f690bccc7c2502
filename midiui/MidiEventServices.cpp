#include "midiui/MidiEventServices.h"

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiParam.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "score/model/Staff.h"

TMidiOutputChoice ChooseFreeOutput(const CMidiChannelAllocator* allocator) {
  TMidiOutputChoice choice;
  if (!allocator) return choice;
  const int device = allocator->FirstDevice();
  if (device < 0) return choice;
  for (int channel = 0; channel < 16; ++channel) {
    const TMidiChannelRecord* record = allocator->GetChannelRecord(device, channel);
    if (!record || record->program != 0xFF || allocator->IsPercussionChannel(device, channel)) continue;
    choice.port = device;
    choice.channel = channel;
    return choice;
  }
  // Every channel is taken: the first one is shared rather than none used.
  return choice;
}

CMidiTrackEvent* FindOrInsertProgramChange(CMidi* midi, CMidiTrack* track, int voice, CEditTransaction** opened,
                                           int32_t tick, bool* created) {
  if (opened) *opened = nullptr;
  if (created) *created = false;
  if (!midi || !track) return nullptr;
  if (CMidiTrackEvent* found = track->FindEventAt(tick, kMidiProgramChange, 0)) return found;
  CVarentolio4Doc* document = midi->GetDocument();
  if (!document) return nullptr;
  CEditTransaction& transaction = document->GetTransaction();
  transaction.Begin(cmd::kStepInsertMidiEvent);
  if (opened) *opened = &transaction;
  CMidiMeasure* measure = track->GetMeasureAtTick(transaction, tick, false);
  if (!measure || !measure->GetSystem()) return nullptr;
  CStaff* staff = track->GetScoreStaff();
  CMidiInstrument* instrument = nullptr;
  if (staff) {
    instrument = staff->GetVoiceInstrument(((voice % 4) + 4) % 4);
  } else {
    const TMidiOutputChoice output = ChooseFreeOutput(GetMidiChannelAllocator());
    instrument = InsertMidiInstrument(transaction, midi, 0, output.port, output.channel, false, false);
  }
  int program = 0;
  if (auto* previous = dynamic_cast<CMidiProgramChange*>(track->FindLastEventBefore(tick, kMidiProgramChange, 0))) {
    if (previous->GetInstrument()) instrument = previous->GetInstrument();
    program = previous->GetProgram();
  }
  const int32_t tickInBar = tick - measure->GetSystem()->GetStartTick();
  CMidiProgramChange* change =
      CMidiProgramChange::InsertMidiProgramChange(transaction, measure, instrument, tickInBar, program);
  if (!change) return nullptr;
  change->SetFollowsInstrument(!staff);
  if (created) *created = true;
  return change;
}

bool ApplyEventParams(CMidiTrackEvent* event, const std::vector<CMidiParam*>& params,
                      const std::function<void(CMidiParam&)>& commit) {
  CMidi* midi = event ? event->GetMidi() : nullptr;
  CVarentolio4Doc* document = midi ? midi->GetDocument() : nullptr;
  if (!document) return false;
  CEditTransaction& transaction = document->GetTransaction();
  CEditLevel level(transaction, cmd::kStepChangeMidiEvent);
  bool changed = false;
  const bool scoreNote = midi->GetScore() && event->GetStatusField() == kMidiNoteOn;
  for (size_t i = 0; i < params.size() && i < 10; ++i) {
    CMidiParam* param = params[i];
    if (!param) continue;
    if (commit) commit(*param);
    if (param->Apply(transaction)) changed = true;
  }
  if (changed && scoreNote) {
    midi->RebuildScorePages();
    midi->RebuildScorePages();
  }
  (void)midi->CheckInstrumentChannels();  // an instrument without a channel only goes unheard
  return changed;
}
