// Opening a large Standard MIDI File: 48,000 notes on 8 tracks of 120 bars,
// with chords of two to four notes in varied rhythm, rests, overlapping
// notes, a drum track and tempo and metre changes; and the
// whole way into notation: open, quantise with the dialog's defaults, convert
// and lay out the score.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "import/midi/MidiDocumentOpen.h"
#include "import/midi/MidiToScoreConverter.h"
#include "import/midi/MidiToScoreOptions.h"
#include "platform/hooks/ProgramHook.h"
#include "score/file/ScoreSave.h"
#include "score/model/Score.h"
#include "import/buffer/MidiByteBuffer.h"
#include "import/midi/MidiFileReader.h"
#include "midi/Midi.h"

namespace {

constexpr int kTracks = 8;
constexpr int kNotesPerTrack = 6000;
constexpr int kDivision = 480;

using TimedBytes = std::tuple<int32_t, int, std::vector<uint8_t>>;

// Writes a generated file under the folder IMPORT_BENCH_KEEP names, or to a
// scratch file of this process.
std::string WriteBenchFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const char* keep = std::getenv("IMPORT_BENCH_KEEP");
  const auto path = keep ? std::filesystem::path(keep) / (name + ".mid")
                         : std::filesystem::temp_directory_path() /
                               ("varentolio-bench-" + name + "-" + std::to_string(::getpid()) + ".mid");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

void RemoveBenchFile(const std::string& path) {
  if (!std::getenv("IMPORT_BENCH_KEEP")) std::filesystem::remove(path);
}

// A track's bytes: its events in time order, each after its delta time, and
// the end of the track; empty when the buffer could not grow.
std::vector<uint8_t> EncodeTrack(std::vector<TimedBytes> events) {
  std::sort(events.begin(), events.end());
  CMidiByteBuffer data{std::string{}};
  int32_t last = 0;
  bool written = true;
  for (const auto& [at, unused, bytes] : events) {
    written = written && data.WriteVarLen(at - last) && data.Write(static_cast<int32_t>(bytes.size()), bytes.data());
    last = at;
  }
  const uint8_t end[4] = {0, 0xFF, 0x2F, 0};
  if (!written || !data.Write(4, end)) return {};
  return data.GetBytes();
}

// A format-1 file of the tracks that makeTrack answers, written as
// WriteBenchFile does; empty when a track or the file could not be encoded.
std::string WriteSmfFile(const std::string& name, int tracks,
                         const std::function<std::vector<uint8_t>(int)>& makeTrack) {
  CMidiByteBuffer file{std::string{}};
  bool written = file.WriteString("MThd") && file.WriteU32BE(6) && file.WriteU16BE(1) &&
                 file.WriteU16BE(static_cast<uint32_t>(tracks)) && file.WriteU16BE(kDivision);
  for (int t = 0; written && t < tracks; ++t) {
    const std::vector<uint8_t> track = makeTrack(t);
    written = !track.empty() && file.WriteString("MTrk") && file.WriteU32BE(static_cast<uint32_t>(track.size())) &&
              file.Write(static_cast<int32_t>(track.size()), track.data());
  }
  return written ? WriteBenchFile(name, file.GetBytes()) : std::string{};
}

// The steps between chords, sixteenths and now and then an eighth, and the
// sizes of the chords: 6,000 notes a track fill about 120 bars.
constexpr int32_t kChordSteps[] = {kDivision / 4, kDivision / 4, kDivision / 2, kDivision / 4,
                                   kDivision / 4, kDivision / 4, kDivision / 4, kDivision / 4};
constexpr int kChordSizes[] = {4, 3, 4, 3, 4, 4, 3, 4};
// Runs of bars of 4/4, each followed by a short run of 3/4.
constexpr int32_t kCommonTimeRun = 36;
constexpr int32_t kThreeFourRun = 4;

std::vector<uint8_t> TrackData(int index, int notesPerTrack) {
  std::vector<TimedBytes> events;
  const auto channel = static_cast<uint8_t>(index == kTracks - 1 ? 9 : index);
  int order = 0;
  int32_t tick = 0;
  int notes = 0;
  for (int i = 0; notes < notesPerTrack; ++i) {
    // Every fifth chord but a drum's is held below the next ones, the others
    // last two steps, one step or half a step; no key sounds again while it
    // is held.
    const bool held = i % 5 == 0 && channel != 9;
    const int32_t step = kChordSteps[i % 8];
    const int32_t length = held ? kDivision * 2 : channel == 9 || i % 3 == 2 ? step / 2 : i % 3 == 0 ? step * 2 : step;
    const int size = std::min(kChordSizes[(i + index) % 8], notesPerTrack - notes);
    for (int n = 0; n < size; ++n, ++notes) {
      const auto key = static_cast<uint8_t>(channel == 9 ? 35 + (i + n) % 12
                                            : held   ? 36 + (i / 5 + n * 3) % 12
                                                     : 48 + (i * 7 + n * 4) % 36);
      events.emplace_back(tick, order++, std::vector<uint8_t>{static_cast<uint8_t>(0x90 | channel), key, 90});
      events.emplace_back(tick + length, order++, std::vector<uint8_t>{static_cast<uint8_t>(0x80 | channel), key, 0});
    }
    tick += step + (i % 60 == 0 ? kDivision / 2 : 0);  // a rest now and then
  }
  if (index == 0) {
    for (int32_t at = 0; at < tick; at += kDivision * 64) {
      events.emplace_back(at, order++, std::vector<uint8_t>{0xFF, 0x51, 3, 0x07, 0xA1, 0x20});
    }
    for (int32_t at = 0, run = 0; at < tick; at += kDivision * (run % 2 ? 3 * kThreeFourRun : 4 * kCommonTimeRun), ++run) {
      events.emplace_back(at, order++, std::vector<uint8_t>{0xFF, 0x58, 4, static_cast<uint8_t>(run % 2 ? 3 : 4), 2, 24, 8});
    }
  }
  return EncodeTrack(std::move(events));
}

std::string WriteLargeFile(int notesPerTrack = kNotesPerTrack) {
  return WriteSmfFile("notes-" + std::to_string(kTracks * notesPerTrack), kTracks,
                      [notesPerTrack](int t) { return TrackData(t, notesPerTrack); });
}

void BM_OpenLargeMidiFile(benchmark::State& state) {
  const std::string path = WriteLargeFile();
  if (path.empty()) {
    state.SkipWithError("the generated file could not be encoded");
    return;
  }
  for (auto _ : state) {
    CVarentolio4Doc document;
    CMidi midi;
    midi.SetDocument(&document);
    CMidiFileReader reader(path);
    if (!reader.Open(&midi)) state.SkipWithError(reader.FormatFailure().c_str());
    state.PauseTiming();
    midi.RemoveAllParts();
    state.ResumeTiming();
  }
  RemoveBenchFile(path);
}
BENCHMARK(BM_OpenLargeMidiFile)->Unit(benchmark::kMillisecond);

// N notes struck at one tick on one track, over every channel but the
// drums' and a hundred keys, all released a quarter later: the bar's list of
// events grows to twice N at one place.
std::string WriteSimultaneousNotesFile(const std::string& prefix, int count) {
  return WriteSmfFile(prefix + std::to_string(count), 1, [count](int) {
    std::vector<TimedBytes> events;
    for (int n = 0; n < count; ++n) {
      const auto channel = static_cast<uint8_t>(n % 16 == 9 ? 0 : n % 16);
      const auto key = static_cast<uint8_t>(20 + n % 100);
      events.emplace_back(0, n, std::vector<uint8_t>{static_cast<uint8_t>(0x90 | channel), key, 90});
      events.emplace_back(kDivision, count + n, std::vector<uint8_t>{static_cast<uint8_t>(0x80 | channel), key, 0});
    }
    return EncodeTrack(std::move(events));
  });
}

// The time a note stays flat as N doubles when the notes go into the bar's
// list in n log n.
void BM_OpenSimultaneousNotes(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const std::string path = WriteSimultaneousNotesFile("simultaneous-", count);
  if (path.empty()) {
    state.SkipWithError("the generated file could not be encoded");
    return;
  }
  for (auto _ : state) {
    CVarentolio4Doc document;
    CMidi midi;
    midi.SetDocument(&document);
    CMidiFileReader reader(path);
    if (!reader.Open(&midi)) state.SkipWithError(reader.FormatFailure().c_str());
    state.PauseTiming();
    midi.RemoveAllParts();
    state.ResumeTiming();
  }
  state.counters["notes/s"] = benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  RemoveBenchFile(path);
}
BENCHMARK(BM_OpenSimultaneousNotes)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One run of the conversion on a model opened from the file; the score is
// laid out by the conversion.
int32_t ConvertOnce(const std::string& path, benchmark::State& state) {
  CVarentolio4Doc midiDocument;
  std::string message;
  if (!OpenMidiDocument(midiDocument, path, message)) {
    state.SkipWithError(message.c_str());
    return 0;
  }
  CMidi& midi = *midiDocument.GetMidi();
  const TMidiToScoreOptions options;
  PrepareMidiForNotation(midi, options.byChannel);
  QuantizeForConversion(midi, options);
  CVarentolio4Doc scoreDocument;
  scoreDocument.SetScore(std::make_unique<CScore>());
  CHookInstaller inlineRun(CProgressTask::RunInlineHook(), true);
  CMidiToScoreConverter converter;
  converter.Setup();
  converter.SetMidi(&midi);
  converter.SetOptions(options);
  const int32_t result = converter.Run(scoreDocument);
  converter.Cleanup();
  state.PauseTiming();
  scoreDocument.SetScore(nullptr);
  midi.RemoveAllParts();
  state.ResumeTiming();
  return result;
}

// The argument is the notes per track: 6000 is the 48,000-note file; the
// rate of notes a second stays flat as the file grows.
void BM_ConvertLargeMidiFile(benchmark::State& state) {
  const auto notesPerTrack = static_cast<int>(state.range(0));
  const std::string path = WriteLargeFile(notesPerTrack);
  if (path.empty()) {
    state.SkipWithError("the generated file could not be encoded");
    return;
  }
  for (auto _ : state) {
    if (ConvertOnce(path, state) != 1) state.SkipWithError("the conversion failed");
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kTracks} * notesPerTrack);
  RemoveBenchFile(path);
}
BENCHMARK(BM_ConvertLargeMidiFile)->Arg(kNotesPerTrack / 2)->Arg(kNotesPerTrack)->Arg(kNotesPerTrack * 2)
    ->Unit(benchmark::kMillisecond);

