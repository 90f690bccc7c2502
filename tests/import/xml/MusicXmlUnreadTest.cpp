// What a MusicXML file holds that the score cannot: the import keeps what it
// can and says each of the rest in its report, beside the skipped elements.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "import/ImportLimits.h"
#include "import/xml/MusicXmlTestSupport.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/StemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace unread_test {

// One quarter note on octave 4 in voice 1. Its duration of 1 means a quarter only while one
// division per quarter is in force, so a bar using it needs Start() or its own attributes with
// divisions of 1 before it.
std::string Quarter(const char* step = "C") {
  return std::string("<note><pitch><step>") + step +
         "</step><octave>4</octave></pitch><duration>1</duration><voice>1</voice><type>quarter</type></note>";
}

// Sets one division per quarter and 2/4 time, so two Quarter() calls or one half note fill a bar.
// The extra markup goes inside the same attributes element, after the time.
std::string Start(const std::string& extra = {}) {
  return "<attributes><divisions>1</divisions><time><beats>2</beats><beat-type>4</beat-type></time>" + extra +
         "</attributes>";
}

// Flattens the report into entries such as "clef none x1; ", in the container's own order, so that
// one substring search checks a text together with its count.
std::string Skipped(const CMusicXmlImport& importer) {
  std::string text;
  for (const auto& [what, count] : importer.GetSkipped()) text += what + " x" + std::to_string(count) + "; ";
  return text;
}

TEST(MusicXmlUnread, WhatTheScoreCannotHoldIsReported) {
  const struct {
    const char* name;
    // Most cases fill their bars exactly. The compound metre does so with two divisions per
    // quarter: 3+2 eighths make 5/8, which one note of duration 5 fills.
    std::string xml;
    std::string line;
  } cases[] = {
      {"part the list does not name",
       PartWise(ScorePart("P1", "Flute"), Part("P1", {Start() + Quarter() + Quarter()}) + Part("P9", {Quarter()})),
       "part \"P9\", which the part list does not name x1"},
      {"baritone F clef", OnePart({Start("<clef><sign>F</sign><line>3</line></clef>") + Quarter() + Quarter()}),
       "clef F on line 3 x1"},
      {"French violin clef", OnePart({Start("<clef><sign>G</sign><line>1</line></clef>") + Quarter() + Quarter()}),
       "clef G on line 1 x1"},
      {"soprano and baritone C clefs",
       OnePart({Start("<clef><sign>C</sign><line>1</line></clef>") + Quarter() + Quarter(),
                "<attributes><clef><sign>C</sign><line>5</line></clef></attributes>" + Quarter() + Quarter()}),
       "clef C on line 1 x1; clef C on line 5 x1"},
      {"no clef", OnePart({Start("<clef><sign>none</sign></clef>") + Quarter() + Quarter()}), "clef none x1"},
      {"later tablature clef",
       OnePart({Start() + Quarter() + Quarter(),
                "<attributes><clef><sign>TAB</sign><line>5</line></clef></attributes>" + Quarter() + Quarter()}),
       "clef TAB after the first bar x1"},
      {"key beyond seven", OnePart({Start("<key><fifths>-9</fifths></key>") + Quarter() + Quarter()}),
       "key of -9 fifths, shown with -7 x1"},
      {"key change inside the last bar",
       OnePart({Start() + Quarter() + "<attributes><key><fifths>2</fifths></key></attributes>" + Quarter()}),
       "key change inside the last bar x1"},
      {"compound metre",
       OnePart({"<attributes><divisions>2</divisions><time><beats>3+2</beats><beat-type>8</beat-type></time>"
                "</attributes>" +
                std::string("<note><pitch><step>C</step><octave>4</octave></pitch><duration>5</duration>"
                            "<voice>1</voice></note>")}),
       "time of several terms, shown as 5/8 x1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XmlImportDocument d;
    // A loss must not fail the import: the result stays 1 and the loss shows only in the report.
    ASSERT_EQ(d.Import(c.xml), 1);
    EXPECT_NE(Skipped(*d.importer).find(c.line), std::string::npos) << Skipped(*d.importer);
  }
}

TEST(MusicXmlUnread, CommonAndCutTimeKeepTheirSymbols) {
  const struct {
    const char* symbol;
    int beats;
    // Common and cut time both store 0, so the real denominator has to come from GetSignature: 4/4
    // for common, 2/2 for cut. A time without either symbol stores its denominator as it is.
    int32_t stored;
  } cases[] = {{"common", 4, 0}, {"cut", 2, 0}, {"normal", 4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({"<attributes><divisions>1</divisions><time symbol=\"" + std::string(c.symbol) +
                                "\"><beats>" + std::to_string(c.beats) + "</beats><beat-type>" +
                                std::to_string(c.beats) + "</beat-type></time></attributes>" + Quarter()})),
              1);
    const CTimeSignatureChunk* time = d.grid->GetSystem(0)->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetStoredDenominator(), c.stored);
    // Both start at 0, which no case expects, so a call that left them untouched would fail the
    // checks below.
    int32_t numerator = 0;
    int32_t denominator = 0;
    time->GetSignature(numerator, denominator);
    EXPECT_EQ(numerator, c.beats);
    EXPECT_EQ(denominator, c.beats);
  }
}

