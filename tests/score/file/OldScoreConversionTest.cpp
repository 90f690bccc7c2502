// Score files older than version 512 opened into the current model: files
// written field by field as the program of those versions wrote them, opened
// as the user opens a file, then saved and opened again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ScoreFileTestSupport.h"
#include "instruments/drums/AutoDrumTrack.h"
#include "notation/BarlineChunk.h"
#include "notation/BeamChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/MeasureSymbols.h"
#include "notation/RestChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/TempoMarkChunk.h"
#include "notation/StemChunk.h"
#include "notation/TextChunk.h"
#include "notation/TieChunkData.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/TupletChunkData.h"
#include "platform/strings/StringTable.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "support/OldZidFile.h"

using namespace old_zid;

namespace {

// Matches by dynamic_cast, so objects of a class derived from T are found too. The result keeps
// the order of AllObjects, which FirstRestStep relies on when it takes the first rest.
template <class T>
std::vector<T*> All(CScore& score) {
  std::vector<T*> found;
  for (CScoreObject* object : AllObjects(score)) {
    if (auto* typed = dynamic_cast<T*>(object)) found.push_back(typed);
  }
  return found;
}

// Goes through the staves of the first part only and lists their spans staff by staff. That is
// enough for the files built here, which have one part; spans of a second part would not show up.
// The score must have a part, as the pointer is used unchecked.
std::vector<CLongChunkData*> Spans(CScore& score) {
  std::vector<CLongChunkData*> spans;
  CSystemManager* grid = score.GetPartAt(0)->GetGrid();
  for (int32_t i = 0; i < grid->GetStaffCount(); ++i) {
    for (CLongChunkData* span : grid->GetStaff(i)->GetSpans()) spans.push_back(span);
  }
  return spans;
}

// Narrows the list of Spans by dynamic type, as the template above does for the objects of the
// score. Ties, slurs, tuplets and beams are looked up this way, from the lists their staves hold.
template <class T>
std::vector<T*> SpansOf(CScore& score) {
  std::vector<T*> found;
  for (CLongChunkData* span : Spans(score)) {
    if (auto* typed = dynamic_cast<T*>(span)) found.push_back(typed);
  }
  return found;
}

// The rectangle is left, top, right, bottom in page pixels: the barline {1100, 0, 1104, 80} is 4
// wide and 80 high. Records whose place does not matter leave it at zeros.
OldZidElement Element(std::string tag, std::vector<uint8_t> body, std::array<int16_t, 4> rectangle = {0, 0, 0, 0}) {
  OldZidElement e;
  e.tag = std::move(tag);
  e.body = std::move(body);
  e.rectangle = rectangle;
  return e;
}

// One staff, one line of two bar columns split at x 1100; the records go
// between the opening and the barline.
OldZidFile OneLine(uint16_t version, std::vector<OldZidElement> records, std::vector<uint8_t> table = {}) {
  OldZidFile file;
  file.version = version;
  OldZidStaffLine line;
  line.elements.push_back(Element("sbeg", {}, {0, 0, 0, 80}));
  for (OldZidElement& e : records) line.elements.push_back(std::move(e));
  line.elements.push_back(Element("barl", Barline(0), {1100, 0, 1104, 80}));
  line.elements.push_back(Element("vrte", TimeColumn(version), {1300, 0, 1315, 80}));
  // This rest stands in the second column of each file built here. A case that counts rests has to
  // include it, and a case about the first column adds its own records left of x 1100.
  line.elements.push_back(Element("stem", Stem(version, 2, 0, 0, 0), {1300, 20, 1320, 30}));
  line.elements.push_back(Element("send", {}, {2300, 0, 2300, 80}));
  line.textTable = std::move(table);
  OldZidPart part;
  OldZidPage page;
  page.lines = {OldZidLine{{OldZidEntry{}}, {line}}};
  part.pages = {page};
  file.parts = {part};
  return file;
}

// The document is declared before the status because members are initialized in that order, and
// the initializer of the status loads the file into the document. Swapping the two would load into
// an object not yet constructed. Check the status before using Score() or Grid(), which follow
// pointers without a test.
struct Opened {
  FileDocument d;
  ELoadStatus status;
  explicit Opened(const OldZidFile& file) : status(LoadBytes(d, OldZidBytes(file), "old.zid")) {}
  CScore& Score() { return *d.doc.GetScore(); }
  CSystemManager* Grid() { return Score().GetPartAt(0)->GetGrid(); }
};

}  // namespace

