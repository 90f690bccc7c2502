// The conversion of MIDI documents into notation, on Standard MIDI Files the
// tests write: one conductor chunk and note chunks at division 120.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "import/buffer/MidiByteBuffer.h"
#include "import/midi/MidiDocumentOpen.h"
#include "import/midi/MidiMeasureWriter.h"
#include "import/midi/MidiNoteCount.h"
#include "import/midi/MidiToScoreConverter.h"
#include "import/midi/MidiToScoreOptions.h"
#include "import/midi/MidiVoiceAssigner.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "notation/BarlineChunk.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunk.h"
#include "notation/MidiChunk.h"
#include "notation/NoteAccidentals.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TieChunkData.h"
#include "platform/hooks/ProgramHook.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/PageLine.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/PercussionMaps.h"
#include "score/model/Score.h"
#include "score/model/ScoreDump.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/file/ScoreSave.h"
#include "score/file/ZidWriter.h"

namespace {

constexpr int32_t kDivision = 120;
constexpr int32_t kBar = 4 * kDivision;

// One chunk of a Standard MIDI File, events at absolute ticks.
struct TSmfTrack {
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> events;
  int notes = 0;

  TSmfTrack& Add(int32_t tick, std::vector<uint8_t> bytes) {
    events.emplace_back(tick, std::move(bytes));
    return *this;
  }
  TSmfTrack& Note(int32_t tick, int32_t length, int key, int channel = 0) {
    ++notes;
    Add(tick, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), 90});
    return Add(tick + length, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0});
  }
  TSmfTrack& Name(const std::string& name) {
    std::vector<uint8_t> bytes{0xFF, 0x03, static_cast<uint8_t>(name.size())};
    bytes.insert(bytes.end(), name.begin(), name.end());
    return Add(0, bytes);
  }
  TSmfTrack& Program(int program, int channel = 0) {
    return Add(0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)});
  }
};

// A conductor chunk of 4/4 bars at 100 beats per minute, a text in the last
// tick making the bars.
TSmfTrack Conductor(int bars) {
  TSmfTrack track;
  track.Add(0, {0xFF, 0x58, 4, 4, 2, 24, 8});
  track.Add(0, {0xFF, 0x51, 3, 0x09, 0x27, 0xC0});  // 600,000 µs a quarter
  track.Add(bars * kBar - 1, {0xFF, 0x01, 1, 'e'});
  return track;
}

std::string WriteSmf(const std::string& name, std::vector<TSmfTrack> tracks) {
  CMidiByteBuffer file{std::string{}};
  EXPECT_TRUE(file.WriteString("MThd") && file.WriteU32BE(6) && file.WriteU16BE(1) &&
              file.WriteU16BE(static_cast<uint16_t>(tracks.size())) && file.WriteU16BE(kDivision));
  for (TSmfTrack& track : tracks) {
    std::stable_sort(track.events.begin(), track.events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    CMidiByteBuffer data{std::string{}};
    int32_t last = 0;
    for (const auto& [tick, bytes] : track.events) {
      EXPECT_TRUE(data.WriteVarLen(tick - last) && data.Write(static_cast<int32_t>(bytes.size()), bytes.data()));
      last = tick;
    }
    const uint8_t end[4] = {0, 0xFF, 0x2F, 0};
    EXPECT_TRUE(data.Write(4, end));
    const std::vector<uint8_t> bytes = data.GetBytes();
    EXPECT_TRUE(file.WriteString("MTrk") && file.WriteU32BE(static_cast<uint32_t>(bytes.size())) &&
                file.Write(static_cast<int32_t>(bytes.size()), bytes.data()));
  }
  const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
  const std::vector<uint8_t> bytes = file.GetBytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

TMidiToScoreOptions Unquantized(int maxVoices = 3) {
  TMidiToScoreOptions options;
  options.quantization = kMidiQuantizeNone;
  options.maxVoices = maxVoices;
  return options;
}

// A MIDI document read from the chunks and the score converted from it.
class Converted {
 public:
  Converted(const std::string& name, std::vector<TSmfTrack> tracks, TMidiToScoreOptions options = Unquantized(),
            bool cancel = false) {
    m_path = WriteSmf(name, std::move(tracks));
    Convert(options, cancel);
  }
  // A file of the test data, which stays.
  Converted(const std::filesystem::path& file, TMidiToScoreOptions options) : m_keep(true) {
    m_path = file.string();
    Convert(options, false);
  }
  ~Converted() {
    if (midiDocument.GetMidi()) midiDocument.GetMidi()->RemoveAllParts();
    if (!m_keep) std::filesystem::remove(m_path);
  }

  CScore& Score() { return *scoreDocument.GetScore(); }
  CSystemManager& Grid(int part = 0) { return *Score().GetPartAt(part)->GetGrid(); }
  CMeasure& Measure(int staff, int bar) { return *Grid().GetStaff(staff)->GetMeasure(bar); }

  CVarentolio4Doc midiDocument;
  CVarentolio4Doc scoreDocument;
  CMidiToScoreConverter converter;
  bool opened = false;
  int32_t result = -1;

 private:
  void Convert(const TMidiToScoreOptions& options, bool cancel) {
    std::string message;
    opened = OpenMidiDocument(midiDocument, m_path, message).Ok();
    if (!opened) return;
    CMidi& midi = *midiDocument.GetMidi();
    PrepareMidiForNotation(midi, options.byChannel);
    QuantizeForConversion(midi, options);
    scoreDocument.SetScore(std::make_unique<CScore>());
    converter.Setup();
    converter.SetMidi(&midi);
    converter.SetOptions(options);
    CHookInstaller inlineRun(CProgressTask::RunInlineHook(), true);
    if (cancel) {
      // The user cancels while the first measure is written.
      CProgressTask task(
          [](CProgressTask& t, void* data) {
            t.Cancel();
            auto* self = static_cast<Converted*>(data);
            return self->converter.Convert(&t, *self->scoreDocument.GetScore());
          },
          this, 0);
      result = task.Run();
    } else {
      result = converter.Run(scoreDocument);
    }
    converter.Cleanup();
  }

  std::string m_path;
  bool m_keep = false;
};

std::vector<CVerticalEventChunk*> Columns(const CMeasure& measure) {
  std::vector<CVerticalEventChunk*> columns;
  measure.CollectColumns(columns);
  return columns;
}

// Code and dots of each chunk of the voice, in column order, a rest marked
// by a minus sign.
std::vector<std::pair<int, int>> VoiceValues(const CMeasure& measure, int voice) {
  std::vector<std::pair<int, int>> values;
  for (CVerticalEventChunk* column : Columns(measure)) {
    const CDurationChunk* chunk = column->GetVoiceChunk(voice);
    if (!chunk) continue;
    const int code = chunk->GetDurationCode();
    values.emplace_back(DynCast<CStemChunk>(chunk) ? code : -code, chunk->GetDots());
  }
  return values;
}

CNoteChunk* FirstHead(const CMeasure& measure, int voice, size_t index = 0) {
  size_t seen = 0;
  for (CVerticalEventChunk* column : Columns(measure)) {
    auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(voice));
    if (chord && seen++ == index) return chord->GetFirstHead();
  }
  return nullptr;
}

using Values = std::vector<std::pair<int, int>>;

TEST(MidiToScoreOptions, RoundToGridFollowsTheRoundingMode) {
  struct Case {
    int32_t value, grid, mode, expected;
  };
  const Case cases[] = {{7, 4, 0, 4}, {7, 4, 1, 8}, {7, 4, 2, 8}, {6, 4, 2, 4}, {6, 4, 1, 8}, {6, 4, 0, 4}};
  for (const Case& c : cases) {
    TMidiEditPassParams params;
    params.roundingMode = c.mode;
    EXPECT_EQ(params.RoundToGrid(c.value, c.grid), c.expected) << c.value << " on " << c.grid << " mode " << c.mode;
  }
}

TEST(MidiToScoreOptions, GridTicksFollowTheDialogIndexAndNeverFallBelowOne) {
  EXPECT_EQ(MidiGridTicks(120, 6), 30);
  EXPECT_EQ(MidiGridTicks(120, 5), 40);
  EXPECT_EQ(MidiGridTicks(120, 1), 480);
  EXPECT_EQ(MidiGridTicks(120, 0), 3);  // a 128th, 3.75 ticks
  int32_t remainder = -1;
  EXPECT_EQ(MidiGridTicks(100, 7, &remainder), 16);
  EXPECT_EQ(remainder, 2);
  // Divisions below 32 and of 0 still give grids that can divide.
  EXPECT_EQ(MidiGridTicks(4, 8), 1);
  EXPECT_EQ(MidiGridTicks(0, 6), 1);
  TMidiToScoreOptions options;
  EXPECT_EQ(MakePassParams(options, 2).tolerance, 1);
  EXPECT_EQ(MakePassParams(options, 120).tolerance, 10);
}

TEST(MidiToScoreWriter, WritableLengthsAreOneRunOfBitsOverZeros) {
  for (int32_t length : {0, 1, 2, 3, 4, 6, 7, 8, 12, 14, 15, 16, 128, 192, 224}) {
    EXPECT_TRUE(IsWritableLength(length)) << length;
  }
  for (int32_t length : {5, 9, 10, 11, 13, 160, -4}) EXPECT_FALSE(IsWritableLength(length)) << length;
}

TEST(MidiToScore, ThreeBarsGiveColumnsATempoAndAnEndingBarline) {
  TSmfTrack first = Conductor(3);
  first.Add(kBar + 2 * kDivision, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20});  // 120 beats per minute
  TSmfTrack notes;
  notes.Note(0, kDivision, 72);
  Converted c("bars.mid", {first, notes});
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.result, 1);
  ASSERT_EQ(c.Score().GetPartCount(), 1);
  CSystemManager& grid = c.Grid();
  ASSERT_EQ(grid.GetSystemCount(), 3);
  EXPECT_EQ(grid.GetSystem(0)->GetParam(1), 6705);
  EXPECT_EQ(grid.GetSystem(1)->GetParam(1), 2133);
  EXPECT_EQ(grid.GetSystem(2)->GetParam(1), 2133);
  EXPECT_EQ(grid.GetSystem(2)->GetParam(3), -1524);
  EXPECT_EQ(grid.GetSystem(2)->GetRightBarline()->GetKind(), 3);
  EXPECT_NE(grid.GetSystem(1)->GetRightBarline()->GetKind(), 3);
  int32_t unit = 0;
  int32_t dots = 0;
  int32_t bpm = 0;
  c.Score().GetDefaultTempo(unit, dots, bpm);
  EXPECT_EQ(bpm, 100);
  // The conductor's staff stays hidden; its tempo change stands on the next.
  EXPECT_FALSE(c.Measure(0, 1).IsVisible());
  const auto* mark = DynCast<CTempoMarkChunk>(c.Measure(1, 1).FindFirstChunk(tags::kTempoMark));
  ASSERT_NE(mark, nullptr);
  // The staff only rests in the bar: the mark keeps the event's time, half
  // the bar, not its place at half the width.
  EXPECT_EQ(mark->GetTime(), c.Measure(1, 1).GetBarLength() / 2);
  EXPECT_EQ(mark->GetBeatsPerMinute(), 120);
}

