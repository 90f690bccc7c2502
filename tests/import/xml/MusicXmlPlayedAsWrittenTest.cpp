// MusicXML files as exporters write them, opened as scores, saved, opened
// again, laid out and played through the program's playback path into a
// device that logs its note-ons: what the file writes is on the pages, and
// every written note sounds at its sounding key and time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "import/ScoreDocumentImport.h"
#include "import/xml/XmlTestFiles.h"
#include "midi/Midi.h"
#include "notation/BarlineChunk.h"
#include "notation/DynamicsChunkData.h"
#include "notation/JumpChunk.h"
#include "notation/MeasureSymbols.h"
#include "notation/TempoMarkChunk.h"
#include "playback/PlaybackNoteLog.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/Page.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/ScoreImportReport.h"
#include "support/RichSampleScore.h"
#include "support/ScratchUserFolders.h"

namespace {

std::string WrittenNote(const char* step, int octave, int alter = 0, int quarters = 1, const std::string& more = {}) {
  static const char* const kTypes[] = {"", "quarter", "half", "", "whole"};
  return std::string("<note><pitch><step>") + step + "</step>" +
         (alter != 0 ? "<alter>" + std::to_string(alter) + "</alter>" : std::string()) + "<octave>" +
         std::to_string(octave) + "</octave></pitch><duration>" + std::to_string(quarters) + "</duration><type>" +
         kTypes[quarters] + "</type>" + more + "</note>";
}

// One bar of four quarters in 4/4; the attributes may add a transposition.
std::string PartOf(const char* id, const std::string& extraAttributes, const std::string& notes) {
  return std::string("<part id=\"") + id +
         "\"><measure number=\"1\"><attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
         "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>" +
         extraAttributes + "</attributes>" + notes + "</measure></part>";
}

// The file imported, saved and opened again into the document.
void OpenSavedImport(const std::string& text, CVarentolio4Doc& opened) {
  XmlScratchFolder files;
  CVarentolio4Doc imported;
  TScoreImportReport report;
  EXPECT_TRUE(OpenImportedScore(imported, files.Write("song.xml", text), report));
  if (!imported.GetScore()) return;
  const std::string zid = files.Write("song.zid", "");
  {
    const std::vector<uint8_t> bytes = ScoreBytes(*imported.GetScore());
    std::ofstream(zid, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  EXPECT_TRUE(opened.OnOpenDocument(zid));
}

// The opened document played: the note-ons heard in order of time, then of
// key.
std::vector<TPlayedNoteOn> PlayedNotes(CVarentolio4Doc& opened) {
  std::vector<TPlayedNoteOn> log;
  std::string error;
  EXPECT_TRUE(opened.GetMidi() && PlayIntoNoteLog(*opened.GetMidi(), log, error)) << error;
  std::stable_sort(log.begin(), log.end(), [](const TPlayedNoteOn& a, const TPlayedNoteOn& b) {
    return a.ms != b.ms ? a.ms < b.ms : a.key < b.key;
  });
  return log;
}

std::vector<int> PlayedKeys(const std::string& text) {
  ScratchUserFolders folders;
  CVarentolio4Doc opened;
  OpenSavedImport(text, opened);
  std::vector<int> keys;
  for (const TPlayedNoteOn& note : PlayedNotes(opened)) keys.push_back(note.key);
  return keys;
}

}  // namespace

TEST(MusicXmlPlayedAsWritten, APartWithoutInstrumentsPlaysOnTheStaffsOwn) {
  // Most exporters name no instrument for a plain part: it sounds all the
  // same, as does one whose MIDI sound names no instrument.
  const std::string notes = WrittenNote("C", 5) + WrittenNote("D", 5) + WrittenNote("E", 5) + WrittenNote("F", 5);
  const std::string plain = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
                            "<score-part id=\"P1\"><part-name>Voice</part-name></score-part></part-list>" +
                            PartOf("P1", "", notes) + "</score-partwise>";
  EXPECT_EQ(PlayedKeys(plain), (std::vector<int>{72, 74, 76, 77}));
  const std::string soundOnly =
      "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
      "<score-part id=\"P1\"><part-name>Strings</part-name><midi-instrument id=\"P1-I1\">"
      "<midi-channel>2</midi-channel><midi-program>49</midi-program></midi-instrument></score-part></part-list>" +
      PartOf("P1", "", notes) + "</score-partwise>";
  EXPECT_EQ(PlayedKeys(soundOnly), (std::vector<int>{72, 74, 76, 77}));
}

TEST(MusicXmlPlayedAsWritten, ATransposingPartSoundsItsConcertPitch) {
  // A B-flat clarinet written a tone above a piano sounds with it in unison,
  // with and without an instrument of its own.
  const std::string clarinetInstrument =
      "<score-instrument id=\"P2-I1\"><instrument-name>Clarinet in Bb</instrument-name></score-instrument>";
  for (const std::string& declared : {std::string(), clarinetInstrument}) {
    SCOPED_TRACE(declared.empty() ? "no instrument" : "instrument");
    const std::string text =
        "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
        "<score-part id=\"P1\"><part-name>Piano</part-name></score-part>"
        "<score-part id=\"P2\"><part-name>Clarinet in Bb</part-name>" +
        declared + "</score-part></part-list>" + PartOf("P1", "", WrittenNote("C", 5) + WrittenNote("E", 5) + WrittenNote("G", 5) + WrittenNote("C", 6)) +
        PartOf("P2", "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>",
               WrittenNote("D", 5) + WrittenNote("F", 5, 1) + WrittenNote("A", 5) + WrittenNote("D", 6)) +
        "</score-partwise>";
    EXPECT_EQ(PlayedKeys(text), (std::vector<int>{72, 72, 76, 76, 79, 79, 84, 84}));
  }
}

TEST(MusicXmlPlayedAsWritten, OctaveLinesAndTrillsPlayWhatTheFileSounds) {
  const auto shift = [](const char* type) {
    return std::string("<direction><direction-type><octave-shift type=\"") + type +
           "\" size=\"8\"/></direction-type></direction>";
  };
  const auto play = [](const std::string& notes) {
    return PlayedKeys("<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
                      "<score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>" +
                      PartOf("P1", "", notes) + "</score-partwise>");
  };
  // Written an octave off under the lines, played at the file's pitches.
  EXPECT_EQ(play(shift("down") + WrittenNote("C", 6) + WrittenNote("D", 6) + shift("stop") + WrittenNote("E", 5) +
                 shift("up") + WrittenNote("F", 3) + shift("stop")),
            (std::vector<int>{84, 86, 76, 53}));
  // A trilled G alternates with the A above it; the note after it is plain.
  const std::vector<int> trilled =
      play(WrittenNote("G", 5, 0, 2, "<notations><ornaments><trill-mark/></ornaments></notations>") +
           WrittenNote("C", 5, 0, 2));
  ASSERT_FALSE(trilled.empty());
  EXPECT_EQ(trilled.front(), 79);
  EXPECT_GT(std::count(trilled.begin(), trilled.end(), 81), 2);
  EXPECT_EQ(trilled.back(), 72);
}

TEST(MusicXmlPlayedAsWritten, ASongPlaysItsRepeatEndingsAndTempiAtConcertPitch) {
  // Piano and a B-flat clarinet, 4/4 at a half note 60 (a quarter 120):
  // bar 1 opens a repeat, bar 2 is the first ending, bar 3 the second, and
  // bar 4 slows to a quarter 60 after its first half.
  const std::string forward = "<barline location=\"left\"><repeat direction=\"forward\"/></barline>";
  const std::string firstEnding =
      "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>";
  const std::string firstEnd =
      "<barline location=\"right\"><bar-style>light-heavy</bar-style><ending number=\"1\" type=\"stop\"/>"
      "<repeat direction=\"backward\"/></barline>";
  const std::string secondEnding =
      "<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>";
  const std::string secondEnd = "<barline location=\"right\"><ending number=\"2\" type=\"discontinue\"/></barline>";
  const std::string tempo =
      "<direction placement=\"above\"><direction-type><metronome><beat-unit>half</beat-unit>"
      "<per-minute>60</per-minute></metronome></direction-type><sound tempo=\"120\"/></direction>";
  const std::string slower = "<direction><direction-type><words>meno mosso</words></direction-type>"
                             "<sound tempo=\"60\"/></direction>";
  const std::string crescendo = "<direction placement=\"below\"><direction-type><wedge type=\"crescendo\"/>"
                                "</direction-type></direction>";
  const std::string stop = "<direction><direction-type><wedge type=\"stop\"/></direction-type></direction>";
  auto bar = [](int number, const std::string& attributes, const std::string& body) {
    return "<measure number=\"" + std::to_string(number) + "\">" + attributes + body + "</measure>";
  };
  const std::string attributes =
      "<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
      "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>";
  const std::string lyric = "<lyric number=\"1\"><syllabic>single</syllabic><text>la</text></lyric>";
  const std::string piano =
      "<part id=\"P1\">" + bar(1, attributes + "</attributes>", forward + tempo + crescendo + WrittenNote("C", 5, 0, 4, lyric) + stop) +
      bar(2, "", firstEnding + WrittenNote("D", 5, 0, 4) + firstEnd) + bar(3, "", secondEnding + WrittenNote("E", 5, 0, 4) + secondEnd) +
      bar(4, "", WrittenNote("F", 5, 0, 2) + slower + WrittenNote("G", 5) + WrittenNote("A", 5)) + "</part>";
  const std::string clarinet =
      "<part id=\"P2\">" +
      bar(1, attributes + "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose></attributes>",
          forward + WrittenNote("D", 5, 0, 4)) +
      bar(2, "", firstEnding + WrittenNote("E", 5, 0, 4) + firstEnd) + bar(3, "", secondEnding + WrittenNote("F", 5, 1, 4) + secondEnd) +
      bar(4, "", WrittenNote("G", 5, 0, 2) + WrittenNote("A", 5) + WrittenNote("B", 5)) + "</part>";
  const std::string text =
      "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><work><work-title>Song</work-title></work>"
      "<identification><creator type=\"composer\">Anon</creator></identification><part-list>"
      "<score-part id=\"P1\"><part-name>Piano</part-name></score-part>"
      "<score-part id=\"P2\"><part-name>Clarinet in Bb</part-name><score-instrument id=\"P2-I1\">"
      "<instrument-name>Clarinet</instrument-name></score-instrument><midi-instrument id=\"P2-I1\">"
      "<midi-program>72</midi-program></midi-instrument></score-part></part-list>" +
      piano + clarinet + "</score-partwise>";
  ScratchUserFolders folders;
  CVarentolio4Doc opened;
  OpenSavedImport(text, opened);
  CScore* score = opened.GetScore();
  ASSERT_TRUE(score && score->GetPartCount() == 1);
  // What the page shows: the title and composer over the first system, the
  // syllable under its note, the hairpin under the piano's staff, the
  // metronome mark and the endings over their bars.
  EXPECT_EQ(score->GetTitle(), "Song");
  EXPECT_EQ(score->GetComposer(), "Anon");
  CPart* part = score->GetPartAt(0);
  (void)score->RebuildPages(part);
  ASSERT_GE(part->GetPageCount(), 1);
  EXPECT_EQ(part->GetFirstPage()->GetTitleHeight(), CPage::kTitleHeight);
  CSystemManager* grid = part->GetGrid();
  ASSERT_EQ(grid->GetStaffCount(), 2);
  ASSERT_EQ(grid->GetSystemCount(), 4);
  const CMeasure* first = grid->GetSystem(0)->GetMeasure(0);
  bool sung = false;
  bool marked = false;
  for (CMeasureChunk* chunk : first->GetChunks()) {
    if (const auto* column = dynamic_cast<const CVerticalEventChunk*>(chunk)) {
      sung = sung || column->GetLyric(0).text == "la";
    }
    if (const auto* mark = dynamic_cast<const CTempoMarkChunk*>(chunk)) marked = mark->GetTempo() == 120 && !mark->IsHidden();
  }
  EXPECT_TRUE(sung);
  EXPECT_TRUE(marked);
  int hairpins = 0;
  for (CLongChunkData* span : grid->GetStaff(0)->GetSpans()) {
    if (const auto* hairpin = dynamic_cast<const CHairpinChunkData*>(span)) {
      ++hairpins;
      EXPECT_LT((hairpin->GetBasePitch() & 0xFFFFFF) + hairpin->GetProperty0(), 0x8000 << 8);
    }
  }
  EXPECT_EQ(hairpins, 1);
  EXPECT_EQ(grid->GetSystem(1)->GetLeftBarline()->GetEndingNumbers(), 1U);
  EXPECT_EQ(grid->GetSystem(2)->GetLeftBarline()->GetEndingNumbers(), 2U);

  const std::vector<TPlayedNoteOn> played = PlayedNotes(opened);
  // Bars 1, 2, 1, 3 and 4, two seconds each; the second half of bar 4 at
  // half the speed. The clarinet sounds each note with the piano.
  const struct {
    double ms;
    int key;
  } expected[] = {{0, 72}, {2000, 74}, {4000, 72}, {6000, 76}, {8000, 77}, {9000, 79}, {10000, 81}};
  ASSERT_EQ(played.size(), 2 * std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    for (size_t part = 0; part < 2; ++part) {
      const TPlayedNoteOn& note = played[2 * i + part];
      SCOPED_TRACE(testing::Message() << "note " << i << " part " << part);
      EXPECT_NEAR(note.ms, expected[i].ms, 2.0);
      EXPECT_EQ(note.key, expected[i].key);
    }
  }
}

namespace {

// A part of one whole note a bar, from C5 upward, each bar with what the
// table gives it after its note (a direction, a measure's sound).
std::string OneNoteBars(const std::vector<std::string>& afterNote) {
  static const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
  std::string bars;
  for (size_t i = 0; i < afterNote.size(); ++i) {
    bars += "<measure number=\"" + std::to_string(i + 1) + "\">" +
            (i == 0 ? "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                      "<clef><sign>G</sign><line>2</line></clef></attributes>"
                    : "") +
            WrittenNote(kSteps[i % 7], 5, 0, 4) + afterNote[i] + "</measure>";
  }
  return "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
         "<part-name>Flute</part-name></score-part></part-list><part id=\"P1\">" +
         bars + "</part></score-partwise>";
}

std::string Jump(const std::string& mark, const std::string& words, const std::string& sound) {
  return "<direction placement=\"above\"><direction-type>" + (mark.empty() ? "<words>" + words + "</words>" : mark) +
         "</direction-type><sound " + sound + "/></direction>";
}

}  // namespace

// Segno, Coda, To Coda, Dal Segno, Da Capo and Fine as exporters write them:
// the score plays the passes a player reads from them.
TEST(MusicXmlPlayedAsWritten, JumpsPlayTheirPasses) {
  const std::string segno = Jump("<segno/>", "", "segno=\"segno\"");
  const std::string coda = Jump("<coda/>", "", "coda=\"coda\"");
  const std::string toCoda = Jump("", "To Coda", "tocoda=\"coda\"");
  const std::string dalSegno = Jump("", "D.S. al Coda", "dalsegno=\"segno\"");
  const std::string fine = Jump("", "Fine", "fine=\"yes\"");
  const std::string daCapo = Jump("", "D.C. al Fine", "dacapo=\"yes\"");
  const struct {
    const char* name;
    std::vector<std::string> bars;
    std::vector<int> keys;
  } cases[] = {
      // Back to the Segno, to the To Coda, on at the Coda.
      {"D.S. al Coda", {"", segno, toCoda, dalSegno, coda, ""}, {72, 74, 76, 77, 74, 76, 79, 81}},
      {"D.C. al Fine", {"", fine, "", daCapo}, {72, 74, 76, 77, 72, 74}},
      {"D.S. to the end", {"", segno, Jump("", "D.S.", "dalsegno=\"segno\"")}, {72, 74, 76, 74, 76}},
      // A sound of the measure itself, outside a direction.
      {"D.C. as the measure's sound", {"", "<sound dacapo=\"yes\"/>"}, {72, 74, 72, 74}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlayedKeys(OneNoteBars(c.bars)), c.keys) << c.name;
  }
}

// The jumps are the part's own marks on its barlines, each shown once with
// its name, and the import does not list them as left out.
TEST(MusicXmlPlayedAsWritten, JumpsStandOnTheirBarlines) {
  XmlScratchFolder files;
  CVarentolio4Doc imported;
  TScoreImportReport report;
  const std::string text = OneNoteBars({"", Jump("<segno/>", "", "segno=\"segno\""),
                                        Jump("", "To Coda", "tocoda=\"coda\""),
                                        Jump("", "D.S. al Coda", "dalsegno=\"segno\""),
                                        Jump("<coda/>", "", "coda=\"coda\""), ""});
  ASSERT_TRUE(OpenImportedScore(imported, files.Write("jumps.xml", text), report));
  CSystemManager* grid = imported.GetScore()->GetPartAt(0)->GetGrid();
  ASSERT_EQ(grid->GetSystemCount(), 6);
  const struct {
    int column;
    bool left;
    int32_t kind;
  } expected[] = {{1, true, kJumpSegno}, {2, false, kJumpToCoda}, {3, false, kJumpDalSegnoAlCoda}, {4, true, kJumpCoda}};
  for (const auto& e : expected) {
    const CSystem* column = grid->GetSystem(e.column);
    const CBarlineChunk* barline = e.left ? column->GetLeftBarline() : column->GetRightBarline();
    ASSERT_NE(barline, nullptr);
    EXPECT_NE(barline->FindJumpByKind(e.kind), nullptr) << "kind " << e.kind << " at bar " << e.column + 1;
  }
  // A sign given by both its mark and its sound stands once.
  std::set<const CBarlineChunk*> barlines;
  for (int k = 0; k < grid->GetSystemCount(); ++k) {
    barlines.insert(grid->GetSystem(k)->GetLeftBarline());
    barlines.insert(grid->GetSystem(k)->GetRightBarline());
  }
  int jumps = 0;
  for (const CBarlineChunk* barline : barlines) jumps += barline ? barline->GetJumpCount() : 0;
  EXPECT_EQ(jumps, 4);
  // The instructions' words are the jumps' names: no text repeats them.
  for (int k = 0; k < grid->GetSystemCount(); ++k) {
    for (CMeasureChunk* chunk : grid->GetSystem(k)->GetMeasure(0)->GetChunks()) {
      EXPECT_EQ(dynamic_cast<CExpressionChunk*>(chunk), nullptr) << "a text in bar " << k + 1;
    }
  }
  for (const auto& [what, count] : report.skipped) EXPECT_EQ(what.find("segno"), std::string::npos) << what;
}

// A tempo at the very start of a score without slurs or hairpins plays from
// the first note; of two tempo directions at one place (words with the
// tempo they sound, then the metronome mark that shows it), the mark shows
// and the later tempo plays.
TEST(MusicXmlPlayedAsWritten, ATempoAtTheStartPlaysFromTheFirstNoteAndTheShownMarkStays) {
  const std::string words = "<direction placement=\"above\"><direction-type><words>Andante</words></direction-type>"
                            "<sound tempo=\"72\"/></direction>";
  const std::string metronome =
      "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit>"
      "<per-minute>60</per-minute></metronome></direction-type><sound tempo=\"60\"/></direction>";
  const struct {
    const char* name;
    std::string directions;
    bool shown;
  } cases[] = {{"sound alone", words.substr(0, words.find("<direction-type>")) + "<sound tempo=\"60\"/></direction>", false},
               {"metronome alone", metronome, true},
               {"words, then the metronome", words + metronome, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
        "<part-name>Flute</part-name></score-part></part-list>" +
        PartOf("P1", "", c.directions + WrittenNote("C", 5) + WrittenNote("D", 5) + WrittenNote("E", 5) + WrittenNote("F", 5)) +
        "</score-partwise>";
    ScratchUserFolders folders;
    CVarentolio4Doc opened;
    OpenSavedImport(text, opened);
    ASSERT_TRUE(opened.GetScore() && opened.GetScore()->GetPartCount() == 1);
    std::vector<const CTempoMarkChunk*> marks;
    for (CMeasureChunk* chunk : opened.GetScore()->GetPartAt(0)->GetGrid()->GetSystem(0)->GetMeasure(0)->GetChunks()) {
      if (const auto* mark = dynamic_cast<const CTempoMarkChunk*>(chunk)) marks.push_back(mark);
    }
    ASSERT_EQ(marks.size(), 1U);
    EXPECT_EQ(marks[0]->GetTempo(), 60);
    EXPECT_EQ(marks[0]->IsMetronome() && !marks[0]->IsHidden(), c.shown);
    const std::vector<TPlayedNoteOn> played = PlayedNotes(opened);
    ASSERT_EQ(played.size(), 4U);
    for (size_t i = 0; i < played.size(); ++i) EXPECT_NEAR(played[i].ms - played[0].ms, 1000.0 * static_cast<double>(i), 2.0);
  }
}

namespace {

// A note of one bar in 4/4 at 480 divisions a quarter, for the tuplet files:
// the rounded duration the file writes, its type and dots, its ratio as
// "actual/normal" (empty for none) and its tuplet bracket.
std::string BarNote(const char* step, int octave, int alter, int duration, const char* type, int voice,
                    const std::string& ratio = {}, const char* bracket = nullptr, bool dotted = false) {
  std::string text = "<note>";
  text += step[0] == 'R' ? std::string("<rest/>")
                         : std::string("<pitch><step>") + step + "</step>" +
                               (alter != 0 ? "<alter>" + std::to_string(alter) + "</alter>" : std::string()) +
                               "<octave>" + std::to_string(octave) + "</octave></pitch>";
  text += "<duration>" + std::to_string(duration) + "</duration><voice>" + std::to_string(voice) + "</voice><type>" +
          type + "</type>" + (dotted ? "<dot/>" : "");
  if (!ratio.empty()) {
    const auto slash = ratio.find('/');
    text += "<time-modification><actual-notes>" + ratio.substr(0, slash) + "</actual-notes><normal-notes>" +
            ratio.substr(slash + 1) + "</normal-notes></time-modification>";
  }
  if (bracket) text += std::string("<notations><tuplet type=\"") + bracket + "\"/></notations>";
  return text + "</note>";
}

// Each expected note of (key, ms from the bar's start) answered by a played
// note-on of its key within 10 ms (playback times a tuplet's notes to its
// ticks, 120 a quarter, 8 ms at 60 a minute), each note-on answering one.
void ExpectPlayedAt(const std::vector<TPlayedNoteOn>& played, const std::vector<std::pair<int, double>>& expected) {
  ASSERT_EQ(played.size(), expected.size());
  std::vector<bool> used(played.size(), false);
  for (const auto& [key, ms] : expected) {
    bool found = false;
    for (size_t i = 0; i < played.size() && !found; ++i) {
      if (used[i] || played[i].key != key || std::abs(played[i].ms - played[0].ms - ms) > 10.0) continue;
      used[i] = true;
      found = true;
    }
    EXPECT_TRUE(found) << "key " << key << " at " << ms << " ms";
  }
}

}  // namespace

// Exporters round each note of a septuplet to whole divisions (137 for a
// sixteenth of seven in the time of eight), so that the bracket's notes add
// up to a division more or less than it lasts, while the backup to the
// second voice goes back by the bar's true length. The bracket's notes sound
// at their exact times and the second voice on its beats.
TEST(MusicXmlPlayedAsWritten, SeptupletsWithRoundedDurationsKeepEveryVoiceOnItsBeats) {
  const std::string sound = "<direction><direction-type><words>Lento</words></direction-type><sound tempo=\"60\"/></direction>";
  const double seventhOfHalf = 2000.0 / 7;
  const double seventhOfQuarter = 1000.0 / 7;
  const struct {
    const char* name;
    std::string notes;
    std::vector<std::pair<int, double>> expected;
  } cases[] = {
      {"seven in the time of eight, a voice of rests and sixteenths",
       BarNote("A", 4, -1, 137, "16th", 1, "7/8", "start") + BarNote("C", 5, 0, 137, "16th", 1, "7/8") +
           BarNote("E", 5, -1, 137, "16th", 1, "7/8") + BarNote("A", 4, -1, 69, "32nd", 1, "7/8") +
           BarNote("R", 0, 0, 69, "32nd", 1, "7/8") + BarNote("C", 5, 0, 69, "32nd", 1, "7/8") +
           BarNote("E", 5, -1, 206, "16th", 1, "7/8", nullptr, true) + BarNote("R", 0, 0, 137, "16th", 1, "7/8", "stop") +
           BarNote("E", 5, -1, 240, "eighth", 1) + BarNote("A", 4, -1, 240, "eighth", 1) +
           BarNote("C", 5, 0, 240, "eighth", 1) + BarNote("E", 5, -1, 240, "eighth", 1) +
           "<backup><duration>1920</duration></backup>" + BarNote("R", 0, 0, 480, "quarter", 2) +
           BarNote("R", 0, 0, 240, "eighth", 2) + BarNote("A", 4, 0, 120, "16th", 2) + BarNote("C", 5, 0, 120, "16th", 2) +
           BarNote("R", 0, 0, 960, "half", 2),
       {{68, 0},
        {72, seventhOfHalf},
        {75, 2 * seventhOfHalf},
        {68, 3 * seventhOfHalf},
        {72, 4 * seventhOfHalf},
        {75, 4.5 * seventhOfHalf},
        {75, 2000},
        {68, 2500},
        {72, 3000},
        {75, 3500},
        {69, 1500},
        {72, 1750}}},
      {"seven in the time of four, a voice of quarters",
       BarNote("C", 5, 0, 68, "16th", 1, "7/4", "start") + BarNote("D", 5, 0, 68, "16th", 1, "7/4") +
           BarNote("E", 5, 0, 68, "16th", 1, "7/4") + BarNote("F", 5, 0, 68, "16th", 1, "7/4") +
           BarNote("G", 5, 0, 68, "16th", 1, "7/4") + BarNote("A", 5, 0, 68, "16th", 1, "7/4") +
           BarNote("B", 5, 0, 68, "16th", 1, "7/4", "stop") + BarNote("R", 0, 0, 1440, "half", 1, {}, nullptr, true) +
           "<backup><duration>1920</duration></backup>" + BarNote("A", 3, 0, 480, "quarter", 2) +
           BarNote("A", 3, 0, 480, "quarter", 2) + BarNote("A", 3, 0, 480, "quarter", 2) +
           BarNote("A", 3, 0, 480, "quarter", 2),
       {{72, 0},
        {74, seventhOfQuarter},
        {76, 2 * seventhOfQuarter},
        {77, 3 * seventhOfQuarter},
        {79, 4 * seventhOfQuarter},
        {81, 5 * seventhOfQuarter},
        {83, 6 * seventhOfQuarter},
        {57, 0},
        {57, 1000},
        {57, 2000},
        {57, 3000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text =
        "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
        "<part-name>Piano</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes>"
        "<divisions>480</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>"
        "<clef><sign>G</sign><line>2</line></clef></attributes>" +
        sound + c.notes + "</measure></part></score-partwise>";
    ScratchUserFolders folders;
    CVarentolio4Doc opened;
    OpenSavedImport(text, opened);
    ExpectPlayedAt(PlayedNotes(opened), c.expected);
  }
}

// A note of the upper staff beamed from a note of the lower one is written
// on the lower staff's chord: the octave line the file gives the lower staff
// is the one it sounds under, and it plays at the file's pitch.
TEST(MusicXmlPlayedAsWritten, NotesBeamedFromTheStaffOfAnOctaveLinePlayAtTheFilesPitch) {
  const auto sixteenth = [](const char* step, int octave, int alter, int staff, const char* beam) {
    return std::string("<note><pitch><step>") + step + "</step>" +
           (alter != 0 ? "<alter>" + std::to_string(alter) + "</alter>" : std::string()) + "<octave>" +
           std::to_string(octave) + "</octave></pitch><duration>1</duration><voice>5</voice><type>16th</type><staff>" +
           std::to_string(staff) + "</staff><beam number=\"1\">" + beam + "</beam></note>";
  };
  const auto shift = [](const char* type) {
    return std::string("<direction placement=\"above\"><direction-type><octave-shift type=\"") + type +
           "\" size=\"8\"/></direction-type><staff>2</staff></direction>";
  };
  const std::string text =
      "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
      "<part-name>Piano</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes>"
      "<divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
      "<clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
      "</attributes>" +
      sixteenth("D", 2, 0, 2, "begin") + shift("down") + sixteenth("D", 6, 0, 1, "continue") +
      sixteenth("E", 6, 0, 1, "continue") + sixteenth("F", 6, 1, 1, "end") + shift("stop") +
      "<note><rest/><duration>12</duration><voice>5</voice><type>half</type><dot/><staff>2</staff></note>"
      "</measure></part></score-partwise>";
  EXPECT_EQ(PlayedKeys(text), (std::vector<int>{38, 86, 88, 90}));
}