// The sample of every version step opens, draws its symbols where the page
// had them, and saves as a current file that reads back the same.
class OldSample : public ::testing::TestWithParam<uint16_t> {};

// Checks the converted model first, then the round trip. ASSERT guards what later lines index or
// follow, such as the part, the staves and the bar columns; EXPECT lets the remaining checks run
// on, so one failing version reports as much as it can.
TEST_P(OldSample, OpensSavesAndReadsBackTheSame) {
  const uint16_t v = GetParam();
  Opened old(OldSampleFile(v));
  ASSERT_EQ(old.status, ELoadStatus::kLoaded);
  CScore& score = old.Score();
  EXPECT_EQ(score.GetTitle(), "Old chorale");
  ASSERT_EQ(score.GetPartCount(), 1);
  CSystemManager* grid = old.Grid();
  ASSERT_EQ(grid->GetStaffCount(), 2);
  // Bar columns are numbered through across the lines: 0 and 1 stand on the first line, 2 and 3 on
  // the second.
  ASSERT_EQ(grid->GetSystemCount(), 4);
  EXPECT_EQ(grid->GetStaff(1)->GetName(), "Left");

  // The barline ending the first line begins the second.
  EXPECT_EQ(grid->GetSystem(1)->GetRightBarline(), grid->GetSystem(2)->GetLeftBarline());
  EXPECT_EQ(grid->GetSystem(0)->GetRightBarline()->GetKind(), 4);
  EXPECT_EQ(grid->GetSystem(2)->GetRightBarline()->GetEndingNumbers(), 1u);
  EXPECT_EQ(grid->GetSystem(3)->GetRightBarline()->GetKind(), 3);
  // The lower staff has no entry on the second line.
  for (int32_t column : {0, 1}) EXPECT_TRUE(grid->GetSystem(column)->GetMeasure(1)->IsVisible()) << column;
  // A staff without an entry on a line still has a measure in each column of it. The measure is
  // hidden, not absent, so the grid stays rectangular.
  for (int32_t column : {2, 3}) {
    EXPECT_TRUE(grid->GetSystem(column)->GetMeasure(0)->IsVisible()) << column;
    EXPECT_FALSE(grid->GetSystem(column)->GetMeasure(1)->IsVisible()) << column;
  }
  ASSERT_NE(grid->GetSystem(0)->GetTimeSignature(), nullptr);
  EXPECT_EQ(grid->GetSystem(0)->GetTimeSignature()->GetNumerator(), 4);
  EXPECT_NE(grid->GetSystem(0)->GetMeasure(0)->GetKeySignature(), nullptr);
  EXPECT_EQ(grid->GetSystem(3)->GetMultiRestCount(), 12);

  // Chords hold their heads sorted; the eighths share a beam and a tie.
  const auto chords = All<CStemChunk>(score);
  ASSERT_GE(chords.size(), 8u);
  int32_t beamed = 0;
  for (CStemChunk* chord : chords) {
    ASSERT_GE(chord->GetHeadCount(), 1);
    const auto& heads = chord->GetHeads();
    for (size_t i = 1; i < heads.size(); ++i) {
      // Only the low 16 bits of the position are compared, the part FirstRestStep reads as the
      // step. Equal steps are allowed, so two heads on the same step pass in either order.
      EXPECT_LE(heads[i - 1]->GetPosition() & 0xFFFF, heads[i]->GetPosition() & 0xFFFF);
    }
    if (chord->GetBeam()) ++beamed;
  }
  EXPECT_EQ(beamed, 2);
  const auto ties = SpansOf<CTieChunkData>(score);
  ASSERT_EQ(ties.size(), 1u);
  EXPECT_TRUE(ties[0]->HasSamePitch());
  const auto tuplets = SpansOf<CTupletChunkData>(score);
  ASSERT_EQ(tuplets.size(), 1u);
  EXPECT_EQ(tuplets[0]->GetText(), "3");
  EXPECT_EQ(SpansOf<CSlurChunkData>(score).size(), 1u);
  // A slur keeps its voice from version 291 on.
  EXPECT_EQ(SpansOf<CSlurChunkData>(score)[0]->GetVoice(), v >= 291 ? 0 : -1);

  // Lyrics and texts come from the text tables, which start with 266.
  const auto texts = All<CTextChunk>(score);
  bool lyrics = false;
  for (CVerticalEventChunk* column : All<CVerticalEventChunk>(score)) {
    // Columns with fewer than two lyrics are passed over, so the flag has to record that the one
    // with "Hal-" and "lo_" was met. Without it, a conversion that lost the lyrics would run no
    // check in this loop.
    if (column->GetLyricCount() < 2) continue;
    lyrics = true;
    EXPECT_EQ(column->GetLyric(0).text, "Hal");
    EXPECT_EQ(column->GetLyric(0).separator, '-');
    EXPECT_EQ(column->GetLyric(1).text, "lo");
    EXPECT_EQ(column->GetLyric(1).separator, '_');
  }
  EXPECT_EQ(lyrics, v > 265);
  ASSERT_EQ(texts.size(), v > 265 ? 1u : 0u);
  if (!texts.empty()) {
    EXPECT_EQ(texts[0]->GetText().GetLines().at(0), "dolce");
    // The index comes out three higher up to version 297: 5 for the sample of 296, 2 for that of
    // 298. EarlyTextStylesMoveUpByThree shows the same shift with a stored 2 in version 290.
    EXPECT_EQ(texts[0]->GetText().GetStyleIndex(), v <= 297 ? 5 : 2);
  }

  // Saved as a current file, it reads back the same.
  const std::string described = DescribeScore(score);
  const std::vector<uint8_t> saved = ScoreBytes(score);
  FileDocument again;
  ASSERT_EQ(LoadBytes(again, saved, "saved.zid"), ELoadStatus::kLoaded);
  EXPECT_EQ(DescribeScore(*again.doc.GetScore()), described);
  // Comparing the bytes as well catches values that the description does not mention, and shows
  // that a second save gives exactly the first one again.
  EXPECT_EQ(ScoreBytes(*again.doc.GetScore()), saved);
}

