// zidtool --import-midi --check-play: the saved score played through the
// program's playback path, which loads the synthesiser and sound libraries;
// so it runs here, in zidtool-devices.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "import/midi/MidiFileNoteTimes.h"
#include "import/midi/MidiNoteCount.h"
#include "midi/Midi.h"
#include "playback/PlaybackNoteLog.h"

namespace zidtool {
namespace {

// The saved score opened again and played into a device that logs its
// note-ons: how many of the file's notes sound at their time (within 10 ms
// for a note on a sixteenth, else within half a sixteenth), key and
// velocity. With a log path, every note-on played is
// written there, one a line: its millisecond, key, velocity and channel.
bool PrintNotesPlayedAsFiled(const std::string& in, const std::string& saved, const std::string& logPath) {
  std::ifstream stream(in, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  std::vector<TTimedNoteOn> file;
  std::string error;
  if (!ReadMidiFileNoteTimes(bytes, file, error)) {
    std::fprintf(stderr, "zidtool: %s: %s\n", in.c_str(), error.c_str());
    return false;
  }
  auto owned = std::make_unique<CVarentolio4Doc>();
  if (!owned->OnOpenDocument(saved) || !owned->GetMidi()) {
    PrintLoadFailure(saved, owned->GetOpenResult());
    return false;
  }
  std::vector<TPlayedNoteOn> log;
  // A score without a note plays nothing: there is nothing to start.
  if (CountMidiNotes(*owned->GetMidi()) > 0 && !PlayIntoNoteLog(*owned->GetMidi(), log, error)) {
    std::fprintf(stderr, "zidtool: %s: %s\n", saved.c_str(), error.c_str());
    return false;
  }
  std::vector<TTimedNoteOn> played;
  played.reserve(log.size());
  for (const TPlayedNoteOn& note : log) played.push_back({note.ms, note.key, note.velocity, 0});
  const int32_t right = CountNotesPlayedAsFiled(file, played);
  const double share = file.empty() ? 100.0 : 100.0 * right / static_cast<double>(file.size());
  std::printf("played as filed: %d of %zu notes (%.1f %%), %zu note-ons played\n", right, file.size(), share,
              played.size());
  if (!logPath.empty()) {
    std::ofstream out(logPath);
    for (const TPlayedNoteOn& note : log) out << note.ms << ' ' << note.key << ' ' << note.velocity << ' ' << note.channel << '\n';
    if (!out) {
      std::fprintf(stderr, "zidtool: %s: cannot be written\n", logPath.c_str());
      return false;
    }
  }
  KeepUntilExit(std::move(owned));
  return true;
}

}  // namespace

// zidtool --play-as-filed IN.mid SAVED.zid [LOG]
int PlayAsFiled(const std::vector<std::string>& args) {
  if (args.size() < 2 || args.size() > 3) return Usage();
  CStepTimer timer;
  if (!PrintNotesPlayedAsFiled(args[0], args[1], args.size() == 3 ? args[2] : std::string())) return kExitFailed;
  timer.Mark("play");
  return 0;
}

}  // namespace zidtool
