// A Standard MIDI File opened as a MIDI document, as the user opens one: a
// file that opens stays within the bars its length allows, and one that
// fails says why and where.

#include <cstdint>

#include "FuzzSupport.h"
#include "app/document/Varentolio4Doc.h"
#include "import/midi/MidiDocumentOpen.h"
#include "import/midi/MidiFileReader.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolders();
  CVarentolio4Doc document;
  std::string message;
  if (!OpenMidiDocument(document, WriteFuzzInput("input.mid", data, size), message)) {
    if (message.empty()) FuzzFinding("a failed open says nothing");
    return 0;
  }
  const CMidi& midi = *document.GetMidi();
  for (int i = 0; i < midi.GetPartCount(); ++i) {
    if (midi.GetPart(i)->GetSystemCount() > CMidiFileReader::BarCapFor(static_cast<int64_t>(size))) {
      FuzzFinding("bars beyond the limit");
    }
  }
  return 0;
}