// The list puts versions on both sides of the changes the test tells apart: 265 and 266 for the
// text tables, 289 and 291 for the voice of slurs, 296 and 298 for the text styles. A new
// version-dependent expectation needs its neighbours here too.
INSTANTIATE_TEST_SUITE_P(VersionSteps, OldSample,
                         ::testing::Values<uint16_t>(265, 266, 270, 272, 274, 276, 279, 280, 284, 285, 289, 291, 294,
                                                     296, 298, 299, 511));

// The committed files were written by the test writer (run this test with
// VARENTOLIO_WRITE_OLD_SAMPLES set to write them again); they open as the
// writer's bytes do.
TEST(OldConversion, CommittedSamplesAreTheWritersAndOpen) {
  for (uint16_t v : {265, 280, 299}) {
    const std::string name = "old-sample-" + std::to_string(v) + ".zid";
    const std::filesystem::path path = std::filesystem::path(TEST_DATA_DIR) / "score" / name;
    // The write comes before the read, so a run that renews the files also checks them.
    if (std::getenv("VARENTOLIO_WRITE_OLD_SAMPLES")) WriteFile(path, OldZidBytes(OldSampleFile(v)));
    const std::vector<uint8_t> bytes = ReadFile(path);
    // Any change to the bytes of the sample writer fails here until the committed files are
    // written again, which keeps such a change from passing unnoticed.
    EXPECT_EQ(bytes, OldZidBytes(OldSampleFile(v))) << name;
    FileDocument d;
    EXPECT_EQ(LoadBytes(d, bytes, name), ELoadStatus::kLoaded) << name;
  }
}

TEST(OldConversion, EveryObjectTakesAFreshIdAfterTheCounter) {
  FileDocument d;
  // Read before the load, because the objects created by it draw their ids from this counter.
  // Afterwards each id must lie above the value and occur once; insert() reports a repeated one
  // through the second member of its result.
  const uint32_t before = *d.doc.GetIdCounter();
  ASSERT_EQ(LoadBytes(d, OldZidBytes(OldSampleFile(299))), ELoadStatus::kLoaded);
  std::set<uint32_t> ids;
  for (CScoreObject* object : AllObjects(*d.doc.GetScore())) {
    EXPECT_GT(object->GetId(), before);
    EXPECT_TRUE(ids.insert(object->GetId()).second) << object->GetId();
  }
}

