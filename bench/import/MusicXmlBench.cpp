// Importing a MusicXML file of four parts with chords, beams, ties, slurs,
// lyrics and dynamics, at 500 and at 2,000 measures, and a string quartet
// whose beamed groups end on "continue", at 2.5 and at 10 MB: the time grows
// with the length of the piece, not faster. The counter "builds/note" tells
// how many times each note of the MIDI twin was built or refreshed from its
// head, from the import to the twin of the opened score: 1, as the bars of a
// fresh twin take their groups without making their notes again; "twin ms"
// the time that twin takes to build.
// IMPORT_BENCH_KEEP=FOLDER keeps
// the generated files there, for timing `zidtool --import-xml` on them.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "score/model/Score.h"

namespace {

const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};

std::string Pitch(int n) {
  return std::string("<pitch><step>") + kSteps[n % 7] + "</step><octave>" + std::to_string(4 + n % 2) +
         "</octave></pitch>";
}

// One 4/4 bar: a dynamic, a slurred pair of beamed eighths, a chord of three
// with a lyric, a half note tied into the next bar.
std::string Bar(int bar, int part) {
  const int n = bar * 3 + part;
  std::string text = "<measure number=\"" + std::to_string(bar + 1) + "\">";
  if (bar == 0) {
    text += "<attributes><divisions>4</divisions><key><fifths>1</fifths></key><time><beats>4</beats>"
            "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
  }
  if (bar % 8 == 0) {
    text += "<direction placement=\"below\"><direction-type><dynamics><mf/></dynamics></direction-type></direction>";
  }
  text += "<note>" + Pitch(n) +
          "<duration>2</duration><voice>1</voice><type>eighth</type><stem>up</stem><beam number=\"1\">begin</beam>"
          "<notations><slur type=\"start\" number=\"1\"/></notations></note>";
  text += "<note>" + Pitch(n + 2) +
          "<duration>2</duration><voice>1</voice><type>eighth</type><stem>up</stem><beam number=\"1\">end</beam>"
          "<notations><slur type=\"stop\" number=\"1\"/></notations></note>";
  for (int i = 0; i < 3; ++i) {
    text += "<note>" + std::string(i > 0 ? "<chord/>" : "") + Pitch(n + 2 * i) +
            "<duration>4</duration><voice>1</voice><type>quarter</type>" +
            (i == 0 ? "<lyric number=\"1\"><syllabic>single</syllabic><text>la</text></lyric>" : "") + "</note>";
  }
  text += "<note>" + Pitch(n + 4) + "<duration>8</duration><voice>1</voice><type>half</type>" +
          (bar > 0 ? "<tie type=\"stop\"/>" : "") + "<tie type=\"start\"/></note>";
  return text + "</measure>";
}

std::string Piece(int bars) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>";
  for (int p = 0; p < 4; ++p) {
    const std::string id = std::to_string(p + 1);
    text.append("<score-part id=\"P").append(id).append("\"><part-name>Voice P").append(id);
    text.append("</part-name></score-part>");
  }
  text += "</part-list>";
  for (int p = 0; p < 4; ++p) {
    text += "<part id=\"P" + std::to_string(p + 1) + "\">";
    for (int b = 0; b < bars; ++b) text += Bar(b, p);
    text += "</part>";
  }
  return text + "</score-partwise>";
}

// One 4/4 bar of a string quartet's part as some exporters write it: every
// note spells its alteration, shows its accidental where the key does not
// give it, and the beamed groups of four eighths end on "continue", the
// next group's "begin" closing them; then a quarter, a slurred pair of
// sixteenths with an eighth, and a dynamic every eight bars.
std::string QuartetBar(int bar, int part) {
  static const char* const kClefs[] = {"<sign>G</sign><line>2</line>", "<sign>G</sign><line>2</line>",
                                       "<sign>C</sign><line>3</line>", "<sign>F</sign><line>4</line>"};
  const int octave = part < 2 ? 5 : (part == 2 ? 4 : 3);
  std::string text = "<measure number=\"" + std::to_string(bar + 1) + "\">";
  if (bar == 0) {
    text += "<attributes><divisions>4</divisions><key><fifths>-3</fifths><mode>minor</mode></key><time><beats>4</beats>"
            "<beat-type>4</beat-type></time><clef>" + std::string(kClefs[part]) + "</clef></attributes>";
  }
  if (bar % 8 == 0) {
    text += "<direction placement=\"below\"><direction-type><dynamics><p/></dynamics></direction-type>"
            "<staff>1</staff></direction>";
  }
  const auto note = [octave](int n, int duration, const char* type, const std::string& extra) {
    static const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
    // B, E and A flat come from the key; F sharp is spelt and shown.
    const int step = n % 7;
    const bool sharp = step == 3 && n % 3 == 0;
    const int alter = sharp ? 1 : (step == 6 || step == 2 || step == 5 ? -1 : 0);
    std::string pitch = std::string("<pitch><step>") + kSteps[step] + "</step>";
    if (alter != 0) pitch += "<alter>" + std::to_string(alter) + "</alter>";
    pitch += "<octave>" + std::to_string(octave + (n / 7) % 2) + "</octave></pitch>";
    return "<note default-x=\"80.5\" default-y=\"-25.0\">" + pitch + "<duration>" + std::to_string(duration) +
           "</duration><voice>1</voice><type>" + type + "</type>" + (sharp ? "<accidental>sharp</accidental>" : "") +
           "<stem>up</stem>" + extra + "</note>";
  };
  const int n = bar * 5 + part;
  for (int group = 0; group < 2; ++group) {
    for (int i = 0; i < 4; ++i) {
      const char* beam = i == 0 ? "begin" : "continue";
      text += note(n + group * 4 + i, 2, "eighth", std::string("<beam number=\"1\">") + beam + "</beam>");
    }
  }
  text += note(n + 1, 4, "quarter", "");
  text += note(n + 2, 1, "16th",
               "<beam number=\"1\">begin</beam><beam number=\"2\">begin</beam>"
               "<notations><slur type=\"start\" number=\"1\"/></notations>");
  text += note(n + 3, 1, "16th",
               "<beam number=\"1\">continue</beam><beam number=\"2\">end</beam>"
               "<notations><slur type=\"stop\" number=\"1\"/></notations>");
  text += note(n + 4, 2, "eighth", "<beam number=\"1\">end</beam>");
  return text + "</measure>";
}

