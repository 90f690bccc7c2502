// The score's bars as text: clefs, keys, barlines, chords with their pitches,
// dots and grace, rests, clef changes inside a bar and page rectangles, as
// the rich sample holds them.

#include "score/model/ScoreDump.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "notation/Articulations.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "support/RichSampleScore.h"

namespace {

std::string DumpOf(const CScore& score) {
  std::ostringstream out;
  DumpScore(score, out);
  return out.str();
}

// The text from the first line that starts with head up to the next bar or
// staff line.
std::string Section(const std::string& text, const std::string& head) {
  const size_t start = text.find(head);
  if (start == std::string::npos) return {};
  size_t end = text.find("\n  bar ", start + 1);
  const size_t staff = text.find("\nstaff ", start + 1);
  if (staff < end) end = staff;
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ScoreDump, WritesEachBarsSignaturesAndEvents) {
  auto document = MakeRichSampleDocument();
  const std::string text = DumpOf(*document->score);

  const std::string treble = Section(text, "staff 1 of part 1 \"Piano\"");
  ASSERT_FALSE(treble.empty()) << text;
  const std::string first = Section(text, "  bar 1 clef treble key 1 ");
  ASSERT_FALSE(first.empty()) << text;
  // E 4, F natural 4 and C sharp 5 in one chord; a dotted half rest in the
  // second voice; a grace D 5; a dotted B flat 4.
  EXPECT_NE(first.find("quarter dots 0 pitches 64 65 73"), std::string::npos) << first;
  EXPECT_NE(first.find("rest v2 at"), std::string::npos) << first;
  EXPECT_NE(first.find("half dots 1"), std::string::npos) << first;
  EXPECT_NE(first.find("eighth dots 0 grace pitches 74"), std::string::npos) << first;
  EXPECT_NE(first.find("quarter dots 1 pitches 70"), std::string::npos) << first;
  EXPECT_NE(first.find("      head 73 rect -"), std::string::npos) << first;

  EXPECT_NE(text.find("  bar 2 clef treble key -2 "), std::string::npos) << text;
  EXPECT_NE(Section(text, "  bar 3 clef treble").find("rest v1 at 2048 whole dots 2"), std::string::npos) << text;
}

// The sample's G sharp 4 is tied over the barline to a G without a sign in a
// bar of two flats: the tied head sounds, and is written, as G sharp.
TEST(ScoreDump, WritesATiedHeadWithThePitchCarriedOverTheBarline) {
  FileDocument document;
  const RichSample sample = BuildRichSampleScore(document);
  ASSERT_NE(sample.tiedTo, nullptr);
  const std::string text = DumpOf(*document.score);
  const std::string second = Section(text, "  bar 2 clef treble key -2 ");
  ASSERT_FALSE(second.empty()) << text;
  EXPECT_NE(second.find("quarter dots 0 pitches 68 "), std::string::npos) << second;
  EXPECT_NE(second.find("      head 68 "), std::string::npos) << second;
  EXPECT_EQ(second.find(" pitches 67 "), std::string::npos) << second;
}

TEST(ScoreDump, WritesClefChangesInsideABarAndPageRectangles) {
  auto document = MakeRichSampleDocument();
  const std::string text = DumpOf(*document->score);
  const size_t bass = text.find("staff 2 of part 1 \"Piano\"");
  ASSERT_NE(bass, std::string::npos) << text;
  const std::string second = Section(text.substr(bass), "  bar 2 clef bass");
  EXPECT_NE(second.find("    clef tenor at 16384\n"), std::string::npos) << second;
  EXPECT_NE(text.find("rect 0:10,20-300,400\n"), std::string::npos) << text;
}

// The ornaments at a chord follow its value: the trill line that covers it,
// and the turn or mordent of its record, each of which excludes the others.
TEST(ScoreDump, WritesTheOrnamentsOfAChord) {
  FileDocument document;
  const RichSample sample = BuildRichSampleScore(document);
  const std::string before = DumpOf(*document.score);
  // The trill line lies over the second bar's two chords.
  const std::string second = Section(before, "  bar 2 clef treble key -2 ");
  ASSERT_FALSE(second.empty()) << before;
  EXPECT_NE(second.find(" trill pitches"), std::string::npos) << second;
  EXPECT_EQ(Section(before, "  bar 1 clef treble key 1 ").find("mordent"), std::string::npos) << before;

  CStemChunk* chord = sample.untiedFrom->GetStem();
  ASSERT_NE(chord, nullptr);
  struct Case {
    int kind;
    const char* word;
  };
  const Case cases[] = {{13, " turn pitches"}, {14, " mordent pitches"}, {15, " inverted-mordent pitches"}};
  for (const Case& c : cases) {
    TArticulations marks;
    ASSERT_TRUE(marks.SetKind(c.kind, -1));
    chord->SetArticulations(marks);
    const std::string first = Section(DumpOf(*document.score), "  bar 1 clef treble key 1 ");
    EXPECT_NE(first.find(c.word), std::string::npos) << first;
  }
}

// The words a script compares with a printed page: the title and composer
// first, each lyric syllable with its verse and each line of a free text in
// the bar that holds it.
TEST(ScoreDump, WritesTitleLyricsAndFreeTexts) {
  auto document = MakeRichSampleDocument();
  const std::string text = DumpOf(*document->score);
  EXPECT_EQ(text.rfind("title \"Sonatine\"\ncomposer \"Anon.\"\nstaff 1 ", 0), 0u) << text;
  const std::string first = Section(text, "  bar 1 clef treble key 1 ");
  EXPECT_NE(first.find("    lyric 1 \"la\"\n    lyric 2 \"lu\"\n"), std::string::npos) << first;
  EXPECT_NE(text.find("    words \"dolce\"\n    words \"con anima \xc3\xa9\"\n"), std::string::npos) << text;
}

}  // namespace