// One file and what must have become of it. The name turns into the test's name through the lambda
// at the end of the instantiation, so it may hold only letters, digits and underscores and must be
// unique. The check sees the score as converted, before it is saved.
struct RecordCase {
  const char* name;
  OldZidFile file;
  std::function<void(Opened&)> check;
};

class OldRecords : public ::testing::TestWithParam<RecordCase> {};

// Each converts, and what it became saves as a current file that reads
// back the same.
TEST_P(OldRecords, Convert) {
  Opened old(GetParam().file);
  ASSERT_EQ(old.status, ELoadStatus::kLoaded);
  // An ASSERT that fails inside the check returns from the check alone, so the save and the second
  // load below still run.
  GetParam().check(old);
  const std::string described = DescribeScore(old.Score());
  FileDocument again;
  ASSERT_EQ(LoadBytes(again, ScoreBytes(old.Score()), "saved.zid"), ELoadStatus::kLoaded);
  EXPECT_EQ(DescribeScore(*again.doc.GetScore()), described);
}

// A rest whose y gives the step at y pixels under the top line.
std::vector<OldZidElement> RestAt(int16_t y) {
  // The rectangle's bottom edge carries y. On a staff 80 pixels high with a step each 10 pixels, y
  // 60 lies two steps above the bottom line and gives 0x8002. The values 45 and 25 fall just below
  // and above the middle line at y 40, which is step 0x8004.
  return {Element("vrte", TimeColumn(299), {200, 0, 215, 80}), Element("stem", Stem(299, 3, 0, 0, 0), {200, 0, 220, y})};
}

// The step is the low 16 bits of the position. OneLine adds a rest of its own in the second
// column, so the caller's file must have one in the first column, which is then found first.
int32_t FirstRestStep(Opened& old) {
  CRestChunk* rest = old.Grid()->GetSystem(0)->GetMeasure(0) ? All<CRestChunk>(old.Score()).at(0) : nullptr;
  return rest->GetPosition() & 0xFFFF;
}

// A line ending on a chord whose beam continues on the next line, before
// any time column there.
OldZidFile BeamContinuedOnTheNextLine() {
  OldZidFile file = OneLine(299, {Element("vrte", TimeColumn(299), {200, 0, 215, 80}),
                                  Element("stem", Stem(299, 5, 0, 8, 0), {200, -30, 214, 50}),
                                  Element("not~", Note(299, 132)), Element("beam", Beam(299, 1), {200, -30, 400, -20})});
  // A full copy of the first line, beam record included, so number 1 is used for a new beam on the
  // second line as well. That is why the case expects two beams and not one.
  OldZidLine next = file.parts[0].pages[0].lines[0];
  std::vector<OldZidElement>& records = next.staffLines[0].elements;
  // Position 1 is right behind the "sbeg" record and before the "vrte" record, so the beam's end
  // arrives when the new line has no chord yet to attach it to.
  records.insert(records.begin() + 1, Element("bea~", BeamEnd(1)));
  file.parts[0].pages[0].lines.push_back(next);
  return file;
}

std::vector<uint8_t> TextTable(const std::string& text, uint16_t style) {
  // The table holds a single text. The cases write its key themselves: 4 finds it, while 40 lies
  // outside the table.
  std::vector<uint8_t> table;
  (void)AddText(table, text, style);
  return table;
}