// The score plays at the file's tempo: the nearest whole quarters a minute
// (cut down, 95.5 would play as 95), and 120 when the file has no tempo
// event, as a file without one plays.
TEST(MidiToScore, TheScoreTempoIsTheFilesNearestOr120WithoutATempoEvent) {
  const struct {
    const char* name;
    int32_t micros;  // 0: no tempo event
    int32_t bpm;
  } cases[] = {{"no-tempo.mid", 0, 120}, {"t74.mid", 810811, 74}, {"t95.mid", 628272, 96}, {"t100.mid", 600000, 100}};
  for (const auto& c : cases) {
    TSmfTrack conductor;
    conductor.Add(0, {0xFF, 0x58, 4, 4, 2, 24, 8});
    if (c.micros > 0) {
      conductor.Add(0, {0xFF, 0x51, 3, static_cast<uint8_t>(c.micros >> 16), static_cast<uint8_t>(c.micros >> 8),
                        static_cast<uint8_t>(c.micros)});
    }
    TSmfTrack notes;
    notes.Note(0, kDivision, 60);
    Converted converted(c.name, {conductor, notes}, TMidiToScoreOptions{});
    ASSERT_TRUE(converted.opened) << c.name;
    int32_t unit = 0;
    int32_t dots = 0;
    int32_t bpm = 0;
    converted.Score().GetDefaultTempo(unit, dots, bpm);
    EXPECT_EQ(bpm, c.bpm) << c.name;
  }
}

// Bars of eighths keep the file's values in every metre: an eighth of 6/8,
// 3/8 and 12/8 is an eighth, a dotted quarter a dotted quarter.
TEST(MidiToScore, EighthMetresKeepTheFilesValues) {
  constexpr int32_t kEighth = kDivision / 2;
  const struct {
    int numerator;
    std::vector<int32_t> lengths;  // in eighths, filling the bar
    Values values;
  } cases[] = {
      {6, {1, 1, 1, 1, 1, 1}, {{5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}}},
      {3, {2, 1}, {{4, 0}, {5, 0}}},
      {12, {3, 3, 3, 3}, {{4, 1}, {4, 1}, {4, 1}, {4, 1}}},
  };
  for (const auto& c : cases) {
    TSmfTrack conductor;
    conductor.Add(0, {0xFF, 0x58, 4, static_cast<uint8_t>(c.numerator), 3, 24, 8});
    TSmfTrack notes;
    int32_t tick = 0;
    for (int32_t length : c.lengths) {
      notes.Note(tick, length * kEighth, 60);
      tick += length * kEighth;
    }
    Converted converted("eighths.mid", {conductor, notes}, TMidiToScoreOptions{});
    ASSERT_TRUE(converted.opened) << c.numerator;
    EXPECT_EQ(VoiceValues(converted.Measure(1, 0), 0), c.values) << c.numerator << "/8";
    EXPECT_EQ(converted.converter.GetNotesWritten().LeftOut(), 0) << c.numerator << "/8";
  }
}

