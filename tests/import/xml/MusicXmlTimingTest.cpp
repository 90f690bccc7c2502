// Piano and chamber music written as exporters write it (voices 1 to 4 over
// two staves, backups and forwards, tuplets in every voice, beams that end
// on "continue", clef changes, ties): every note of the file sounds at its
// onset for its duration in its bar, and every beam holds the notes the file
// groups, after the import and after saving and opening again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "import/xml/MusicXmlTestSupport.h"
#include "notation/BeamChunkData.h"
#include "notation/DurationCodes.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace timing_test {

// Divisions of a quarter in the files; the writers take durations in
// twelfths of a quarter (a third of one for notes inside nested tuplets).
constexpr int kDivisions = 36;
constexpr double kScale = kDivisions / 12.0;

int Divisions(double twelfths) { return static_cast<int>(std::lround(twelfths * kScale)); }

// A note as the file gives it and as the score must sound it: bar, key,
// onset and duration in quarters times kDivisions.
struct TExpected {
  int bar = 0;
  int pitch = 0;
  int onset = 0;
  int duration = 0;
  bool operator<(const TExpected& o) const {
    return std::tie(bar, onset, pitch, duration) < std::tie(o.bar, o.onset, o.pitch, o.duration);
  }
  bool operator==(const TExpected& o) const = default;
};

std::ostream& operator<<(std::ostream& out, const TExpected& e) {
  return out << "bar " << e.bar << " key " << e.pitch << " at " << e.onset << " for " << e.duration;
}

// Writes the measures of one part and keeps, for each note, where it must
// sound: the writer follows the position as an exporter does.
class CPartWriter {
 public:
  explicit CPartWriter(int bar0 = 0) : m_bar(bar0) {}

  // A note (or chord member) of the given key at the running position.
  // tuplet: the file's total ratio as "actual/normal" (empty for none);
  // extra: beam, tie, tuplet and staff elements, written as given.
  CPartWriter& Note(int pitch, double twelfths, const char* type, int voice, int staff, const std::string& extra = {},
                    bool chord = false, const std::string& ratio = {}) {
    static const char* const kSteps[] = {"C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B"};
    static const int kAlters[] = {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0};
    const int duration = Divisions(twelfths);
    const int octave = pitch / 12 - 1;
    const int within = pitch % 12;
    if (chord) m_position = m_lastStart;
    m_text += "<note>" + std::string(chord ? "<chord/>" : "") + "<pitch><step>" + kSteps[within] + "</step>" +
              (kAlters[within] ? "<alter>1</alter>" : "") + "<octave>" + std::to_string(octave) + "</octave></pitch>" +
              "<duration>" + std::to_string(duration) + "</duration>" + Ties(extra) + "<voice>" +
              std::to_string(voice) + "</voice><type>" + type + "</type>";
    if (!ratio.empty()) {
      const auto slash = ratio.find('/');
      m_text += "<time-modification><actual-notes>" + ratio.substr(0, slash) + "</actual-notes><normal-notes>" +
                ratio.substr(slash + 1) + "</normal-notes></time-modification>";
    }
    m_text += "<staff>" + std::to_string(staff) + "</staff>" + Without(extra) + "</note>";
    m_expected.push_back({m_bar, pitch, m_position, duration});
    m_lastStart = m_position;
    m_position += duration;
    return *this;
  }
  CPartWriter& Rest(double twelfths, const char* type, int voice, int staff) {
    const int duration = Divisions(twelfths);
    m_text += "<note><rest/><duration>" + std::to_string(duration) + "</duration><voice>" + std::to_string(voice) +
              "</voice><type>" + type + "</type><staff>" + std::to_string(staff) + "</staff></note>";
    m_position += duration;
    return *this;
  }
  CPartWriter& Backup(double twelfths) {
    const int duration = Divisions(twelfths);
    m_text += "<backup><duration>" + std::to_string(duration) + "</duration></backup>";
    m_position -= duration;
    return *this;
  }
  CPartWriter& Forward(double twelfths) {
    const int duration = Divisions(twelfths);
    m_text += "<forward><duration>" + std::to_string(duration) + "</duration></forward>";
    m_position += duration;
    return *this;
  }
  // A forward of a voice, which the voice shows as a rest.
  CPartWriter& Forward(double twelfths, int voice) {
    const int duration = Divisions(twelfths);
    m_text += "<forward><duration>" + std::to_string(duration) + "</duration><voice>" + std::to_string(voice) +
              "</voice></forward>";
    m_position += duration;
    return *this;
  }
  CPartWriter& Raw(const std::string& text) {
    m_text += text;
    return *this;
  }
  CPartWriter& EndBar() {
    m_measures.push_back(m_text);
    m_text.clear();
    m_position = 0;
    ++m_bar;
    return *this;
  }