// Cases use version 299 unless the rule belongs to an earlier one: 290 for the text styles and 293
// for the drum style. A file that needs more than extra records is built by a lambda called on the
// spot, which changes what OneLine returns.
INSTANTIATE_TEST_SUITE_P(
    Cases, OldRecords,
    ::testing::Values(
        RecordCase{"RestOnStep0x8003MovesTo0x8004", OneLine(299, RestAt(45)),
                   [](Opened& old) { EXPECT_EQ(FirstRestStep(old), 0x8004); }},
        RecordCase{"RestOnStep0x8005MovesTo0x8004", OneLine(299, RestAt(25)),
                   [](Opened& old) { EXPECT_EQ(FirstRestStep(old), 0x8004); }},
        RecordCase{"RestOnStep0x8002StaysThere", OneLine(299, RestAt(60)),
                   [](Opened& old) { EXPECT_EQ(FirstRestStep(old), 0x8002); }},
        RecordCase{"LongRestCodeSetsTheBarCountAndMakesNoRest",
                   OneLine(299, {Element("vrte", TimeColumn(299), {200, 0, 215, 80}),
                                 Element("stem", Stem(299, 12, 0, 0, 0), {200, 20, 400, 40})}),
                   [](Opened& old) {
                     EXPECT_EQ(old.Grid()->GetSystem(0)->GetMultiRestCount(), 12);
                     // Only the rest of the second column is left.
                     EXPECT_EQ(All<CRestChunk>(old.Score()).size(), 1u);
                   }},
        RecordCase{"TupletsOfNineInEightAreLabelledWithBoth",
                   OneLine(299, {Element("vrte", TimeColumn(299), {200, 0, 215, 80}),
                                 Element("tupl", Tuplet(299, 7, 9, 8), {200, -50, 400, -40}),
                                 Element("stem", Stem(299, 5, 0, 8, 0), {200, -30, 214, 50}),
                                 Element("not~", Note(299, 132))}),
                   [](Opened& old) {
                     // Nine notes in the time of eight show both numbers, whereas the tuplet of
                     // the sample is labelled with "3" alone.
                     const auto tuplets = SpansOf<CTupletChunkData>(old.Score());
                     ASSERT_EQ(tuplets.size(), 1u);
                     EXPECT_EQ(tuplets[0]->GetText(), "9:8");
                   }},
        RecordCase{"ASecondTimeSignatureInABarColumnIsDropped",
                   OneLine(299, {Element("tmsg", Time(3, 4), {75, 0, 95, 80}),
                                 Element("tmsg", Time(2, 4), {100, 0, 120, 80})}),
                   [](Opened& old) {
                     // Both records lie left of the barline at 1100 and so in the same column. The
                     // first one, 3/4, stays and the later 2/4 is dropped.
                     CTimeSignatureChunk* time = old.Grid()->GetSystem(0)->GetTimeSignature();
                     ASSERT_NE(time, nullptr);
                     EXPECT_EQ(time->GetNumerator(), 3);
                   }},
        RecordCase{"FingeringsCountFromOneAndADamagedZeroIsTheFirst",
                   OneLine(299, {Element("fing", {3}, {300, -50, 330, -30}), Element("fing", {0}, {400, -50, 430, -30})}),
                   [](Opened& old) {
                     // The stored number is lowered by one: 3 becomes 2. A stored 0 would become
                     // -1 and is held at 0 instead. The numbers are sorted because the order in
                     // which the marks are found is not part of the rule.
                     std::vector<int32_t> numbers;
                     for (CRehearsalChunk* mark : All<CRehearsalChunk>(old.Score())) numbers.push_back(mark->GetNumber());
                     std::sort(numbers.begin(), numbers.end());
                     EXPECT_EQ(numbers, (std::vector<int32_t>{0, 2}));
                   }},
        RecordCase{"EarlyTextStylesMoveUpByThree",
                   OneLine(290, {Element("text", Text(4), {300, -50, 400, -30})}, TextTable("Allegro", 2)),
                   [](Opened& old) {
                     const auto texts = All<CTextChunk>(old.Score());
                     ASSERT_EQ(texts.size(), 1u);
                     EXPECT_EQ(texts[0]->GetText().GetLines().at(0), "Allegro");
                     EXPECT_EQ(texts[0]->GetText().GetStyleIndex(), 5);
                   }},
        RecordCase{"ATextKeyOutsideItsTableMakesNoText",
                   OneLine(299, {Element("text", Text(40), {300, -50, 400, -30})}, TextTable("Allegro", 2)),
                   [](Opened& old) { EXPECT_TRUE(All<CTextChunk>(old.Score()).empty()); }},
        RecordCase{"ATimeSignatureNoCurrentFileHoldsReadsAsFourFour",
                   OneLine(299, {Element("tmsg", Time(0, 0), {75, 0, 95, 80})}),
                   [](Opened& old) {
                     CTimeSignatureChunk* time = old.Grid()->GetSystem(0)->GetTimeSignature();
                     ASSERT_NE(time, nullptr);
                     // Both start at 0, the damaged value, so a call that leaves them untouched
                     // fails the checks.
                     int32_t numerator = 0;
                     int32_t denominator = 0;
                     time->GetSignature(numerator, denominator);
                     EXPECT_EQ(numerator, 4);
                     EXPECT_EQ(denominator, 4);
                   }},
        RecordCase{"ATempoMarkOfNoNoteValueIsAQuarter",
                   OneLine(299, {Element("temk", {0xFF, 206, 0, 90}, {200, -70, 260, -50})}),
                   [](Opened& old) {
                     const auto marks = All<CTempoMarkChunk>(old.Score());
                     ASSERT_EQ(marks.size(), 1u);
                     // The first byte, 0xFF, names no note value and gives the unit 4. The last
                     // two, 0 and 90, are the tempo with the high byte first.
                     int32_t unit = 0, dots = 0, bpm = 0;
                     marks[0]->GetTempoValues(unit, dots, bpm);
                     EXPECT_EQ(unit, 4);
                     EXPECT_EQ(dots, 6);
                     EXPECT_EQ(bpm, 90);
                   }},
        RecordCase{"ANegativeStaffSizeKeepsTheMeasuresLineDistance",
                   [] {
                     OldZidFile file = OneLine(299, RestAt(40));
                     file.staffSizes = {-80};
                     return file;
                   }(),
                   [](Opened& old) {
                     // A size of -80 cannot give a distance between lines, so the measure must
                     // still have the default it was created with.
                     CMeasure* measure = old.Grid()->GetSystem(0)->GetMeasure(0);
                     EXPECT_EQ(measure->GetParam(CMeasure::kParamLineDistance), CMeasure::kDefaultLineDistance);
                   }},
        // Each line has a beam of its own; the continuation joins the first
        // to the chord it already holds.
        RecordCase{"ABeamGoesOnOverALineEnd", BeamContinuedOnTheNextLine(),
                   [](Opened& old) { EXPECT_EQ(SpansOf<CBeamChunkData>(old.Score()).size(), 2u); }},
        RecordCase{"AStartMarkAfterBarlinesCountsTheColumnsAgain",
                   [] {
                     OldZidFile file = OneLine(299, {});
                     auto& records = file.parts[0].pages[0].lines[0].staffLines[0].elements;
                     const std::vector<OldZidElement> early = {Element("barl", Barline(0), {300, 0, 304, 80}),
                                                               Element("barl", Barline(0), {600, 0, 604, 80}),
                                                               Element("barl", Barline(0), {900, 0, 904, 80})};
                     // Inserted at the very front, the three barlines come before the "sbeg"
                     // record. Columns have thus been counted already when the start mark arrives
                     // and the counting begins anew. The case asks only that the file opens with
                     // at least one column and survives the round trip.
                     records.insert(records.begin(), early.begin(), early.end());
                     return file;
                   }(),
                   [](Opened& old) { EXPECT_GE(old.Grid()->GetSystemCount(), 1); }},
        RecordCase{"ATieEndingOnItsOwnNoteTiesNothing",
                   OneLine(299, {Element("vrte", TimeColumn(299), {200, 0, 215, 80}),
                                 Element("stem", Stem(299, 4, 0, 8, 0), {200, -30, 214, 50}),
                                 Element("not~", Note(299, 132)),
                                 Element("tieb", Arc(299, "tieb", 1, {200, 50, 250, 60, 350, 60, 400, 50}), {200, 45, 400, 65}),
                                 Element("tie-", Arc(299, "tie-", 1, {200, 50, 250, 60, 350, 60, 400, 50}), {200, 45, 400, 65})}),
                   [](Opened& old) {
                     // Start and end of the tie both follow the only note, so joining them would
                     // make the note its own neighbour. Both directions must stay empty.
                     for (CNoteChunk* note : All<CNoteChunk>(old.Score())) {
                       EXPECT_EQ(note->GetTiedNext(), nullptr);
                       EXPECT_EQ(note->GetTiedPrevious(), nullptr);
                     }
                   }},
        RecordCase{"TheDrumStyleOfVersion293PlaysFromTheSecondBar",
                   [] {
                     OldZidFile file = OneLine(293, {});
                     file.drumStyle = "Rock";
                     return file;
                   }(),
                   [](Opened& old) {
                     // The style plays from the second measure; the first is silent.
                     const auto& entries = old.Score().GetAutoDrumTrack().GetEntries();
                     ASSERT_EQ(entries.size(), 2u);
                     EXPECT_TRUE(entries[0].IsSilence());
                     // Measures count from 0 here: the silence covers measure 0 alone and the
                     // style begins at 1.
                     EXPECT_EQ(entries[0].GetLastMeasure(), 0);
                     EXPECT_EQ(entries[1].GetName(), "Rock");
                     EXPECT_EQ(entries[1].GetFirstMeasure(), 1);
                     EXPECT_EQ(entries[1].GetLastMeasure(), CAutoDrumTrack::kToTheEnd);
                   }},
        RecordCase{"ALinkOfABeamStartsNoTie",
                   OneLine(299, {Element("vrte", TimeColumn(299), {200, 0, 215, 80}),
                                 Element("stem", Stem(299, 5, 0, 8, 0), {200, -30, 214, 50}),
                                 Element("not~", Note(299, 132)),
                                 Element("beam", Beam(299, 1), {200, -30, 400, -20}),
                                 Element("tieb", Arc(299, "tieb", 1, {200, 50, 250, 60, 350, 60, 400, 50}), {200, 45, 400, 65}),
                                 Element("vrte", TimeColumn(299), {400, 0, 415, 80}),
                                 Element("stem", Stem(299, 5, 0, 8, 0), {400, -30, 414, 50}),
                                 Element("not~", Note(299, 132)),
                                 Element("bea~", BeamEnd(1)),
                                 Element("tie-", Arc(299, "tie-", 1, {200, 50, 250, 60, 350, 60, 400, 50}), {200, 45, 400, 65})}),
                   [](Opened& old) {
                     // The beam and the tie use the same number, 1, and the tie's start comes
                     // while the beam is still open. The number stays with the beam, which ends on
                     // the second chord as usual, and the tie is left out although both notes have
                     // the same pitch.
                     EXPECT_TRUE(SpansOf<CTieChunkData>(old.Score()).empty());
                     ASSERT_EQ(SpansOf<CBeamChunkData>(old.Score()).size(), 1u);
                   }}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// Values the file divides by: a resolution of 0 counts as 300, a staff
// size of 0 gives a staff space of 1, and a bar column as wide as its
// header puts its symbols at position 0.
TEST(OldConversion, DivisorsFromTheFileAreGuarded) {
  // The clef reaches to x 1100, where the barline stands, so the header takes up the whole column
  // and leaves a width of 0 to divide by.
  OldZidFile file = OneLine(299, {Element("clef", Clef(1), {10, 0, 1100, 80}),
                                  Element("vrte", TimeColumn(299), {500, 0, 515, 80}),
                                  Element("stem", Stem(299, 3, 0, 0, 0), {500, 20, 520, 40})});
  file.parts[0].pages[0].dpi = 0;
  file.staffSizes = {0};
  Opened old(file);
  ASSERT_EQ(old.status, ELoadStatus::kLoaded);
  CMeasure* measure = old.Grid()->GetSystem(0)->GetMeasure(0);
  ASSERT_NE(measure, nullptr);
  // The time column at x 500 lies inside that header, and with no width to measure against it
  // lands on position 0.
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    if (dynamic_cast<CVerticalEventChunk*>(chunk)) {
      EXPECT_EQ(chunk->GetPosition(), 0);
    }
  }
  // 1100 pixels at 300 to the inch, with 9144 units to the inch, make 33528. Multiplying first
  // matters in whole numbers, as 1100 / 300 alone would be cut to 3.
  EXPECT_EQ(old.Grid()->GetSystem(0)->GetWidth(), 1100 * 9144 / 300);
}

// Staff entries that name a staff or a staff size the file does not have
// are left out with their records; the rest of the line converts.
TEST(OldConversion, EntriesOutsideTheTablesAreSkipped) {
  OldZidFile file = OldSampleFile(299);
  OldZidLine& line = file.parts[0].pages[0].lines[0];
  // The sample has two staves, so 9 names none. Its records are left out, and the lower measure
  // stays hidden just as on a line without an entry for that staff.
  line.entries[1].staff = 9;
  Opened badStaff(file);
  ASSERT_EQ(badStaff.status, ELoadStatus::kLoaded);
  EXPECT_FALSE(badStaff.Grid()->GetSystem(0)->GetMeasure(1)->IsVisible());
  EXPECT_TRUE(badStaff.Grid()->GetSystem(0)->GetMeasure(0)->IsVisible());

  // Puts the staff back to 1 and makes the size index 5 the only bad value. The line is a
  // reference into the file, so the next conversion sees the change, while the score opened above
  // was built from bytes written earlier.
  line.entries[1] = {1, 5, 150};
  Opened badSize(file);
  ASSERT_EQ(badSize.status, ELoadStatus::kLoaded);
  EXPECT_FALSE(badSize.Grid()->GetSystem(0)->GetMeasure(1)->IsVisible());
}

// A staff stored with an instrument template's index takes that template
// and its names; an index the file's table does not have, or none, leaves
// the staff the names stored beside it. Either stays when saved and opened
// again.
TEST(OldConversion, AStaffTakesTheInstrumentTemplateItNames) {
  struct TCase {
    int16_t index;
    int32_t expectedIndex;
    const char* name;
    const char* ownName;
  };
  // The instrument index is 0 in all three cases, so the names tell them apart. Index 0 takes
  // "Piano" from the template and leaves the own name empty; -1 and 4 match no template, and
  // "Violin" is kept as the staff's own name.
  for (const TCase& c : {TCase{0, 0, "Piano", ""}, TCase{-1, 0, "Violin", "Violin"}, TCase{4, 0, "Violin", "Violin"}}) {
    OldZidFile file = OneLine(290, {});
    file.parts[0].staves[0].templateIndex = c.index;
    Opened old(file);
    ASSERT_EQ(old.status, ELoadStatus::kLoaded) << c.index;
    FileDocument again;
    ASSERT_EQ(LoadBytes(again, ScoreBytes(old.Score()), "saved.zid"), ELoadStatus::kLoaded);
    // The same checks run on the converted score and on the one read back from its saved bytes.
    for (CScore* score : {&old.Score(), again.doc.GetScore()}) {
      const CStaff& staff = *score->GetPartAt(0)->GetGrid()->GetStaff(0);
      EXPECT_EQ(staff.GetInstrumentIndex(), c.expectedIndex) << c.index;
      EXPECT_EQ(staff.GetName(), c.name) << c.index;
      EXPECT_EQ(staff.GetOwnName(), c.ownName) << c.index;
    }
  }
}

// A damaged old file opens as nothing: every cut is "File corrupted" at a
// byte within the file, and the document keeps no part of it.
TEST(OldConversion, CutFilesFailWhereTheyEndAndLeaveNothing) {
  const std::vector<uint8_t> whole = OldZidBytes(OldSampleFile(299));
  // Makes about 40 cuts spread over the file, which must hold at least 40 bytes or the step would
  // be 0 and the loop would not advance. Starting at 7 puts each cut past offset 6, the lowest
  // place a failure may name below.
  for (size_t size = 7; size < whole.size(); size += whole.size() / 40) {
    FileDocument d;
    // Marks the score that is there before the load. The title must be unchanged afterwards, which
    // shows that a failed conversion does not replace or alter it.
    d.score->SetTitle("Kept");
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
    // The status is the one for a refused old version even though the file is damaged; the message
    // id and the offset tell what went wrong.
    EXPECT_EQ(LoadBytes(d, cut), ELoadStatus::kOldVersionRefused) << size;
    EXPECT_EQ(LoadString(d.doc.GetOpenMessageId()), "File corrupted") << size;
    EXPECT_GE(d.doc.GetOpenResult().offset, 6) << size;
    EXPECT_LE(d.doc.GetOpenResult().offset, static_cast<int64_t>(size)) << size;
    EXPECT_EQ(d.score->GetTitle(), "Kept") << size;
  }
}