TEST(MidiToScore, ClefsFollowTheAverageKeyOfEachMeasure) {
  TSmfTrack empty;  // nothing in the first bar
  empty.Note(kBar, kDivision, 40);
  TSmfTrack low;
  low.Note(0, kDivision, 59).Note(kBar, kDivision, 55).Note(2 * kBar, kDivision, 70);
  Converted c("clefs.mid", {Conductor(4), empty, low});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.Grid().GetStaffCount(), 3);
  auto openingKind = [&](int staff) { return c.Measure(staff + 1, 0).GetClefAt(0)->GetKind(); };
  EXPECT_EQ(openingKind(0), CClefChunk::kTreble);
  EXPECT_EQ(openingKind(1), CClefChunk::kBass);
  EXPECT_EQ(c.Measure(2, 1).GetClefAt(CMeasureChunk::kMaxPosition)->GetKind(), CClefChunk::kBass);
  CMeasure& third = c.Measure(2, 2);
  const CClefChunk* change = third.GetClefAt(1);
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->GetKind(), CClefChunk::kTreble);
  EXPECT_EQ(change->GetMeasure(), &third);
  EXPECT_EQ(change->GetPosition(), 1);
}

TEST(MidiToScore, NotesSplitIntoWritableTiedValuesAndRestsFillTheGaps) {
  TSmfTrack notes;
  notes.Note(0, 150, 72);                   // 5 × 32 units at the bar start
  notes.Note(kBar + 60, kDivision, 72);     // a quarter an eighth after the beat
  notes.Note(2 * kBar + 180, 60, 72);       // after a rest of three eighths
  Converted c("split.mid", {Conductor(3), notes});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  EXPECT_EQ(VoiceValues(c.Measure(1, 0), 0), (Values{{4, 0}, {6, 0}, {-5, 1}, {-3, 0}}));
  CNoteChunk* quarter = FirstHead(c.Measure(1, 0), 0, 0);
  ASSERT_NE(quarter, nullptr);
  EXPECT_EQ(quarter->GetTiedNext(), FirstHead(c.Measure(1, 0), 0, 1));
  EXPECT_EQ(quarter->GetMidiPitch(false), 72);
  EXPECT_EQ(VoiceValues(c.Measure(1, 1), 0), (Values{{-5, 0}, {4, 0}, {-5, 0}, {-3, 0}}));
  EXPECT_EQ(FirstHead(c.Measure(1, 1), 0)->GetTiedNext(), nullptr);
  EXPECT_EQ(VoiceValues(c.Measure(1, 2), 0), (Values{{-4, 1}, {5, 0}, {-3, 0}}));
}

TEST(MidiToScore, ATrackWithoutNotesGetsHiddenWholeRests) {
  TSmfTrack notes;
  notes.Note(0, kDivision, 72);
  TSmfTrack silent;
  silent.Program(5, 1);
  Converted c("silent.mid", {Conductor(2), notes, silent});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.Grid().GetStaffCount(), 3);
  for (int bar : {0, 1}) {
    CMeasure& measure = c.Measure(2, bar);
    EXPECT_FALSE(measure.IsVisible());
    EXPECT_EQ(VoiceValues(measure, 0), (Values{{-2, 0}}));
    ASSERT_EQ(Columns(measure).size(), 1u);
    EXPECT_EQ(Columns(measure)[0]->GetPosition(), CMeasureChunk::kMaxPosition / 2);
  }
  // The staff with notes shows its empty second bar, with a whole rest.
  EXPECT_TRUE(c.Measure(1, 1).IsVisible());
  EXPECT_EQ(VoiceValues(c.Measure(1, 1), 0), (Values{{-2, 0}}));
}

// The voices the conversion gave the notes of the first bar of a track.
std::vector<std::pair<int, int>> KeysAndVoices(Converted& c, int track) {
  std::vector<std::pair<int, int>> result;
  const CMidiMeasure* measure = c.midiDocument.GetMidi()->GetPart(0)->GetTrack(track)->GetMeasure(0);
  for (CMidiTrackEvent* event : measure->GetEvents()) {
    if (auto* note = dynamic_cast<CMidiNote*>(event)) result.emplace_back(note->GetPitch(), note->GetVoice());
  }
  return result;
}

TEST(MidiToScore, WithOneVoiceAnOverlappingNoteJoinsTheLongerOneCutAndTied) {
  TSmfTrack notes;
  notes.Note(0, 2 * kDivision, 72).Note(kDivision, kDivision, 76);
  Converted c("onevoice.mid", {Conductor(1), notes}, Unquantized(0));
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(KeysAndVoices(c, 1), (Values{{72, 0}, {76, 0}}));
  EXPECT_EQ(VoiceValues(c.Measure(1, 0), 0), (Values{{4, 0}, {4, 0}, {-3, 0}}));
  EXPECT_TRUE(VoiceValues(c.Measure(1, 0), 1).empty());
  CNoteChunk* first = FirstHead(c.Measure(1, 0), 0, 0);
  auto* second = DynCast<CStemChunk>(Columns(c.Measure(1, 0))[1]->GetVoiceChunk(0));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->GetHeads().size(), 2u);
  ASSERT_NE(first->GetTiedNext(), nullptr);
  EXPECT_EQ(first->GetTiedNext()->GetMidiPitch(false), 72);
  EXPECT_EQ(c.converter.GetNotesWritten().LeftOut(), 0);
}

TEST(MidiToScore, AChordSpreadsOverVoicesIdleForItsWholeSpan) {
  TSmfTrack notes;
  notes.Note(0, 60, 60).Note(0, 120, 62).Note(0, 180, 64);  // three voices in the bar
  notes.Note(240, 240, 67).Note(240, 240, 71).Note(240, 240, 74).Note(240, 240, 77);
  Converted c("spread.mid", {Conductor(1), notes});
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(KeysAndVoices(c, 1), (Values{{60, 0}, {62, 1}, {64, 2}, {67, 0}, {71, 0}, {74, 1}, {77, 2}}));
  // The chord's second half stands in the lower voices, stems down in voice 1.
  auto* chord = DynCast<CStemChunk>(Columns(c.Measure(1, 0)).back()->GetVoiceChunk(1));
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetHeads().size(), 1u);
  EXPECT_TRUE(chord->IsStemDown());
}

TEST(MidiToScore, TwoNotesOfOneKeyInOneChordMoveItToTheNextFreeVoice) {
  TSmfTrack notes;
  notes.Note(0, kDivision, 65).Note(0, kDivision, 65);
  Converted c("samekey.mid", {Conductor(1), notes});
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(KeysAndVoices(c, 1), (Values{{65, 0}, {65, 1}}));
  EXPECT_EQ(VoiceValues(c.Measure(1, 0), 1).front(), (std::pair<int, int>{4, 0}));
}

