// A Standard MIDI File converted into notation as the "MIDI To ZID" dialog
// converts it, then saved and opened again: the reopened score must hold
// what the conversion made and save to the same bytes.
//
// Built twice: with the dialog's defaults, and (FUZZ_MIDI_OPTIONS_IN_INPUT)
// with the dialog's choices taken from the input's first bytes, each within
// the range the dialog offers, the rest being the file.

#include <cstdint>
#include <memory>

#include "ScoreRoundTrip.h"
#include "import/midi/MidiDocumentOpen.h"
#include "import/midi/MidiToScoreConverter.h"
#include "import/midi/MidiToScoreOptions.h"
#include "midi/Midi.h"

namespace {

#ifdef FUZZ_MIDI_OPTIONS_IN_INPUT
constexpr size_t kOptionBytes = 4;

// Two choices a byte, each in the dialog's range.
TMidiToScoreOptions OptionsOf(const uint8_t* bytes) {
  TMidiToScoreOptions options;
  options.quantization = (bytes[0] & 0x0F) % 3;
  options.roundingMode = (bytes[0] >> 4) % 3;
  options.noteOnGrid = (bytes[1] & 0x0F) % kMidiGridIndexCount;
  options.durationGrid = (bytes[1] >> 4) % kMidiGridIndexCount;
  options.byChannel = (bytes[2] & 1) != 0;
  options.interpretTuplets = (bytes[2] & 2) != 0;
  options.maxVoices = (bytes[2] >> 2) & 3;
  options.measuresPerSystem = bytes[3] % 9;
  return options;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzSession();
  TMidiToScoreOptions options;
#ifdef FUZZ_MIDI_OPTIONS_IN_INPUT
  if (size < kOptionBytes) return 0;
  options = OptionsOf(data);
  data += kOptionBytes;
  size -= kOptionBytes;
#endif
  CVarentolio4Doc midiDocument;
  std::string message;
  if (!OpenMidiDocument(midiDocument, WriteFuzzInput("input.mid", data, size), message)) return 0;
  CMidi& midi = *midiDocument.GetMidi();
  PrepareMidiForNotation(midi, options.byChannel);
  QuantizeForConversion(midi, options);
  CVarentolio4Doc scoreDocument;
  scoreDocument.SetScore(std::make_unique<CScore>());
  CMidiToScoreConverter converter;
  converter.Setup();
  converter.SetMidi(&midi);
  converter.SetOptions(options);
  const int32_t result = converter.Run(scoreDocument);
  converter.Cleanup();
  if (result == 0) return 0;
  CheckMadeScoreReadsBack(*scoreDocument.GetScore());
  return 0;
}
