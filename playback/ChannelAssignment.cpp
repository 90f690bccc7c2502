// The automatic channel assignment, in its simple form: each used instrument
// gets a channel of its kind to itself, in list order, while channels last.

#include <set>

#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "playback/PlaybackChannelAllocator.h"

bool CPlaybackChannelAllocator::AssignChannels(CMidi* root) {
  CMidiInstrumentSet* set = root ? root->GetInstrumentSet() : nullptr;
  if (!set) return false;
  auto keepsOwn = [&](const CMidiInstrument* instrument) {
    return instrument->IsNativePlayer() && IsValidPosition(instrument->GetPort(), instrument->GetChannel());
  };
  std::set<TPosition> taken;
  for (int i = 0; i < set->GetCount(); ++i) {
    const CMidiInstrument* instrument = set->GetInstrument(i);
    if (instrument->GetUseCount() != 0 && keepsOwn(instrument)) {
      taken.emplace(instrument->GetPort(), instrument->GetChannel());
    }
  }
  auto nextFree = [&](bool percussion, TPosition* position) {
    for (size_t port = 0; port < m_outputs.size(); ++port) {
      if (!IsOutputEnabled(static_cast<int>(port))) continue;
      for (uint8_t channel = 0; channel < 16; ++channel) {
        const TPosition candidate{static_cast<int>(port), channel};
        if (m_outputs[port].IsPercussionChannel(channel) != percussion || taken.count(candidate)) continue;
        *position = candidate;
        return true;
      }
    }
    return false;
  };
  bool complete = true;
  for (int i = 0; i < set->GetCount(); ++i) {
    CMidiInstrument* instrument = set->GetInstrument(i);
    if (instrument->GetUseCount() == 0 || keepsOwn(instrument)) continue;
    TPosition position;
    if (!nextFree(instrument->IsPercussion(), &position)) {
      complete = false;
      continue;
    }
    taken.insert(position);
    instrument->SetPort(position.first);
    instrument->SetChannel(position.second);
  }
  return complete;
}
