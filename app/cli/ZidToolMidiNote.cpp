// zidtool --midi-note: one note of a score's MIDI twin edited as the MIDI
// views edit it (a new key, a new start or length in the bar), and the score
// measure it belongs to rewritten from the twin, in one undo step.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "import/midi/MidiMeasureReconverter.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiSystem.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace zidtool {
namespace {

// The command line once parsed. Bars count from 1. In newKey, at and length, -1 means the option
// was not given; 0 could not serve, as it is a valid key and a valid place in the bar.
struct TMidiNoteOptions {
  std::string in;
  std::string out;
  int32_t bar = 0;
  int32_t key = 0;
  int32_t newKey = -1;
  int32_t at = -1;
  int32_t length = -1;
};

// Takes a whole decimal number from low to high, both included, and leaves value alone on failure.
bool ParseMidiNoteNumber(const std::string& text, int32_t low, int32_t high, int32_t& value) {
  char* stop = nullptr;
  const long number = std::strtol(text.c_str(), &stop, 10);
  if (text.empty() || *stop != '\0' || number < low || number > high) return false;
  value = static_cast<int32_t>(number);
  return true;
}

// The order is IN OUT BAR KEY and then pairs of option and value, so the count must be even and at
// least four. A command that asks for no change is refused at the end.
bool ParseMidiNote(const std::vector<std::string>& args, TMidiNoteOptions& options) {
  if (args.size() < 4 || args.size() % 2 != 0) return false;
  options.in = args[0];
  options.out = args[1];
  if (!ParseMidiNoteNumber(args[2], 1, 1000000, options.bar) || !ParseMidiNoteNumber(args[3], 0, 127, options.key)) {
    return false;
  }
  for (size_t i = 4; i + 1 < args.size(); i += 2) {
    const std::string& name = args[i];
    const std::string& value = args[i + 1];
    // Stays false for an unknown option name, which is therefore refused just like a bad value.
    bool ok = false;
    if (name == "--key") ok = ParseMidiNoteNumber(value, 0, 127, options.newKey);
    if (name == "--at") ok = ParseMidiNoteNumber(value, 0, 1 << 24, options.at);
    if (name == "--length") ok = ParseMidiNoteNumber(value, 1, 1 << 24, options.length);
    if (!ok) return false;
  }
  return options.newKey >= 0 || options.at >= 0 || options.length >= 0;
}

// Returns the first note-on of the key in event order, so a later note of the same key in the bar
// cannot be reached. Null if the key does not sound.
CMidiNote* FindMidiNoteOfKey(CMidiMeasure& measure, int32_t key) {
  for (CMidiTrackEvent* event : measure.GetEvents()) {
    auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
    if (note && note->GetPitch() == key) return note;
  }
  return nullptr;
}

// Prints each note as key@tick+length: 60@480+240 is key 60 at tick 480, lasting 240 ticks.
void PrintMidiNoteKeys(const char* when, const CMidiMeasure& measure) {
  std::printf("%s:", when);
  for (const CMidiTrackEvent* event : measure.GetEvents()) {
    const auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<const CMidiNote*>(event) : nullptr;
    if (note) std::printf(" %d@%d+%d", note->GetPitch(), note->GetTick(), note->GetLength());
  }
  std::printf("\n");
}

}  // namespace

int EditMidiNote(const std::vector<std::string>& args) {
  TMidiNoteOptions options;
  if (!ParseMidiNote(args, options)) return Usage();
  CStepTimer timer;
  CVarentolio4Doc doc;
  if (!OpenScoreInput(doc, options.in, timer)) return kExitFailed;
  CScore* score = doc.GetScore();
  if (score && !doc.GetMidi()) {
    // A converted file gets the twin that opening its score would build.
    doc.SetMidi(std::make_unique<CMidi>());
    // Must come before the search, which reaches the notes through the twin of each score measure.
    doc.GetMidi()->AttachToScore(score);
  }
  CPart* part = score && score->GetPartCount() > 0 ? score->GetPartAt(0) : nullptr;
  // The first staff whose bar sounds the key.
  CMeasure* measure = nullptr;
  CMidiMeasure* twin = nullptr;
  CMidiNote* note = nullptr;
  // The test on note stops the loop before the next staff is looked at, so measure, twin and note
  // all belong to the same staff afterwards. A score without a part skips the loop and gets the
  // message below.
  for (int32_t i = 0; part && !note && i < part->GetGrid()->GetStaffCount(); ++i) {
    CStaff* staff = part->GetGrid()->GetStaff(i);
    // Bar 1 is index 0. A staff with fewer bars gives null and is passed over.
    measure = options.bar <= staff->GetMeasureCount() ? staff->GetMeasure(options.bar - 1) : nullptr;
    twin = measure ? measure->GetMidiMeasure() : nullptr;
    note = twin ? FindMidiNoteOfKey(*twin, options.key) : nullptr;
  }
  if (!note) {
    std::fprintf(stderr, "%s: bar %d of the first part sounds no key %d\n", options.in.c_str(), options.bar,
                 options.key);
    return kExitFailed;
  }
  PrintMidiNoteKeys("before", *twin);
  TTwinNoteEdit edit;
  edit.key = options.newKey;
  // The place is given within the bar but the edit wants it from the start of the system's tick
  // count: with a start of 1920, --at 240 gives 2160. Without --at the tick keeps the default of
  // TTwinNoteEdit.
  if (options.at >= 0) edit.tick = (twin->GetSystem() ? twin->GetSystem()->GetStartTick() : 0) + options.at;
  edit.length = options.length;
  // After this call twin and note may be stale, since the measure's twin is rebuilt; go through
  // measure to get the new one. If the edit fails, OUT is not written.
  if (!EditTwinNote(*note, edit, doc.GetTransaction())) {
    std::fprintf(stderr, "%s: the note could not be changed\n", options.in.c_str());
    return kExitFailed;
  }
  // The twin of the rewritten measure is built again from it.
  PrintMidiNoteKeys("after", *measure->GetMidiMeasure());
  std::printf("undo steps: %zu\n", doc.GetUndoHistory().GetUndoCount());
  timer.Mark("edit");
  if (!WriteScoreFile(doc, options.out)) return kExitFailed;
  timer.Mark("write");
  PrintSummary(options.out, *doc.GetScore());
  return 0;
}

}  // namespace zidtool