  std::string Part(const std::string& id) const {
    std::string text = "<part id=\"" + id + "\">";
    for (size_t i = 0; i < m_measures.size(); ++i) {
      text += "<measure number=\"" + std::to_string(i + 1) + "\">" + m_measures[i] + "</measure>";
    }
    return text + "</part>";
  }
  const std::vector<TExpected>& Expected() const { return m_expected; }

 private:
  // "tie" elements go before "voice", the rest after "staff".
  static std::string Ties(const std::string& extra) {
    std::string ties;
    for (size_t at = extra.find("<tie "); at != std::string::npos; at = extra.find("<tie ", at + 1)) {
      ties += extra.substr(at, extra.find("/>", at) + 2 - at);
    }
    return ties;
  }
  static std::string Without(std::string extra) {
    for (size_t at = extra.find("<tie "); at != std::string::npos; at = extra.find("<tie ")) {
      extra.erase(at, extra.find("/>", at) + 2 - at);
    }
    return extra;
  }

  std::string m_text;
  std::vector<std::string> m_measures;
  std::vector<TExpected> m_expected;
  int m_bar = 0;
  int m_position = 0;
  int m_lastStart = 0;
};

std::string Beam(const char* value) { return std::string("<beam number=\"1\">") + value + "</beam>"; }
std::string Tuplet(const char* type, int number = 1) {
  return "<notations><tuplet type=\"" + std::string(type) + "\" number=\"" + std::to_string(number) + "\"/></notations>";
}

const char* kPianoStart =
    "<attributes><divisions>36</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
    "<beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
    "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";