// A chord of more heads than there are keys keeps as many heads as keys,
// says so, and saves.
TEST(MusicXmlUnread, AChordKeepsAsManyHeadsAsThereAreKeys) {
  std::string chord;
  for (int i = 0; i < kImportMaxChordHeads + 72; ++i) {
    // Every note after the first carries the chord element and so joins the first one's chord.
    // Step and octave both follow i % 7: C1, D2 and so on up to B7, then C1 again, so the limit is
    // tested on heads that repeat pitches. The leading std::string keeps each plus a
    // concatenation.
    chord += std::string("<note>") + (i > 0 ? "<chord/>" : "") + "<pitch><step>" + "CDEFGAB"[i % 7] +
             "</step><octave>" + std::to_string(1 + i % 7) +
             "</octave></pitch><duration>2</duration><voice>1</voice><type>half</type></note>";
  }
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({Start() + chord})), 1);
  const CStemChunk* stem = nullptr;
  for (CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) {
    // Each event column overwrites stem, with null if its voice 0 holds no stem, so this relies on
    // the bar's one chord standing in the last column.
    if (const auto* column = DynCast<CVerticalEventChunk>(chunk)) stem = DynCast<CStemChunk>(column->GetVoiceChunk(0));
  }
  ASSERT_NE(stem, nullptr);
  EXPECT_EQ(std::ssize(stem->GetHeads()), kImportMaxChordHeads);
  // The count is the number of heads dropped, the 72 added above the limit. A missing key makes
  // at() throw, which fails the test too.
  EXPECT_EQ(d.importer->GetSkipped().at("heads of one chord beyond " + std::to_string(kImportMaxChordHeads)), 72);
  const std::string path = d.files.Write("chord.zid", "");
  ASSERT_TRUE(d.doc.OnSaveDocument(path));
  CVarentolio4Doc reopened;
  EXPECT_TRUE(reopened.OnOpenDocument(path));
}

// The bars past what a saved part holds are left out and said.
TEST(MusicXmlUnread, BarsPastTheSavedPartLimitAreReported) {
  std::string measures;
  for (int i = 0; i < kImportMaxColumns + 2; ++i) measures += "<measure/>";
  XmlImportDocument d;
  ASSERT_EQ(d.ImportAsRead(PartWise(ScorePart("P1", "Flute"), "<part id=\"P1\">" + measures + "</part>")), 1);
  EXPECT_EQ(d.grid->GetSystemCount(), kImportMaxColumns);
  // The text is built from the whole number of bars in the file, the limit plus two, not from the
  // two left out.
  EXPECT_EQ(d.importer->GetSkipped().count(ImportTooManyBarsText(kImportMaxColumns + 2)), 1U) << Skipped(*d.importer);
}

// Clef changes on a staff whose later bars an earlier part made: every note
// reads in the clef in force, and the bars after the last change keep it.
TEST(MusicXmlUnread, ClefChangesOfALaterPartReadEachBarInItsClef) {
  std::string second;
  std::string firstPart;
  for (int bar = 0; bar < 6; ++bar) {
    firstPart += "<measure>" + std::string(bar == 0 ? Start("<clef><sign>G</sign><line>2</line></clef>") : "") +
                 Quarter() + Quarter() + "</measure>";
    std::string clef;
    if (bar == 0) clef = Start("<clef><sign>F</sign><line>4</line></clef>");
    // This change names no divisions or time, so those from bar 0 stay in force.
    if (bar == 2) clef = "<attributes><clef><sign>C</sign><line>3</line></clef></attributes>";
    second += "<measure>" + clef + Quarter() + Quarter() + "</measure>";
  }
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Flute") + ScorePart("P2", "Viola"),
                              "<part id=\"P1\">" + firstPart + "</part><part id=\"P2\">" + second + "</part>")),
            1);
  const int32_t expected[] = {kClefBass, kClefBass, kClefAlto, kClefAlto, kClefAlto, kClefAlto};
  for (int32_t bar = 0; bar < 6; ++bar) {
    SCOPED_TRACE(bar);
    const CClefChunk* clef = d.Measure(1, bar)->GetClefAt(0);
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->GetKind(), expected[bar]);
    // Compares pointers: both lookups must give the same clef object, not merely one of equal
    // kind.
    EXPECT_EQ(d.Measure(1, bar)->GetStartClef(), clef);
  }
}

}  // namespace unread_test