// The simultaneous notes of BM_OpenSimultaneousNotes converted into a score:
// one chord column holding them all. The time a note stays flat as N
// doubles when every step of the conversion is n log n.
void BM_ConvertSimultaneousNotes(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const std::string path = WriteSimultaneousNotesFile("convert-simultaneous-", count);
  if (path.empty()) {
    state.SkipWithError("the generated file could not be encoded");
    return;
  }
  for (auto _ : state) {
    if (ConvertOnce(path, state) != 1) state.SkipWithError("the conversion failed");
  }
  state.counters["notes/s"] = benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  RemoveBenchFile(path);
}
BENCHMARK(BM_ConvertSimultaneousNotes)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The whole way a user's import takes for the 48,000-note file, as
// `zidtool --import-midi` takes it before its play check: open, quantise,
// convert, lay out and save the score file. Nothing is freed inside the
// timing, as the process leaves its documents to its end.
void BM_ImportLargeMidiFileIntoSavedScore(benchmark::State& state) {
  const std::string path = WriteLargeFile(kNotesPerTrack);
  if (path.empty()) {
    state.SkipWithError("the generated file could not be encoded");
    return;
  }
  const std::string saved = path + ".zid";
  for (auto _ : state) {
    auto midiDocument = std::make_unique<CVarentolio4Doc>();
    auto scoreDocument = std::make_unique<CVarentolio4Doc>();
    std::string message;
    if (!OpenMidiDocument(*midiDocument, path, message)) {
      state.SkipWithError(message.c_str());
      break;
    }
    CMidi& midi = *midiDocument->GetMidi();
    const TMidiToScoreOptions options;
    PrepareMidiForNotation(midi, options.byChannel);
    QuantizeForConversion(midi, options);
    scoreDocument->SetScore(std::make_unique<CScore>());
    int32_t result = 0;
    {
      CHookInstaller inlineRun(CProgressTask::RunInlineHook(), true);
      CMidiToScoreConverter converter;
      converter.Setup();
      converter.SetMidi(&midi);
      converter.SetOptions(options);
      result = converter.Run(*scoreDocument);
      converter.Cleanup();
    }
    std::string why;
    if (result != 1 || !SaveScoreFile(*scoreDocument->GetScore(), saved, why)) {
      state.SkipWithError(("the import failed " + why).c_str());
      break;
    }
    state.PauseTiming();
    scoreDocument->SetScore(nullptr);
    midi.RemoveAllParts();
    scoreDocument.reset();
    midiDocument.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kTracks} * kNotesPerTrack);
  std::filesystem::remove(saved);
  RemoveBenchFile(path);
}
BENCHMARK(BM_ImportLargeMidiFileIntoSavedScore)->Unit(benchmark::kMillisecond);

