// The MIDI twin of an imported score is made in one pass: every note is built
// once, and rebuilding every bar afterwards changes no event.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "import/xml/MusicXmlTestSupport.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "support/EditSequences.h"
#include "support/RichSampleScore.h"

namespace {

// Walks each part, track and linked bar and counts the notes that have no generator. That count is
// what CheckOnePassTwin holds against the builder's counter, so the two must agree on which notes
// belong.
int64_t CountNotesOfTwin(const CMidi& midi) {
  int64_t notes = 0;
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    const CMidiPart* part = midi.GetPart(p);
    for (int t = 0; t < part->GetTrackCount(); ++t) {
      for (const CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m; m = m->GetNext()) {
        for (const CMidiTrackEvent* event : m->GetEvents()) {
          // Notes a group made are not built from a head.
          const auto* note = dynamic_cast<const CMidiNote*>(event);
          notes += note && !note->GetGenerator() ? 1 : 0;
        }
      }
    }
  }
  return notes;
}

// Every bar of a part goes through SetModified before the part is flushed, and the flush runs once
// per part, not once per bar.
void RebuildEveryBar(CMidi& midi) {
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    CMidiPart* part = midi.GetPart(p);
    for (int t = 0; t < part->GetTrackCount(); ++t) {
      for (CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m; m = m->GetNext()) m->SetModified(false);
    }
    part->FlushPendingMeasures(true);
  }
}

// Builds the score's twin in the root and checks it; empty when it holds.
std::string CheckOnePassTwin(CScore& score, CMidi& twin) {
  // The counter is a running total that earlier builds have already raised, so only the difference
  // across this one build means anything.
  const uint64_t before = GetMidiNoteBuildCount();
  if (!BuildMidiFromScore(&score, &twin)) return "the build failed";
  // Read before RebuildEveryBar runs, since notes built again there would be added to the count
  // and hide whether the first pass built each one once.
  const auto built = static_cast<int64_t>(GetMidiNoteBuildCount() - before);
  const int64_t notes = CountNotesOfTwin(twin);
  // The description has to be taken now, because the rebuild works on this same twin and leaves no
  // earlier state to compare with.
  const std::string fresh = DescribeMidiTwin(twin);
  RebuildEveryBar(twin);
  const std::string rebuilt = DescribeMidiTwin(twin);
  // Without this check an empty twin would pass, as 0 builds equal 0 notes and two empty
  // descriptions match.
  if (notes == 0) return "the twin has no notes";
  if (built != notes) return std::to_string(built) + " builds for " + std::to_string(notes) + " notes";
  if (fresh != rebuilt) return "a rebuild changed the twin:\n" + fresh + "\n---\n" + rebuilt;
  return "";
}

// Two staves; ties and a slur over the barlines, a three-note chord, a
// staccato and an accent, a trill, a hairpin and dynamics, a key change.
std::string TiedPiece() {
  // Durations are in divisions, and extra is pasted in as raw XML, which is how callers add staff,
  // chord, tie and notation elements.
  const auto note = [](const char* step, int octave, int duration, const char* type, const std::string& extra) {
    return std::string("<note><pitch><step>") + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>" + std::to_string(duration) + "</duration><voice>1</voice><type>" + type +
           "</type>" + extra + "</note>";
  };
  std::string text =
      "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>Piano"
      "</part-name></score-part></part-list><part id=\"P1\">";
  // With 2 divisions to a quarter, a 4/4 bar lasts 8 divisions: a quarter is 2, a half 4 and a
  // whole 8.
  text += "<measure number=\"1\"><attributes><divisions>2</divisions><key><fifths>0</fifths></key><time><beats>4"
          "</beats><beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line>"
          "</clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>"
          "<direction><direction-type><dynamics><p/></dynamics></direction-type><staff>1</staff></direction>"
          "<direction><direction-type><wedge type=\"crescendo\"/></direction-type><staff>1</staff></direction>";
  text += note("C", 5, 2, "quarter", "<staff>1</staff><notations><slur type=\"start\"/><articulations><staccato/>"
                                     "</articulations></notations>");
  text += note("E", 5, 2, "quarter", "<staff>1</staff><notations><articulations><accent/></articulations></notations>");
  text += note("G", 5, 4, "half", "<staff>1</staff><tie type=\"start\"/><notations><tied type=\"start\"/></notations>");
  // The upper staff has advanced 2 + 2 + 4 = 8 divisions, so backing up 8 puts the lower staff at
  // the start of the bar.
  text += "<backup><duration>8</duration></backup>";
  text += note("C", 3, 8, "whole", "<staff>2</staff><tie type=\"start\"/><notations><tied type=\"start\"/></notations>");
  // A chord note shares the onset of the note before it. Only the C carries a tie, so one chord
  // mixes a tied note with two that end at the barline.
  text += note("E", 3, 8, "whole", "<chord/><staff>2</staff>");
  text += note("G", 3, 8, "whole", "<chord/><staff>2</staff>");
  text += "</measure><measure number=\"2\">"
          "<direction><direction-type><wedge type=\"stop\"/></direction-type><staff>1</staff></direction>"
          "<direction><direction-type><dynamics><f/></dynamics></direction-type><staff>1</staff></direction>";
  // Closes both the tie from the half note G and the slur begun on the first C, so each spans the
  // barline.
  text += note("G", 5, 4, "half", "<staff>1</staff><tie type=\"stop\"/><notations><tied type=\"stop\"/>"
                                  "<slur type=\"stop\"/></notations>");
  text += note("A", 5, 4, "half", "<staff>1</staff><notations><ornaments><trill-mark/></ornaments></notations>");
  text += "<backup><duration>8</duration></backup>";
  text += note("C", 3, 8, "whole", "<staff>2</staff><tie type=\"stop\"/><notations><tied type=\"stop\"/></notations>");
  text += "</measure><measure number=\"3\"><attributes><key><fifths>2</fifths></key></attributes>";
  // A MusicXML pitch without an alter is natural, so this is F natural although the new key of two
  // sharps has F sharp.
  text += note("F", 5, 8, "whole", "<staff>1</staff>");
  text += "<backup><duration>8</duration></backup>";
  text += note("D", 3, 8, "whole", "<staff>2</staff>");
  return text + "</measure></part></score-partwise>";
}

// A file that cannot be opened gives an empty text and no error here; the caller finds out only
// from the import.
std::string ReadTestFile(const std::string& name) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TwinOfImport, EveryNoteIsBuiltOnceAndARebuildChangesNothing) {
  for (const std::string& text : {ReadTestFile("display/song.musicxml"), TiedPiece()}) {
    XmlImportDocument d;
    ASSERT_EQ(d.Import(text), 1);
    CMidi twin;
    twin.AttachToScore(d.score);
    // The result is compared with an empty string so that a failure prints its reason, and the
    // first 200 characters tell which score it was.
    EXPECT_EQ(CheckOnePassTwin(*d.score, twin), "") << text.substr(0, 200);
    // The twin is declared after the document and is destroyed first, so the score must let go of
    // its pointer while both still exist.
    d.score->SetMidiObject(nullptr);
  }
  // The rich sample's groups: arpeggios, tremolos, ornaments, pedals, tempo
  // and controller chunks.
  std::unique_ptr<FileDocument> sample = MakeRichSampleDocument();
  // The sample document has a MIDI object of its own, so nothing is attached or detached here.
  EXPECT_EQ(CheckOnePassTwin(*sample->score, *sample->doc.GetMidi()), "");
}

}  // namespace
