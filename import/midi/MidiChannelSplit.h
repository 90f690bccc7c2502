#pragma once
// "By MIDI channel" for tracks of any file: a track whose notes play on
// several channels becomes one track for each of them, so that every
// instrument gets a staff of its own.

class CMidi;

// The track keeps the lowest channel of its notes with the events that
// belong to no channel; each further channel's events move to a new track
// that follows it, named like it. A track of one channel stays as it is.
void SplitTracksHoldingChannels(CMidi& midi);

// A drum staff has places for some two dozen drums: a drum track striking
// more keys than its staff can place hands the keys left over to a new track
// that follows it (and so on), so that no drum plays as another.
void SplitCrowdedDrumTracks(CMidi& midi);
