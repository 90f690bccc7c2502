#pragma once
// The services around the MIDI event dialog: the program change at a tick
// of a track, found or inserted for the score editor's MIDI command, and the
// edited parameters written into their event.

#include <cstdint>
#include <functional>
#include <vector>

class CEditTransaction;
class CMidi;
class CMidiChannelAllocator;
class CMidiParam;
class CMidiTrack;
class CMidiTrackEvent;

// The output a new instrument goes to: the lowest free channel of the first
// enabled device; port 0, channel 0 without an allocator or a free channel.
struct TMidiOutputChoice {
  int port = 0;
  int channel = 0;
};
TMidiOutputChoice ChooseFreeOutput(const CMidiChannelAllocator* allocator);

// The program change of the track at the tick (created false, *opened
// null); else a new one, inserted in the document's transaction, which is
// left open for the caller to close or abort and handed back in *opened
// (created true). Null without a model, track or document, and when no bar
// holds the tick (the transaction then stays open for the caller).
CMidiTrackEvent* FindOrInsertProgramChange(CMidi* midi, CMidiTrack* track, int voice, CEditTransaction** opened,
                                           int32_t tick, bool* created);

// Writes the parameters into the event in the document's transaction as one
// step "Change midi event", each first taking its editor's value through
// commit where given; true when any value changed. The score's pages and
// the instruments' channels follow.
bool ApplyEventParams(CMidiTrackEvent* event, const std::vector<CMidiParam*>& params,
                      const std::function<void(CMidiParam&)>& commit);
