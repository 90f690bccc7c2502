#pragma once
// Writing a recorded track into the staff it is paired with, inside the
// caller's transaction. The program installs the rewrite of the staff's
// measures from their MIDI twins at start; without a writer a recording
// stays in the MIDI model and the staff keeps its notes.

#include <functional>

#include "platform/hooks/ProgramHook.h"

class CEditTransaction;
class CMidiTrack;

using TTrackToStaffWriter = std::function<void(CMidiTrack&, CEditTransaction&)>;
inline CProgramHook<TTrackToStaffWriter>& TrackToStaffWriterHook() {
  static CProgramHook<TTrackToStaffWriter> writer;
  return writer;
}

inline void ConvertTrackToStaff(CMidiTrack& track, CEditTransaction& transaction) {
  if (const TTrackToStaffWriter writer = TrackToStaffWriterHook().Get()) writer(track, transaction);
}

// The rewrite of the measures that hold recorded notes becomes the writer.
void InstallTrackToStaffWriter();
