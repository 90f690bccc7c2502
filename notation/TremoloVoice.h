#pragma once
// What a two-chord tremolo asks of the voice slots: its second chord stays
// in the voice of the tremolo, which is the voice of its first chord.

#include <cstdint>

class CDurationChunk;

// True when the chunk belongs to a tremolo that it does not start; voice
// then receives the tremolo's voice.
bool TremoloBindsVoice(const CDurationChunk& chunk, int32_t& voice);