TEST(MidiToScore, APercussionTrackGetsThePercussionClefAndNoChanges) {
  TSmfTrack drums;
  drums.Note(0, kDivision, 80, 9).Note(kBar, kDivision, 36, 9).Note(2 * kBar, kDivision, 38, 9);
  Converted c("drums.mid", {Conductor(3), drums});
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.Measure(1, 0).GetClefAt(0)->GetKind(), CClefChunk::kPercussion);
  // Three drums stand on a staff of three lines, each at its own place.
  const int lines = c.Measure(1, 0).GetVisibleLineCount();
  EXPECT_EQ(lines, 3);
  const TPercussionMaps& maps = c.Grid().GetStaff(1)->GetPercussionMaps();
  const int kind = TPercussionMaps::KindForLines(lines);
  const std::vector<int32_t> places = {maps.FindPosition(kind, 80), maps.FindPosition(kind, 36),
                                       maps.FindPosition(kind, 38)};
  for (int bar : {0, 1, 2}) {
    ASSERT_GE(places[static_cast<size_t>(bar)], 0) << bar;
    EXPECT_EQ(FirstHead(c.Measure(1, bar), 0)->GetPosition() & 0xFFFF, places[static_cast<size_t>(bar)] & 0xFFFF) << bar;
  }
  for (int bar : {1, 2}) {
    EXPECT_EQ(c.Measure(1, bar).GetClefAt(CMeasureChunk::kMaxPosition)->GetKind(), CClefChunk::kPercussion);
    EXPECT_EQ(c.Measure(1, bar).FindFirstChunk(tags::kClef), nullptr) << bar;
  }
}

TEST(MidiToScore, CancellingStopsAfterTheCurrentMeasureAndLeavesNoPartBehind) {
  TSmfTrack first = Conductor(3);
  first.Note(0, kDivision, 72).Note(kBar, kDivision, 74).Note(2 * kBar, kDivision, 76);
  TSmfTrack notes;
  notes.Note(0, kDivision, 60);
  Converted c("cancel.mid", {first, notes}, Unquantized(), true);
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.Score().GetPartCount(), 0);
  EXPECT_TRUE(c.Score().GetPages().empty());
  EXPECT_EQ(c.scoreDocument.GetInstrumentSet().GetCount(), 0);
}

TEST(MidiToScore, ATrackNamedLikeATemplateTakesItAndIsWrittenTransposed) {
  const CScore blank;
  const CInstrumentTemplates& table = blank.GetInstrumentTable();
  int found = -1;
  for (int i = 0; i < table.GetCount() && found < 0; ++i) {
    if (table.GetRecord(i).transpose != 0 && table.FindByNameAndProgram(table.GetName(i), table.GetRecord(i).program) == i) {
      found = i;
    }
  }
  ASSERT_GE(found, 0) << "the built-in templates hold a transposing instrument";
  const int transpose = table.GetRecord(found).transpose;
  TSmfTrack notes;
  notes.Name(table.GetName(found)).Program(table.GetRecord(found).program).Note(0, kDivision, 72);
  TSmfTrack other;
  other.Name("Not a template").Program(table.GetRecord(found).program, 1).Note(0, kDivision, 72, 1);
  Converted c("template.mid", {Conductor(1), notes, other});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.Grid().GetStaffCount(), 3);
  EXPECT_EQ(c.Grid().GetStaff(1)->GetInstrumentIndex(), found);
  EXPECT_NE(c.Grid().GetStaff(2)->GetInstrumentIndex(), found);
  EXPECT_EQ(c.Grid().GetStaff(2)->GetOwnName(), "Not a template");
  const CNoteChunk* written = FirstHead(c.Measure(1, 0), 0);
  const CNoteChunk* plain = FirstHead(c.Measure(2, 0), 0);
  ASSERT_TRUE(written && plain);
  EXPECT_EQ(written->GetMidiPitch(false), 72 - transpose);
  EXPECT_EQ(plain->GetMidiPitch(false), 72);
  // After the job the track's instrument sounds the template's value.
  EXPECT_EQ(c.midiDocument.GetMidi()->GetPart(0)->GetTrack(1)->GetInstrument()->GetStoredTransposition(), transpose);
}

TEST(MidiToScore, TheConductorsKeySignatureReachesEveryStaffOnce) {
  TSmfTrack first = Conductor(2);
  first.Add(0, {0xFF, 0x59, 2, 0xFE, 0});  // two flats
  TSmfTrack notes;
  notes.Note(0, kDivision, 70).Note(kBar, kDivision, 70);
  Converted c("key.mid", {first, notes});
  ASSERT_TRUE(c.opened);
  const CKeySignatureChunk* key = c.Measure(1, 0).GetKeySignature();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetCount(), 2);
  EXPECT_EQ(key->GetKind(), 0x20);
  EXPECT_EQ(c.Measure(1, 1).GetKeySignature(), key);
  // B flat needs no accidental of its own under the key.
  EXPECT_EQ(FirstHead(c.Measure(1, 0), 0)->GetAccidental(), 0);
}

TEST(MidiToScore, ANoteIntoTheNextBarLeavesNoRestsUnderIt) {
  TSmfTrack notes;
  notes.Note(2 * kDivision, 4 * kDivision, 67);  // from the third beat to the second bar's third
  Converted c("across.mid", {Conductor(2), notes});
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(VoiceValues(c.Measure(1, 0), 0), (Values{{-3, 0}, {3, 0}}));
  EXPECT_EQ(VoiceValues(c.Measure(1, 1), 0), (Values{{3, 0}, {-3, 0}}));
}

}  // namespace

TEST(MidiToScore, MeasuresPerSystemShareEachLineEqually) {
  TSmfTrack notes;
  notes.Note(0, kDivision, 72);
  TMidiToScoreOptions options = Unquantized();
  options.measuresPerSystem = 2;
  Converted c("lines.mid", {Conductor(3), notes}, options);
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  CPart& part = *c.Score().GetPartAt(0);
  const CPageLine* line = part.FindLineByColumnIndex(0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetColumnCount(), 2);
  EXPECT_EQ(c.Grid().GetSystem(0)->GetWidth(), line->GetWidth() / 2);
  EXPECT_EQ(c.Grid().GetSystem(1)->GetWidth(), line->GetWidth() / 2);
  ASSERT_NE(part.FindLineByColumnIndex(2), nullptr);
  EXPECT_EQ(part.FindLineByColumnIndex(2)->GetFirstSystem(), c.Grid().GetSystem(2));
}

namespace {

// The longest note of each key and the lengths of all, of every track.
std::vector<std::pair<int, int32_t>> PitchesAndLengths(Converted& c) {
  std::vector<std::pair<int, int32_t>> result;
  const CMidiPart* part = c.midiDocument.GetMidi()->GetPart(0);
  for (int t = 0; t < part->GetTrackCount(); ++t) {
    for (CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m; m = m->GetNext()) {
      for (CMidiTrackEvent* event : m->GetEvents()) {
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (note && event->GetStatusField() == kMidiNoteOn && !note->GetPrevTied()) {
          result.emplace_back(note->GetPitch(), note->GetTiedLength(0));
        }
      }
    }
  }
  return result;
}

}  // namespace

