#pragma once
// Drum tracks for tests: one style over the whole piece, its strokes held in
// memory so that no style file is needed.

#include <string>

#include "instruments/drums/AutoDrumTrack.h"

// The style runs from the first measure to the end; with a stroke it plays
// (a bass drum on every measure's first beat), without one it is only named.
inline CAutoDrumTrack DrumTrackOf(const std::string& name, bool withStroke = false) {
  CAutoDrumTrack track;
  track.Reset();
  CDrumStyle& style = track.Entries().front();
  style.SetName(name);
  if (withStroke) style.AddEvent({0, 0, 0, 36, 500, 100});
  return track;
}
