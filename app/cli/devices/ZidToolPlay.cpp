// zidtool --play: a score (or a MusicXML or Standard MIDI File made into one)
// played through the program's playback path, into a WAV file faster than
// real time or to the sound card.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "midi/Midi.h"
#include "playback/PlaybackRun.h"

namespace zidtool {
namespace {

// A bar number as the score shows it, counted from 1.
std::optional<int32_t> ParseBar(const std::string& text) {
  char* end = nullptr;
  const long bar = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || bar < 1 || bar > 1000000) return std::nullopt;
  return static_cast<int32_t>(bar);
}

}  // namespace

// zidtool --play IN [OUT.wav] [--from BAR] [--to BAR]
int Play(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  TPlaybackRunOptions options;
  for (size_t k = 0; k < args.size(); ++k) {
    if (args[k] == "--from" || args[k] == "--to") {
      const std::optional<int32_t> bar = k + 1 < args.size() ? ParseBar(args[k + 1]) : std::nullopt;
      if (!bar) return Usage();
      (args[k] == "--from" ? options.fromBar : options.toBar) = *bar - 1;
      ++k;
    } else if (args[k].starts_with("--")) {
      return Usage();
    } else {
      files.push_back(args[k]);
    }
  }
  if (files.empty() || files.size() > 2) return Usage();
  if (options.fromBar >= 0 && options.toBar >= 0 && options.toBar < options.fromBar) return Usage();

  CStepTimer timer;
  CVarentolio4Doc doc;
  if (!OpenScoreInput(doc, files[0], timer)) return kExitFailed;
  if (!doc.GetMidi()) {
    // An import leaves the score without its MIDI twin; opening a file makes it.
    auto midi = std::make_unique<CMidi>();
    midi->AttachToScore(doc.GetScore());
    doc.SetMidi(std::move(midi));
    doc.ApplyPlaybackStyles();
  }
  TPlaybackRunResult result;
  const bool played = files.size() == 2 ? PlayToWavFile(*doc.GetMidi(), files[1], options, result)
                                        : PlayToSoundCard(*doc.GetMidi(), options, result);
  if (!played) {
    std::fprintf(stderr, "zidtool: %s\n", result.error.c_str());
    return kExitFailed;
  }
  timer.Mark("play");
  std::printf("played %.3f s", result.playMs / 1000.0);
  if (files.size() == 2) std::printf(" into %s: %u blocks of 20 ms", files[1].c_str(), result.blocks);
  std::printf("\n");
  return 0;
}

}  // namespace zidtool
