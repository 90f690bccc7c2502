/*
 * Marks the document's instruments for checking, then passes the engine's native-host state to its
 * MIDI model, if it has one.
 */
#include "app/ui/PlaybackOutputRefresh.h"

#include "app/document/Varentolio4Doc.h"
#include "midi/Midi.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/ports/MidiPlaybackEngine.h"

bool RefreshPlaybackOutput(CVarentolio4Doc& document) {
  document.GetInstrumentSet().MarkAllForCheck();
  const IMidiPlaybackEngine* engine = GetMidiPlaybackEngine();
  // False when no engine is installed.
  const bool nativeHost = engine && engine->IsNativeSoundsHost();
  if (CMidi* midi = document.GetMidi()) midi->SetNativePlayerMode(nativeHost);
  return nativeHost;
}
