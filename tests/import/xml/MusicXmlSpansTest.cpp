/*
 * Imports small MusicXML texts and checks the elements that run over several notes: beams,
 * tuplets, slurs, octave shifts and trills. The helpers below build the note markup,
 * XmlImportDocument imports it, and the tests then compare the spans stored on a staff with the
 * chords stored in its measures. The comparison is by pointer, so a span passes when it holds the
 * very chord objects of the measure. Apart from the plain table of tuplet texts, the tests need
 * Import to run first, because it sets the grid and the importer they ask. Tests that loop over
 * rows import into a fresh document for each row.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "import/xml/MusicXmlTestSupport.h"
#include "notation/All8ChunkData.h"
#include "notation/BeamChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/SlurChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TrillChunkData.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

// Walks the measure's chunks in their stored order and keeps what is a CStemChunk in the given
// voice slot. Columns whose slot holds something else or nothing are passed over, so index 2 means
// the third chord of that slot and not the third column. The measure must not be null.
std::vector<CStemChunk*> Chords(const CMeasure* measure, int32_t slot = 0) {
  std::vector<CStemChunk*> chords;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    // Not every chunk of a measure is a column, so the slot is asked for only after this cast
    // succeeds.
    auto* column = DynCast<CVerticalEventChunk>(chunk);
    if (auto* chord = column ? DynCast<CStemChunk>(column->GetVoiceChunk(slot)) : nullptr) chords.push_back(chord);
  }
  return chords;
}

// Filters the staff's spans by their dynamic type and keeps the staff's order. Spans belong to the
// staff and not to a measure, so one that crosses a barline is found once. The pointers stay owned
// by the score and die with the document.
template <typename TSpan>
std::vector<TSpan*> SpansOf(const CStaff* staff) {
  std::vector<TSpan*> spans;
  for (CLongChunkData* span : staff->GetSpans()) {
    if (auto* kind = dynamic_cast<TSpan*>(span)) spans.push_back(kind);
  }
  return spans;
}

// An eighth G 4 of four divisions a quarter, with the given further children.
std::string SpanEighth(const std::string& extra, const char* step = "G") {
  // The further children follow the type element as they are given, even "chord" or "staff". The
  // first test passes "chord" this way and still gets one chord of two heads.
  return std::string("<note><pitch><step>") + step + "</step><octave>4</octave></pitch><duration>2</duration>" +
         "<voice>1</voice><type>eighth</type>" + extra + "</note>";
}

// Number 1 is the beam level that groups the notes. A test that wants a further level, such as a
// hook of number 2, writes that element itself.
std::string Beam(const char* text) { return std::string("<beam number=\"1\">") + text + "</beam>"; }

// Takes any ratio, not just 3:2. The notations element is written even when the tuplet text is
// empty, which is how the middle notes of a group carry the ratio without a start or stop of their
// own.
std::string Triplet(int actual, int normal, const std::string& tuplet) {
  return "<time-modification><actual-notes>" + std::to_string(actual) + "</actual-notes><normal-notes>" +
         std::to_string(normal) + "</normal-notes></time-modification><notations>" + tuplet + "</notations>";
}

// The attributes go in unchanged. Where a test leaves out the number, MusicXML takes it as 1, so
// such a start and stop belong together.
std::string Slur(const std::string& attributes) { return "<notations><slur " + attributes + "/></notations>"; }

}  // namespace

// Bar 1 holds three beamed eighths, two grace notes and two more eighths, seven chords in all. Bar
// 2 holds a chord of two notes and a last single note, so two chords from three notes.
TEST(MusicXmlSpans, BeamsJoinTheirChordsAcrossBarlinesAndKeepGraceBeamsApart) {
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + SpanEighth(Beam("begin")) + SpanEighth(Beam("continue")) +
                                  SpanEighth(Beam("end")) +
                                  // A grace beam inside an ordinary one is a beam of its own.
                                  "<note><grace/><pitch><step>A</step><octave>4</octave></pitch><voice>1</voice>"
                                  "<type>16th</type>" + Beam("begin") + "</note>"
                                  "<note><grace/><pitch><step>B</step><octave>4</octave></pitch><voice>1</voice>"
                                  "<type>16th</type>" + Beam("end") + "</note>" +
                                  SpanEighth(Beam("begin")) +
                                  SpanEighth(Beam("continue") + "<beam number=\"2\">forward hook</beam>"),
                              SpanEighth(Beam("end")) + SpanEighth("<chord/>" + Beam("end"), "B") +
                                  SpanEighth(Beam("end"))})),
            1);
  // Three beams are expected: chords 0 to 2, the grace chords 3 and 4, and chords 5 and 6 together
  // with the first chord of bar 2.
  const std::vector<CBeamChunkData*> beams = SpansOf<CBeamChunkData>(d.grid->GetStaff(0));
  ASSERT_EQ(beams.size(), 3U);
  const std::vector<CStemChunk*> first = Chords(d.Measure(0, 0));
  const std::vector<CStemChunk*> second = Chords(d.Measure(0, 1));
  ASSERT_EQ(first.size(), 7U);
  ASSERT_EQ(second.size(), 2U);
  CBeamChunkData* plain = first[0]->GetBeam();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetChords(), (std::vector<CStemChunk*>{first[0], first[1], first[2]}));
  CBeamChunkData* grace = first[3]->GetBeam();
  ASSERT_NE(grace, nullptr);
  EXPECT_NE(grace, plain);
  EXPECT_EQ(grace->GetChords(), (std::vector<CStemChunk*>{first[3], first[4]}));
  // The last beam runs into the next bar, a chord note sharing it; an
  // "end" after its end beams nothing.
  CBeamChunkData* crossing = first[5]->GetBeam();
  ASSERT_NE(crossing, nullptr);
  EXPECT_EQ(first[6]->GetBeam(), crossing);
  EXPECT_EQ(second[0]->GetBeam(), crossing);
  // The count is of stems and not of notes: two chords in bar 1 and one in bar 2, although that
  // last one has two heads.
  EXPECT_EQ(crossing->GetStemCount(), 3);
  EXPECT_TRUE(crossing->IsCrossMeasure());
  EXPECT_EQ(second[0]->GetHeadCount(), 2);
  EXPECT_EQ(second[1]->GetBeam(), nullptr);
  // The forward hook of beam number 2 becomes a setting of its chord. It opens no beam, which is
  // why the staff still holds three.
  EXPECT_EQ(first[6]->GetParam(CStemChunk::kParamHalfBeamDirection), 1);
}

TEST(MusicXmlSpans, ABeamOfRestsAloneLeavesNoBeam) {
  // The note is left without its closing tag, so that each use can add a beam before closing it.
  const std::string rest = "<note><rest/><duration>2</duration><voice>1</voice><type>eighth</type>";
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + rest + Beam("begin") + "</note>" + rest + Beam("end") +
                              "</note>" + SpanEighth("")})),
            1);
  // The begin and end are well formed, but a beam consists of chords, and a group of two rests
  // would have none to hold.
  EXPECT_TRUE(SpansOf<CBeamChunkData>(d.grid->GetStaff(0)).empty());
  // The first chord of the measure is the eighth after the rests. It must not be drawn into the
  // group that was dropped.
  EXPECT_EQ(Chords(d.Measure(0, 0))[0]->GetBeam(), nullptr);
}

// Both notes are in voice 1 and share a beam, while the staff element of the second names the
// lower staff.
TEST(MusicXmlSpans, ACrossStaffNoteJoinsTheBeamOfTheUpperStaff) {
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({"<attributes><divisions>2</divisions><staves>2</staves><clef number=\"1\"><sign>G"
                              "</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
                              "</attributes>" +
                              SpanEighth("<staff>1</staff>" + Beam("begin")) +
                              SpanEighth("<staff>2</staff>" + Beam("end"), "C")})),
            1);
  // Both chords are looked for on the upper staff: the second is stored in the measure where its
  // beam began, not in that of the staff it names.
  const std::vector<CStemChunk*> chords = Chords(d.Measure(0, 0));
  ASSERT_EQ(chords.size(), 2U);
  ASSERT_NE(chords[0]->GetBeam(), nullptr);
  EXPECT_EQ(chords[1]->GetBeam(), chords[0]->GetBeam());
  // A beam lies on one staff alone. Here that is the staff of its first chord, and the lower staff
  // must hold no second copy.
  EXPECT_EQ(chords[0]->GetBeam()->GetStaff(), d.grid->GetStaff(0));
  EXPECT_TRUE(SpansOf<CBeamChunkData>(d.grid->GetStaff(1)).empty());
}

// The usual ratios show the actual number alone, the others show both: 7 in the time of 4 gives
// "7", but 5 in the time of 3 gives "5:3" and 9 in the time of 8 gives "9:8".
TEST(MusicXmlSpans, TupletTextsFollowTheirRatio) {
  const struct {
    int32_t actual, normal;
    const char* text;
  } cases[] = {{3, 2, "3"}, {2, 3, "2"}, {4, 3, "4"}, {5, 4, "5"}, {6, 4, "6"}, {7, 4, "7"}, {5, 3, "5:3"},
               {3, 4, "3:4"}, {9, 8, "9:8"}};
  // The function takes the normal number first, the reverse of the order in the table and in the
  // printed text.
  for (const auto& c : cases) EXPECT_EQ(CMusicXmlImport::MakeTupletText(c.normal, c.actual), c.text) << c.text;
}

TEST(MusicXmlSpans, ATupletBracketCoversItsNotesInItsVoice) {
  const std::string start = "<tuplet type=\"start\" number=\"1\"/>";
  const std::string stop = "<tuplet type=\"stop\" number=\"1\"/>";
  XmlImportDocument d;
  // A triplet of eighths, then a quintuplet 5:3 of which a rest is part.
  std::string quintuplet = SpanEighth(Triplet(5, 3, start));
  // The start note, these three and the closing rest make the five members of the group.
  for (int i = 0; i < 3; ++i) quintuplet += SpanEighth(Triplet(5, 3, ""));
  quintuplet += "<note><rest/><duration>2</duration><voice>1</voice><type>eighth</type>" + Triplet(5, 3, stop) +
                "</note>";
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + SpanEighth(Triplet(3, 2, start)) + SpanEighth(Triplet(3, 2, "")) +
                                  SpanEighth(Triplet(3, 2, stop)) + quintuplet})),
            1);
  const std::vector<CTupletChunkData*> tuplets = SpansOf<CTupletChunkData>(d.grid->GetStaff(0));
  ASSERT_EQ(tuplets.size(), 2U);
  // The two tuplets are told apart by their text, so the test does not depend on the order in
  // which the staff keeps them. If neither read "3", the check of the text below would fail.
  CTupletChunkData* triplet = tuplets[0]->GetText() == "3" ? tuplets[0] : tuplets[1];
  CTupletChunkData* five = triplet == tuplets[0] ? tuplets[1] : tuplets[0];
  EXPECT_EQ(triplet->GetText(), "3");
  EXPECT_EQ(triplet->GetActual(), 3);
  EXPECT_EQ(triplet->GetNormal(), 2);
  EXPECT_EQ(triplet->GetVoice(), 0);
  const std::vector<CStemChunk*> chords = Chords(d.Measure(0, 0));
  // The voice-2 notes after the backups sound where the file puts them, on
  // hidden rests that hold voice 2's time; the sorted voices may move the
  // last chord, which follows them, out of the first slot.
  ASSERT_GE(chords.size(), 3U);
  // Chords 0 to 2 belong to the triplet and chord 3 opens the quintuplet, so the two groups meet
  // without sharing a chord.
  ASSERT_EQ(triplet->GetChunks().size(), 3U);
  EXPECT_EQ(triplet->GetFirstAnchor(), chords[0]);
  EXPECT_EQ(triplet->GetLastAnchor(), chords[2]);
  EXPECT_EQ(five->GetText(), "5:3");
  // The count includes the rest that carries the stop: four chords and one rest.
  EXPECT_EQ(five->GetChunks().size(), 5U);
  EXPECT_EQ(five->GetFirstAnchor(), chords[3]);
  // The brackets lie around their first and last columns.
  EXPECT_EQ(triplet->GetStartMarker()->GetPosition(), chords[0]->GetColumn()->GetPosition() - 1);
  // The markers stand one position before the first column and one after the last, so the columns
  // they enclose lie strictly between them.
  EXPECT_EQ(triplet->GetEndMarker()->GetPosition(), chords[2]->GetColumn()->GetPosition() + 1);
}

// The ratios cover a zero on either side, a negative number, a number that is too large, and 1:1,
// which would change no duration.
TEST(MusicXmlSpans, RatiosOutsideTheLimitsMakeNoTuplet) {
  for (const auto& [actual, normal] : {std::pair{0, 2}, {3, 0}, {-3, 2}, {1000, 2}, {1, 1}}) {
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + SpanEighth(Triplet(actual, normal, "<tuplet type=\"start\"/>"))})),
              1);
    EXPECT_TRUE(SpansOf<CTupletChunkData>(d.grid->GetStaff(0)).empty()) << actual << ":" << normal;
    // A refused ratio costs the bracket and not the note: the chord must still be in the measure.
    EXPECT_EQ(Chords(d.Measure(0, 0)).size(), 1U);
  }
}

TEST(MusicXmlSpans, SlursRunFromTheirStartToTheirStopChord) {
  XmlImportDocument d;
  // In divisions, the notes of voice 1 start at 0, 2, 4 and so on. Slur 1 runs from 0 to 4 and
  // slur 2 starts at 6. Slur 4 starts at 12, but the backup of 4 from 14 leads to 10, so its stop
  // sounds before its start even though it comes later in the file.
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) +
                                  SpanEighth(Slur("type=\"start\" placement=\"below\"") ) + SpanEighth("") +
                                  SpanEighth(Slur("type=\"stop\"")) +
                                  // Number 2 continued by another voice, stopped in the next bar.
                                  SpanEighth(Slur("type=\"start\" number=\"2\"")) +
                                  "<backup><duration>2</duration></backup>"
                                  "<note><pitch><step>C</step><octave>4</octave></pitch><duration>2</duration>"
                                  "<voice>2</voice><type>eighth</type>" +
                                  Slur("type=\"continue\" number=\"2\"") + "</note>" +
                                  // Ignored: a number beyond six, a stop without a start.
                                  SpanEighth(Slur("type=\"start\" number=\"7\"")) +
                                  SpanEighth(Slur("type=\"stop\" number=\"3\"")) +
                                  // Ignored: a stop before its start in time.
                                  SpanEighth(Slur("type=\"start\" number=\"4\"")) +
                                  "<backup><duration>4</duration></backup>"
                                  "<note><pitch><step>C</step><octave>4</octave></pitch><duration>2</duration>"
                                  "<voice>2</voice><type>eighth</type>" +
                                  Slur("type=\"stop\" number=\"4\"") + "</note>",
                              SpanEighth(Slur("type=\"stop\" number=\"2\" placement=\"above\""))})),
            1);
  const std::vector<CSlurChunkData*>& slurs = d.importer->GetSlurs();
  ASSERT_EQ(slurs.size(), 2U);
  // The importer's list and the staff must agree: the ignored starts and stops may leave no span
  // behind on the staff either.
  EXPECT_EQ(SpansOf<CSlurChunkData>(d.grid->GetStaff(0)).size(), 2U);
  const std::vector<CStemChunk*> chords = Chords(d.Measure(0, 0));
  // The voice-2 notes after the backups sound where the file puts them, on
  // hidden rests that hold voice 2's time; the sorted voices may move the
  // last chord, which follows them, out of the first slot.
  ASSERT_GE(chords.size(), 3U);
  const CSlurChunkData* first = slurs[0];
  EXPECT_EQ(first->GetStartMarker()->GetMeasure(), d.Measure(0, 0));
  EXPECT_EQ(first->GetStartMarker()->GetPosition(), chords[0]->GetColumn()->GetPosition() - 1);
  EXPECT_EQ(first->GetEndMarker()->GetPosition(), chords[2]->GetColumn()->GetPosition() + 1);
  // Both ends are in the file's voice 1, which is slot 0 here. The anchors are then the three
  // chords of that slot from start to stop, including the middle one that has no slur element.
  EXPECT_EQ(first->GetVoice(), 0);
  EXPECT_TRUE(first->IsCurvedDown());
  EXPECT_EQ(first->CollectAnchors(), (std::vector<CStemChunk*>{chords[0], chords[1], chords[2]}));
  const CSlurChunkData* second = slurs[1];
  // The slur was continued by a note of voice 2, so it is tied to no single slot, which is written
  // as -1.
  EXPECT_EQ(second->GetVoice(), -1);
  // The start of this slur has no placement; the "above" stands on its stop in the next bar.
  EXPECT_FALSE(second->IsCurvedDown());
  EXPECT_EQ(second->GetStartMarker()->GetMeasure(), d.Measure(0, 0));
  EXPECT_EQ(second->GetEndMarker()->GetMeasure(), d.Measure(0, 1));
}

TEST(MusicXmlSpans, ASlurStoppedOnAnotherStaffEndsOnItsStartStaff) {
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({"<attributes><divisions>2</divisions><staves>2</staves><clef number=\"1\"><sign>G"
                              "</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
                              "</attributes>" +
                              SpanEighth("<staff>1</staff>" + Slur("type=\"start\"")) +
                              SpanEighth("<staff>2</staff>" + Slur("type=\"stop\""), "C")})),
            1);
  ASSERT_EQ(d.importer->GetSlurs().size(), 1U);
  const CSlurChunkData* slur = d.importer->GetSlurs()[0];
  // The slur stays on the staff where it started, and its end marker is placed in that staff's
  // measure although the stop note names the lower staff. No beam joins the two notes here, unlike
  // in the test of the beam across staves.
  EXPECT_EQ(slur->GetStaff(), d.grid->GetStaff(0));
  EXPECT_EQ(slur->GetEndMarker()->GetMeasure(), d.Measure(0, 0));
  // The stop sounds an eighth after the start, where the start's staff has
  // no column: the end lies after the start chord.
  EXPECT_GT(slur->GetEndMarker()->GetPosition(), Chords(d.Measure(0, 0))[0]->GetColumn()->GetPosition());
}

TEST(MusicXmlSpans, ABeginClosesAGroupThatEndedOnContinue) {
  // Every note of a chord repeats the chord's beam; a group of two ends on
  // "continue", and the next begin starts a beam of its own.
  const std::string chordNote = "<note><chord/><pitch><step>B</step><octave>4</octave></pitch><duration>2</duration>"
                                "<voice>1</voice><type>eighth</type>" + Beam("begin") + "</note>";
  XmlImportDocument d;
  // The groups are begin and continue, begin and continue, begin and end. The chord note repeats
  // "begin" on the first chord, which must not open a beam of its own.
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + SpanEighth(Beam("begin")) + chordNote + SpanEighth(Beam("continue")) +
                              SpanEighth(Beam("begin")) + SpanEighth(Beam("continue")) + SpanEighth(Beam("begin")) +
                              SpanEighth(Beam("end"))})),
            1);
  const std::vector<CBeamChunkData*> beams = SpansOf<CBeamChunkData>(d.grid->GetStaff(0));
  ASSERT_EQ(beams.size(), 3U);
  const std::vector<CStemChunk*> chords = Chords(d.Measure(0, 0));
  ASSERT_EQ(chords.size(), 6U);
  // Seven notes make six chords, because the repeated "begin" belongs to a second head of the
  // first chord.
  EXPECT_EQ(chords[0]->GetHeadCount(), 2);
  // Dividing by two maps chords 0 and 1 to beam 0, 2 and 3 to beam 1, and 4 and 5 to beam 2. This
  // relies on the staff keeping its beams in the order in which they begin.
  for (size_t i = 0; i < chords.size(); ++i) {
    EXPECT_EQ(chords[i]->GetBeam(), beams[i / 2]) << i;
    EXPECT_EQ(beams[i / 2]->GetStemCount(), 2) << i;
  }
}

TEST(MusicXmlSpans, ALeftHandRunOfTripletsMakesABracketForEachGroup) {
  const char* steps[] = {"C", "E", "G"};
  std::string run;
  for (int group = 0; group < 2; ++group) {
    for (int i = 0; i < 3; ++i) {
      const char* beam = i == 0 ? "begin" : (i == 1 ? "continue" : "end");
      // The tuplet elements have no number, and the second group starts right after the first has
      // stopped. The start asks for no bracket, yet the tuplet must still exist as a span.
      const std::string tuplet = i == 0 ? "<tuplet type=\"start\" bracket=\"no\"/>"
                                        : (i == 2 ? "<tuplet type=\"stop\"/>" : "");
      // At six divisions a quarter an eighth is 3, and in a triplet 3 * 2 / 3 = 2. Six such notes
      // take 12 divisions, the whole 2/4 bar, which matches the backup of 12 after the half note.
      run += std::string("<note><pitch><step>") + steps[i] + "</step><octave>3</octave></pitch>"
             "<duration>2</duration><voice>5</voice><type>eighth</type><staff>2</staff>" + Beam(beam) +
             Triplet(3, 2, tuplet) + "</note>";
    }
  }
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({"<attributes><divisions>6</divisions><time><beats>2</beats><beat-type>4</beat-type>"
                              "</time><staves>2</staves><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
                              "</attributes><note><pitch><step>C</step><octave>5</octave></pitch><duration>12</duration>"
                              "<voice>1</voice><type>half</type><staff>1</staff></note>"
                              "<backup><duration>12</duration></backup>" + run})),
            1);
  // Voice 5 is written on staff 2, so its tuplets and beams must hang on the lower staff and none
  // of the tuplets on the upper one.
  EXPECT_TRUE(SpansOf<CTupletChunkData>(d.grid->GetStaff(0)).empty());
  const std::vector<CTupletChunkData*> tuplets = SpansOf<CTupletChunkData>(d.grid->GetStaff(1));
  ASSERT_EQ(tuplets.size(), 2U);
  for (const CTupletChunkData* tuplet : tuplets) {
    EXPECT_EQ(tuplet->GetText(), "3");
    EXPECT_EQ(tuplet->GetChunks().size(), 3U);
  }
  EXPECT_EQ(SpansOf<CBeamChunkData>(d.grid->GetStaff(1)).size(), 2U);
}

TEST(MusicXmlSpans, ATupletShowsTheNumberTheFileAsksFor) {
  const std::string stop = "<tuplet type=\"stop\" number=\"1\"/>";
  // Without the attribute the importer picks the text itself, and 5:3 is a ratio that shows both
  // numbers. With "none" the text is empty, but the tuplet remains.
  const struct {
    const char* shown;
    const char* text;
  } rows[] = {{"", "5:3"}, {" show-number=\"actual\"", "5"}, {" show-number=\"both\"", "5:3"}, {" show-number=\"none\"", ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    std::string five = SpanEighth(Triplet(5, 3, std::string("<tuplet type=\"start\" number=\"1\"") + row.shown + "/>"));
    for (int i = 0; i < 3; ++i) five += SpanEighth(Triplet(5, 3, ""));
    five += SpanEighth(Triplet(5, 3, stop));
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + five})), 1);
    const std::vector<CTupletChunkData*> tuplets = SpansOf<CTupletChunkData>(d.grid->GetStaff(0));
    ASSERT_EQ(tuplets.size(), 1U);
    EXPECT_EQ(tuplets[0]->GetText(), row.text);
    // The attribute changes the shown text alone. The ratio stays 5 even where no number is shown.
    EXPECT_EQ(tuplets[0]->GetActual(), 5);
  }
}

// The ratio must come through as written: 4:2 is not reduced to 2:1, nor 6:4 to 3:2, although the
// durations would be the same.
TEST(MusicXmlSpans, ALoneTupletKeepsTheNumbersOfTheFile) {
  const struct {
    int32_t actual, normal;
    const char* text;
  } rows[] = {{4, 2, "4:2"}, {6, 2, "6:2"}, {6, 4, "6"}, {3, 2, "3"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    std::string group = SpanEighth(Triplet(row.actual, row.normal, "<tuplet type=\"start\" number=\"1\"/>"));
    // Counting from 2 leaves room for the start and the stop note: a ratio of 6 gets four notes
    // here and six in all, a ratio of 3 just one.
    for (int i = 2; i < row.actual; ++i) group += SpanEighth(Triplet(row.actual, row.normal, ""));
    group += SpanEighth(Triplet(row.actual, row.normal, "<tuplet type=\"stop\" number=\"1\"/>"));
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + group})), 1);
    const std::vector<CTupletChunkData*> tuplets = SpansOf<CTupletChunkData>(d.grid->GetStaff(0));
    ASSERT_EQ(tuplets.size(), 1U);
    EXPECT_EQ(tuplets[0]->GetActual(), row.actual);
    EXPECT_EQ(tuplets[0]->GetNormal(), row.normal);
    EXPECT_EQ(tuplets[0]->GetText(), row.text);
    EXPECT_EQ(tuplets[0]->GetChunks().size(), static_cast<size_t>(row.actual));
  }
}

TEST(MusicXmlSpans, ASecondVoicesSlurWithoutPlacementLiesUnderItsNotes) {
  // Like SpanEighth, but with a choice of voice.
  auto eighth = [](int voice, const char* step, const std::string& extra) {
    return std::string("<note><pitch><step>") + step + "</step><octave>4</octave></pitch><duration>2</duration>" +
           "<voice>" + std::to_string(voice) + "</voice><type>eighth</type>" + extra + "</note>";
  };
  std::string upper;
  std::string lower;
  for (int i = 0; i < 8; ++i) {
    // Both voices use the same slur number. They don't clash, because the file writes voice 1 to
    // its end, with the slur's stop, before the backup to voice 2.
    const std::string slur = i == 0 ? Slur("type=\"start\"") : i == 7 ? Slur("type=\"stop\"") : "";
    upper += eighth(1, "B", slur);
    lower += eighth(2, "E", slur);
  }
  XmlImportDocument d;
  // Eight eighths of 2 divisions make 16, so the backup returns to the start of the bar and both
  // voices sound together.
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + upper + "<backup><duration>16</duration></backup>" + lower})), 1);
  const std::vector<CSlurChunkData*> slurs = SpansOf<CSlurChunkData>(d.grid->GetStaff(0));
  ASSERT_EQ(slurs.size(), 2U);
  // The slurs are told apart by their voice, not by their order on the staff.
  const CSlurChunkData* first = slurs[0]->GetVoice() == 0 ? slurs[0] : slurs[1];
  const CSlurChunkData* second = first == slurs[0] ? slurs[1] : slurs[0];
  EXPECT_EQ(second->GetVoice(), 1);
  // Neither start gives a placement, so the direction follows the voice: the first voice's slur
  // curves up and the second's down, away from the other voice.
  EXPECT_FALSE(first->IsCurvedDown());
  EXPECT_TRUE(second->IsCurvedDown());
}

TEST(MusicXmlSpans, OctaveShiftsAndTrillsBecomeLinesOverTheirNotes) {
  auto quarter = [](const char* step, int octave, const std::string& extra = "") {
    return std::string("<note><pitch><step>") + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>4</duration><voice>1</voice><type>quarter</type>" + extra + "</note>";
  };
  // A direction takes effect where it stands between the notes, so the stop written after D 6
  // leaves E 5 outside the line.
  auto shift = [](const std::string& attributes) {
    return "<direction><direction-type><octave-shift " + attributes + "/></direction-type></direction>";
  };
  auto ornaments = [](const std::string& inside) { return "<notations><ornaments>" + inside + "</ornaments></notations>"; };
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({
                std::string(kFourFour) + shift("type=\"down\" size=\"8\"") + quarter("C", 6) + quarter("D", 6) +
                    shift("type=\"stop\" size=\"8\"") + quarter("E", 5) + shift("type=\"up\" size=\"15\"") +
                    quarter("F", 3) + shift("type=\"stop\" size=\"15\""),
                quarter("G", 5, ornaments("<trill-mark/><accidental-mark>sharp</accidental-mark>")) +
                    quarter("A", 5, ornaments("<trill-mark/><wavy-line type=\"start\"/>")) + quarter("B", 5) +
                    quarter("C", 6, ornaments("<wavy-line type=\"stop\"/>")),
            })),
            1);
  // The file gives sounding pitches: under the "8va" line C 6 and D 6 are
  // written an octave lower and played where the file has them.
  const std::vector<CAll8ChunkData*> octaves = SpansOf<CAll8ChunkData>(d.grid->GetStaff(0));
  ASSERT_EQ(octaves.size(), 1U);
  EXPECT_EQ(octaves[0]->GetKind(), CAll8ChunkData::kOttavaAlta);
  const std::vector<CStemChunk*> first = Chords(d.Measure(0, 0));
  ASSERT_EQ(first.size(), 4U);
  // The octave line covers the first two chords. The keys are those of the file, C 6 = 84, D 6 =
  // 86, E 5 = 76 and F 3 = 53, so the shift must not change what sounds.
  const std::vector<int32_t> shifts = {1, 1, 0, 0};
  const std::vector<int32_t> pitches = {84, 86, 76, 53};
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i]->GetOctaveShift(), shifts[i]) << i;
    ASSERT_EQ(first[i]->GetHeads().size(), 1U);
    EXPECT_EQ(first[i]->GetHeads()[0]->GetMidiPitch(false), pitches[i]) << i;
  }
  // A shift of two octaves has no line: its notes keep their pitches.
  EXPECT_EQ(d.importer->GetSkipped().count("octave-shift of size 15"), 1U);

  // A trill mark alone trills its note; a wavy line carries it on to its stop.
  const std::vector<CTrillChunkData*> trills = SpansOf<CTrillChunkData>(d.grid->GetStaff(0));
  // The first note has a trill of its own; the second trill is one object shared by the last three
  // chords.
  ASSERT_EQ(trills.size(), 2U);
  const std::vector<CStemChunk*> second = Chords(d.Measure(0, 1));
  ASSERT_EQ(second.size(), 4U);
  ASSERT_EQ(second[0]->GetTrillLines().size(), 1U);
  EXPECT_EQ(second[0]->GetTrillLines()[0]->GetAccidental(), 0x80);
  ASSERT_EQ(second[1]->GetTrillLines().size(), 1U);
  const CTrillChunkData* held = second[1]->GetTrillLines()[0];
  EXPECT_NE(held, second[0]->GetTrillLines()[0]);
  // The third chord has no ornament in the file and the fourth just the stop, yet both must point
  // to the trill that began on the second.
  for (size_t i = 2; i < second.size(); ++i) {
    ASSERT_EQ(second[i]->GetTrillLines().size(), 1U) << i;
    EXPECT_EQ(second[i]->GetTrillLines()[0], held) << i;
  }
  // What the importer reads may not be listed as skipped. The shift of size 15 is counted under a
  // name of its own, so the general entry for octave shifts stays at zero.
  for (const char* read : {"ornaments/trill-mark", "ornaments/wavy-line", "ornaments/accidental-mark",
                           "direction-type/octave-shift"}) {
    EXPECT_EQ(d.importer->GetSkipped().count(read), 0U) << read;
  }
}

TEST(MusicXmlSpans, ASlurToANoteBeamedAcrossToTheStaffBelowKeepsItsArcBetweenTheStaves) {
  // The second eighth is beamed from the upper staff and written on it,
  // drawn on the lower one: the slur ends there, and its arc stays as high
  // as a level slur's instead of taking the staves' distance in codes.
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({"<attributes><divisions>2</divisions><staves>2</staves><clef number=\"1\"><sign>G"
                              "</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
                              "</attributes>" +
                              SpanEighth("<staff>1</staff>" + Beam("begin") + Slur("type=\"start\" placement=\"below\""),
                                         "D") +
                              "<note><pitch><step>A</step><octave>3</octave></pitch><duration>2</duration>"
                              "<voice>1</voice><type>eighth</type><staff>2</staff>" +
                              Beam("end") + Slur("type=\"stop\"") + "</note>"})),
            1);
  ASSERT_EQ(d.importer->GetSlurs().size(), 1U);
  const CSlurChunkData* slur = d.importer->GetSlurs()[0];
  // The staff a point refers to lies in the bits above the lowest eight of its code. The cast to
  // unsigned comes first so that a negative code shifts without its sign.
  const auto staffBits = [](int32_t code) { return (static_cast<uint32_t>(code) >> 8) & CNoteChunk::kStaffBits; };
  // Points 0 and 3 are the ends of the slur, and 1 and 2 shape the arc between them. The start
  // refers to the slur's own staff and the end to the staff below.
  EXPECT_EQ(staffBits(slur->GetPoint(0, true)), static_cast<uint32_t>(CNoteChunk::kOwnStaff));
  EXPECT_EQ(staffBits(slur->GetPoint(3, true)), static_cast<uint32_t>(CNoteChunk::kStaffBelow));
  // The limit holds in both directions, since the codes are signed.
  for (int control : {1, 2}) EXPECT_LE(std::abs(slur->GetPoint(control, true)), 768) << control;
}

// The style is decided by the brackets the file states: kNone needs more "no" than "yes", and a
// tuplet that states nothing counts for neither. Three against one gives kNone, one against one
// stays kFlat, and so does a file that states nothing.
TEST(MusicXmlSpans, TupletsThatMostlyGoWithoutABracketSetTheNewScoresStyle) {
  // The bracket text is either empty or an attribute with its leading space, so it can be added
  // straight to the start tag.
  const auto triplet = [](const char* bracket) {
    return SpanEighth(Triplet(3, 2, std::string("<tuplet type=\"start\" number=\"1\"") + bracket + "/>")) +
           SpanEighth(Triplet(3, 2, "")) + SpanEighth(Triplet(3, 2, "<tuplet type=\"stop\" number=\"1\"/>"));
  };
  const char* no = " bracket=\"no\"";
  const char* yes = " bracket=\"yes\"";
  const struct {
    std::vector<const char*> brackets;
    int32_t style;
    // What is listed as not followed: the brackets of the other kind.
    const char* unread;
  } rows[] = {{{no, no}, CTupletChunkData::kNone, nullptr},
              {{no, ""}, CTupletChunkData::kNone, nullptr},
              {{no, yes}, CTupletChunkData::kFlat, "tuplet bracket=\"no\""},
              {{no, no, yes, no}, CTupletChunkData::kNone, "tuplet bracket=\"yes\""},
              {{yes, no, yes, ""}, CTupletChunkData::kFlat, "tuplet bracket=\"no\""},
              {{"", ""}, CTupletChunkData::kFlat, nullptr}};
  for (const auto& row : rows) {
    // All the bars go to OnePart as one string. From the third triplet on, the text itself closes
    // the first measure and opens the second.
    std::string bars;
    std::string trace;
    for (size_t i = 0; i < row.brackets.size(); ++i) {
      // Four triplets of eighths fill two bars.
      if (i % 2 == 0) bars += i == 0 ? std::string(kFourFour) : "</measure><measure number=\"2\">";
      bars += triplet(row.brackets[i]);
      trace += std::string(row.brackets[i]) + ",";
    }
    SCOPED_TRACE(trace);
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({bars})), 1);
    // Leaving out the bracket is a matter of style: each triplet is still a span, whatever its
    // attribute says.
    ASSERT_EQ(SpansOf<CTupletChunkData>(d.grid->GetStaff(0)).size(), row.brackets.size());
    EXPECT_EQ(SpansOf<CTupletChunkData>(d.grid->GetStaff(0))[0]->GetStyle(), row.style);
    for (const char* kind : {"tuplet bracket=\"no\"", "tuplet bracket=\"yes\""}) {
      // The kind that lost the count must be listed exactly once, even when several tuplets use
      // it, and the other kind not at all. A null entry expects neither.
      EXPECT_EQ(d.importer->GetSkipped().count(kind), row.unread && std::string(row.unread) == kind ? 1U : 0U) << kind;
    }
  }
}
