// Pages of an imported song for voice and piano (64 bars: lyrics, beamed
// eighths, chords, slurs, ties, dynamics, a key change) drawn through the
// page drawing at 150 dpi into an image surface: the first page a process
// draws, with its fonts still to load, and then a full page with the fonts
// loaded.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "display/pages/ScorePages.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "platform/gfx/DeviceContext.h"
#include "score/model/Score.h"

namespace {

constexpr double kDpi = 150;
constexpr int kBars = 64;
const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};

// Builds one note element. The step number n counts up from C of the given octave and carries into
// the next: n = 8 with octave 4 gives D5. The text in more is split at '|', the part before it
// going ahead of the type element and the rest after it, because MusicXML fixes the order of a
// note's children: voice before type, then staff, beam, notations and lyric. Without a '|' all of
// it goes before the type.
std::string Note(int n, int octave, int duration, const std::string& type, const std::string& more) {
  return "<note><pitch><step>" + std::string(kSteps[n % 7]) + "</step><octave>" + std::to_string(octave + n / 7) +
         "</octave></pitch><duration>" + std::to_string(duration) + "</duration>" + more.substr(0, more.find('|')) +
         "<type>" + type + "</type>" + (more.find('|') == std::string::npos ? "" : more.substr(more.find('|') + 1)) +
         "</note>";
}

// The five notes last 4 + 4 + 2 + 2 + 4 = 16 divisions, which fills a 4/4 bar at four divisions to
// the quarter.
std::string Voice(int bar) {
  std::string text;
  if (bar == 0) text += "<direction><direction-type><dynamics><mp/></dynamics></direction-type></direction>";
  text += Note(bar % 5, 4, 4, "quarter",
               "<voice>1</voice>|<notations><slur type=\"start\"/></notations><lyric><text>la</text></lyric>");
  text += Note(bar % 5 + 1, 4, 4, "quarter", "<voice>1</voice>|<notations><slur type=\"stop\"/></notations>");
  text += Note(bar % 5 + 2, 4, 2, "eighth", "<voice>1</voice>|<beam number=\"1\">begin</beam>");
  text += Note(bar % 5 + 3, 4, 2, "eighth", "<voice>1</voice>|<beam number=\"1\">end</beam>");
  text += Note(bar % 5 + 4, 4, 4, "quarter", "<voice>1</voice>|<lyric><text>li</text></lyric>");
  return text;
}

std::string Piano(int bar) {
  std::string text;
  for (int i = 0; i < 8; ++i) {
    static const char* const kBeams[] = {"begin", "continue", "continue", "end"};
    // Two groups of four beamed eighths per bar, each opened at i % 4 == 0 and closed at 3.
    text += Note(bar % 4 + (i % 3) * 2, 4, 2, "eighth",
                 "<voice>1</voice>|<staff>1</staff><beam number=\"1\">" + std::string(kBeams[i % 4]) + "</beam>");
  }
  // Eight eighths have advanced the time by 16 divisions; going back by the same amount puts the
  // second voice at the start of the bar.
  text += "<backup><duration>16</duration></backup>";
  text += Note(bar % 4, 2, 8, "half", "<voice>2</voice>|<staff>2</staff>");
  // The chord element makes this G3 sound with the half note just before it, so it adds no time
  // and the next half note still starts at division 8.
  text += "<note><chord/><pitch><step>G</step><octave>3</octave></pitch><duration>8</duration><voice>2</voice>"
          "<type>half</type><staff>2</staff></note>";
  text += Note(bar % 4 + 4, 2, 8, "half", "<voice>2</voice>|<staff>2</staff>");
  return text;
}

// Writes both parts in one pass over the bars, so that their bar numbers, time and key changes
// agree.
std::string Song() {
  std::string voice = "<part id=\"P1\">";
  std::string piano = "<part id=\"P2\">";
  for (int bar = 0; bar < kBars; ++bar) {
    const std::string number = "<measure number=\"" + std::to_string(bar + 1) + "\">";
    std::string attributes;
    if (bar == 0) attributes = "<divisions>4</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
                               "<beat-type>4</beat-type></time>";
    // The key changes to two sharps at index 32, the bar numbered 33. Divisions and time are not
    // repeated, as they stay in force until changed.
    if (bar == kBars / 2) attributes = "<key><fifths>2</fifths></key>";
    voice += number + (attributes.empty() ? "" : "<attributes>" + attributes +
                                                     (bar == 0 ? "<clef><sign>G</sign><line>2</line></clef>" : "") +
                                                     "</attributes>") +
             Voice(bar) + "</measure>";
    // Staves and clefs are appended after the shared attributes, because MusicXML wants them
    // behind key and time. Bars without attributes get no attributes element at all.
    piano += number + (attributes.empty() ? "" : "<attributes>" + attributes +
                                                     (bar == 0 ? "<staves>2</staves><clef number=\"1\"><sign>G</sign>"
                                                                 "<line>2</line></clef><clef number=\"2\"><sign>F"
                                                                 "</sign><line>4</line></clef>"
                                                               : "") +
                                                     "</attributes>") +
             Piano(bar) + "</measure>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
         "<score-part id=\"P1\"><part-name>Voice</part-name></score-part>"
         "<score-part id=\"P2\"><part-name>Piano</part-name></score-part></part-list>" +
         voice + "</part>" + piano + "</part></score-partwise>";
}

// The song imported once for the process, its pages published at 150 dpi.
struct TSong {
  // Declared before pages, which is built from this document's score, so the pages are destroyed
  // first.
  CVarentolio4Doc doc;
  std::unique_ptr<CScorePages> pages;

  TSong() {
    // The process id keeps two runs at the same time from writing to one file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("score-pages-bench-" + std::to_string(::getpid()) + ".xml");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the importer opens it.
    std::ofstream(path) << Song();
    // The importer is given the score's pointer when it is built, so the document must have its
    // score by then.
    doc.SetScore(std::make_unique<CScore>());
    CMusicXmlImport importer(doc.GetScore(), nullptr);
    {
      // The transaction ends with this block, before the pages are made from the score.
      CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
      (void)importer.Import(transaction, path.string());  // an empty score draws no page: the bench says so
    }
    std::filesystem::remove(path);
    pages = std::make_unique<CScorePages>(*doc.GetScore(), kDpi);
  }
};

// The song is built on the first call and shared afterwards. Both benchmarks call this ahead of
// their timed loops, so the import is not measured.
TSong& Song1() {
  static TSong song;
  return song;
}

// Registered first: the process's first page, with its fonts to load.
void BM_FirstPageOfTheProcess(benchmark::State& state) {
  TSong& song = Song1();
  if (song.pages->GetPageCount() == 0) {
    // SkipWithError doesn't leave the function, so the return is needed to keep page 0 from being
    // asked for.
    state.SkipWithError("the song has no page");
    return;
  }
  const TGfxSize size = song.pages->GetPixelSize(0);
  for (auto _ : state) {
    // The surface is made inside the loop, so its creation counts towards the first page's time.
    CDeviceContext dc(size.cx, size.cy);
    song.pages->Draw(0, dc);
    benchmark::DoNotOptimize(dc.GetPixel(10, 10));
  }
  state.counters["pages"] = song.pages->GetPageCount();
}
// One iteration only: a second would find the fonts loaded and pull the average down.
BENCHMARK(BM_FirstPageOfTheProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FullPageFontsLoaded(benchmark::State& state) {
  TSong& song = Song1();
  if (song.pages->GetPageCount() < 2) {
    state.SkipWithError("the song has fewer than two pages");
    return;
  }
  // The second page: full, without the title of the first.
  const TGfxSize size = song.pages->GetPixelSize(1);
  // One surface serves all iterations, so only the drawing and one pixel read are timed.
  CDeviceContext dc(size.cx, size.cy);
  for (auto _ : state) {
    song.pages->Draw(1, dc);
    benchmark::DoNotOptimize(dc.GetPixel(10, 10));
  }
  // Runs after the timed loop, so writing the picture doesn't affect the result.
  if (const char* path = std::getenv("SCORE_PAGES_BENCH_PNG")) {
    if (!dc.WritePng(path)) state.SkipWithError("the page could not be written");
  }
}
BENCHMARK(BM_FullPageFontsLoaded)->Unit(benchmark::kMillisecond);

}  // namespace
