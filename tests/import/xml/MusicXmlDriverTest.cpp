/*
 * Feeds small MusicXML texts to CMusicXmlImport and checks the score model it leaves behind. In
 * most tests XmlImportDocument::Import takes the text and gives 1 when it was read and 0 when not;
 * the test then looks at the grid, where a staff is a row and a system is one bar column.
 * Neighbouring columns share a barline, so elements from two bars can change the same object.
 * Tests of progress, cancelling and failure set up their own importer and edit transaction, and
 * check that nothing stays open or half built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "import/xml/MusicXmlTestSupport.h"
#include "import/xml/RVXmlTree.h"
#include "app/progress/ProgressTask.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/TimeSignatureChunk.h"

namespace {

TEST(MusicXmlDriver, APartWiseFileBecomesOneNewPart) {
  XmlImportDocument d;
  // Each string in the list is the content of one measure and an empty string is an empty bar, so
  // three strings must give three columns.
  EXPECT_EQ(d.Import(OnePart({kFourFour, "", ""})), 1);
  ASSERT_EQ(d.score->GetPartCount(), 1);
  EXPECT_EQ(d.score->GetPartAt(0), d.part);
  EXPECT_EQ(d.grid->GetStaffCount(), 1);
  EXPECT_EQ(d.grid->GetSystemCount(), 3);
  EXPECT_EQ(d.grid->GetStaff(0)->GetName(), "Flute");
  // A single instrument goes unnamed: its first line is indented a little.
  EXPECT_EQ(d.grid->GetSystem(0)->GetParam(kSystemLeftIndent), 3048);
  EXPECT_EQ(d.grid->GetSystem(0)->GetParam(kSystemNameOffset), -2286);
  CTimeSignatureChunk* time = d.grid->GetSystem(0)->GetTimeSignature();
  ASSERT_NE(time, nullptr);
  int32_t numerator = 0;
  int32_t denominator = 0;
  time->GetSignature(numerator, denominator);
  EXPECT_EQ(numerator, 4);
  EXPECT_EQ(denominator, 4);
  // The signature governs the later columns too; 4/4 of 4 divisions a
  // quarter gives 2048 units a division.
  EXPECT_EQ(d.grid->GetSystem(2)->GetTimeSignature(), time);
  EXPECT_EQ(d.importer->GetStep(), 2048);
  ASSERT_NE(d.Measure(0, 0)->GetStartClef(), nullptr);
  EXPECT_EQ(d.Measure(0, 0)->GetStartClef()->GetKind(), kClefTreble);
}

TEST(MusicXmlDriver, ARestatedMetreMakesNoSecondSignature) {
  const std::string threeFour = "<attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>";
  XmlImportDocument d;
  // The last two bars state a time without divisions. Each stated metre is held against the one in
  // force: column 1 repeats 4/4 and makes nothing, column 2 changes to 3/4 and gets its own
  // signature, column 3 repeats 3/4.
  ASSERT_EQ(d.Import(OnePart({kFourFour, kFourFour, threeFour, threeFour})), 1);
  // Ownership is what tells the columns apart here, because GetTimeSignature also answers in
  // columns that only inherit a signature.
  EXPECT_TRUE(d.grid->GetSystem(0)->OwnsTimeSignature());
  EXPECT_FALSE(d.grid->GetSystem(1)->OwnsTimeSignature());
  EXPECT_TRUE(d.grid->GetSystem(2)->OwnsTimeSignature());
  EXPECT_FALSE(d.grid->GetSystem(3)->OwnsTimeSignature());
}

TEST(MusicXmlDriver, OtherRootsAndDamagedFilesGiveZero) {
  {
    // The time-wise form is not read, but the new part is made first.
    XmlImportDocument d;
    // The result is 0 although a part with a single column stays in the score, so a caller can't
    // take 0 to mean that the score is unchanged.
    EXPECT_EQ(d.Import("<score-timewise><part-list/><measure number=\"1\"/></score-timewise>"), 0);
    EXPECT_EQ(d.score->GetPartCount(), 1);
    EXPECT_EQ(d.grid->GetSystemCount(), 1);
  }
  {
    // A root without children.
    XmlImportDocument d;
    EXPECT_EQ(d.Import("<score-partwise/>"), 0);
    EXPECT_EQ(d.score->GetPartCount(), 1);
  }
  // Three ways to fail in the parser: no text at all, a text that ends with elements still open,
  // and a text without markup. Unlike the two cases above, these must leave no part behind.
  for (const char* text : {"", "<score-partwise><part-list>", "not xml at all"}) {
    // Malformed XML leaves the score untouched.
    XmlImportDocument d;
    EXPECT_EQ(d.Import(text), 0) << text;
    EXPECT_EQ(d.score->GetPartCount(), 0) << text;
  }
}

TEST(MusicXmlDriver, TwoPartsShareTheBarColumnsOfOnePart) {
  XmlImportDocument d;
  // The part elements stand in another order than the part list. Staves must follow the list, so
  // Flute is staff 0 though P2's bars come first. P9 has four bars, so a column count of 4 would
  // show that it was read; P1's three bars are the right answer.
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Flute") + ScorePart("P2", "Oboe"),
                              Part("P2", {kFourFour, ""}) + Part("P1", {kFourFour, "", ""}) +
                                  Part("P9", {"", "", "", ""}))),
            1);
  ASSERT_EQ(d.score->GetPartCount(), 1);
  EXPECT_EQ(d.grid->GetStaffCount(), 2);
  // A part naming no score part is skipped; the longest part sets the count.
  EXPECT_EQ(d.grid->GetSystemCount(), 3);
  EXPECT_EQ(d.grid->GetStaff(0)->GetName(), "Flute");
  EXPECT_EQ(d.grid->GetStaff(1)->GetName(), "Oboe");
  // One time signature for the column, though both parts name one.
  EXPECT_TRUE(d.grid->GetSystem(0)->OwnsTimeSignature());
  EXPECT_FALSE(d.grid->GetSystem(1)->OwnsTimeSignature());
  // Single staves are not joined.
  EXPECT_EQ(d.grid->GetStaff(0)->GetBracketFlags() & 0x700U, 0U);
}

TEST(MusicXmlDriver, StavesOfOnePartBecomeAGrandStaff) {
  XmlImportDocument d;
  // The clef with number 2 is meant for the second staff of its part, which is row 1 of the grid.
  // The Cello follows in the list and so moves down to row 2, because the piano takes two rows.
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Piano", "<part-abbreviation>Pno.</part-abbreviation>") +
                                  ScorePart("P2", "Cello"),
                              Part("P1", {"<attributes><divisions>2</divisions><staves>2</staves>"
                                          "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>"}) +
                                  Part("P2", {""}))),
            1);
  ASSERT_EQ(d.grid->GetStaffCount(), 3);
  // The joined staves differ from the default in mirrored ways: the upper one loses 0x4 and gains
  // 0x200, the lower one loses 0x2 and gains 0x400, and both gain 0x100. These three added bits
  // make up the mask 0x700 that the test of two single staves expects to be clear.
  const uint32_t base = CStaff::kDefaultBracketFlags;
  // One barline group runs from the piano's upper staff to its lower one.
  EXPECT_EQ(d.grid->GetStaff(0)->GetBracketFlags(), (base & ~0x4U) | 0x100 | 0x200);
  EXPECT_EQ(d.grid->GetStaff(1)->GetBracketFlags(), (base & ~0x2U) | 0x100 | 0x400);
  EXPECT_EQ(d.grid->GetStaff(2)->GetBracketFlags(), base);
  // The lower staff carries the name and abbreviation of the whole part, since the file names
  // parts and not staves.
  EXPECT_EQ(d.grid->GetStaff(1)->GetName(), "Piano");
  EXPECT_EQ(d.grid->GetStaff(1)->GetShortName(), "Pno.");
  EXPECT_EQ(d.grid->GetStaff(2)->GetName(), "Cello");
  ASSERT_NE(d.Measure(1, 0)->GetStartClef(), nullptr);
  EXPECT_EQ(d.Measure(1, 0)->GetStartClef()->GetKind(), kClefBass);
}

TEST(MusicXmlDriver, AttributesFollowTheirRules) {
  // Divisions 0 skip the rest of their attributes: no time signature.
  {
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({"<attributes><divisions>0</divisions>"
                                "<time><beats>3</beats><beat-type>4</beat-type></time></attributes>"})),
              1);
    EXPECT_EQ(d.grid->GetSystem(0)->GetTimeSignature(), nullptr);
    // The rejected 0 must not be stored: the divisions stay at 4 and the step at 8, as no time was
    // applied that could have changed it.
    EXPECT_EQ(d.importer->GetDivisions(), 4);
    EXPECT_EQ(d.importer->GetStep(), 8);
  }
  // A time in a column that has a signature changes only the step.
  {
    XmlImportDocument d;
    // Both parts state a time for column 0. P1 comes first and makes the signature, so 3/4 has to
    // survive the 2/2 of P2.
    ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "A") + ScorePart("P2", "B"),
                                Part("P1", {"<attributes><divisions>1</divisions><time><beats>3</beats>"
                                            "<beat-type>4</beat-type></time></attributes>"}) +
                                    Part("P2", {"<attributes><divisions>2</divisions><time><beats>2</beats>"
                                                "<beat-type>2</beat-type></time></attributes>"}))),
              1);
    int32_t numerator = 0;
    int32_t denominator = 0;
    d.grid->GetSystem(0)->GetTimeSignature()->GetSignature(numerator, denominator);
    EXPECT_EQ(numerator, 3);
    EXPECT_EQ(denominator, 4);
    // The step comes from P2's own time: 2/2 lasts four quarters, at 2 divisions each that is 8
    // divisions, so a division is 32768 / 8 = 4096 units.
    EXPECT_EQ(d.importer->GetStep(), 32768 / 8);
  }
  // A key goes to every staff of the part; staves copy the first one's.
  {
    XmlImportDocument d;
    // The key stands before the staves element, so the second staff has to get a key that was
    // stated ahead of its own declaration.
    ASSERT_EQ(d.Import(OnePart({"<attributes><key><fifths>-3</fifths></key><staves>2</staves></attributes>"})),
              1);
    for (int staff = 0; staff < 2; ++staff) {
      const CKeySignatureChunk* key = d.Measure(staff, 0)->GetKeySignature();
      ASSERT_NE(key, nullptr) << staff;
      // The count has no sign: -3 fifths are 3 accidentals.
      EXPECT_EQ(key->GetCount(), 3);
      EXPECT_EQ(key->GetKind(), 0x20);
    }
  }
}

TEST(MusicXmlDriver, MidiInstrumentValuesAreChecked) {
  // I1 has valid values, I0 is an unpitched instrument, and I3 has each value just outside its
  // range. I0 is listed second but sorts first by id, so the test would notice if it were taken
  // for the part's instrument.
  const std::string instruments =
      "<score-instrument id=\"I1\"><instrument-name>Violin</instrument-name></score-instrument>"
      "<score-instrument id=\"I0\"><instrument-name>Snare</instrument-name></score-instrument>"
      "<score-instrument id=\"I3\"><instrument-name>Bad</instrument-name></score-instrument>"
      "<midi-instrument id=\"I1\"><midi-channel>3</midi-channel><midi-program>41</midi-program>"
      "<volume>50</volume><pan>-45</pan></midi-instrument>"
      "<midi-instrument id=\"I0\"><midi-channel>10</midi-channel><midi-unpitched>39</midi-unpitched>"
      "</midi-instrument>"
      "<midi-instrument id=\"I3\"><midi-channel>17</midi-channel><midi-program>0</midi-program>"
      "<volume>101</volume><pan>91</pan></midi-instrument>";
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Violin", instruments), Part("P1", {""}))), 1);
  // The first instrument by id plays every voice of the part: the unpitched
  // one, whose id comes first, was taken out of the instruments.
  CStaff* staff = d.grid->GetStaff(0);
  // The part has no notes that name an instrument, so each voice slot depends on the part's own
  // instrument being filled in.
  for (int slot = 0; slot < CStaff::kVoices; ++slot) {
    CMidiInstrument* instrument = staff->GetSlotInstrument(slot);
    ASSERT_NE(instrument, nullptr) << slot;
    EXPECT_EQ(instrument->GetName(), "Violin");
    // Channels and programs count from 1 in the file and from 0 in the instrument, so channel 3
    // reads back as 2 and program 41 as 40.
    EXPECT_EQ(instrument->GetChannel(), 2);
    EXPECT_EQ(instrument->GetOwnProgram(), 40);
    // Volume is a percentage in the file: 50 percent of 127 is 63.5, which is cut to 63.
    EXPECT_EQ(instrument->GetVolume(), 63);
    // Pan runs from -90 to 90 in the file and from 0 to 127 here: (-45 + 90) * 127 / 180 is 31.75,
    // which is cut to 31.
    EXPECT_EQ(instrument->GetPan(), 31);
  }
  // One more than the three instruments that the file declares; the unpitched one and the one with
  // bad values are counted as well.
  EXPECT_EQ(d.doc.GetInstrumentSet().GetCount(), 4);
}

TEST(MusicXmlDriver, OutOfRangeMidiValuesKeepTheDefaults) {
  // Each value is one step past its upper limit: 16 channels, 128 programs, 100 percent volume and
  // 90 degrees of pan. A limit that is off by one in the importer would let one of them through.
  const std::string instruments =
      "<score-instrument id=\"I3\"><instrument-name>Bad</instrument-name></score-instrument>"
      "<midi-instrument id=\"I3\"><midi-channel>17</midi-channel><midi-program>129</midi-program>"
      "<volume>101</volume><pan>91</pan></midi-instrument>";
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "X", instruments), Part("P1", {""}))), 1);
  CMidiInstrument* instrument = d.grid->GetStaff(0)->GetSlotInstrument(0);
  ASSERT_NE(instrument, nullptr);
  // A value out of range is dropped, not clamped: clamping would give channel 15 and program 127
  // here instead of 0 and 0.
  EXPECT_EQ(instrument->GetChannel(), 0);
  EXPECT_EQ(instrument->GetOwnProgram(), 0);
  EXPECT_EQ(instrument->GetVolume(), 100);
  EXPECT_EQ(instrument->GetPan(), 64);
}

TEST(MusicXmlDriver, BarlineKindTable) {
  // One transition of a barline's kind. BarlineKindAfter gets the style, the repeat and the kind
  // so far, and needs no importer or score, so the rules can be tried without building a document.
  struct Row {
    const char* style;
    // 0 stands for no repeat, 1 for a backward one and 2 for a forward one.
    int32_t repeat;
    // The kind before the element is read matters because two bars write to the same barline. A
    // backward repeat turns 1 into 5, and the next bar's forward repeat turns that 5 into 6, a
    // double repeat.
    int32_t before;
    int32_t after;
  };
  // Kinds 4, 5 and 6 are the start, the end and the double repeat. The same element can give
  // different results: heavy-light with a forward repeat makes 4 out of 1, but 6 out of 5.
  const Row rows[] = {
      {"light-heavy", 1, 1, 5}, {"light-heavy", 1, 4, 6}, {"light-heavy", 0, 1, 3}, {"light-heavy", 2, 1, 3},
      {"heavy-light", 2, 1, 4}, {"heavy-light", 2, 2, 7}, {"heavy-light", 2, 3, 8}, {"heavy-light", 2, 5, 6},
      {"light-light", 0, 1, 2}, {"heavy-heavy", 0, 1, 2},
      // A repeat makes its sign whatever line the file gives it.
      {"light-light", 1, 1, 5}, {"heavy-heavy", 2, 1, 4}, {"regular", 1, 1, 5}, {"dotted", 2, 1, 4},
      {"unknown", 1, 4, 6}, {"regular", 2, 5, 6},
      // Combinations without a row leave the kind.
      {"heavy-light", 2, 4, 4}, {"heavy-light", 0, 1, 1}, {"light-heavy", 1, 2, 2}, {"light-light", 0, 3, 3},
      {"regular", 0, 1, 1}, {"dotted", 0, 1, 1},
  };
  for (const Row& row : rows) {
    // The style goes through BarStyleCode first, as in an import. The row with the style
    // \"unknown\" shows that an unlisted name still gets a code, and that the repeat then decides
    // the kind alone.
    EXPECT_EQ(CMusicXmlImport::BarlineKindAfter(CMusicXmlImport::BarStyleCode(row.style), row.repeat, row.before),
              row.after)
        << row.style << " " << row.repeat << " " << row.before;
  }
}

TEST(MusicXmlDriver, BarlinesAndPrintsChangeTheirBarlines) {
  // The same element is used twice in bar 2, to show that reading it again changes nothing more.
  // Its times attribute is what the repeat count is checked against.
  const std::string forward =
      "<barline location=\"left\"><bar-style>heavy-light</bar-style>"
      "<repeat direction=\"forward\" times=\"3\"/></barline>";
  XmlImportDocument d;
  // The first barline has no location, which MusicXML takes as the right side. It therefore lands
  // on the barline between columns 0 and 1, the same one that the left barlines of bar 2 change.
  ASSERT_EQ(d.Import(OnePart({"<barline><bar-style>light-heavy</bar-style><repeat direction=\"backward\"/>"
                              "</barline>",
                              forward + forward + "<print new-page=\"yes\"/>",
                              "<print new-system=\"no\"/><barline location=\"middle\"><bar-style>light-light"
                              "</bar-style></barline>",
                              "<print new-page=\"no\" new-system=\"yes\"/>"})),
            1);
  // Column 0's right barline is column 1's left one: end of repeat, then a
  // forward repeat makes it a double repeat; read twice it stays.
  EXPECT_EQ(d.grid->GetSystem(0)->GetRightBarline()->GetKind(), kBarlineDoubleRepeat);
  EXPECT_EQ(d.grid->GetSystem(1)->GetLeftBarline()->GetParam(kBarlineRepeatCount), 3);
  // A print element speaks about the bar that it stands in, so its break is kept on that bar's
  // left barline: a new page in bar 2 marks the barline between columns 0 and 1.
  EXPECT_EQ(d.grid->GetSystem(1)->GetLeftBarline()->GetParam(kBarlineBreak), kBreakPage);
  EXPECT_EQ(d.grid->GetSystem(2)->GetLeftBarline()->GetParam(kBarlineBreak), kBreakGlue);
  // The light-light barline in the middle of bar 3 must not reach the bar's left edge.
  EXPECT_EQ(d.grid->GetSystem(2)->GetLeftBarline()->GetKind(), kBarlineSingle);
  EXPECT_EQ(d.grid->GetSystem(3)->GetLeftBarline()->GetParam(kBarlineBreak), kBreakAuto);
}

TEST(MusicXmlDriver, ForwardRepeatReadTwiceMovesOneToFourThenStays) {
  const std::string forward =
      "<barline location=\"left\"><bar-style>heavy-light</bar-style><repeat direction=\"forward\"/></barline>";
  XmlImportDocument d;
  // Column 0 has no bar before it, so its left barline starts as a plain single one and nothing
  // else can have changed it.
  ASSERT_EQ(d.Import(OnePart({forward})), 1);
  EXPECT_EQ(d.grid->GetSystem(0)->GetLeftBarline()->GetKind(), kBarlineRepeatStart);
  XmlImportDocument twice;
  // The second reading meets a barline that is already a repeat start. No transition applies to
  // heavy-light with a forward repeat at kind 4, so the kind stays.
  ASSERT_EQ(twice.Import(OnePart({forward + forward})), 1);
  EXPECT_EQ(twice.grid->GetSystem(0)->GetLeftBarline()->GetKind(), kBarlineRepeatStart);
}

TEST(MusicXmlDriver, StaffDetailsHideAndSetLines) {
  XmlImportDocument d;
  // Only the middle bar has staff details. The bar before must keep its five visible lines, and
  // the bar after must stay hidden although it says nothing, since the setting holds until it is
  // changed.
  ASSERT_EQ(d.Import(OnePart({"", "<attributes><staff-details print-object=\"no\"><staff-lines>1</staff-lines>"
                                  "</staff-details></attributes>",
                              ""})),
            1);
  EXPECT_TRUE(d.Measure(0, 0)->IsVisible());
  EXPECT_EQ(d.Measure(0, 0)->GetLineCount(), 5);
  EXPECT_FALSE(d.Measure(0, 1)->IsVisible());
  EXPECT_EQ(d.Measure(0, 1)->GetVisibleLineCount(), 1);
  EXPECT_FALSE(d.Measure(0, 2)->IsVisible());
}

TEST(MusicXmlDriver, TransposeWaitsAndGoesToTheFirstStaffsInstruments) {
  const std::string instruments =
      "<score-instrument id=\"I1\"><instrument-name>Clarinet</instrument-name></score-instrument>";
  XmlImportDocument d;
  // The note in bar 1 names I1 and so binds it to a voice slot before the transposition in bar 2
  // is known.
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Clarinet", instruments),
                              Part("P1", {"<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration>"
                                          "<instrument id=\"I1\"/></note>",
                                          "<attributes><transpose><chromatic>-2</chromatic></transpose></attributes>"}))),
            1);
  // The note bound slot 0; the transposition read after it waited for the
  // import's end and went to that instrument.
  CMidiInstrument* instrument = d.grid->GetStaff(0)->GetSlotInstrument(0);
  ASSERT_NE(instrument, nullptr);
  EXPECT_EQ(instrument->GetName(), "Clarinet");
  EXPECT_EQ(instrument->GetStoredTransposition(), -2);
  // The other slots got the part's instrument at its end, and it sounds as
  // the part does: a clarinet's second voice is a clarinet too.
  ASSERT_NE(d.grid->GetStaff(0)->GetSlotInstrument(1), nullptr);
  EXPECT_EQ(d.grid->GetStaff(0)->GetSlotInstrument(1)->GetStoredTransposition(), -2);
}

TEST(MusicXmlDriver, ATransposeBeforeTheNotesReachesTheInstrumentsBoundAfterIt) {
  // As exporters write a guitar and a B-flat clarinet: the transposition in the first
  // attributes, before any note binds an instrument; an octave counts twelve semitones.
  struct Row {
    const char* transpose;
    int32_t sound;
  };
  // Chromatic steps and octaves add up: -3 and one octave down give -3 - 12 = -15. Diatonic steps
  // add nothing, or the second row would not stay at -2.
  const Row rows[] = {
      {"<diatonic>0</diatonic><chromatic>0</chromatic><octave-change>-1</octave-change>", -12},
      {"<diatonic>-1</diatonic><chromatic>-2</chromatic>", -2},
      {"<chromatic>-3</chromatic><octave-change>-1</octave-change>", -15},
  };
  const std::string instruments =
      "<score-instrument id=\"I1\"><instrument-name>Guitar</instrument-name></score-instrument>";
  for (const Row& row : rows) {
    XmlImportDocument d;
    ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Guitar", instruments),
                                Part("P1", {std::string("<attributes><divisions>1</divisions><transpose>") +
                                            row.transpose + "</transpose></attributes>" +
                                            "<note><pitch><step>C</step><octave>5</octave></pitch>"
                                            "<duration>4</duration></note>"}))),
              1);
    // The single note uses one voice, yet each slot is checked, because slots that no note has
    // bound get the part's instrument too and must be transposed alike.
    for (int32_t slot = 0; slot < CStaff::kVoices; ++slot) {
      const CMidiInstrument* instrument = d.grid->GetStaff(0)->GetSlotInstrument(slot);
      ASSERT_NE(instrument, nullptr) << row.transpose;
      EXPECT_EQ(instrument->GetStoredTransposition(), row.sound) << row.transpose << " slot " << slot;
    }
  }
}

TEST(MusicXmlDriver, ClefSignsAndLinesGiveTheirKinds) {
  struct Row {
    const char* clef;
    int32_t kind;  // 0: no clef
  };
  // The sign and line must form a known pair; a pair without a clef of its own gives none instead
  // of the nearest one. Percussion ignores its line and TAB needs none. An octave change of 2 has
  // no clef kind, so the plain treble clef remains.
  const Row rows[] = {
      {"<sign>G</sign><line>2</line>", kClefTreble},
      {"<sign>F</sign><line>4</line>", kClefBass},
      {"<sign>C</sign><line>2</line>", kClefMezzoSoprano},
      {"<sign>C</sign><line>3</line>", kClefAlto},
      {"<sign>C</sign><line>4</line>", kClefTenor},
      {"<sign>percussion</sign><line>9</line>", kClefPercussion},
      {"<sign>TAB</sign>", kClefTablature},
      // No sign and no line read as G on line 2.
      {"<clef-octave-change>0</clef-octave-change>", kClefTreble},
      // The octave clefs of tenor and guitar parts, and one beyond them.
      {"<sign>G</sign><line>2</line><clef-octave-change>-1</clef-octave-change>", kClefTrebleOctaveDown},
      {"<sign>G</sign><line>2</line><clef-octave-change>1</clef-octave-change>", kClefTrebleOctaveUp},
      {"<sign>F</sign><line>4</line><clef-octave-change>-1</clef-octave-change>", kClefBassOctaveDown},
      {"<sign>F</sign><line>4</line><clef-octave-change>1</clef-octave-change>", kClefBassOctaveUp},
      {"<sign>G</sign><line>2</line><clef-octave-change>2</clef-octave-change>", kClefTreble},
      {"<sign>G</sign><line>1</line>", 0},
      {"<sign>F</sign><line>3</line>", 0},
  };
  for (const Row& row : rows) {
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({std::string("<attributes><clef>") + row.clef + "</clef></attributes>"})), 1);
    const CClefChunk* clef = d.Measure(0, 0)->GetClefAt(0);
    // A clef that can't be matched doesn't fail the import, which has already given 1 above; the
    // bar is just left without a clef.
    if (row.kind == 0) {
      EXPECT_EQ(clef, nullptr) << row.clef;
    } else {
      ASSERT_NE(clef, nullptr) << row.clef;
      EXPECT_EQ(clef->GetKind(), row.kind) << row.clef;
    }
  }
}

TEST(MusicXmlDriver, ProgressStagesCloseAndTheLastStepEndsTheJob) {
  CProgressTask task(nullptr, nullptr, 0);
  XmlImportDocument d;
  // The importer is set up by hand so that it reports to this task.
  d.importer = std::make_unique<CMusicXmlImport>(d.score, &task);
  CEditTransaction transaction(&d.doc, nullptr, d.doc.GetIdCounter());
  ASSERT_EQ(d.importer->Import(transaction, d.files.Write("p.xml", OnePart({kFourFour, "", ""}))), 1);
  // Depth 0 means that each stage opened during the import was closed again. The fraction is
  // compared with a tolerance because it is a floating-point value.
  EXPECT_EQ(task.GetStageDepth(), 0U);
  EXPECT_NEAR(task.GetFraction(), 1.0, 1e-9);
  EXPECT_EQ(transaction.GetNestingDepth(), 0);
  // A file that does not parse closes what it opened too.
  CProgressTask failing(nullptr, nullptr, 0);
  CMusicXmlImport importer(d.score, &failing);
  // The same transaction is used again on purpose: its nesting depth must be back at 0 after a
  // failed import as it was after a good one.
  EXPECT_EQ(importer.Import(transaction, d.files.Write("bad.xml", "<score-partwise>")), 0);
  EXPECT_EQ(failing.GetStageDepth(), 0U);
  EXPECT_EQ(transaction.GetNestingDepth(), 0);
}

TEST(MusicXmlDriver, ACancelledImportTakesItsPartAndInstrumentsAwayAgain) {
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({kFourFour})), 1);
  CVarentolio4Doc& doc = d.doc;
  // Counted after the first import, so it includes what that import added. The cancelled one must
  // bring the set back to exactly this number.
  const int instruments = doc.GetInstrumentSet().GetCount();
  // An instrument part of two bars, then a long part: the cancel comes while
  // the first bars are read, long before the file's end.
  std::string longPart;
  // At 4 divisions a quarter, a duration of 16 fills the 4/4 bar.
  const std::string bar = std::string(kFourFour) +
                          "<note><pitch><step>C</step><octave>5</octave></pitch><duration>16</duration></note>";
  for (int i = 0; i < 4000; ++i) longPart += "<measure number=\"" + std::to_string(i + 1) + "\">" + bar + "</measure>";
  const std::string instrument =
      "<score-instrument id=\"I1\"><instrument-name>Oboe</instrument-name></score-instrument>"
      "<midi-instrument id=\"I1\"><midi-channel>2</midi-channel><midi-program>69</midi-program></midi-instrument>";
  // P1 comes before the long part, so that its instrument and bars are read early and there is
  // something to take away when the cancel arrives.
  const std::string text = PartWise(ScorePart("P1", "Oboe", instrument) + ScorePart("P2", "Flute"),
                                    Part("P1", {bar, bar}) + "<part id=\"P2\">" + longPart + "</part>");
  const std::string path = d.files.Write("long.xml", text);

  CProgressTask task(nullptr, nullptr, 0);
  CMusicXmlImport importer(d.score, &task);
  // Plays the part of a user who cancels from another thread. It waits until the fraction leaves
  // 0, which shows that the import is at work, and then cancels; an import that never reported
  // progress would leave it spinning and the join below would not return.
  std::thread window([&task] {
    while (task.GetFraction() == 0.0) std::this_thread::yield();
    task.Cancel();
  });
  // Starts at a value that the import does not give here, so that the 0 checked below must come
  // from the import.
  int32_t result = -1;
  {
    // The inner block ends the transaction before the instrument settings are applied.
    CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
    result = importer.Import(transaction, path);
    EXPECT_EQ(transaction.GetNestingDepth(), 0);
  }
  // The thread holds a reference to the task on this stack, so it must end before the task does.
  window.join();
  // Called after the cancel as it would be after a good import: settings still waiting in the
  // importer must not bring back instruments that were taken away.
  importer.ApplyInstrumentSettings();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(importer.GetPart(), nullptr);
  ASSERT_EQ(d.score->GetPartCount(), 1);
  EXPECT_EQ(d.score->GetPartAt(0), d.part);
  EXPECT_EQ(doc.GetInstrumentSet().GetCount(), instruments);
  EXPECT_EQ(task.GetStageDepth(), 0U);
  // Shows that the cancel came before the end. A fraction of 1 would mean that the whole file had
  // been read and that the test had not tried a cancel at all.
  EXPECT_LT(task.GetFraction(), 1.0);
  // The part imported before is untouched.
  EXPECT_EQ(d.grid->GetSystemCount(), 1);
}

TEST(MusicXmlDriver, DamageFoundAfterBarsWereReadTakesThemAwayAndSaysWhere) {
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({kFourFour})), 1);
  CVarentolio4Doc& doc = d.doc;
  const int instruments = doc.GetInstrumentSet().GetCount();
  // A thousand bars are read into the score before the parser meets the
  // broken end tag on the last line.
  const std::string bar = std::string(kFourFour) +
                          "<note><pitch><step>C</step><octave>5</octave></pitch><duration>16</duration></note>";
  std::string bars;
  for (int i = 0; i < 1000; ++i) bars += "<measure number=\"" + std::to_string(i + 1) + "\">" + bar + "</measure>";
  const std::string instrument =
      "<score-instrument id=\"I1\"><instrument-name>Oboe</instrument-name></score-instrument>"
      "<midi-instrument id=\"I1\"><midi-channel>2</midi-channel><midi-program>69</midi-program></midi-instrument>";
  // The end tag of the part arrives while its measure is still open. The text is kept free of
  // newlines so that columns can be counted from its start.
  const std::string broken = "<part id=\"P2\"><measure></part>";
  const std::string text =
      PartWise(ScorePart("P1", "Oboe", instrument), "<part id=\"P1\">" + bars + "</part>\n" + broken);
  // The parser reads the file block by block. With more than two blocks of text, bars have been
  // handed to the importer well before the last line is reached.
  ASSERT_GT(text.size(), 2 * CRVXmlTree::kReadBlockBytes);
  // Lines count from 1, so the number of newlines plus one is the last line, where the damage is.
  const int64_t lines = std::count(text.begin(), text.end(), '\n') + 1;

  CMusicXmlImport importer(d.score, nullptr);
  {
    CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
    EXPECT_EQ(importer.Import(transaction, d.files.Write("damaged.xml", text)), 0);
    EXPECT_EQ(transaction.GetNestingDepth(), 0);
  }
  importer.ApplyInstrumentSettings();
  EXPECT_EQ(importer.GetError().status, ELoadStatus::kCorrupted);
  EXPECT_EQ(importer.GetError().line, lines);
  // At the name of the end tag that does not match.
  EXPECT_EQ(importer.GetError().column, static_cast<int64_t>(broken.find("</") + 2));
  EXPECT_EQ(importer.GetPart(), nullptr);
  ASSERT_EQ(d.score->GetPartCount(), 1);
  EXPECT_EQ(d.score->GetPartAt(0), d.part);
  EXPECT_EQ(doc.GetInstrumentSet().GetCount(), instruments);
  EXPECT_EQ(d.grid->GetSystemCount(), 1);
}

}  // namespace

namespace {

TEST(MusicXmlDriver, FailuresSayWhatIsWrongAndWhere) {
  // One text that can't be imported and what the error must say about it. The name only labels
  // failures of the test.
  struct Row {
    const char* name;
    std::string text;
    const char* message;
    ELoadStatus status;
    long stringId;
    int64_t line;
    int64_t column;
  };
  const std::string whole = OnePart({kFourFour});
  const std::string head = whole.substr(0, whole.find("<part id"));
  // The number of the line on which the head ends. The truncated row adds a newline before its
  // last piece, so its error is expected one line further down.
  const int64_t headLines = std::count(head.begin(), head.end(), '\n') + 1;
  const Row rows[] = {
      {"empty", "", "The file is empty", ELoadStatus::kWrongFormat, 9152, 0, 0},
      // The parser stops at the end of the text, after the last line's 23
      // characters; columns count from 0.
      {"truncated", head + "\n<part id=\"P1\"><measure>", "not well-formed XML", ELoadStatus::kCorrupted, 9153,
       headLines + 1, 23},
      // At the name of the end tag that does not match.
      {"broken tag", "<score-partwise>\n  <part-list>\n  </part-lis>", "not well-formed XML", ELoadStatus::kCorrupted,
       9153, 3, 4},
      {"compressed", std::string("PK\x03\x04", 4) + "META-INF/container.xml", "compressed MusicXML (.mxl)",
       ELoadStatus::kUnsupported, 9155, 0, 0},
      {"time-wise", "<score-timewise><part-list/><measure number=\"1\"/></score-timewise>", "time-wise MusicXML",
       ELoadStatus::kUnsupported, 9156, 0, 0},
      {"another root", "<html><body/></html>", "its root element is <html>", ELoadStatus::kWrongFormat, 9157, 0, 0},
  };
  for (const Row& row : rows) {
    XmlImportDocument d;
    EXPECT_EQ(d.Import(row.text), 0) << row.name;
    const TLoadResult& error = d.importer->GetError();
    const std::string message = LoadResultMessage(error);
    // Looks for a part of the message, so the words around it are free to change.
    EXPECT_NE(message.find(row.message), std::string::npos) << row.name << ": " << message;
    EXPECT_EQ(error.status, row.status) << row.name;
    EXPECT_EQ(error.stringId, row.stringId) << row.name;
    EXPECT_EQ(error.line, row.line) << row.name;
    EXPECT_EQ(error.column, row.column) << row.name;
    // The position is given as line and column, so the byte offset stays at its unset value of -1.
    EXPECT_EQ(error.offset, -1) << row.name;
  }
  XmlImportDocument d;
  CMusicXmlImport importer(d.score, nullptr);
  CEditTransaction transaction(&d.doc, nullptr, d.doc.GetIdCounter());
  // Writing a file first gives a path in a directory that exists; with the suffix it names a file
  // that does not. The error is then about the file itself and not its directory.
  const std::string missing = d.files.Write("gone.xml", "") + ".missing";
  EXPECT_EQ(importer.Import(transaction, missing), 0);
  EXPECT_EQ(importer.GetError().status, ELoadStatus::kCannotOpen);
  // The last part is the system's own text for a missing file.
  EXPECT_EQ(FormatLoadResult(missing, importer.GetError()),
            missing + ": The file cannot be opened: No such file or directory");
}

TEST(MusicXmlDriver, WhatIsNotReadIsCountedByKind) {
  const std::string lyric = "<lyric><text>la</text></lyric>";
  XmlImportDocument d;
  // Lyrics, words and the p dynamic are read and must not be counted. The arpeggio and sfp are not
  // read, and stand next to things that are, so skipping one child must not lose its neighbours.
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) +
                              "<note><pitch><step>C</step><octave>5</octave></pitch><duration>8</duration>" + lyric +
                              "<notations><arpeggiate/></notations></note>"
                              "<note><pitch><step>C</step><octave>5</octave></pitch><duration>8</duration>" + lyric +
                              "</note><direction><direction-type><words>dolce</words></direction-type>"
                              "<direction-type><dynamics><sfp/><p/></dynamics></direction-type></direction>"})),
            1);
  // Skipped notation is a report and not an error: the import still gives 1 and its result is
  // good.
  EXPECT_TRUE(d.importer->GetError().Ok());
  // The whole map is compared, so a kind counted by mistake fails the test just as a missing one
  // does. Keys name the parent and the child.
  const std::map<std::string, int64_t> expected = {
      {"notations/arpeggiate", 1}, {"dynamics/sfp", 1}};
  EXPECT_EQ(d.importer->GetSkipped(), expected);
}

}  // namespace

TEST(MusicXmlDriver, EndingsGiveTheirBarlinesPassesAndCloses) {
  // Builds a barline with an ending; the last argument puts further children in front of it, such
  // as a bar style and a repeat.
  auto ending = [](const char* location, const char* number, const char* type, const char* more = "") {
    return std::string("<barline location=\"") + location + "\">" + more + "<ending number=\"" + number +
           "\" type=\"" + type + "\"/></barline>";
  };
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({"",
                              ending("left", "1, 2", "start") +
                                  ending("right", "1, 2", "stop",
                                         "<bar-style>light-heavy</bar-style><repeat direction=\"backward\"/>"),
                              ending("left", "3", "start") + ending("right", "3", "discontinue"),
                              // Neither numbers nor a start at the right barline make an ending.
                              ending("left", "x", "start") + ending("right", "4", "start")})),
            1);
  // Pass n sets bit n - 1, so \"1, 2\" gives 0b11 and \"3\" gives 0b100 further down.
  EXPECT_EQ(d.grid->GetSystem(1)->GetLeftBarline()->GetEndingNumbers(), 0b11U);
  EXPECT_FALSE(d.grid->GetSystem(1)->GetLeftBarline()->GetEndingClose());
  // Column 1's right barline is column 2's left one: it closes the first
  // ending, ends the repeat and starts the third pass's ending.
  const CBarlineChunk* between = d.grid->GetSystem(1)->GetRightBarline();
  EXPECT_TRUE(between->GetEndingClose());
  EXPECT_EQ(between->GetEndingNumbers(), 0b100U);
  EXPECT_EQ(between->GetKind(), kBarlineRepeatEnd);
  // The discontinued last ending draws no hook: nothing after it repeats.
  EXPECT_FALSE(d.grid->GetSystem(2)->GetRightBarline()->GetEndingClose());
  // A number without digits gives no passes, and a start on the right side is ignored, so neither
  // barline of the last bar gets an ending.
  EXPECT_EQ(d.grid->GetSystem(3)->GetLeftBarline()->GetEndingNumbers(), 0U);
  EXPECT_EQ(d.grid->GetSystem(3)->GetRightBarline()->GetEndingNumbers(), 0U);
  // Endings that are left out are counted under their number as the file writes it, which lets a
  // report name them.
  EXPECT_EQ(d.importer->GetSkipped().count("ending \"x\""), 1U);
  EXPECT_EQ(d.importer->GetSkipped().count("ending \"4\""), 1U);
}

TEST(MusicXmlDriver, ADiscontinuedEndingIsClosedOnlyWhereALaterRepeatNeedsIt) {
  const std::string endings =
      "<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>"
      "<barline location=\"right\"><bar-style>light-heavy</bar-style><ending number=\"1\" type=\"stop\"/>"
      "<repeat direction=\"backward\"/></barline>";
  const std::string second = "<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>"
                             "<barline location=\"right\"><ending number=\"2\" type=\"discontinue\"/></barline>";
  const std::string forward = "<barline location=\"left\"><bar-style>heavy-light</bar-style>"
                              "<repeat direction=\"forward\"/></barline>";
  const std::string backward = "<barline location=\"right\"><bar-style>light-heavy</bar-style>"
                               "<repeat direction=\"backward\"/></barline>";
  // Both rounds have six bars, with empty ones where the later repeat is missing, so the columns
  // are the same. The ending is discontinued in column 2 and the repeat begins in column 4, so
  // whether to close it can't be settled when the discontinue is read.
  for (const bool repeatAfter : {false, true}) {
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({"", endings, second, "", repeatAfter ? forward : "", repeatAfter ? backward : ""})), 1);
    // Left open, the second ending would take in the later repeat, which
    // would then be played once.
    EXPECT_EQ(d.grid->GetSystem(2)->GetRightBarline()->GetEndingClose(), repeatAfter);
    // The first ending says stop and ends with a repeat, so it is closed in both rounds.
    EXPECT_TRUE(d.grid->GetSystem(1)->GetRightBarline()->GetEndingClose());
    EXPECT_EQ(d.grid->GetSystem(1)->GetRightBarline()->GetKind(), kBarlineRepeatEnd);
  }
}

TEST(MusicXmlDriver, TitleAndComposerGoToTheScoreAndItsPages) {
  // Has both titles and two creators, so that the test can tell which one wins: the work title is
  // taken before the movement title, and the creator's type picks the composer.
  const std::string header =
      "<work><work-number>2</work-number><work-title>Little Song</work-title></work>"
      "<movement-title>Allegro</movement-title><identification><creator type=\"composer\">A. Composer</creator>"
      "<creator type=\"lyricist\">B. Poet</creator></identification>";
  // The document is put together by hand because the header has to come before the part list.
  const std::string parts = "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>" +
                            Part("P1", {""});
  XmlImportDocument d;
  ASSERT_EQ(d.Import("<score-partwise version=\"3.1\">" + header + parts + "</score-partwise>"), 1);
  EXPECT_EQ(d.score->GetTitle(), "Little Song");
  EXPECT_EQ(d.score->GetComposer(), "A. Composer");
  // A title or composer taken from the file is also switched on for the part's pages; otherwise it
  // would be stored but not shown.
  EXPECT_EQ(d.part->GetParam(kPartShowTitle), 1);
  EXPECT_EQ(d.part->GetParam(kPartShowComposer), 1);
  // The lyricist is counted as a creator that was not read. The movement title is absent here
  // although the work title was used in its place.
  EXPECT_EQ(d.importer->GetSkipped(),
            (std::map<std::string, int64_t>{{"work/work-number", 1}, {"identification/creator", 1}}));
  // A score that has a title keeps it; a movement title alone names one.
  XmlImportDocument titled;
  titled.score->SetTitle("Suite");
  ASSERT_EQ(titled.Import("<score-partwise version=\"3.1\">" + header + parts + "</score-partwise>"), 1);
  EXPECT_EQ(titled.score->GetTitle(), "Suite");
  // The title was not taken from the file, so the import leaves the switch that shows it alone.
  EXPECT_EQ(titled.part->GetParam(kPartShowTitle), 0);
  XmlImportDocument movement;
  ASSERT_EQ(movement.Import("<score-partwise version=\"3.1\"><movement-title>Allegro</movement-title>" + parts +
                            "</score-partwise>"),
            1);
  EXPECT_EQ(movement.score->GetTitle(), "Allegro");
  EXPECT_TRUE(movement.score->GetComposer().empty());
}

TEST(MusicXmlDriver, AKeyRestatedUnchangedMakesNoSecondSign) {
  auto key = [](int fifths) { return "<attributes><key><fifths>" + std::to_string(fifths) + "</fifths></key></attributes>"; };
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({key(-3), key(-3), key(2), key(2), key(0), key(0)})), 1);
  // Bars 2, 4 and 6 restate the key in force; bars 3 and 5 change it.
  const bool owns[] = {true, false, true, false, true, false};
  const int32_t counts[] = {3, 3, 2, 2, 0, 0};
  for (int32_t k = 0; k < 6; ++k) {
    // Adds the column to the message of a failed check, as the checks in the loop are the same for
    // each bar.
    SCOPED_TRACE(k);
    EXPECT_EQ(d.Measure(0, k)->OwnsKeySignature(), owns[k]);
    // A key with no accidentals is still a key: bars 5 and 6 must give a signature with count 0
    // and not a null pointer, or the change from two accidentals would be lost.
    ASSERT_NE(d.Measure(0, k)->GetKeySignature(), nullptr);
    EXPECT_EQ(d.Measure(0, k)->GetKeySignature()->GetCount(), counts[k]);
  }
}