// Every note of a file reaches the notation as one chain of tied heads, or is
// counted with the reason it was left out.
TEST(MidiToScore, EveryNoteOfTheFileReachesTheNotationOrIsReported) {
  struct Case {
    const char* name;
    std::vector<TSmfTrack> tracks;
    int maxVoices;
    int leftOut;
  };
  TSmfTrack across;
  across.Note(3 * kDivision, 2 * kDivision, 67).Note(kBar - 10, kBar + 20, 60);
  TSmfTrack drums;
  for (int i = 0; i < 8; ++i) drums.Note(i * kDivision / 2 + 3, 4, 36 + i % 3, 9);
  TSmfTrack overlapping;
  overlapping.Note(0, 2 * kDivision, 72).Note(kDivision / 2, kDivision, 76).Note(kDivision, 3 * kDivision, 79);
  TSmfTrack channels;
  channels.Note(0, kDivision, 60, 0).Note(0, 2 * kDivision, 64, 1).Note(kDivision, kDivision, 48, 2);
  TSmfTrack first;
  first.Note(0, kDivision, 60);
  TSmfTrack second;
  second.Note(kDivision - 20, kDivision, 60);
  TSmfTrack sameKey;
  sameKey.Note(0, 2 * kDivision, 60).Note(kDivision / 2, kDivision / 2, 60);
  TSmfTrack endsOnBarline;
  endsOnBarline.Note(kBar / 2, kBar / 2, 65).Note(kBar, kBar, 65);
  const Case cases[] = {
      {"across.mid", {Conductor(3), across}, 0, 0},
      {"drums.mid", {Conductor(1), drums}, 0, 0},
      {"overlap.mid", {Conductor(2), overlapping}, 0, 0},
      {"overlap4.mid", {Conductor(2), overlapping}, 3, 0},
      {"channels.mid", {Conductor(1), channels}, 0, 0},
      {"shared.mid", {Conductor(1), first, second}, 0, 0},
      // One voice cuts the sounding note where its key strikes again; four
      // voices sound both.
      {"samekey.mid", {Conductor(1), sameKey}, 0, 0},
      {"samekey4.mid", {Conductor(1), sameKey}, 3, 0},
      {"barline.mid", {endsOnBarline}, 0, 0},
  };
  for (const Case& c : cases) {
    int inFile = 0;
    for (const TSmfTrack& track : c.tracks) inFile += track.notes;
    TMidiToScoreOptions options;  // the dialog's defaults, quantised
    options.maxVoices = c.maxVoices;
    Converted converted(c.name, c.tracks, options);
    ASSERT_TRUE(converted.opened) << c.name;
    ASSERT_EQ(converted.result, 1) << c.name;
    const TMidiNotesWritten& written = converted.converter.GetNotesWritten();
    EXPECT_EQ(written.LeftOut(), c.leftOut) << c.name;
    EXPECT_EQ(written.written, inFile - c.leftOut) << c.name;
    EXPECT_EQ(CountNotationNotes(converted.Score()), inFile - c.leftOut) << c.name;
  }
}

TEST(MidiToScore, ANoteAcrossABarlineIsTiedFromBarToBar) {
  TSmfTrack notes;
  notes.Note(3 * kDivision, kBar + 2 * kDivision, 67);  // the last beat, a whole bar and two beats more
  Converted c("tied.mid", {Conductor(3), notes});
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(VoiceValues(c.Measure(1, 0), 0), (Values{{-3, 1}, {4, 0}}));
  EXPECT_EQ(VoiceValues(c.Measure(1, 1), 0), (Values{{2, 0}}));
  EXPECT_EQ(VoiceValues(c.Measure(1, 2), 0), (Values{{4, 0}, {-3, 1}}));
  const CNoteChunk* head = FirstHead(c.Measure(1, 0), 0);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetTiedNext(), FirstHead(c.Measure(1, 1), 0));
  ASSERT_NE(head->GetTiedNext(), nullptr);
  EXPECT_EQ(head->GetTiedNext()->GetTiedNext(), FirstHead(c.Measure(1, 2), 0));
  EXPECT_EQ(CountNotationNotes(c.Score()), 1);
}

TEST(MidiToScore, ATrackOfSeveralChannelsGivesEachItsStaff) {
  TSmfTrack strings;
  strings.Name("Strings").Program(40, 0).Program(42, 3);
  strings.Note(0, kDivision, 76, 0).Note(0, kDivision, 48, 3).Note(kDivision, kDivision, 50, 3);
  Converted c("severalchannels.mid", {Conductor(1), strings});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.Grid().GetStaffCount(), 3);
  EXPECT_EQ(FirstHead(c.Measure(1, 0), 0)->GetMidiPitch(false), 76);
  EXPECT_EQ(FirstHead(c.Measure(2, 0), 0)->GetMidiPitch(false), 48);
  EXPECT_EQ(FirstHead(c.Measure(2, 0), 0, 1)->GetMidiPitch(false), 50);
  EXPECT_EQ(c.Grid().GetStaff(2)->GetOwnName(), "Strings");
  const CMidiPart* part = c.midiDocument.GetMidi()->GetPart(0);
  EXPECT_EQ(part->GetTrack(1)->GetInstrument()->GetProgram(), 40);
  EXPECT_EQ(part->GetTrack(2)->GetInstrument()->GetProgram(), 42);
  // Not asked for, the channels share the staff.
  TMidiToScoreOptions together = Unquantized();
  together.byChannel = false;
  Converted one("onestaff.mid", {Conductor(1), strings}, together);
  ASSERT_TRUE(one.opened);
  EXPECT_EQ(one.Grid().GetStaffCount(), 2);
}

TEST(MidiToScore, TracksSharingAChannelEachCloseTheirOwnNotes) {
  TSmfTrack first;
  first.Note(0, kDivision, 60);
  TSmfTrack second;
  second.Note(100, kDivision, 60);
  Converted c("sharedchannel.mid", {Conductor(1), first, second});
  ASSERT_TRUE(c.opened);
  using Lengths = std::vector<std::pair<int, int32_t>>;
  EXPECT_EQ(PitchesAndLengths(c), (Lengths{{60, kDivision}, {60, kDivision}}));
}

TEST(MidiToScore, ANoteEndingOnTheLastBarlineMakesNoFurtherBar) {
  TSmfTrack notes;
  notes.Note(0, 2 * kBar, 65);
  Converted c("lastbarline.mid", {notes});
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.midiDocument.GetMidi()->GetPart(0)->GetSystemCount(), 2);
  EXPECT_EQ(c.Grid().GetSystemCount(), 2);
  EXPECT_EQ(VoiceValues(c.Measure(0, 1), 0), (Values{{2, 0}}));
}

// The whole way: a file converted and saved, the score opened again, and its
// MIDI twin strikes each note of the file once.
TEST(MidiToScore, ASavedConversionPlaysEachNoteOnce) {
  TSmfTrack melody;
  melody.Note(3 * kDivision, 2 * kDivision, 67).Note(kBar + kDivision, kBar, 69).Note(2 * kBar + kDivision, 5, 71);
  melody.Note(2 * kBar, 2 * kDivision, 60).Note(2 * kBar + kDivision / 2, kDivision, 64);
  TSmfTrack drums;
  drums.Note(0, 5, 36, 9).Note(kDivision, 5, 38, 9);
  Converted c("wholeway.mid", {Conductor(3), melody, drums}, TMidiToScoreOptions{});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  const std::string saved = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-wholeway.zid")).string();
  ASSERT_TRUE(c.scoreDocument.OnSaveDocument(saved));
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(saved));
  std::filesystem::remove(saved);
  ASSERT_NE(reopened.GetMidi(), nullptr);
  EXPECT_EQ(CountNotationNotes(*reopened.GetScore()), melody.notes + drums.notes);
  EXPECT_EQ(CountMidiNotes(*reopened.GetMidi()), melody.notes + drums.notes);
}