// A piano piece of six bars, and the groups its beams must hold (the keys
// of their chords in order).
CPartWriter Piano(std::vector<std::vector<int>>& beams) {
  CPartWriter w;
  // Bar 1: four eighths beamed begin, continue, continue, end and a half in
  // voice 1; a forward without a voice and two quarters in voice 2; triplet
  // eighths in voice 5, one group with brackets and one with only the time
  // modification, then a half.
  w.Raw(kPianoStart)
      .Note(72, 6, "eighth", 1, 1, Beam("begin"))
      .Note(74, 6, "eighth", 1, 1, Beam("continue"))
      .Note(76, 6, "eighth", 1, 1, Beam("continue"))
      .Note(77, 6, "eighth", 1, 1, Beam("end"))
      .Note(79, 24, "half", 1, 1)
      .Backup(48)
      .Forward(24)
      .Note(64, 12, "quarter", 2, 1)
      .Note(65, 12, "quarter", 2, 1)
      .Backup(48)
      .Note(48, 4, "eighth", 5, 2, Beam("begin") + Tuplet("start"), false, "3/2")
      .Note(50, 4, "eighth", 5, 2, Beam("continue"), false, "3/2")
      .Note(52, 4, "eighth", 5, 2, Beam("end") + Tuplet("stop"), false, "3/2")
      .Note(53, 4, "eighth", 5, 2, Beam("begin"), false, "3/2")
      .Note(55, 4, "eighth", 5, 2, Beam("continue"), false, "3/2")
      .Note(57, 4, "eighth", 5, 2, Beam("end"), false, "3/2")
      .Note(43, 24, "half", 5, 2)
      .EndBar();
  beams.push_back({72, 74, 76, 77});
  beams.push_back({48, 50, 52});
  beams.push_back({53, 55, 57});
  // Bar 2: the right hand's quarters, then the left hand's, written after
  // them without a backup; a chord in the right hand.
  w.Note(72, 12, "quarter", 1, 1)
      .Note(76, 12, "quarter", 1, 1)
      .Note(79, 12, "quarter", 1, 1, {}, true)
      .Note(45, 12, "quarter", 5, 2)
      .Note(47, 12, "quarter", 5, 2)
      .EndBar();
  // Bar 3: groups that end on "continue" (the next "begin" or a note
  // without a beam closes them); a clef change in the left hand with a tie
  // across it, and a tie whose stop the file leaves out.
  w.Note(84, 6, "eighth", 1, 1, Beam("begin"))
      .Note(83, 6, "eighth", 1, 1, Beam("continue"))
      .Note(81, 6, "eighth", 1, 1, Beam("begin"))
      .Note(79, 6, "eighth", 1, 1, Beam("continue"))
      .Note(77, 12, "quarter", 1, 1)
      .Note(76, 6, "eighth", 1, 1, Beam("continue"))
      .Note(74, 6, "eighth", 1, 1, Beam("end"))
      .Backup(48)
      .Note(55, 12, "quarter", 5, 2, "<tie type=\"start\"/>")
      .Raw("<attributes><clef number=\"2\"><sign>G</sign><line>2</line></clef></attributes>")
      .Note(55, 12, "quarter", 5, 2, "<tie type=\"stop\"/>")
      .Note(60, 12, "quarter", 5, 2, "<tie type=\"start\"/>")
      .Note(60, 12, "quarter", 5, 2)
      .EndBar();
  beams.push_back({84, 83});
  beams.push_back({81, 79});
  beams.push_back({76, 74});
  // Bar 4: voice 2 alone on the right hand's staff, in slurred triplets; nested
  // tuplets in the left hand (triplet quarters in the time of a triplet
  // half), the file
  // giving each note the total ratio.
  w.Note(76, 8, "quarter", 2, 1,
         "<notations><tuplet type=\"start\" number=\"1\"/><slur type=\"start\" number=\"1\"/></notations>", false,
         "3/2")
      .Note(77, 8, "quarter", 2, 1, {}, false, "3/2")
      .Note(79, 8, "quarter", 2, 1,
            "<notations><tuplet type=\"stop\" number=\"1\"/><slur type=\"stop\" number=\"1\"/></notations>", false,
            "3/2")
      .Note(81, 24, "half", 2, 1)
      .Backup(48)
      .Note(48, 16, "half", 5, 2, Tuplet("start"), false, "3/2")
      .Note(50, 16, "half", 5, 2, {}, false, "3/2")
      .Note(52, 16.0 / 3, "quarter", 5, 2, Tuplet("start", 2), false, "9/4")
      .Note(53, 16.0 / 3, "quarter", 5, 2, {}, false, "9/4")
      .Note(55, 16.0 / 3, "quarter", 5, 2, "<notations><tuplet type=\"stop\" number=\"2\"/><tuplet type=\"stop\" number=\"1\"/>"
                                   "</notations>",
            false, "9/4")
      .EndBar();
  // Bar 5: four voices over the two staves, voice 3 and 4 in triplets.
  w.Note(84, 24, "half", 1, 1)
      .Note(83, 24, "half", 1, 1)
      .Backup(48)
      .Note(76, 8, "quarter", 2, 1, {}, false, "3/2")
      .Note(77, 8, "quarter", 2, 1, {}, false, "3/2")
      .Note(79, 8, "quarter", 2, 1, {}, false, "3/2")
      .Note(76, 24, "half", 2, 1)
      .Backup(48)
      .Note(55, 4, "eighth", 3, 2, Beam("begin"), false, "3/2")
      .Note(57, 4, "eighth", 3, 2, Beam("continue"), false, "3/2")
      .Note(59, 4, "eighth", 3, 2, Beam("end"), false, "3/2")
      .Note(60, 36, "half", 3, 2, "<dot/>")
      .Backup(48)
      .Forward(12)
      .Note(43, 8, "quarter", 4, 2, {}, false, "3/2")
      .Note(45, 8, "quarter", 4, 2, {}, false, "3/2")
      .Note(47, 8, "quarter", 4, 2, {}, false, "3/2")
      .Note(48, 12, "quarter", 4, 2)
      .EndBar();
  beams.push_back({55, 57, 59});
  // Bar 6: the left hand's voice 5 starts late and voice 6 goes on from
  // column to column beside it, each keeping its own slot.
  w.Note(72, 48, "whole", 1, 1)
      .Backup(48)
      .Forward(12)
      .Note(50, 12, "quarter", 5, 2)
      .Note(59, 4, "eighth", 5, 2, Tuplet("start"), false, "3/2")
      .Note(47, 4, "eighth", 5, 2, {}, false, "3/2")
      .Note(59, 4, "eighth", 5, 2, Tuplet("stop"), false, "3/2")
      .Note(50, 12, "quarter", 5, 2)
      .Backup(48)
      .Note(43, 12, "quarter", 6, 2)
      .Note(40, 4, "eighth", 6, 2, {}, false, "3/2")
      .Note(31, 4, "eighth", 6, 2, {}, false, "3/2")
      .Note(36, 4, "eighth", 6, 2, {}, false, "3/2")
      .Note(28, 3, "16th", 6, 2)
      .Note(41, 6, "eighth", 6, 2)
      .Note(38, 6, "eighth", 6, 2)
      .Note(35, 3, "16th", 6, 2)
      .Note(36, 6, "eighth", 6, 2)
      .EndBar();
  return w;
}

