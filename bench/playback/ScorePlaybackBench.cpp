// A score of four minutes on four staves (piano chords, a violin line in
// eighths, a bass in quarters, drums in eighths) made from MusicXML, saved,
// opened again and played through the program's playback path into a WAV
// file on one thread. The rate is the sound's length over the time taken;
// a run that loses a block fails.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "midi/Midi.h"
#include "midi/MidiTempo.h"
#include "playback/PlaybackRun.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "score/model/Score.h"

namespace {

// Writes a four-part MusicXML score, imports it into one document, saves that, opens the saved
// file in a second document and renders its MIDI object to a WAV file. FourMinuteScore puts the
// text together from Part, Pitched and Drum, and the benchmark function does the rest. Only the
// rendering and the check of the file's size are in the timed loop. The run needs a SoundFont,
// which it names in temporary application settings, and it keeps its files in a folder named after
// the process id.
constexpr int kBars = 100;  // four minutes of 4/4 at a quarter of 600 ms

// The duration counts divisions, of which Part declares two a quarter: 2 is a quarter, 1 an
// eighth. With chord set, the note starts together with the one before it, so it must follow that
// note directly.
std::string Pitched(const char* step, int octave, int duration, const char* instrument, bool chord = false) {
  return std::string("<note>") + (chord ? "<chord/>" : "") + "<pitch><step>" + step + "</step><octave>" +
         std::to_string(octave) + "</octave></pitch><duration>" + std::to_string(duration) +
         "</duration><instrument id=\"" + instrument + "\"/></note>";
}

std::string Drum(const char* step, int octave, const char* instrument) {
  return std::string("<note><unpitched><display-step>") + step + "</display-step><display-octave>" +
         std::to_string(octave) + "</display-octave></unpitched><duration>1</duration><instrument id=\"" + instrument +
         "\"/></note>";
}

// Attributes are written in the first measure only, since in MusicXML they hold until changed. The
// callback gets the bar number from 0 and must fill eight divisions, such as four notes of 2 or
// eight of 1.
std::string Part(const char* id, const std::string& clef, const std::function<std::string(int)>& bar) {
  std::string part = std::string("<part id=\"") + id + "\">";
  for (int k = 0; k < kBars; ++k) {
    part += "<measure number=\"" + std::to_string(k + 1) + "\">";
    if (k == 0) {
      part += "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time><clef>" +
              clef + "</clef></attributes>";
    }
    part += bar(k) + "</measure>";
  }
  return part + "</part>";
}

std::string FourMinuteScore() {
  const char* steps[] = {"C", "D", "E", "F", "G", "A", "B"};
  // The instrument id is the part id with "-I1" added; the notes must name the same id, as "P1-I1"
  // does below, to refer to this instrument.
  auto scorePart = [](const char* id, const char* name, const std::string& midi) {
    return std::string("<score-part id=\"") + id + "\"><part-name>" + name + "</part-name><score-instrument id=\"" +
           id + "-I1\"><instrument-name>" + name + "</instrument-name></score-instrument><midi-instrument id=\"" + id +
           "-I1\">" + midi + "</midi-instrument></score-part>";
  };
  // MusicXML counts midi-program and midi-unpitched from 1, so 41 stands for program 40 in a MIDI
  // message and 36 for key 35.
  std::string xml = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>" +
                    scorePart("P1", "Piano", "<midi-program>1</midi-program>") +
                    scorePart("P2", "Violin", "<midi-program>41</midi-program>") +
                    scorePart("P3", "Bass", "<midi-program>33</midi-program>") +
                    scorePart("P4", "Drums", "<midi-unpitched>36</midi-unpitched>") + "</part-list>";
  xml += Part("P1", "<sign>G</sign><line>2</line>", [&](int k) {
    std::string bar;
    for (int beat = 0; beat < 4; ++beat) {
      // The remainder by 5 keeps root + 2 within the seven steps. Bar 3, beat 3 gives root 1, so D
      // with F above it.
      const int root = (k + beat) % 5;
      bar += Pitched(steps[root], 4, 2, "P1-I1") + Pitched(steps[root + 2], 4, 2, "P1-I1", true);
    }
    return bar;
  });
  xml += Part("P2", "<sign>G</sign><line>2</line>", [&](int k) {
    std::string bar;
    // The octave stays 5 when the steps wrap, so bar 0 runs from C up to B and then falls back to
    // the first C.
    for (int e = 0; e < 8; ++e) bar += Pitched(steps[(k + e) % 7], 5, 1, "P2-I1");
    return bar;
  });
  xml += Part("P3", "<sign>F</sign><line>4</line>", [&](int k) {
    std::string bar;
    // Bar 0 takes steps 0, 3, 6 and 9 % 7 = 2: C, F, B, E.
    for (int beat = 0; beat < 4; ++beat) bar += Pitched(steps[(k + 3 * beat) % 7], 2, 2, "P3-I1");
    return bar;
  });
  xml += Part("P4", "<sign>percussion</sign><line>2</line>", [&](int) {
    std::string bar;
    for (int e = 0; e < 8; ++e) bar += Drum(e % 2 ? "C" : "F", e % 2 ? 5 : 4, "P4-I1");
    return bar;
  });
  return xml + "</score-partwise>";
}

void BM_PlayFourMinuteScoreIntoWav(benchmark::State& state) {
  const std::string soundFont = FindDefaultPluginPath();
  if (soundFont.empty()) {
    state.SkipWithError("no General MIDI SoundFont installed");
    return;
  }
  IPropertiesOwner settings;
  settings.CreateSettingsSet(false);
  settings.DeclareString(1824, false, soundFont + "\n", false);
  // The settings object is local to this function, so the earlier settings have to be put back
  // before it returns.
  IPropertiesOwner* previous = SetAppSettings(&settings);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("varentolio-bench-play-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string xml = (folder / "score.xml").string(), zid = (folder / "score.zid").string(),
                    wav = (folder / "score.wav").string();
  // The temporary stream closes at the end of this statement, so the whole text is in the file
  // before the importer reads it.
  std::ofstream(xml) << FourMinuteScore();
  {
    CVarentolio4Doc imported;
    imported.SetScore(std::make_unique<CScore>());
    CMusicXmlImport importer(imported.GetScore(), nullptr);
    int32_t made = 0;
    {
      // The transaction lives in a block of its own and is finished before the instrument settings
      // are applied and the document is saved.
      CEditTransaction transaction(&imported, nullptr, imported.GetIdCounter());
      made = importer.Import(transaction, xml);
    }
    importer.ApplyInstrumentSettings();
    if (made == 0) {
      state.SkipWithError("the generated score was not imported");
    } else if (!imported.OnSaveDocument(zid)) {
      state.SkipWithError("the score was not saved");
    }
  }
  CVarentolio4Doc doc;
  // After an error is set the loop below does not run, and control still reaches the clean-up at
  // the end.
  if (!doc.OnOpenDocument(zid)) state.SkipWithError("the score did not open");
  double seconds = 0;
  for (auto _ : state) {
    if (!doc.GetMidi()) break;
    TPlaybackRunResult result;
    if (!PlayToWavFile(*doc.GetMidi(), wav, TPlaybackRunOptions{}, result)) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    // Every block is in the file: 44 bytes of header and 3528 a block.
    if (std::filesystem::file_size(wav) != 44 + uint64_t{result.blocks} * 3528) {
      state.SkipWithError("a block was lost");
      break;
    }
    // A block counts as 20 ms, so 12,000 blocks are 240 s of sound.
    seconds = result.blocks * 0.02;
  }
  state.counters["sound_s"] = seconds;
  // kIsRate divides by the elapsed time: three runs of 240 s done in 6 s would give 120.
  state.counters["realtime_factor"] =
      benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  SetAppSettings(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_PlayFourMinuteScoreIntoWav)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