// A far event makes more bars than a score can save: the conversion is
// refused, saying why, before any part is written. The file holds events
// enough for the reader to make those bars.
TEST(MidiToScore, MoreBarsThanAScoreCanSaveAreRefusedBeforeTheWork) {
  TSmfTrack far;
  for (int i = 0; i < 1300; ++i) far.Add(0, {0xB0, 10, static_cast<uint8_t>(i & 0x7F)});
  far.Note((kZidMaxPartColumns + 10) * kBar, kDivision, 60);
  far.Note(0, kDivision, 64, 1);
  Converted c("far.mid", {far});
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.midiDocument.GetMidi()->GetPart(0)->GetSystemCount(), kZidMaxPartColumns + 11);
  // Nor does the preparation split the track of two channels for it, work
  // that grows with the bars.
  EXPECT_EQ(c.midiDocument.GetMidi()->GetPart(0)->GetTrackCount(), 1);
  EXPECT_EQ(c.result, 0);
  EXPECT_NE(c.converter.GetRefusal().find(std::to_string(kZidMaxPartColumns + 11) + " bars"), std::string::npos)
      << c.converter.GetRefusal();
  EXPECT_EQ(c.Score().GetPartCount(), 0);
}

// What a saved conversion keeps of its ties' shapes is measured in the bars'
// own widths, after the last change of them: the file opens as the
// conversion made it, with the dialog's defaults as with bars shared equally
// by the lines.
TEST(MidiToScore, ASavedConversionOpensAsConverted) {
  TMidiToScoreOptions equalBars;
  equalBars.measuresPerSystem = 3;
  for (const TMidiToScoreOptions& options : {TMidiToScoreOptions{}, equalBars}) {
    TSmfTrack melody;
    // Across a barline, overlapping notes of one key cut and tied, a chord
    // held into the next bar.
    melody.Note(3 * kDivision, 2 * kDivision, 67).Note(kBar + kDivision, kBar, 69).Note(kBar + 2 * kDivision, 30, 69);
    melody.Note(3 * kBar, 2 * kBar, 60).Note(3 * kBar, 2 * kBar, 64).Note(4 * kBar + kDivision / 2, kDivision, 72);
    Converted c("reopened.mid", {Conductor(6), melody}, options);
    ASSERT_TRUE(c.opened);
    ASSERT_EQ(c.result, 1);
    // Opened as the program opens a file, into a document like the
    // conversion's.
    CVarentolio4Doc opened;
    NumberAsLoaded(c.Score(), *opened.GetIdCounter());
    const std::vector<uint8_t> saved = ScoreBytes(c.Score());
    const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-reopened.zid");
    WriteFile(path, saved);
    ASSERT_TRUE(opened.OnOpenDocument(path.string()));
    std::filesystem::remove(path);
    EXPECT_EQ(DescribeScore(*opened.GetScore()), DescribeScore(c.Score()));
    EXPECT_EQ(ScoreBytes(*opened.GetScore()), saved);
  }
}

// Spans of a staff by tag.
std::map<uint32_t, size_t> SpansByTag(const CStaff& staff) {
  std::map<uint32_t, size_t> tags;
  for (const CLongChunkData* span : staff.GetSpans()) ++tags[span->GetTag()];
  return tags;
}

// The whole way for a staff of more ties than its record can list: 64 keys
// held over 256 bars, and beamed eighths late in the piece so that ties and
// beams both lie beyond the list. The score saves, opens with every span
// and plays each note once, and saves again to the same bytes.
TEST(MidiToScore, AStaffOfMoreSpansThanItsRecordListsSavesAndOpens) {
  constexpr int kBars = 256;
  constexpr int kKeys = 64;
  TSmfTrack held;
  for (int key = 0; key < kKeys; ++key) held.Note(0, kBars * kBar, 24 + key);
  for (const int bar : {kBars - 20, kBars - 1}) {
    for (int i = 0; i < 4; ++i) held.Note(bar * kBar + i * kDivision / 2, kDivision / 2, 90 + i);
  }
  Converted c("manyspans.mid", {Conductor(kBars), held}, TMidiToScoreOptions{});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  const int last = c.Grid().GetStaffCount() - 1;
  const CStaff& staff = *c.Grid().GetStaff(last);
  ASSERT_GT(staff.GetSpans().size(), size_t{16300});
  CVarentolio4Doc opened;
  NumberAsLoaded(c.Score(), *opened.GetIdCounter());
  const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-manyspans.zid");
  std::string why;
  ASSERT_TRUE(SaveScoreFile(c.Score(), path.string(), why)) << why;
  const std::vector<uint8_t> saved = ScoreBytes(c.Score());
  ASSERT_TRUE(opened.OnOpenDocument(path.string()));
  std::filesystem::remove(path);
  const CStaff& reopened = *opened.GetScore()->GetPartAt(0)->GetGrid()->GetStaff(last);
  EXPECT_EQ(SpansByTag(reopened), SpansByTag(staff));
  EXPECT_GE(SpansByTag(reopened)[CBeamChunkData::kTag], size_t{2});
  EXPECT_EQ(CountNotationNotes(*opened.GetScore()), held.notes);
  EXPECT_EQ(CountMidiNotes(*opened.GetMidi()), held.notes);
  EXPECT_EQ(ScoreBytes(*opened.GetScore()), saved);
}

// Heads of a bar and what they sound, column by column, and their accidentals.
std::vector<std::pair<int32_t, int32_t>> SoundsAndAccidentals(const CMeasure& measure) {
  std::vector<std::pair<int32_t, int32_t>> result;
  for (CVerticalEventChunk* column : Columns(measure)) {
    for (int voice = 0; voice < CVerticalEventChunk::kVoiceCount; ++voice) {
      const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(voice));
      if (!chord) continue;
      for (const CNoteChunk* head : chord->GetHeads()) result.emplace_back(head->GetMidiPitch(false), head->GetAccidental());
    }
  }
  return result;
}

// A voice written after another alters the notes after its accidentals: the
// earlier voice's F after the later voice's F sharp takes a natural, and
// every head sounds its note after a save and an open.
TEST(MidiToScore, AccidentalsOfEveryVoiceHoldOverTheWholeBar) {
  TSmfTrack notes;
  notes.Note(0, kDivision, 72).Note(kDivision, kDivision, 74).Note(2 * kDivision, 2 * kDivision, 65);
  notes.Note(0, 2 * kDivision, 66);
  Converted c("voices-accidentals.mid", {Conductor(1), notes});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  EXPECT_EQ(KeysAndVoices(c, 1), (Values{{72, 0}, {66, 1}, {74, 0}, {65, 0}}));
  CVarentolio4Doc opened;
  NumberAsLoaded(c.Score(), *opened.GetIdCounter());
  const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-voices-accidentals.zid");
  WriteFile(path, ScoreBytes(c.Score()));
  ASSERT_TRUE(opened.OnOpenDocument(path.string()));
  std::filesystem::remove(path);
  // The conductor's track has no notes: its staff is the first.
  const CMeasure& bar = *opened.GetScore()->GetPartAt(0)->GetGrid()->GetStaff(1)->GetMeasure(0);
  EXPECT_EQ(SoundsAndAccidentals(bar), (std::vector<std::pair<int32_t, int32_t>>{
                                           {72, 0}, {66, kAccidentalCodeSharp}, {74, 0}, {65, kAccidentalCodeNatural}}));
}