// A violin part of the same bars: voices 2 and 3 that start after the
// bar's start (voice 3 with a forward of its own), and tuplets that end on
// "continue" beams.
CPartWriter Violin(std::vector<std::vector<int>>& beams) {
  CPartWriter w;
  w.Raw("<attributes><divisions>36</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
        "<clef><sign>G</sign><line>2</line></clef></attributes>")
      .Note(79, 48, "whole", 1, 1)
      .Backup(36)
      .Note(67, 12, "quarter", 2, 1)
      .Backup(24)
      .Forward(12)
      .Forward(12, 3)
      .Note(60, 24, "half", 3, 1)
      .EndBar();
  for (int bar = 1; bar < 6; ++bar) {
    w.Note(72 + bar, 4, "eighth", 1, 1, Beam("begin"), false, "3/2")
        .Note(74 + bar, 4, "eighth", 1, 1, Beam("continue"), false, "3/2")
        .Note(76 + bar, 4, "eighth", 1, 1, Beam("continue"), false, "3/2")
        .Note(77 + bar, 36, "half", 1, 1, "<dot/>")
        .EndBar();
    beams.push_back({72 + bar, 74 + bar, 76 + bar});
  }
  return w;
}

// Every head of the part's staves as the score sounds it.
std::vector<TExpected> Sounding(const CSystemManager& grid, int firstStaff, int staves) {
  std::vector<TExpected> notes;
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    for (int32_t s = firstStaff; s < firstStaff + staves; ++s) {
      for (CMeasureChunk* chunk : grid.GetSystem(c)->GetMeasure(s)->GetChunks()) {
        const auto* column = DynCast<CVerticalEventChunk>(chunk);
        for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
          const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
          if (!chord) continue;
          for (const CNoteChunk* head : chord->GetHeads()) {
            // The score holds a ninth of a quarter only to a unit.
            const auto divisions = [](int32_t time) {
              return static_cast<int>(std::lround(static_cast<double>(time) * kDivisions / kScoreQuarter));
            };
            notes.push_back({c, head->GetMidiPitch(false), divisions(column->GetTime()),
                             divisions(chord->GetDuration(true))});
          }
        }
      }
    }
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

