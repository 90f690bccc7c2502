/*
 * Imports small MusicXML scores built in memory and checks the MIDI pitches and notation that come
 * out, then saves and reopens the document to check that nothing changed. The string helpers
 * assemble XML fragments, and Files() pairs each score with its expected pitches and count
 * fragments. Content() flattens a grid into a pitch list and a text of counts, so two scores can
 * be compared with plain equality. The imported content is held against the hand-written
 * expectations, while the reopened content is held against the imported one, which separates
 * import errors from storage errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/xml/MusicXmlTestSupport.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

// A note as exporters write it: the step, its alteration, the octave, then
// what follows the pitch (duration, voice, type, beams, notations...).
std::string N(const char* step, int alter, int octave, const std::string& rest) {
  std::string pitch = std::string("<pitch><step>") + step + "</step>";
  // A zero alteration leaves the element out entirely, so a natural that follows a sharp on the
  // same step carries nothing to say so. The importer must then read it as natural: F with alter 1
  // gives 66, a later F with alter 0 gives 65.
  if (alter != 0) pitch += "<alter>" + std::to_string(alter) + "</alter>";
  pitch += "<octave>" + std::to_string(octave) + "</octave></pitch>";
  return "<note>" + pitch + rest + "</note>";
}
// The duration of 1 is an eighth only while the score declares two divisions to the quarter, so
// use this with attributes such as twoFour. The argument is the text of the beam element: begin,
// continue or end.
std::string Eighth(const std::string& beam) {
  return "<duration>1</duration><voice>1</voice><type>eighth</type><beam number=\"1\">" + beam + "</beam>";
}
std::string Attributes(const std::string& inner) { return "<attributes>" + inner + "</attributes>"; }
std::string Time(const std::string& inner) { return "<time>" + inner + "</time>"; }
// The line is a staff line counted from the bottom, the reverse of the string numbers that tab
// notes use.
std::string Tuning(int line, const char* step, int octave) {
  return "<staff-tuning line=\"" + std::to_string(line) + "\"><tuning-step>" + step + "</tuning-step><tuning-octave>" +
         std::to_string(octave) + "</tuning-octave></staff-tuning>";
}
// Writes no staff number, so in a part of several staves the key applies to them all. A key for
// one staff has to be spelt out with its number attribute.
std::string Key(int fifths) { return "<key><fifths>" + std::to_string(fifths) + "</fifths></key>"; }

// Every note of a score, cell by cell in column order, with its pitch, and
// the counts of what holds them: chords, rests, beams and their chords,
// slurs, clefs, key and time signatures.
struct TContent {
  // Ordered by staff first, then by bar, chunk and voice slot. In the two-staff "keys" score the
  // second staff's 49 and 46 therefore come last, although 49 sounds in the first bar.
  std::vector<int32_t> pitches;
  // One line of text whose entries end in a space, followed by the totals. The closing space lets
  // a search for "beam 2 " reject a beam of 20 stems.
  std::string counts;
};

// Walks the grid staff by staff. Keys, clefs and notes come from the staff's measures, beams and
// slurs from its span list once its bars are done, and time signatures from a separate pass.
// Expected strings such as "beam 2 beam 2 " rely on this order, because they need neighbouring
// entries to stay adjacent.
TContent Content(const CSystemManager& grid) {
  TContent content;
  int chords = 0;
  int rests = 0;
  int clefs = 0;
  int keys = 0;
  for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
    for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
      const CMeasure* measure = grid.GetSystem(c)->GetMeasure(s);
      // A measure that does not own a key adds nothing, so the text shows where keys are set
      // rather than which key is in force in every bar.
      if (measure->OwnsKeySignature()) {
        ++keys;
        content.counts += "key " + std::to_string(measure->GetKeySignature()->GetSignedKey()) + " ";
      }
      for (CMeasureChunk* chunk : measure->GetChunks()) {
        if (const auto* clef = DynCast<CClefChunk>(chunk)) {
          ++clefs;
          // Records the kind and the zero-based column, so a clef that lands in the wrong bar
          // fails even when its kind is right.
          content.counts += "clef " + std::to_string(clef->GetKind()) + "@" + std::to_string(c) + " ";
        }
        const auto* column = DynCast<CVerticalEventChunk>(chunk);
        // The null test sits in the loop condition, so chunks that are not event columns are
        // passed over without a separate branch.
        for (int32_t slot = 0; column && slot < 4; ++slot) {
          CDurationChunk* voice = column->GetVoiceChunk(slot);
          if (IsA<CRestChunk>(voice)) ++rests;
          // The two branches exclude each other, so a voice chunk adds one chord whether it is
          // tablature or ordinary notation, and its notes enter the same pitch list.
          if (const auto* tab = DynCast<CTabulatureStemChunk>(voice)) {
            ++chords;
            for (const CTabulatureNoteChunk* note : tab->GetNotes()) content.pitches.push_back(note->GetMidiPitch(false));
          } else if (const auto* chord = DynCast<CStemChunk>(voice)) {
            ++chords;
            for (const CNoteChunk* head : chord->GetHeads()) content.pitches.push_back(head->GetMidiPitch(false));
          }
        }
      }
    }
    for (const CLongChunkData* span : grid.GetStaff(s)->GetSpans()) {
      if (const auto* beam = dynamic_cast<const CBeamChunkData*>(span)) {
        // The stem count shows whether a group stayed whole: a pair joined over a barline must
        // read "beam 2 " as a single span.
        content.counts += "beam " + std::to_string(beam->GetStemCount()) + " ";
      } else if (dynamic_cast<const CSlurChunkData*>(span)) {
        content.counts += "slur ";
      }
    }
  }
  // Metres belong to the column and not to a staff, so they are read outside the staff loop;
  // inside it a two-staff score would list each one twice.
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    if (!grid.GetSystem(c)->OwnsTimeSignature()) continue;
    int32_t numerator = 0;
    int32_t denominator = 0;
    grid.GetSystem(c)->GetTimeSignature()->GetSignature(numerator, denominator);
    content.counts += "time " + std::to_string(numerator) + "/" + std::to_string(denominator) + " ";
  }
  content.counts += std::to_string(grid.GetStaffCount()) + " staves " + std::to_string(grid.GetSystemCount()) +
                    " bars " + std::to_string(chords) + " chords " + std::to_string(rests) + " rests " +
                    std::to_string(clefs) + " clefs " + std::to_string(keys) + " keys";
  return content;
}

struct TRoundTrip {
  const char* name;
  std::string xml;
  std::vector<int32_t> pitches;
  // Counts the import must give, each found in the content's counts.
  std::vector<std::string> counts;
};

// Builds the scores and their expected results. Pitches are MIDI numbers with C5 as 72, listed in
// the order Content() visits them. In the "continue" groups, a new "begin" has to close the group
// before it, even over the barline, which gives four beams of two. In the slur score the D both
// stops and restarts number 1, and must yield two slurs instead of one long one.
std::vector<TRoundTrip> Files() {
  const std::string q = "<duration>2</duration><voice>1</voice><type>quarter</type>";
  // Three divisions here plus one from Eighth() fill the four divisions of a 2/4 bar, which leaves
  // the beamed eighths on either side of the barline.
  const std::string dottedQ = "<duration>3</duration><voice>1</voice><type>quarter</type><dot/>";
  const std::string twoFour = Attributes("<divisions>2</divisions>" + Time("<beats>2</beats><beat-type>4</beat-type>") +
                                         "<clef><sign>G</sign><line>2</line></clef>");
  // Two beams that cross a barline, twice.
  const std::string across =
      OnePart({twoFour + N("C", 0, 5, dottedQ) + N("D", 0, 5, Eighth("begin")),
               N("E", 0, 5, Eighth("end")) + N("F", 0, 5, dottedQ),
               N("C", 0, 5, dottedQ) + N("D", 0, 5, Eighth("begin")), N("E", 0, 5, Eighth("end")) + N("F", 0, 5, dottedQ)});
  // Groups of two eighths that end on "continue", as some exporters write.
  const std::string continued =
      OnePart({twoFour + N("C", 0, 5, Eighth("begin")) + N("D", 0, 5, Eighth("continue")) +
                   N("E", 0, 5, Eighth("begin")) + N("F", 0, 5, Eighth("continue")),
               N("G", 0, 5, Eighth("begin")) + N("A", 0, 5, Eighth("continue")) + N("B", 0, 5, Eighth("begin")) +
                   N("C", 0, 6, Eighth("end"))});
  // F sharp, B flat and the F after them, spelt by alterations alone and
  // with the accidentals shown.
  const std::string alterOnly = OnePart({std::string(kFourFour) + N("F", 1, 4, "<duration>4</duration>") +
                                         N("B", -1, 4, "<duration>4</duration>") + N("F", 0, 4, "<duration>4</duration>") +
                                         N("E", -2, 4, "<duration>4</duration>")});
  // Both spellings expect the same pitches: F4 65 + 1 = 66, B4 71 - 1 = 70, plain F4 65, and E4 64
  // - 2 = 62. A shown accidental must not be added on top of the alteration.
  const std::string withAccidentals =
      OnePart({std::string(kFourFour) + N("F", 1, 4, "<duration>4</duration><accidental>sharp</accidental>") +
               N("B", -1, 4, "<duration>4</duration><accidental>flat</accidental>") +
               N("F", 0, 4, "<duration>4</duration><accidental>natural</accidental>") +
               N("E", -2, 4, "<duration>4</duration><accidental>double-flat</accidental>")});
  // No clef at all: treble.
  const std::string noClef =
      OnePart({Attributes("<divisions>1</divisions>" + Time("<beats>2</beats><beat-type>4</beat-type>")) +
               N("E", 0, 4, "<duration>1</duration>") + N("G", 0, 4, "<duration>1</duration>")});
  // A bass clef, a clef change in the bar after a one-division note, and one
  // at a bar's start.
  const std::string clefs = OnePart(
      {Attributes("<divisions>1</divisions>" + Time("<beats>2</beats><beat-type>4</beat-type>") +
                  "<clef><sign>F</sign><line>4</line></clef>") +
           N("C", 0, 3, "<duration>1</duration>") + Attributes("<clef><sign>G</sign><line>2</line></clef>") +
           N("C", 0, 5, "<duration>1</duration>"),
       Attributes("<clef><sign>C</sign><line>3</line></clef>") + N("C", 0, 4, "<duration>2</duration>"),
       N("D", 0, 4, "<duration>2</duration>")});
  // Metres of several terms.
  const std::string metres = OnePart(
      {Attributes("<divisions>2</divisions>" + Time("<beats>3+2</beats><beat-type>8</beat-type>")) +
           N("C", 0, 5, "<duration>5</duration>"),
       Attributes(Time("<beats>3</beats><beat-type>8</beat-type><beats>2</beats><beat-type>4</beat-type>")) +
           N("D", 0, 5, "<duration>3</duration>") + N("E", 0, 5, "<duration>4</duration>")});
  // Keys: two sharps, a part of two staves with a key on its second staff
  // only, a key beyond seven flats, and a key change inside a bar.
  const std::string keys = PartWise(
      ScorePart("P1", "Piano"),
      Part("P1", {Attributes("<divisions>1</divisions>" + Key(2) + Time("<beats>2</beats><beat-type>4</beat-type>") +
                             "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                             "<clef number=\"2\"><sign>F</sign><line>4</line></clef>") +
                      N("F", 1, 4, "<duration>2</duration><staff>1</staff>") + "<backup><duration>2</duration></backup>" +
                      N("C", 1, 3, "<duration>2</duration><staff>2</staff>"),
                  Attributes("<key number=\"2\"><fifths>-1</fifths></key>") +
                      N("F", 1, 4, "<duration>2</duration><staff>1</staff>") + "<backup><duration>2</duration></backup>" +
                      N("B", -1, 2, "<duration>2</duration><staff>2</staff>"),
                  Attributes("<key><fifths>-8</fifths></key>") + N("F", -1, 4, "<duration>1</duration>") +
                      N("D", -1, 5, "<duration>1</duration>"),
                  N("A", -1, 4, "<duration>1</duration>") + Attributes(Key(0)) + N("A", 0, 4, "<duration>1</duration>"),
                  N("B", 0, 4, "<duration>2</duration>")}));
  // Slurs that meet: a note stops slur 1 and starts it again.
  const std::string slurs = OnePart(
      {std::string(kFourFour) + N("C", 0, 5, "<duration>4</duration><notations><slur number=\"1\" type=\"start\"/></notations>") +
       N("D", 0, 5,
         "<duration>4</duration><notations><slur number=\"1\" type=\"stop\"/><slur number=\"1\" type=\"start\"/>"
         "</notations>") +
       N("E", 0, 5, "<duration>4</duration><notations><slur number=\"1\" type=\"stop\"/></notations>") +
       N("F", 0, 5, "<duration>4</duration>")});
  // A guitar tablature: strings counted from the top, frets on them.
  const auto tab = [](int string, int fret, const char* step, int octave) {
    // The pitch is written as well as the string and fret, so the two must agree with the tuning
    // below.
    return N(step, 0, octave,
             "<duration>2</duration><voice>1</voice><type>quarter</type><notations><technical><string>" +
                 std::to_string(string) + "</string><fret>" + std::to_string(fret) + "</fret></technical></notations>");
  };
  // String 6 is the bottom line, tuned to E2 (40), so fret 3 gives G2, 43. String 1 is the top
  // line, E4, and open it gives 64.
  const std::string tablature = OnePart(
      {Attributes("<divisions>2</divisions>" + Time("<beats>2</beats><beat-type>4</beat-type>") +
                  "<clef><sign>TAB</sign><line>5</line></clef><staff-details><staff-lines>6</staff-lines>" +
                  Tuning(1, "E", 2) + Tuning(2, "A", 2) + Tuning(3, "D", 3) + Tuning(4, "G", 3) + Tuning(5, "B", 3) +
                  Tuning(6, "E", 4) + "</staff-details>") +
       tab(6, 3, "G", 2) + tab(1, 0, "E", 4)});
  // The C clef written at the start of the second bar is expected as "4@0", in the column before
  // it. Metres are summed over a common denominator: 3+2 over 8 gives 5/8, and 3/8 with 2/4 gives
  // 7/8. Eight flats are held at -7, while the notes keep their written pitches, F flat 4 as 64
  // and D flat 5 as 73.
  return {
      {"beams across barlines", across, {72, 74, 76, 77, 72, 74, 76, 77}, {"beam 2 beam 2 ", "4 bars"}},
      {"groups ended by continue", continued, {72, 74, 76, 77, 79, 81, 83, 84}, {"beam 2 beam 2 beam 2 beam 2 "}},
      {"alterations only", alterOnly, {66, 70, 65, 62}, {"4 chords"}},
      {"alterations and accidentals", withAccidentals, {66, 70, 65, 62}, {"4 chords"}},
      {"no clef", noClef, {64, 67}, {"clef 1@0 "}},
      {"clefs", clefs, {48, 72, 60, 62}, {"clef 2@0 ", "clef 1@0 ", "clef 4@0 "}},
      {"metres", metres, {72, 74, 76}, {"time 5/8 ", "time 7/8 "}},
      {"keys", keys, {66, 66, 64, 73, 68, 69, 71, 49, 46}, {"key 2 ", "key -1 ", "key -7 ", "key 0 "}},
      {"slurs that meet", slurs, {72, 74, 76, 77}, {"slur slur "}},
      {"tablature", tablature, {43, 64}, {"2 chords"}},
  };
}

TEST(MusicXmlRoundTrip, EveryPitchAndCountSurvivesSavingAndOpening) {
  // The trace names the score in a failure message. A failed ASSERT leaves the whole test, so
  // later scores are not run, whereas a failed EXPECT lets the loop go on.
  for (const TRoundTrip& file : Files()) {
    SCOPED_TRACE(file.name);
    XmlImportDocument d;
    ASSERT_EQ(d.Import(file.xml), 1);
    const TContent imported = Content(*d.grid);
    EXPECT_EQ(imported.pitches, file.pitches);
    // The listed counts are searched for as fragments, so a row names just what its score is
    // about.
    for (const std::string& count : file.counts) {
      EXPECT_NE(imported.counts.find(count), std::string::npos) << count << " in " << imported.counts;
    }
    const std::string path = d.files.Write("saved.zid", "");
    ASSERT_TRUE(d.doc.OnSaveDocument(path));
    CVarentolio4Doc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    ASSERT_EQ(reopened.GetScore()->GetPartCount(), 1);
    const TContent opened = Content(*reopened.GetScore()->GetPartAt(0)->GetGrid());
    // Here the whole counts text must match, including staves, rests and other totals that the row
    // did not list.
    EXPECT_EQ(opened.pitches, imported.pitches);
    EXPECT_EQ(opened.counts, imported.counts);
  }
}

}  // namespace