// A metre beyond every time signature a score holds would open as another
// metre: the conversion is refused, saying which bar.
TEST(MidiToScore, AMetreNoScoreHoldsIsRefused) {
  TSmfTrack conductor = Conductor(3);
  conductor.Add(kBar, {0xFF, 0x58, 4, 77, 2, 24, 8});
  TSmfTrack melody;
  melody.Note(0, kDivision, 60);
  Converted c("metre.mid", {conductor, melody}, TMidiToScoreOptions{});
  ASSERT_TRUE(c.opened);
  EXPECT_EQ(c.result, 0);
  EXPECT_NE(c.converter.GetRefusal().find("Bar 2 of the MIDI file is in 77/4"), std::string::npos)
      << c.converter.GetRefusal();
  EXPECT_EQ(c.Score().GetPartCount(), 0);
}

namespace {

// The conversion saved and opened as the program opens a file, into a
// document like the conversion's, is the conversion, and saves the same.
void ExpectOpensAsConverted(Converted& c) {
  CVarentolio4Doc opened;
  NumberAsLoaded(c.Score(), *opened.GetIdCounter());
  const std::vector<uint8_t> saved = ScoreBytes(c.Score());
  const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-converted.zid");
  WriteFile(path, saved);
  ASSERT_TRUE(opened.OnOpenDocument(path.string()));
  std::filesystem::remove(path);
  EXPECT_EQ(DescribeScore(*opened.GetScore()), DescribeScore(c.Score()));
  EXPECT_EQ(ScoreBytes(*opened.GetScore()), saved);
}

}  // namespace

// A note held over hundreds of bars, whose length the quantisation sets again:
// each bar holds a piece of one chain with one instrument, the notation one
// chain of tied heads from the first bar to the last, and the saved
// conversion opens as converted.
TEST(MidiToScore, ANoteHeldOverManyBarsStaysOneChain) {
  constexpr int kBars = 300;
  TSmfTrack melody;
  melody.Note(0, kBars * kBar - kDivision / 3, 60);
  Converted c("held.mid", {Conductor(kBars), melody}, TMidiToScoreOptions{});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  const CMidiTrack* track = c.midiDocument.GetMidi()->GetPart(0)->GetTrack(1);
  CMidiNote* head = nullptr;
  for (CMidiTrackEvent* event : track->GetFirstMeasure()->GetEvents()) {
    if (auto* note = dynamic_cast<CMidiNote*>(event); note && !head) head = note;
  }
  ASSERT_NE(head, nullptr);
  int pieces = 0;
  for (CMidiNote* note = head; note; note = note->GetNextTied()) {
    ++pieces;
    EXPECT_EQ(note->GetInstrument(), head->GetInstrument()) << pieces;
  }
  EXPECT_EQ(pieces, kBars);
  // The quantisation moved its end onto the grid, by less than a beat.
  EXPECT_NE(head->GetTiedLength(0), kBars * kBar - kDivision / 3);
  EXPECT_NEAR(head->GetTiedLength(0), kBars * kBar, kDivision / 3);

  int bar = 0;
  for (const CNoteBaseChunk* note = FirstHead(c.Measure(1, 0), 0); note; note = note->GetTiedNext()) {
    bar = c.Measure(1, 0).GetStaff()->IndexOfMeasure(note->GetStem()->GetMeasure());
  }
  EXPECT_EQ(bar, kBars - 1);

  ExpectOpensAsConverted(c);
}

// A track name in bytes of another code page (here the UTF-8 of a Russian
// "Horn", whose bytes include three that code page 1252 leaves unassigned)
// names the staff byte for byte, and its save and reopen keep every byte.
TEST(MidiToScore, ATrackNameKeepsBytesTheWesternCodePageLeavesUnassigned) {
  const std::string name = "\xD0\x92\xD0\xBE\xD0\x9D \x81\x8D\x8F\x90\x9D";
  TSmfTrack melody;
  melody.Name(name);
  melody.Note(0, kDivision, 60);
  Converted c("foreign.mid", {Conductor(1), melody}, TMidiToScoreOptions{});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  EXPECT_EQ(c.Measure(1, 0).GetStaff()->GetName(), name);
  ExpectOpensAsConverted(c);
}

// A track name padded with NULs, as files pad them, names the staff up to
// the first: the name the conversion gives is the one its save keeps.
TEST(MidiToScore, ATrackNamePaddedWithNulsEndsAtTheFirst) {
  TSmfTrack melody;
  melody.Add(0, {0xFF, 0x03, 6, 'T', 'i', 't', 'l', 0, 0});
  melody.Note(0, kDivision, 60);
  Converted c("named.mid", {Conductor(1), melody}, TMidiToScoreOptions{});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  EXPECT_EQ(c.Measure(1, 0).GetStaff()->GetName(), "Titl");
  ExpectOpensAsConverted(c);
}

// Files of a few hundred bytes whose events lie some 725 bars apart, with
// notes held from the first bars to the last on three staves: each note is a
// chain of hundreds of tied pieces, whose building, sounding, saving and
// reopening walk each chain once rather than once for each of its pieces.
// Both convert, and what they make saves and opens as converted. So do files
// of about 450 bytes that reach 1,000 bars on three staves, with one note
// held over them all or a note every 25 bars, whose every bar once cost the
// conversion and the check of its save too much.
TEST(MidiToScore, FilesOfNotesHeldOverHundredsOfBarsConvertSaveAndOpen) {
  TMidiToScoreOptions firstChoices;  // the dialog's first choice of each
  firstChoices.quantization = 0;
  firstChoices.roundingMode = 0;
  firstChoices.noteOnGrid = 0;
  firstChoices.durationGrid = 0;
  firstChoices.byChannel = false;
  firstChoices.interpretTuplets = false;
  firstChoices.maxVoices = 0;
  firstChoices.measuresPerSystem = 0;
  TMidiToScoreOptions noteOnDuration;
  noteOnDuration.quantization = kMidiQuantizeNoteOnDuration;
  const struct {
    const char* file;
    TMidiToScoreOptions options;
    bool everyNote;  // the fuzzer's files leave a note out, and count it
  } kCases[] = {
      {"far-end-of-track-open-of-many-bars.mid", firstChoices, false},
      {"far-end-of-track-save-of-many-ties.mid", TMidiToScoreOptions{}, false},
      {"notes-held-over-a-thousand-bars.mid", noteOnDuration, true},
      {"notes-of-25-bars-over-a-thousand-bars.mid", firstChoices, true},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.file);
    Converted c(std::filesystem::path(TEST_DATA_DIR) / "midi" / test.file, test.options);
    ASSERT_TRUE(c.opened);
    ASSERT_EQ(c.result, 1);
    EXPECT_GT(c.Grid().GetSystemCount(), 700);
    // Every note reaches the notation as one chain of tied heads.
    if (test.everyNote) {
      EXPECT_EQ(c.converter.GetNotesWritten().LeftOut(), 0);
      EXPECT_EQ(CountNotationNotes(c.Score()), CountMidiNotes(*c.midiDocument.GetMidi()));
    }
    ExpectOpensAsConverted(c);
  }
}