std::vector<std::vector<int>> Beams(const CSystemManager& grid) {
  std::vector<std::vector<int>> groups;
  for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
    for (const CLongChunkData* span : grid.GetStaff(s)->GetSpans()) {
      const auto* beam = dynamic_cast<const CBeamChunkData*>(span);
      if (!beam) continue;
      std::vector<int> keys;
      for (const CStemChunk* chord : beam->GetChords()) keys.push_back(chord->GetHeads().front()->GetMidiPitch(false));
      groups.push_back(keys);
    }
  }
  std::sort(groups.begin(), groups.end());
  return groups;
}

void ExpectScore(const CSystemManager& grid, std::vector<TExpected> piano, std::vector<TExpected> violin,
                 std::vector<std::vector<int>> beams) {
  ASSERT_EQ(grid.GetStaffCount(), 3);
  std::sort(piano.begin(), piano.end());
  std::sort(violin.begin(), violin.end());
  std::sort(beams.begin(), beams.end());
  EXPECT_EQ(Sounding(grid, 0, 2), piano);
  EXPECT_EQ(Sounding(grid, 2, 1), violin);
  EXPECT_EQ(Beams(grid), beams);
}

TEST(MusicXmlTiming, EveryNoteSoundsAtItsOnsetForItsDurationAfterSavingAndOpening) {
  std::vector<std::vector<int>> beams;
  const CPartWriter piano = Piano(beams);
  const CPartWriter violin = Violin(beams);
  const std::string xml =
      PartWise(ScorePart("P1", "Piano") + ScorePart("P2", "Violin"), piano.Part("P1") + violin.Part("P2"));
  XmlImportDocument d;
  ASSERT_EQ(d.Import(xml), 1);
  {
    SCOPED_TRACE("imported");
    ExpectScore(*d.grid, piano.Expected(), violin.Expected(), beams);
  }
  const std::string path = d.files.Write("timing.zid", "");
  ASSERT_TRUE(d.doc.OnSaveDocument(path));
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  ASSERT_EQ(reopened.GetScore()->GetPartCount(), 1);
  SCOPED_TRACE("opened");
  ExpectScore(*reopened.GetScore()->GetPartAt(0)->GetGrid(), piano.Expected(), violin.Expected(), beams);
}

// A damaged file beams two voices of one column together, the lower chord
// (which the sorted voices put in the second slot) read first: the beam keeps its chords in the order an opened score
// gives them.
TEST(MusicXmlTiming, ABeamOfTwoVoicesInOneColumnSurvivesSavingAndOpening) {
  CPartWriter w;
  w.Raw("<attributes><divisions>36</divisions><time><beats>2</beats><beat-type>4</beat-type></time>"
        "<clef><sign>G</sign><line>2</line></clef></attributes>")
      .Note(64, 6, "eighth", 2, 1, Beam("begin"))
      .Backup(6)
      .Note(72, 6, "eighth", 2, 1, Beam("continue"))
      .Note(74, 6, "eighth", 2, 1, Beam("end"))
      .Rest(12, "quarter", 2, 1)
      .EndBar();
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Flute"), w.Part("P1"))), 1);
  const auto chords = [](const CSystemManager& grid) {
    std::vector<int> keys;
    for (const CLongChunkData* span : grid.GetStaff(0)->GetSpans()) {
      if (const auto* beam = dynamic_cast<const CBeamChunkData*>(span)) {
        for (const CStemChunk* chord : beam->GetChords()) keys.push_back(chord->GetHeads().front()->GetMidiPitch(false));
      }
    }
    return keys;
  };
  const std::vector<int> imported = chords(*d.grid);
  ASSERT_EQ(imported.size(), 3U);
  const std::string path = d.files.Write("beam.zid", "");
  ASSERT_TRUE(d.doc.OnSaveDocument(path));
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  EXPECT_EQ(chords(*reopened.GetScore()->GetPartAt(0)->GetGrid()), imported);
}

// Voice 2 alone on its staff ends in the first slot: its tuplet and its
// slur go with it.
TEST(MusicXmlTiming, ATupletAndASlurOfAVoiceAloneFollowItsSlot) {
  std::vector<std::vector<int>> beams;
  const CPartWriter piano = Piano(beams);
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Piano"), piano.Part("P1"))), 1);
  const CTupletChunkData* tuplet = nullptr;
  const CSlurChunkData* slur = nullptr;
  for (CLongChunkData* span : d.grid->GetStaff(0)->GetSpans()) {
    // Beams have no markers.
    if (!span->GetStartMarker() || span->GetStartMarker()->GetMeasure() != d.Measure(0, 3)) continue;
    if (auto* t = dynamic_cast<const CTupletChunkData*>(span)) tuplet = t;
    if (auto* s = dynamic_cast<const CSlurChunkData*>(span)) slur = s;
  }
  ASSERT_NE(tuplet, nullptr);
  ASSERT_NE(slur, nullptr);
  ASSERT_EQ(tuplet->GetChunks().size(), 3U);
  const int32_t slot = tuplet->GetChunks().front()->GetVoice();
  EXPECT_EQ(tuplet->GetVoice(), slot);
  EXPECT_EQ(slur->GetVoice(), slot);
  EXPECT_EQ(slur->CollectAnchors().size(), 3U);
}

// Ties: across a clef change (the stop at another staff position), and a
// start without a stop, which ends on the next note of its key in the voice.
TEST(MusicXmlTiming, TiesFindTheirEndByKey) {
  std::vector<std::vector<int>> beams;
  const CPartWriter piano = Piano(beams);
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Piano"), piano.Part("P1"))), 1);
  std::vector<int> tied;
  for (CMeasureChunk* chunk : d.Measure(1, 2)->GetChunks()) {
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    const auto* chord = column ? DynCast<CStemChunk>(column->GetVoiceChunk(0)) : nullptr;
    if (!chord) continue;
    for (const CNoteChunk* head : chord->GetHeads()) {
      if (head->GetTiedNext()) tied.push_back(head->GetMidiPitch(false));
    }
  }
  EXPECT_EQ(tied, (std::vector<int>{55, 60}));
}

}  // namespace timing_test

namespace timing_test {

// Every chord note of a triplet repeats the bracket's start and stop, as
// some exporters write them: one bracket, whose notes sound a third of a
// quarter apart.
TEST(MusicXmlTiming, ATupletStartRepeatedOnAChordNoteOpensNoSecondBracket) {
  CPartWriter w;
  w.Raw("<attributes><divisions>36</divisions><time><beats>2</beats><beat-type>4</beat-type></time>"
        "<clef><sign>G</sign><line>2</line></clef></attributes>");
  const int keys[3] = {72, 74, 76};
  for (int i = 0; i < 3; ++i) {
    const std::string bracket = i == 0 ? Tuplet("start") : i == 2 ? Tuplet("stop") : std::string();
    w.Note(keys[i], 4, "eighth", 1, 1, bracket, false, "3/2").Note(keys[i] - 12, 4, "eighth", 1, 1, bracket, true, "3/2");
  }
  w.Note(79, 12, "quarter", 1, 1).EndBar();
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Piano"), w.Part("P1"))), 1);
  std::vector<TExpected> expected = w.Expected();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Sounding(*d.grid, 0, 1), expected);
  int tuplets = 0;
  for (const CLongChunkData* span : d.grid->GetStaff(0)->GetSpans()) {
    if (dynamic_cast<const CTupletChunkData*>(span)) ++tuplets;
  }
  EXPECT_EQ(tuplets, 1);
}

// Groups that end on "continue" followed by a rest: the rest closes the
// group, and the beamed notes after it make a group of their own in their
// own bar. A group that ends on "begin" keeps a rest inside it.
TEST(MusicXmlTiming, ARestClosesAGroupLeftOpenOnContinue) {
  CPartWriter w;
  w.Raw("<attributes><divisions>36</divisions><time><beats>2</beats><beat-type>4</beat-type></time>"
        "<clef><sign>G</sign><line>2</line></clef></attributes>")
      .Note(72, 6, "eighth", 1, 1, Beam("begin"))
      .Note(74, 6, "eighth", 1, 1, Beam("continue"))
      .Note(76, 6, "eighth", 1, 1, Beam("continue"))
      .Note(77, 6, "eighth", 1, 1, Beam("continue"))
      .EndBar()
      .Rest(6, "eighth", 1, 1)
      .Note(79, 6, "eighth", 1, 1, Beam("continue"))
      .Note(81, 6, "eighth", 1, 1, Beam("continue"))
      .Note(83, 6, "eighth", 1, 1, Beam("continue"))
      .EndBar()
      .Note(84, 6, "eighth", 1, 1, Beam("begin"))
      .Rest(6, "eighth", 1, 1)
      .Note(86, 6, "eighth", 1, 1, Beam("end"))
      .Rest(6, "eighth", 1, 1)
      .EndBar();
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Flute"), w.Part("P1"))), 1);
  EXPECT_EQ(Beams(*d.grid), (std::vector<std::vector<int>>{{72, 74, 76, 77}, {79, 81, 83}, {84, 86}}));
}

// A tie start whose stop the file leaves out ends on the next note of its
// voice when that is of its key, and on nothing else: not on a later note
// of the key after another note or a rest, nor on another voice's.
TEST(MusicXmlTiming, ATieWithoutAStopEndsOnlyOnTheNoteThatFollowsAtOnce) {
  CPartWriter w;
  const std::string start = "<tie type=\"start\"/>";
  w.Raw("<attributes><divisions>36</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
        "<clef><sign>G</sign><line>2</line></clef></attributes>")
      .Note(60, 12, "quarter", 1, 1, start)
      .Note(62, 12, "quarter", 1, 1)
      .Note(60, 12, "quarter", 1, 1)
      .Note(64, 12, "quarter", 1, 1, start)
      .Backup(24)
      .Note(64, 12, "quarter", 2, 1)
      .Note(67, 12, "quarter", 2, 1, start)
      .EndBar()
      .Rest(12, "quarter", 1, 1)
      .Note(64, 12, "quarter", 1, 1)
      .Note(65, 12, "quarter", 1, 1, start)
      .Note(65, 12, "quarter", 1, 1)
      .Backup(48)
      .Note(67, 12, "quarter", 2, 1)
      .Rest(36, "half", 2, 1)
      .EndBar();
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Flute"), w.Part("P1"))), 1);
  // The keys of the heads tied to the next one, bar by bar.
  std::vector<std::pair<int, int>> tied;
  for (int32_t bar = 0; bar < 2; ++bar) {
    for (CMeasureChunk* chunk : d.Measure(0, bar)->GetChunks()) {
      const auto* column = DynCast<CVerticalEventChunk>(chunk);
      for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
        if (!chord) continue;
        for (const CNoteChunk* head : chord->GetHeads()) {
          if (head->GetTiedNext()) tied.emplace_back(bar, head->GetMidiPitch(false));
        }
      }
    }
  }
  EXPECT_EQ(tied, (std::vector<std::pair<int, int>>{{0, 67}, {1, 65}}));
}

}  // namespace timing_test