std::string Quartet(int bars) {
  static const char* const kNames[] = {"Violin I", "Violin II", "Viola", "Violoncello"};
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>";
  for (int p = 0; p < 4; ++p) {
    text += "<score-part id=\"P" + std::to_string(p + 1) + "\"><part-name>" + kNames[p] + "</part-name></score-part>";
  }
  text += "</part-list>";
  for (int p = 0; p < 4; ++p) {
    text += "<part id=\"P" + std::to_string(p + 1) + "\">";
    for (int b = 0; b < bars; ++b) text += QuartetBar(b, p);
    text += "</part>";
  }
  return text + "</score-partwise>";
}

int64_t CountTwinNotes(const CMidi& midi) {
  int64_t notes = 0;
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    const CMidiPart* part = midi.GetPart(p);
    for (int t = 0; t < part->GetTrackCount(); ++t) {
      for (const CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m; m = m->GetNext()) {
        for (const CMidiTrackEvent* event : m->GetEvents()) notes += dynamic_cast<const CMidiNote*>(event) ? 1 : 0;
      }
    }
  }
  return notes;
}

// Imports the text from a file as the program does, each time into a new
// document, as in a fresh process.
void ImportRepeatedly(benchmark::State& state, const std::string& text, const std::string& name) {
  const char* keep = std::getenv("IMPORT_BENCH_KEEP");
  const auto path = keep ? std::filesystem::path(keep) / (name + ".xml")
                         : std::filesystem::temp_directory_path() /
                               ("varentolio-bench-" + std::to_string(::getpid()) + "-" + name + ".xml");
  std::ofstream(path, std::ios::binary) << text;
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<CVarentolio4Doc>();
    document->SetScore(std::make_unique<CScore>());
    const uint64_t buildsBefore = GetMidiNoteBuildCount();
    state.ResumeTiming();
    CMusicXmlImport importer(document->GetScore(), nullptr);
    CEditTransaction transaction(document.get(), nullptr, document->GetIdCounter());
    if (importer.Import(transaction, path.string()) != 1) state.SkipWithError("the import failed");
    importer.ApplyInstrumentSettings();
    state.PauseTiming();
    // The twin the program gives the opened score, made outside the timing
    // and given as a counter of its own.
    const auto twinStart = std::chrono::steady_clock::now();
    auto twin = std::make_unique<CMidi>();
    twin->AttachToScore(document->GetScore());
    state.counters["twin ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - twinStart).count();
    const int64_t notes = CountTwinNotes(*twin);
    state.counters["builds/note"] = notes > 0 ? static_cast<double>(GetMidiNoteBuildCount() - buildsBefore) / notes : 0;
    document->GetScore()->SetMidiObject(nullptr);
    twin.reset();
    document.reset();
    // Every import starts as in a fresh process: the memory the last one
    // freed goes back to the system, so that the first and the repeated
    // imports of a size, and the two sizes, pay alike for their pages.
    malloc_trim(0);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  if (!keep) std::filesystem::remove(path);
}

void BM_ImportMusicXml(benchmark::State& state) {
  const int bars = static_cast<int>(state.range(0));
  state.counters["bars"] = bars;
  ImportRepeatedly(state, Piece(bars), std::to_string(bars));
}

// The quartet at a quarter of ten megabytes and at ten: the time grows with
// the size alone.
void BM_ImportQuartet(benchmark::State& state) {
  const int bars = static_cast<int>(state.range(0));
  state.counters["bars"] = bars;
  ImportRepeatedly(state, Quartet(bars), "quartet-" + std::to_string(bars));
}
// Both sizes alike: an untimed import first (the process's first import also
// pays for the allocator's own set-up), then imports for two seconds, as one
// import of the larger size swings by a fifth with the other work of the
// machine.
BENCHMARK(BM_ImportMusicXml)->Arg(500)->Arg(2000)->MinWarmUpTime(0.2)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportQuartet)->Arg(250)->Arg(1000)->MinWarmUpTime(0.2)->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace
