// The playback console's arithmetic, without its window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "import/ScoreDocumentImport.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midiui/ConsoleRules.h"
#include "score/model/ScoreImportReport.h"

namespace {

TEST(ConsoleRules, TranspositionEntries) {
  const auto entries = ConsoleTransposeEntries();
  // The list runs down from 24 to -24, so an entry's index is 24 minus its value: -3 sits at 27,
  // and 0 at 24. A value outside the list, such as 99, selects the entry for 0.
  ASSERT_EQ(entries.size(), 49U);
  EXPECT_EQ(entries.front().text, "24");
  EXPECT_EQ(entries.back().text, "-24");
  EXPECT_EQ(entries.back().value, -24);
  EXPECT_EQ(entries[static_cast<size_t>(ConsoleTransposeSelection(entries, 0))].text, "0");
  EXPECT_EQ(ConsoleTransposeSelection(entries, -3), 27);
  EXPECT_EQ(ConsoleTransposeSelection(entries, 99), 24);
}

TEST(ConsoleRules, TempoAndVolumeCodes) {
  struct TCase {
    double shown;
    int code;
    int pos;
    std::optional<int> value;
  };
  // Codes 0 and 1 round the shown value before stepping by one: 120.4 becomes 120 and then 119,
  // while 120.6 becomes 121 and then 122. Codes 2 and 3 take larger steps, stopped at the limits
  // 20 and 300. Codes 4 and 5 take the given position, so 999 is cut to 300. Codes 6 and 7 jump to
  // the lower and upper limit, and code 8 yields no value, which differs from a value of 0.
  const TCase cases[] = {
      {120.4, 0, 0, 119}, {120.6, 1, 0, 122}, {25, 2, 0, 20},  {295, 3, 0, 300}, {20, 0, 0, 20},
      {300, 1, 0, 300},   {100, 5, 250, 250}, {100, 4, 999, 300}, {100, 6, 0, 20}, {100, 7, 0, 300},
      {100, 8, 0, std::nullopt},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ConsoleSliderValue(c.shown, c.code, c.pos, kConsoleTempoMin, kConsoleTempoMax), c.value)
        << c.shown << " code " << c.code;
}

TEST(ConsoleRules, PositionCodes) {
  // One step is 480 ticks: from 100, a step back stops at 0 and a step forward gives 580. Code 3
  // moves eight steps, 1000 + 8 * 480 = 4840.
  EXPECT_EQ(ConsolePositionStep(0, 100, 0, 5000, 480, 0).pos, 0);
  EXPECT_EQ(ConsolePositionStep(1, 100, 0, 5000, 480, 0).pos, 580);
  EXPECT_EQ(ConsolePositionStep(3, 1000, 0, 5000, 480, 0).pos, 4840);
  // While dragging, the position is only shown; the seek waits for the release.
  const TConsolePositionStep drag = ConsolePositionStep(5, 100, 0, 5000, 480, 3000);
  EXPECT_TRUE(drag.showOnly);
  EXPECT_FALSE(drag.seek);
  // 70000 does not fit in 16 bits, so the release must carry the full drag position through.
  const TConsolePositionStep release = ConsolePositionStep(4, 100, 0, 100000, 480, 70000);
  EXPECT_TRUE(release.seek);
  EXPECT_TRUE(release.endsDrag);
  EXPECT_EQ(release.pos, 70000);
  EXPECT_FALSE(ConsolePositionStep(8, 100, 0, 5000, 480, 0).seek);
}

TEST(ConsoleRules, TwoTicksAfterADragLeaveTheSlider) {
  CConsolePositionSkip skip;
  EXPECT_TRUE(skip.OnTick(false));
  // A tick during the drag is refused and arms the skip; the next two ticks are refused as well,
  // and the third moves the slider again.
  EXPECT_FALSE(skip.OnTick(true));
  EXPECT_FALSE(skip.OnTick(false));
  EXPECT_FALSE(skip.OnTick(false));
  EXPECT_TRUE(skip.OnTick(false));
}

TEST(ConsoleRules, PortsAndVolumes) {
  EXPECT_FALSE(ConsolePortTakesVolume(1, 0x3));  // a plain port never
  EXPECT_TRUE(ConsolePortTakesVolume(2, 0x1));
  // With bit 0x1 alone the port takes a volume but is not stereo; bit 0x2 makes it stereo.
  EXPECT_FALSE(ConsolePortIsStereo(2, 0x1));
  EXPECT_TRUE(ConsolePortIsStereo(4, 0x2));
  EXPECT_DOUBLE_EQ(ConsoleVolumePercent(0xFFFF), 100.0);
  // Half of 65535 is 32767.5, and the fraction is dropped.
  EXPECT_EQ(ConsoleVolumeValue(50), 32767);
}

TEST(ConsoleRules, WindowKeptOnTheWorkArea) {
  const TGfxRect area{0, 0, 1000, 700};
  // The left edge is cut from -50 to 0 and the bottom from 900 to 700; what remains is still
  // larger than the minimum of 300 by 200.
  EXPECT_EQ(ClampConsoleToWorkArea({-50, 100, 400, 900}, area, {300, 200}), (TGfxRect{0, 100, 400, 700}));
  // Cutting at the right and bottom would leave 100 by 50, below the minimum, so the left and top
  // edges move back to 1000 - 300 = 700 and 700 - 200 = 500.
  EXPECT_EQ(ClampConsoleToWorkArea({900, 650, 1300, 900}, area, {300, 200}), (TGfxRect{700, 500, 1000, 700}));
  EXPECT_EQ(ConsoleMeasureBeatText(0, 2), "1:3");
}

// One flute part of 4/4 bars of the given lengths in quarters.
std::string FluteBars(std::initializer_list<int> quarters) {
  std::string measures;
  // Bars are written with numbers from 0 whether or not the first is an upbeat, so the expected
  // labels can differ only because of the first bar's length.
  int number = 0;
  for (const int length : quarters) {
    const bool first = number == 0;
    measures += "<measure number=\"" + std::to_string(number++) + "\">";
    if (first) {
      // One division per quarter lets the durations below be the lengths in quarters.
      measures += "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                  "<clef><sign>G</sign><line>2</line></clef></attributes>";
    }
    // Any length but 4 is written as a quarter note, so callers should pass only 1 or 4.
    measures += "<note><pitch><step>G</step><octave>4</octave></pitch><duration>" + std::to_string(length) +
                "</duration><voice>1</voice><type>" + (length == 4 ? "whole" : "quarter") + "</type></note>";
    measures += "</measure>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
         "<score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list><part id=\"P1\">" +
         measures + "</part></score-partwise>";
}

// The console counts bars as the score's pages number them: an upbeat is
// bar 0 and the first full bar bar 1; a score without one starts at 1.
TEST(ConsoleRules, MeasuresAreCountedAsTheScoreNumbersThem) {
  struct TCase {
    const char* what;
    std::initializer_list<int> quarters;
    const char* first;   // at the start
    const char* second;  // on the second beat of the second bar
  };
  const TCase cases[] = {
      {"an upbeat of a quarter", {1, 4, 4}, "0:1", "1:2"},
      {"a full first bar", {4, 4, 4}, "1:1", "2:2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = std::filesystem::path(::testing::TempDir()) / "console-bars.musicxml";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the import opens it.
    std::ofstream(path) << FluteBars(c.quarters);
    CVarentolio4Doc doc;
    TScoreImportReport report;
    ASSERT_TRUE(OpenImportedScore(doc, path.string(), report));
    std::filesystem::remove(path);
    // The twin, as the window's import makes it.
    auto twin = std::make_unique<CMidi>();
    twin->AttachToScore(doc.GetScore());
    doc.SetMidi(std::move(twin));
    // The document owns the twin after the move, so it is read back from there.
    const CMidi* model = doc.GetMidi();
    const CMidiSystem* firstBar = model->GetPart(0) ? model->GetPart(0)->GetFirstSystem() : nullptr;
    ASSERT_TRUE(firstBar && firstBar->GetNext());
    const auto text = [model](int32_t tick) {
      int bar = 0;
      int beat = 0;
      int inBeat = 0;
      // Bar and beat come back counted from 0; the formatter adds the score's first bar number,
      // and one to the beat.
      model->TickToBarBeatTick(tick, bar, beat, inBeat);
      return ConsoleMeasureBeatText(bar, beat, ConsoleFirstBarNumber(model));
    };
    EXPECT_EQ(text(0), c.first);
    // One division past the bar's start is its second beat. Taking the start from the bar itself
    // works for a short upbeat and a full bar alike.
    EXPECT_EQ(text(firstBar->GetNext()->GetStartTick() + model->GetDivision()), c.second);
  }
  // A MIDI file's bars, without a score, count from 1.
  EXPECT_EQ(ConsoleFirstBarNumber(nullptr), 1);
}

}  // namespace

namespace {

// Each expected entry is a command code, the port and a value: 131 and 132 carry the two volumes,
// 133 the percentage. The vectors are compared whole, so order and repetition count too.
TEST(ConsoleRules, VolumeCommandsByPortKind) {
  // A plain port hears only the percentage.
  EXPECT_EQ(ConsoleVolumeCommands(1, 0x7FFF, 0x7FFF, false, true, 50),
            (std::vector<TConsoleDeviceCommand>{{133, 1, 50}}));
  // A port that takes left and right volumes hears both, then the larger.
  EXPECT_EQ(ConsoleVolumeCommands(2, 0xFFFF, 0x7FFF, true, true, 100),
            (std::vector<TConsoleDeviceCommand>{{131, 2, 0xFFFF}, {132, 2, 0x7FFF}, {133, 2, 100}, {133, 2, 100}}));
  // With both flags off the port gets no command at all.
  EXPECT_TRUE(ConsoleVolumeCommands(3, 1, 1, false, false, 5).empty());
}

}  // namespace