// Tempos of a few microseconds a quarter (millions of beats a minute), the
// first and one in the second bar: the score takes the fastest it keeps, and
// its save opens with the same tempos.
TEST(MidiToScore, ATempoFasterThanAScoreKeepsTakesTheFastestAndReadsBack) {
  TSmfTrack conductor = Conductor(2);
  conductor.Add(0, {0xFF, 0x51, 3, 0, 0, 5});
  conductor.Add(kBar + kBar / 2, {0xFF, 0x51, 3, 0, 0, 1});
  TSmfTrack melody;
  melody.Note(0, 2 * kBar, 60);
  Converted c("fast.mid", {conductor, melody}, TMidiToScoreOptions{});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  int32_t unit = 0;
  int32_t dots = 0;
  int32_t bpm = 0;
  c.Score().GetDefaultTempo(unit, dots, bpm);
  EXPECT_EQ(bpm, 0xFFFF);
  const auto* mark = DynCast<CTempoMarkChunk>(c.Measure(1, 1).FindFirstChunk(tags::kTempoMark));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetBeatsPerMinute(), 0xFFFF);
  ExpectOpensAsConverted(c);
}

// Tuplets read and two voices, in a key of one sharp: a voice's G sharp
// beside the other's A, and that A again as a tuplet's piece. Every head
// keeps the key it was written with when the score is saved and opened
// again, bar by bar as --dump prints them.
TEST(MidiToScore, HeadsOfTupletsInTwoVoicesOpenAtTheKeysTheyWereWrittenWith) {
  TMidiToScoreOptions options;
  options.interpretTuplets = true;
  options.maxVoices = 1;
  Converted c(std::filesystem::path(TEST_DATA_DIR) / "midi" / "tuplet-voices-accidental.mid", options);
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  std::ostringstream made;
  DumpScore(c.Score(), made);
  EXPECT_NE(made.str().find("pitches 69 74"), std::string::npos) << made.str();
  const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-tuplet-voices.zid");
  WriteFile(path, ScoreBytes(c.Score()));
  CVarentolio4Doc opened;
  ASSERT_TRUE(opened.OnOpenDocument(path.string()));
  std::filesystem::remove(path);
  std::ostringstream read;
  DumpScore(*opened.GetScore(), read);
  EXPECT_EQ(read.str(), made.str());
}

namespace {

// A 64-bit FNV-1a digest of a score's saved bytes.
uint64_t ScoreDigest(const CScore& score) {
  uint64_t digest = 0xcbf29ce484222325ULL;
  for (const uint8_t byte : ScoreBytes(score)) digest = (digest ^ byte) * 0x100000001b3ULL;
  return digest;
}

}  // namespace

// What conversions with the dialog's defaults save, kept as digests: work
// that makes the conversion faster leaves every byte as it was. A change
// meant to alter what a conversion writes takes the new digests from the
// failures. The files hold chords of every size in varied rhythm with
// accidentals, notes held over barlines and between other notes, a drum
// staff, sustain pedals, key, metre and tempo changes, and ties over a
// thousand bars.
TEST(MidiToScore, ConversionsOfTheTestFilesKeepTheirBytes) {
  const struct {
    const char* file;
    uint64_t digest;
  } kCases[] = {
      {"varied-chords-four-tracks.mid", 0x4fd7a28c4c60599aULL},
      {"long-tie-chain-teardown.mid", 0xa70021ce1af7d7a1ULL},
      {"notes-held-over-a-thousand-bars.mid", 0x27033af5942dc6b7ULL},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.file);
    Converted c(std::filesystem::path(TEST_DATA_DIR) / "midi" / test.file, TMidiToScoreOptions{});
    ASSERT_TRUE(c.opened);
    ASSERT_EQ(c.result, 1);
    const uint64_t digest = ScoreDigest(c.Score());
    EXPECT_EQ(digest, test.digest) << "digest 0x" << std::hex << digest;
  }
}

// Each tie of a conversion has the shape and extents its own layout gives
// it in the bars' final widths, though the ties are laid out only at the
// conversion's end.
TEST(MidiToScore, EveryTieEndsLaidOutInTheFinalBarWidths) {
  Converted c(std::filesystem::path(TEST_DATA_DIR) / "midi" / "varied-chords-four-tracks.mid",
              TMidiToScoreOptions{});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  size_t ties = 0;
  for (int32_t s = 0; s < c.Grid().GetStaffCount(); ++s) {
    for (CLongChunkData* span : c.Grid().GetStaff(s)->GetSpans()) {
      auto* tie = dynamic_cast<CTieChunkData*>(span);
      if (!tie) continue;
      ++ties;
      auto extentsOf = [](const CTieChunkData& laid) {
        std::vector<std::pair<int32_t, int32_t>> extents;
        for (const CLongChunk* segment : laid.GetSegments()) extents.emplace_back(segment->GetLeftX(), segment->GetRightX());
        return extents;
      };
      const TArcPoints points = tie->GetPoints();
      const auto extents = extentsOf(*tie);
      tie->LayoutSegments();
      EXPECT_EQ(tie->GetPoints(), points);
      EXPECT_EQ(extentsOf(*tie), extents);
    }
  }
  EXPECT_GT(ties, 100U);
}

// A marker on the final barline, as sequencers write one, closes the last
// bar and adds no empty bar after the music; a note after it still gets
// its bar.
TEST(MidiToScore, ATextOnTheFinalBarlineAddsNoBar) {
  const struct {
    const char* name;
    bool noteAfter;
    int bars;
  } cases[] = {{"closing-text.mid", false, 2}, {"text-then-note.mid", true, 3}};
  for (const auto& c : cases) {
    TSmfTrack conductor;
    conductor.Add(0, {0xFF, 0x58, 4, 4, 2, 24, 8});
    conductor.Add(2 * kBar, {0xFF, 0x06, 3, 'e', 'n', 'd'});
    TSmfTrack notes;
    notes.Note(0, 2 * kBar, 60);
    if (c.noteAfter) notes.Note(2 * kBar, kDivision, 62);
    Converted converted(c.name, {conductor, notes}, TMidiToScoreOptions{});
    ASSERT_TRUE(converted.opened) << c.name;
    ASSERT_EQ(converted.result, 1) << c.name;
    EXPECT_EQ(converted.Grid().GetSystemCount(), c.bars) << c.name;
    EXPECT_EQ(converted.converter.GetNotesWritten().written, c.noteAfter ? 2 : 1) << c.name;
  }
}

// A program change inside a track is kept at its time as the staff's
// program-change chunk, and the saved score opens with it.
TEST(MidiToScore, AProgramChangeInsideATrackStaysAtItsTime) {
  TSmfTrack bass;
  bass.Program(32, 1).Note(0, kBar, 40, 1).Note(kBar, kBar, 40, 1);
  bass.Add(kBar + kDivision, {0xC1, 33});
  Converted c("program.mid", {Conductor(2), bass}, TMidiToScoreOptions{});
  ASSERT_TRUE(c.opened);
  ASSERT_EQ(c.result, 1);
  const auto* change = dynamic_cast<const CMidiChunk*>(c.Measure(1, 1).FindFirstChunk(MakeTag("pchg")));
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->GetData().value1, 33);
  EXPECT_EQ(change->GetData().time, c.Measure(1, 1).GetBarLength() / 4);
  ExpectOpensAsConverted(c);
}
