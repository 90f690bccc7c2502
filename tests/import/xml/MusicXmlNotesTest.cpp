/*
 * Checks how MusicXML notes become columns of chords and rests, with their ties, marks, percussion
 * keys and lyrics. The first test calls the conversion functions directly; the others build bars
 * from XML strings, import them into an XmlImportDocument, then read the measures back through
 * NoteColumns and ChordAt. A column holds what begins at one instant, with one slot for each
 * voice, so many tests assert the column count before they index into the list. Exact column
 * positions are compared only after ImportAsRead, as multiples of the importer's step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/xml/MusicXmlTestSupport.h"
#include "notation/ClefChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "notation/TieChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/chunks/VerticalText.h"
#include "score/model/PercussionMaps.h"
#include "score/model/TagCast.h"

namespace {

// Keeps the chunks that are vertical event columns and drops the other kinds, in the measure's own
// order, so index 0 is the first column. The pointers are borrowed from the measure, so the
// document must outlive the list.
std::vector<CVerticalEventChunk*> NoteColumns(const CMeasure* measure) {
  std::vector<CVerticalEventChunk*> columns;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    if (auto* column = DynCast<CVerticalEventChunk>(chunk)) columns.push_back(column);
  }
  return columns;
}

// Slots count from 0, so voice 1 is read at slot 0. The result is null when the slot holds another
// kind of chunk, such as a rest, which is why callers assert it before use.
CStemChunk* ChordAt(const CVerticalEventChunk* column, int32_t slot) {
  return DynCast<CStemChunk>(column->GetVoiceChunk(slot));
}

// The inner text is pasted in unescaped, so callers must pass well-formed elements.
std::string Note(const std::string& inner) { return "<note>" + inner + "</note>"; }
// Writes no alter element; the tests that need a C sharp spell out the whole pitch by hand.
std::string Pitch(const char* step, int octave) {
  return std::string("<pitch><step>") + step + "</step><octave>" + std::to_string(octave) + "</octave></pitch>";
}

// A type name gives a code alone, while a bare length must give both a code and its dots. A larger
// code is a shorter note.
TEST(MusicXmlNotes, TypesAndDurationsGiveCodesAndDots) {
  struct TypeRow {
    const char* type;
    int32_t code;
  };
  // Long shares code 1 with breve, and 256th shares 9 with 128th. 1024th has no code of its own
  // and gives 0.
  const TypeRow types[] = {{"long", 1}, {"breve", 1}, {"whole", 2}, {"half", 3},   {"quarter", 4}, {"eighth", 5},
                           {"16th", 6}, {"32nd", 7},  {"64th", 8},  {"128th", 9}, {"256th", 9},   {"1024th", 0}};
  for (const TypeRow& row : types) EXPECT_EQ(CMusicXmlImport::TypeToCode(row.type), row.code) << row.type;
  struct DurationRow {
    double quarters;
    int32_t code;
    int32_t dots;
  };
  // Lengths that match no row exactly fall to the next shorter one: 7.9 quarters is short of a
  // breve's 8, so it becomes a dotted whole of 6. Dots come back for a quarter and longer only, so
  // 0.75 is a plain eighth. Whatever is shorter than a 64th's 0.0625, even 0, ends at code 9.
  const DurationRow durations[] = {{8, 1, 0},    {7.9, 2, 1},    {6, 2, 1},     {4, 2, 0},    {3.5, 3, 2},
                                   {3, 3, 1},    {2, 3, 0},      {1.5, 4, 1},   {1, 4, 0},    {0.75, 5, 0},
                                   {0.25, 6, 0}, {0.125, 7, 0},  {0.0625, 8, 0}, {0.06, 9, 0}, {0, 9, 0}};
  for (const DurationRow& row : durations) {
    // No row expects -1, so an output the call leaves unwritten fails the comparison.
    int32_t code = -1;
    int32_t dots = -1;
    CMusicXmlImport::DurationToCode(row.quarters, code, dots);
    EXPECT_EQ(code, row.code) << row.quarters;
    EXPECT_EQ(dots, row.dots) << row.quarters;
  }
}

TEST(MusicXmlNotes, ChordsRestsAndDotsAreRead) {
  XmlImportDocument d;
  // One division is a sixteenth here: duration 4 is a quarter and 14 is 3.5 quarters. The first
  // note has both a type with dots and a duration, the last a duration alone, so both ways to a
  // note value are covered.
  ASSERT_EQ(d.ImportAsRead(OnePart({std::string(kFourFour) +
                                    Note("<pitch><step>C</step><alter>1</alter><octave>4</octave></pitch>"
                                         "<duration>4</duration><type>quarter</type><dot/><dot/>"
                                         "<accidental>sharp</accidental><stem>down</stem>") +
                                    Note("<chord/>" + Pitch("E", 4) + "<duration>4</duration><voice>3</voice>") +
                                    Note("<rest/><duration>4</duration>") +
                                    Note(Pitch("G", 4) + "<duration>14</duration>")})),
            1);
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
  ASSERT_EQ(columns.size(), 3U);
  const int32_t step = d.importer->GetStep();
  // An event that begins n divisions into the bar stands at (n + 1) * step - 1, the last position
  // of its slot. The first chord has n = 0, the rest n = 4 and the last note n = 8.
  EXPECT_EQ(columns[0]->GetPosition(), step - 1);
  // The chord note joined the first chord without taking time.
  EXPECT_EQ(columns[1]->GetPosition(), 5 * step - 1);
  EXPECT_EQ(columns[2]->GetPosition(), 9 * step - 1);
  CStemChunk* chord = ChordAt(columns[0], 0);
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetDurationCode(), 4);
  // The written dots win over the duration, which is that of a plain quarter.
  EXPECT_EQ(chord->GetDots(), 2);
  EXPECT_TRUE(chord->IsStemDown());
  // The second note names voice 3, but its chord element puts it into the chord before it, in slot
  // 0.
  ASSERT_EQ(chord->GetHeadCount(), 2);
  // Middle C under the treble clef, and the E above it.
  EXPECT_EQ(chord->GetHeads()[0]->GetPosition(), 0x80000 | 32766);
  EXPECT_EQ(chord->GetHeads()[0]->GetAccidental(), 0x80);
  // Positions count diatonic steps, so E 4 lies two above C 4. The sharp does not move the first
  // head; it is kept apart, as the head's accidental.
  EXPECT_EQ(chord->GetHeads()[1]->GetPosition(), 0x80000 | 32768);
  EXPECT_TRUE(IsA<CRestChunk>(columns[1]->GetVoiceChunk(0)));
  // No type, and 3.5 quarters: a half with two dots.
  CStemChunk* last = ChordAt(columns[2], 0);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetDurationCode(), 3);
  EXPECT_EQ(last->GetDots(), 2);
}

// Both bars hold a rest of three quarters in 3/4. Only the first is marked as a measure rest, and
// that mark decides whether the written length or a whole rest is used.
TEST(MusicXmlNotes, ABarsRestIsAWholeRestAndAnUnprintedRestIsHidden) {
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({"<attributes><divisions>2</divisions><time><beats>3</beats><beat-type>4</beat-type>"
                              "</time></attributes>" +
                                  Note("<rest measure=\"yes\"/><duration>6</duration><voice>1</voice>"),
                              "<note print-object=\"no\"><rest/><duration>6</duration><voice>1</voice>"
                              "<type>half</type><dot/></note>"})),
            1);
  // Three quarters filling the bar: a whole rest in its middle, not a dotted half.
  const CDurationChunk* bar = d.Measure(0, 0)->GetWholeBarRest();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetDots(), 0);
  EXPECT_FALSE(bar->IsHidden());
  // Without the measure attribute the rest keeps its written type and dot and stands in a column
  // like a note. Being unprinted hides it but does not remove it, so the voice keeps its time.
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 1));
  ASSERT_EQ(columns.size(), 1U);
  const CDurationChunk* unprinted = columns[0]->GetVoiceChunk(0);
  ASSERT_NE(unprinted, nullptr);
  EXPECT_EQ(unprinted->GetDurationCode(), 3);
  EXPECT_EQ(unprinted->GetDots(), 1);
  EXPECT_TRUE(unprinted->IsHidden());
}

// A guitar's open strings as the files write them, at the pitch they sound.
std::string GuitarTuning() {
  std::string text;
  const char* steps[] = {"E", "A", "D", "G", "B", "E"};
  const int octaves[] = {2, 2, 3, 3, 3, 4};
  for (int line = 1; line <= 6; ++line) {
    text += "<staff-tuning line=\"" + std::to_string(line) + "\"><tuning-step>" + steps[line - 1] +
            "</tuning-step><tuning-octave>" + std::to_string(octaves[line - 1]) + "</tuning-octave></staff-tuning>";
  }
  return text;
}

// A note that names no string goes to the highest one whose open pitch is not above it and which
// its chord has not yet taken. The fret is the distance in semitones from the open string.
TEST(MusicXmlNotes, TablatureNotesWithoutStringsLieOnTheHighestStringThatReachesThem) {
  const std::string quarter = "<duration>1</duration><voice>1</voice><type>quarter</type>";
  XmlImportDocument d;
  ASSERT_EQ(d.ImportAsRead(OnePart(
                {"<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                 "<clef><sign>TAB</sign><line>5</line></clef><staff-details><staff-lines>6</staff-lines>" +
                 GuitarTuning() + "</staff-details></attributes>" +
                 // The file's string and fret win; then middle C and the low E without them; then a
                 // key below every string, which has no place and makes no chord.
                 Note(Pitch("G", 3) + quarter + "<notations><technical><string>3</string><fret>0</fret>"
                                                "</technical></notations>") +
                 // A chord's second note takes the next string down when the first holds the nearer one.
                 Note(Pitch("C", 4) + quarter) + Note("<chord/><pitch><step>C</step><alter>1</alter><octave>4</octave></pitch>" + quarter) +
                 Note(Pitch("E", 2) + quarter) + Note(Pitch("C", 2) + quarter)})),
            1);
  // The TAB clef makes the staff a tablature staff, and its chords are then CTabulatureStemChunk,
  // which ChordAt is not written to find.
  ASSERT_TRUE(d.grid->GetStaff(0)->IsTablatureStaff());
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
  // Five notes make three columns: the C sharp joins the C, and the C 2, four semitones below the
  // lowest string, makes none.
  ASSERT_EQ(columns.size(), 3U);
  // Gives the string and fret of a column's only note. An empty slot, another kind of chunk or a
  // chord of several notes gives (-1, -1), which matches no expected place.
  const auto place = [&](size_t i) {
    const auto* chord = DynCast<CTabulatureStemChunk>(columns[i]->GetVoiceChunk(0));
    const CTabulatureNoteChunk* head = chord && chord->GetNotes().size() == 1 ? chord->GetNotes()[0] : nullptr;
    return head ? std::pair(head->GetParam(CNoteBaseChunk::kParamString), head->GetParam(CNoteBaseChunk::kParamFret))
                : std::pair(-1, -1);
  };
  // Stored strings count from 0 at the lowest. The file's string 3, counted from the top of six,
  // is 6 - 3 = 3, the open G.
  EXPECT_EQ(place(0), std::pair(3, 0));
  const auto* chord = DynCast<CTabulatureStemChunk>(columns[1]->GetVoiceChunk(0));
  ASSERT_NE(chord, nullptr);
  ASSERT_EQ(chord->GetNotes().size(), 2U);
  // C 4 is one semitone above the open B 3, string 4. C sharp 4 would be fret 2 on that same
  // string, so it moves down to G 3, six semitones below it.
  EXPECT_EQ(chord->NoteOnString(4)->GetParam(CNoteBaseChunk::kParamFret), 1);
  EXPECT_EQ(chord->NoteOnString(3)->GetParam(CNoteBaseChunk::kParamFret), 6);
  EXPECT_EQ(place(2), std::pair(0, 0));
  // The unplaced note still took its quarter.
  EXPECT_EQ(columns[2]->GetPosition(), 3 * d.importer->GetStep() - 1);
}

// Grace notes take no time, so they share the slot of the note they precede. They stand at its
// start and the main note at its end, which keeps them in order in front of it.
TEST(MusicXmlNotes, GraceNotesStandJustAfterTheStartOfTheSlot) {
  const std::string grace = Note("<grace/>" + Pitch("D", 5) + "<type>16th</type>");
  XmlImportDocument d;
  ASSERT_EQ(d.ImportAsRead(OnePart({std::string(kFourFour) + Note(Pitch("C", 5) + "<duration>8</duration>") +
                                    grace + grace + grace + Note(Pitch("E", 5) + "<duration>4</duration>")})),
            1);
  const int32_t s = d.importer->GetStep();
  // The slot after the first note's 8 divisions, where both the grace notes and the E begin.
  const int32_t p = 8;
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
  // Each grace note gets a column of its own, so three of them stand between the C and the E.
  ASSERT_EQ(columns.size(), 5U);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(columns[static_cast<size_t>(i)]->IsGrace()) << i;
    EXPECT_EQ(columns[static_cast<size_t>(i)]->GetPosition(), p * s + i) << i;
    // A D 5 would take a stem down by its pitch; a grace note's goes up.
    ASSERT_NE(ChordAt(columns[static_cast<size_t>(i)], 0), nullptr) << i;
    // A positive length is a stem that points up.
    EXPECT_GT(ChordAt(columns[static_cast<size_t>(i)], 0)->GetStemLength(), 0) << i;
  }
  EXPECT_FALSE(columns[4]->IsGrace());
  EXPECT_EQ(columns[4]->GetPosition(), (p + 1) * s - 1);
}

// Backup and forward move the time at which the next note begins. Voice 2 is written after voice 1
// has filled the bar, so it must land back in the column voice 1 began.
TEST(MusicXmlNotes, VoicesBackupAndForward) {
  XmlImportDocument d;
  // The last backup reaches far past the start of the bar. It must neither make the import fail
  // nor add a column.
  ASSERT_EQ(d.ImportAsRead(OnePart({std::string(kFourFour) +
                                    Note(Pitch("C", 5) + "<duration>16</duration><voice>1</voice>") +
                                    "<backup><duration>16</duration></backup>" +
                                    Note(Pitch("C", 4) + "<duration>8</duration><voice>2</voice>") +
                                    "<forward><duration>8</duration><voice>2</voice></forward>" +
                                    "<backup><duration>9999</duration></backup>"})),
            1);
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
  ASSERT_EQ(columns.size(), 2U);
  // Both voices start in the first column, each in its own slot.
  EXPECT_NE(columns[0]->GetVoiceChunk(0), nullptr);
  EXPECT_NE(columns[0]->GetVoiceChunk(1), nullptr);
  // The forward's rest, a half note long, in voice 2 at the middle of the bar.
  CDurationChunk* rest = columns[1]->GetVoiceChunk(1);
  ASSERT_TRUE(IsA<CRestChunk>(rest));
  // The forward's 8 divisions are two quarters, which is code 3 without a type element to say so.
  EXPECT_EQ(rest->GetDurationCode(), 3);
  EXPECT_EQ(columns[1]->GetPosition(), 9 * d.importer->GetStep() - 1);
}

// A beam joins chords of one staff, so the second note is kept on staff 1 where the beam began,
// though the file puts it on staff 2. Its head must still be placed by the clef of the staff it is
// written for.
TEST(MusicXmlNotes, ABeamBegunOnTheUpperStaffTakesTheLowerStaffsNote) {
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({"<attributes><divisions>2</divisions><time><beats>2</beats><beat-type>4</beat-type>"
                              "</time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                              "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" +
                              Note(Pitch("G", 4) + "<duration>1</duration><type>eighth</type><staff>1</staff>"
                                   "<beam number=\"1\">begin</beam>") +
                              Note(Pitch("C", 3) + "<duration>1</duration><type>eighth</type><staff>2</staff>"
                                   "<beam number=\"1\">end</beam>")})),
            1);
  // Both chords stand on staff 1; the lower staff holds nothing.
  const std::vector<CVerticalEventChunk*> upper = NoteColumns(d.Measure(0, 0));
  ASSERT_EQ(upper.size(), 2U);
  EXPECT_TRUE(NoteColumns(d.Measure(1, 0)).empty());
  CStemChunk* crossing = ChordAt(upper[1], 0);
  ASSERT_NE(crossing, nullptr);
  ASSERT_EQ(crossing->GetHeadCount(), 1);
  // C 3 under the bass clef of staff 2, marked as a head on the staff below.
  const int32_t bassC3 = ClefStepToPosition(kClefBass, 0, 4);
  EXPECT_EQ(crossing->GetHeads()[0]->GetPosition(), 0x10000 | bassC3);
}

// The second note ends one tie and begins the next at the same pitch. The stop has to be matched
// first, against the tie the first note left open; handled the other way round, it could meet its
// own start.
TEST(MusicXmlNotes, ATieStopAndStartOnOneNoteCloseBeforeOpening) {
  const std::string g = Pitch("G", 4) + "<duration>4</duration>";
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + Note(g + "<tie type=\"start\"/>") +
                              Note(g + "<tie type=\"stop\"/><tie type=\"start\"/>") +
                              Note(g + "<tie type=\"stop\"/>") + Note(Pitch("A", 4) + "<duration>4</duration>"
                                                                       "<tie type=\"stop\"/>")})),
            1);
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
  ASSERT_EQ(columns.size(), 4U);
  std::vector<CNoteChunk*> heads;
  for (CVerticalEventChunk* column : columns) heads.push_back(ChordAt(column, 0)->GetFirstHead());
  EXPECT_EQ(heads[0]->GetTiedNext(), heads[1]);
  EXPECT_EQ(heads[1]->GetTiedNext(), heads[2]);
  // The third note only stops a tie, so nothing is left open for the A after it.
  EXPECT_EQ(heads[2]->GetTiedNext(), nullptr);
  // A stop without a start at its pitch is dropped.
  EXPECT_EQ(heads[3]->GetTiedPrevious(), nullptr);
  // G 4 lies below the middle line: the tie bends down.
  auto* tie = dynamic_cast<CTieChunkData*>(d.grid->GetStaff(0)->GetSpans().front());
  ASSERT_NE(tie, nullptr);
  EXPECT_EQ(tie->GetProperty(CTieChunkData::kPropertyBelow), 1);
}

// Either element may carry a tie, and the two must work together: the first bar's tied start is
// closed by the second bar's tie stop, and the third bar has a tied stop alone. Where both are
// given they must count as one tie.
TEST(MusicXmlNotes, TiesWrittenOnlyAsDrawnTiesStillTieAndAreNotReportedSkipped) {
  const std::string g = Pitch("G", 4) + "<duration>4</duration>";
  XmlImportDocument d;
  // Across the barline, with the sounding tie left out as some exporters do,
  // and once with both elements.
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + Note(g + "<notations><tied type=\"start\"/></notations>"),
                              Note(g + "<tie type=\"stop\"/><tie type=\"start\"/><notations><tied type=\"stop\"/>"
                                       "<tied type=\"start\"/></notations>"),
                              Note(g + "<notations><tied type=\"stop\"/></notations>")})),
            1);
  CNoteChunk* heads[3] = {};
  for (int32_t bar = 0; bar < 3; ++bar) {
    const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, bar));
    // Each bar holds a single quarter in 4/4, and no rests are added to fill it.
    ASSERT_EQ(columns.size(), 1U) << bar;
    heads[bar] = ChordAt(columns[0], 0)->GetFirstHead();
  }
  EXPECT_EQ(heads[0]->GetTiedNext(), heads[1]);
  EXPECT_EQ(heads[1]->GetTiedNext(), heads[2]);
  EXPECT_EQ(d.importer->GetSkipped().count("notations/tied"), 0U);
}

// An unpitched note says where it is drawn and names its instrument by id. The instrument's key is
// then written into the staff's percussion map at the drawn position. Only S has a key here, K has
// none.
TEST(MusicXmlNotes, UnpitchedNotesWriteThePercussionMap) {
  const std::string instruments =
      "<score-instrument id=\"S\"><instrument-name>Snare</instrument-name></score-instrument>"
      "<score-instrument id=\"K\"><instrument-name>Kick</instrument-name></score-instrument>"
      "<midi-instrument id=\"S\"><midi-unpitched>37</midi-unpitched></midi-instrument>";
  // The id must match a score-instrument of the part, since the key is found through it.
  const auto drum = [](const char* step, int octave, const char* id) {
    return Note(std::string("<unpitched><display-step>") + step + "</display-step><display-octave>" +
                std::to_string(octave) + "</display-octave></unpitched><duration>4</duration><instrument id=\"" +
                id + "\"/>");
  };
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Drums", instruments),
                              Part("P1", {"<attributes><divisions>4</divisions><clef><sign>percussion</sign>"
                                          "</clef></attributes>" +
                                          drum("C", 5, "S") + drum("F", 4, "K")}))),
            1);
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
  ASSERT_EQ(columns.size(), 2U);
  // Five lines: E 4 is the bottom line, 32768.
  const int32_t c5 = CMusicXmlImport::PercussionPosition(5, 0, 5);
  const int32_t f4 = CMusicXmlImport::PercussionPosition(5, 3, 4);
  // The arguments are the number of staff lines, the step counted from C as 0, and the octave, so
  // (5, 2, 4) is E 4 on five lines.
  EXPECT_EQ(CMusicXmlImport::PercussionPosition(5, 2, 4), 32768);
  EXPECT_EQ(ChordAt(columns[0], 0)->GetFirstHead()->GetPosition(), 0x80000 | c5);
  const TPercussionMaps& maps = d.grid->GetStaff(0)->GetPercussionMaps();
  const uint8_t* map = maps.Map(TPercussionMaps::KindForLines(5));
  // The map begins at position 32760, so the bottom line has index 8. MusicXML counts
  // midi-unpitched from 1, so 37 becomes key 36.
  EXPECT_EQ(map[c5 - 32760], 36);
  // An instrument without a key leaves the entry at 0xFF.
  EXPECT_EQ(map[f4 - 32760], 0xFF);
  // The kick stays an instrument of the part, but no percussion note binds
  // it; the part's voices get it at the end of the part.
  EXPECT_NE(d.grid->GetStaff(0)->GetSlotInstrument(0), nullptr);
}

// Marks, hooks and stem directions are stored on the chord, not on single heads. The byte of a
// mark is -1 above, 1 below and 0 when it is absent.
TEST(MusicXmlNotes, ArticulationsStemsAndHooksGoOnTheChord) {
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) +
                              Note(Pitch("A", 4) + "<duration>2</duration><type>eighth</type><stem>up</stem>"
                                   "<beam number=\"2\">forward hook</beam><notations><articulations>"
                                   "<staccato placement=\"below\"/><accent/><tenuto placement=\"above\"/>"
                                   "</articulations></notations>") +
                              Note("<grace/>" + Pitch("B", 4) + "<type>eighth</type><stem>up</stem>")})),
            1);
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
  ASSERT_EQ(columns.size(), 2U);
  CStemChunk* chord = ChordAt(columns[0], 0);
  ASSERT_NE(chord, nullptr);
  EXPECT_FALSE(chord->IsStemDown());
  // A forward hook is stored as 1.
  EXPECT_EQ(chord->GetParam(CStemChunk::kParamHalfBeamDirection), 1);
  const TArticulations& record = chord->GetArticulations();
  EXPECT_EQ(record.bytes[0], 1);
  // The accent the file does not place stands by the heads, under them.
  EXPECT_EQ(record.bytes[1], 1);
  // The marcato's byte, which stays 0 because the file gives none.
  EXPECT_EQ(record.bytes[2], 0);
  EXPECT_EQ(record.bytes[4], -1);
  // A grace chord's stem is half as long.
  CStemChunk* grace = ChordAt(columns[1], 0);
  ASSERT_NE(grace, nullptr);
  // The chord's length is taken by size because it can carry a sign, while the grace chord's is
  // compared as it stands and so may not be negative.
  EXPECT_EQ(grace->GetStoredStemLength(), std::abs(chord->GetStoredStemLength()) / 2);
}

// A mark without a placement goes to the side of the heads, away from the stem. A marcato goes
// above whatever the stem does, and where two voices share the bar the mark goes to the stem's
// side, clear of the other voice.
TEST(MusicXmlNotes, MarksTheFileDoesNotPlaceStandByTheHeadsOrByTheStemsOfVoices) {
  const std::string tenuto = "<notations><articulations><tenuto/></articulations></notations>";
  const std::string staccato = "<notations><articulations><staccato/></articulations></notations>";
  const std::string marcato = "<notations><articulations><strong-accent/></articulations></notations>";
  struct Case {
    const char* what;
    std::string bar;
    // The byte of the first chord's mark: -1 above, 1 below.
    int8_t first;
    // Which byte of the record the case reads: 0 for staccato, 2 for marcato, 4 for tenuto.
    int32_t index;
  };
  const Case cases[] = {
      {"low notes, stem up: the mark under the heads",
       Note(Pitch("E", 4) + "<duration>8</duration><type>half</type>" + tenuto), 1, 4},
      {"high notes, stem down: the mark over the heads",
       Note(Pitch("D", 5) + "<duration>8</duration><type>half</type>" + tenuto), -1, 4},
      {"a stem the file turns up over high notes: the mark under the heads",
       Note(Pitch("D", 5) + "<duration>8</duration><type>half</type><stem>up</stem>" + staccato), 1, 0},
      {"a marcato over a low note, stem up: above all the same",
       Note(Pitch("E", 4) + "<duration>8</duration><type>half</type>" + marcato), -1, 2},
      {"the first of two voices, a low note: the mark on its up stem's side",
       Note(Pitch("E", 4) + "<duration>8</duration><type>half</type>" + tenuto) +
           "<backup><duration>8</duration></backup>"
           "<note><pitch><step>C</step><octave>4</octave></pitch><duration>16</duration><voice>2</voice>"
           "<type>whole</type></note>",
       -1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlImportDocument d;
    // A failed ASSERT leaves the whole test, so the later cases do not run; the EXPECT at the end
    // lets them go on.
    ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + c.bar})), 1);
    const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
    ASSERT_FALSE(columns.empty());
    // Slot 0 is the first voice, so in the last case the whole note of voice 2 is not the chord
    // looked at.
    const CStemChunk* chord = ChordAt(columns[0], 0);
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetArticulations().bytes[static_cast<size_t>(c.index)], c.first);
  }
}

// A column has four slots. A note that finds none free is dropped whole, and must not be added to
// a chord that is already there.
TEST(MusicXmlNotes, ANoteWithoutAFreeSlotMakesNothingAndKeepsTime) {
  std::string notes = kFourFour;
  // Five voices at one instant: the fifth finds no slot; no head of it joins
  // another voice's chord.
  for (int voice = 1; voice <= 5; ++voice) {
    notes += Note(Pitch("C", 4) + "<duration>4</duration><voice>" + std::to_string(voice) + "</voice>");
    notes += "<backup><duration>4</duration></backup>";
  }
  // Each backup has returned to the start of the bar, so this D begins at the same instant as the
  // five C's. It too finds no slot, which is why one column with single heads is expected.
  notes += Note(Pitch("D", 4) + "<duration>4</duration>");
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({notes})), 1);
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
  ASSERT_EQ(columns.size(), 1U);
  for (int slot = 0; slot < 4; ++slot) {
    ASSERT_NE(ChordAt(columns[0], slot), nullptr) << slot;
    EXPECT_EQ(ChordAt(columns[0], slot)->GetHeadCount(), 1) << slot;
  }
}

}  // namespace

// Verses count from 0, so number 1 is verse 0. The separator says how a syllable is joined to what
// follows: a hyphen inside a word, an extender line after an extend element, or nothing.
TEST(MusicXmlNotes, LyricsBecomeTheColumnsVersesWithTheirJoins) {
  // The text argument brings its own text tags, so one lyric can hold several syllables with an
  // elision between them. What comes in more stands after them.
  auto lyric = [](const char* number, const char* syllabic, const std::string& text, const char* more = "") {
    return std::string("<lyric number=\"") + number + "\"><syllabic>" + syllabic + "</syllabic>" + text + more +
           "</lyric>";
  };
  auto note = [](const std::string& lyrics) {
    return Note(Pitch("C", 5) + "<duration>4</duration><type>quarter</type>" + lyrics);
  };
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) +
                              note(lyric("1", "begin", "<text>Hal</text>") + lyric("2", "single", "<text>Oh</text>")) +
                              note(lyric("1", "end", "<text>le</text>", "<extend/>") +
                                   lyric("2", "single", "<text>my</text><elision> </elision><text>a</text>")) +
                              note(lyric("chorus", "single", "<text>lu</text>") + lyric("11", "single", "<text>x</text>")) +
                              note(lyric("1", "single", "<text></text>"))})),
            1);
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
  ASSERT_EQ(columns.size(), 4U);
  struct Expected {
    size_t column;
    int32_t verse;
    const char* text;
    char separator;
  };
  // An elision joins its two syllables into one text with the undertie U+203F. A number that is
  // not numeric, such as chorus, falls to the first verse.
  const Expected expected[] = {{0, 0, "Hal", TVerticalText::kHyphen},
                               {0, 1, "Oh", TVerticalText::kPlain},
                               {1, 0, "le", TVerticalText::kExtender},
                               {1, 1, "my\u203fa", TVerticalText::kPlain},
                               {2, 0, "lu", TVerticalText::kPlain}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.text);
    const TVerticalText lyric = columns[e.column]->GetLyric(e.verse);
    EXPECT_EQ(lyric.text, e.text);
    EXPECT_EQ(lyric.separator, e.separator);
  }
  // A verse past the tenth is said; an empty syllable makes none.
  EXPECT_EQ(columns[2]->GetLyricCount(), 1);
  EXPECT_EQ(columns[3]->GetLyricCount(), 0);
  EXPECT_EQ(d.importer->GetSkipped().count("lyric verse 11"), 1U);
}

// Two voices sing their own first lines under one staff, and a note gives
// two lines without numbers: each line keeps a verse of its own, the second
// voice's under the first voice's lines, and the unnumbered lines go by
// their order.
TEST(MusicXmlNotes, LyricsOfASecondVoiceAndWithoutNumbersKeepVersesOfTheirOwn) {
  // Voice 1 sings in octave 5 and voice 2 in octave 4. Each note is a half, so the two voices meet
  // in the same two columns.
  auto sung = [](int voice, const char* step, const std::string& lyrics) {
    return Note(Pitch(step, voice == 1 ? 5 : 4) + "<duration>8</duration><voice>" + std::to_string(voice) +
                "</voice><type>half</type>" + lyrics);
  };
  // An empty number leaves the attribute out altogether instead of writing it empty.
  auto line = [](const char* number, const char* text) {
    return std::string("<lyric") + (*number ? std::string(" number=\"") + number + "\"" : std::string()) +
           "><syllabic>single</syllabic><text>" + text + "</text></lyric>";
  };
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + sung(1, "C", line("1", "Sun") + line("2", "Moon")) +
                              sung(1, "D", line("", "one") + line("", "two")) + "<backup><duration>16</duration></backup>" +
                              sung(2, "E", line("1", "Sea")) + sung(2, "F", line("1", "Sky"))})),
            1);
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
  ASSERT_EQ(columns.size(), 2U);
  const struct {
    size_t column;
    int32_t verse;
    const char* text;
  } expected[] = {{0, 0, "Sun"}, {0, 1, "Moon"}, {0, 2, "Sea"}, {1, 0, "one"}, {1, 1, "two"}, {1, 2, "Sky"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(columns[e.column]->GetLyric(e.verse).text, e.text);
  }
  EXPECT_TRUE(d.importer->GetSkipped().empty());
}

// Fermatas use the same signs as the marks: -1 above for upright, 1 below for inverted, 0 for
// none. They can stand on a rest as well as on a chord.
TEST(MusicXmlNotes, FermatasAndOrnamentsGoOnTheChordOrRest) {
  auto quarter = [](const std::string& what, const std::string& notations) {
    return Note(what + "<duration>4</duration><type>quarter</type><notations>" + notations + "</notations>");
  };
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + quarter(Pitch("C", 5), "<fermata type=\"upright\"/>") +
                              quarter("<rest/>", "<fermata type=\"inverted\"/>") +
                              quarter(Pitch("D", 5), "<ornaments><mordent placement=\"below\"/></ornaments>") +
                              quarter(Pitch("E", 5), "<ornaments><turn/><trill-mark/></ornaments>")})),
            1);
  const std::vector<CVerticalEventChunk*> columns = NoteColumns(d.Measure(0, 0));
  ASSERT_EQ(columns.size(), 4U);
  EXPECT_EQ(ChordAt(columns[0], 0)->GetFermata(), -1);
  const auto* rest = DynCast<CRestChunk>(columns[1]->GetVoiceChunk(0));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->GetFermata(), 1);
  EXPECT_EQ(ChordAt(columns[2], 0)->GetFermata(), 0);
  // The mordent is kind 14 with its side in byte 5, the turn below is kind 13 with its side in
  // byte 3. The kind's number is not the index of its byte.
  EXPECT_TRUE(ChordAt(columns[2], 0)->GetArticulations().HasKind(14));
  EXPECT_EQ(ChordAt(columns[2], 0)->GetArticulations().bytes[5], 1);
  EXPECT_TRUE(ChordAt(columns[3], 0)->GetArticulations().HasKind(13));
  // The turn has no placement, and goes above.
  EXPECT_EQ(ChordAt(columns[3], 0)->GetArticulations().bytes[3], -1);
  // The trill mark is a trill line over its one chord.
  EXPECT_EQ(ChordAt(columns[3], 0)->GetTrillLines().size(), 1U);
  EXPECT_EQ(d.importer->GetSkipped().count("ornaments/trill-mark"), 0U);
}