// A symphony's shape: 21 tracks of one instrument each over 1,500 bars of
// 4/4, about 2,000 notes a track in values from a sixteenth to a dotted half
// and rests between, each track on its own channel.
constexpr int kSymphonyTracks = 21;
constexpr int32_t kSymphonyBars = 1500;

std::vector<uint8_t> SymphonyTrack(int index) {
  const int channel = index % 16 == 9 ? 10 : index % 16;
  const int32_t lengths[] = {kDivision / 2, kDivision, kDivision, kDivision * 2, kDivision * 3 / 2, kDivision / 4};
  const int32_t steps[] = {kDivision, kDivision * 2, kDivision * 3, kDivision * 4, kDivision * 5};
  std::vector<TimedBytes> events;
  int order = 0;
  events.emplace_back(0, order++, std::vector<uint8_t>{static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(index * 5)});
  int n = 0;
  for (int32_t tick = 0; tick < kSymphonyBars * 4 * kDivision; tick += steps[(n * 7 + index) % 5], ++n) {
    const int32_t length = lengths[(n * 5 + index * 3) % 6];
    const auto key = static_cast<uint8_t>(40 + (index * 7 + n * 5) % 40);
    events.emplace_back(tick, order++, std::vector<uint8_t>{static_cast<uint8_t>(0x90 | channel), key, 80});
    events.emplace_back(tick + length, order++, std::vector<uint8_t>{static_cast<uint8_t>(0x80 | channel), key, 0});
  }
  return EncodeTrack(std::move(events));
}

std::string WriteSymphonyFile() { return WriteSmfFile("symphony", kSymphonyTracks, SymphonyTrack); }

// The 21-track, 1,500-bar file the whole way into notation.
void BM_ConvertSymphonyMidiFile(benchmark::State& state) {
  const std::string path = WriteSymphonyFile();
  if (path.empty()) {
    state.SkipWithError("the generated file could not be encoded");
    return;
  }
  for (auto _ : state) {
    if (ConvertOnce(path, state) != 1) state.SkipWithError("the conversion failed");
  }
  RemoveBenchFile(path);
}
BENCHMARK(BM_ConvertSymphonyMidiFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
