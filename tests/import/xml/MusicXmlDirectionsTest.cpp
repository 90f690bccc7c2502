/*
 * Imports short MusicXML bars and checks what their directions become in the score: hairpins,
 * dynamics, pedals, tempo marks and expression texts. Each test joins XML from small string
 * helpers, runs it through an XmlImportDocument and reads the result back, hairpins from the spans
 * of a staff and the other marks from the chunks of a measure. Positions along the bar are score
 * units, and those after n divisions follow from (n + 1) * 2048 with small offsets for marks that
 * stand before a note. Heights are codes in which a larger number is higher, compared after
 * masking to the low 24 bits. The tests that expect exact positions import with ImportAsRead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "import/xml/MusicXmlTestSupport.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/DynamicsChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/MeasureSymbols.h"
#include "notation/PedalChunk.h"
#include "notation/SimpleMeasureChunk.h"
#include "notation/TempoMarkChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Tags.h"

namespace {

// The attributes go in as given, so a case can leave out the type or the number. The voice is
// fixed at 2, which the hairpins report as 1, counting from 0.
std::string Wedge(const std::string& attributes, int staff = 1) {
  return "<direction><direction-type><wedge " + attributes + "/></direction-type><staff>" + std::to_string(staff) +
         "</staff><voice>2</voice></direction>";
}

// A quarter C 5 of four divisions, on the given staff.
std::string Quarter(int staff = 1) {
  // The duration of 4 makes a quarter only under four divisions a quarter. That is why each part's
  // first bar begins with kFourFour.
  return "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice>"
         "<type>quarter</type><staff>" + std::to_string(staff) + "</staff></note>";
}

// Keeps the order in which the staff holds its spans, on which the comparison by index below
// relies. The pointers are the staff's own and must not outlive the document.
std::vector<CHairpinChunkData*> Hairpins(const CStaff* staff) {
  std::vector<CHairpinChunkData*> hairpins;
  for (CLongChunkData* span : staff->GetSpans()) {
    if (auto* hairpin = dynamic_cast<CHairpinChunkData*>(span)) hairpins.push_back(hairpin);
  }
  return hairpins;
}

}  // namespace

// Four divisions a quarter in 4/4: the step is 2048 score units a division.
TEST(MusicXmlDirections, WedgesBecomeHairpinsFromTheirStartToTheirStop) {
  XmlImportDocument d;
  // The first pair leaves the number out and the second uses 2, so a stop must find its start by
  // number. The second hairpin also crosses the barline, with its stop in the next bar.
  ASSERT_EQ(d.ImportAsRead(OnePart({std::string(kFourFour) + Wedge("type=\"crescendo\"") + Quarter() +
                                        Wedge("type=\"stop\"") + Quarter() + Wedge("type=\"diminuendo\" number=\"2\"") +
                                        Quarter(),
                                    Quarter() + Wedge("type=\"stop\" number=\"2\"")})),
            1);
  const std::vector<CHairpinChunkData*> hairpins = Hairpins(d.grid->GetStaff(0));
  ASSERT_EQ(hairpins.size(), 2U);
  struct Expected {
    int32_t kind;
    int32_t startColumn;
    int32_t startPosition;
    int32_t endColumn;
    int32_t endPosition;
  };
  // A wedge starts 2 units before the note that follows: 1 * 2048 - 2 = 2046, and after two
  // quarters 9 * 2048 - 2 = 18430. A stop takes the running position itself, after one quarter 5 *
  // 2048 = 10240, in the second case counted anew from the start of bar 1.
  const Expected expected[] = {{1, 0, 2046, 0, 10240}, {2, 0, 18430, 1, 10240}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const CHairpinChunkData* hairpin = hairpins[i];
    EXPECT_EQ(hairpin->GetKind(), expected[i].kind);
    EXPECT_EQ(hairpin->GetVoice(), 1);
    // Both markers are asserted before they are used, since a hairpin with a missing end would
    // otherwise crash the test.
    ASSERT_NE(hairpin->GetStartMarker(), nullptr);
    ASSERT_NE(hairpin->GetEndMarker(), nullptr);
    EXPECT_EQ(hairpin->GetStartMarker()->GetMeasure(), d.Measure(0, expected[i].startColumn));
    EXPECT_EQ(hairpin->GetStartMarker()->GetPosition(), expected[i].startPosition);
    EXPECT_EQ(hairpin->GetEndMarker()->GetMeasure(), d.Measure(0, expected[i].endColumn));
    EXPECT_EQ(hairpin->GetEndMarker()->GetPosition(), expected[i].endPosition);
  }
}

TEST(MusicXmlDirections, WedgesWithoutAnOpenStartOrASlotMakeNothing) {
  // In the last case the final stop is back on the staff of the start. It would complete a hairpin
  // if the stop on staff 2 had left the slot open, so it proves that the slot was closed.
  const std::string cases[] = {
      Wedge("type=\"stop\""),                                       // nothing open
      Wedge("type=\"crescendo\" number=\"7\"") + Quarter() + Wedge("type=\"stop\" number=\"7\""),
      Wedge("type=\"crescendo\" number=\"0\"") + Quarter() + Wedge("type=\"stop\" number=\"0\""),
      Wedge("type=\"other\"") + Quarter() + Wedge("type=\"stop\""),  // no kind opens the slot
      Wedge("") + Quarter() + Wedge("type=\"stop\""),
      // A stop on another staff than its start closes the slot without a span.
      "<attributes><staves>2</staves></attributes>" + Wedge("type=\"crescendo\"") + Quarter() +
          Wedge("type=\"stop\"", 2) + Wedge("type=\"stop\""),
  };
  for (const std::string& measure : cases) {
    SCOPED_TRACE(measure);
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + measure})), 1);
    // Every staff is searched, because in the case with two staves a wrong span could hang on
    // either.
    for (int32_t i = 0; i < d.grid->GetStaffCount(); ++i) EXPECT_TRUE(Hairpins(d.grid->GetStaff(i)).empty());
  }
}

TEST(MusicXmlDirections, AWedgeLeftOpenInOnePartDoesNotEndInTheNext) {
  XmlImportDocument d;
  // Both wedges use the default number and the first staff of their part. An open slot carried
  // from the first part to the second would therefore pair them.
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "A") + ScorePart("P2", "B"),
                              Part("P1", {std::string(kFourFour) + Wedge("type=\"crescendo\"") + Quarter()}) +
                                  Part("P2", {std::string(kFourFour) + Quarter() + Wedge("type=\"stop\"")}))),
            1);
  for (int32_t i = 0; i < d.grid->GetStaffCount(); ++i) EXPECT_TRUE(Hairpins(d.grid->GetStaff(i)).empty());
}

namespace {

// The value is the kind of the symbol: the level or letters of a dynamic, or 1 for a pedal pressed
// and 0 for one lifted.
struct Symbol {
  uint32_t tag;
  int32_t position;
  int32_t value;
};

std::vector<Symbol> SymbolsOf(const CMeasure* measure) {
  std::vector<Symbol> symbols;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    if (const auto* dynamic = dynamic_cast<const CDynaSymbolChunk*>(chunk)) {
      symbols.push_back({chunk->GetTag(), chunk->GetPosition(), dynamic->GetKind()});
    } else if (const auto* pedal = dynamic_cast<const CPedalChunk*>(chunk)) {
      symbols.push_back({chunk->GetTag(), chunk->GetPosition(), pedal->GetKind()});
    }
  }
  return symbols;
}

// Names neither staff nor voice, so the tests look for the result on the first staff of the part.
std::string Direction(const std::string& type) {
  return "<direction><direction-type>" + type + "</direction-type></direction>";
}

}  // namespace

TEST(MusicXmlDirections, DynamicsLettersAndPedalsBecomeSymbolsAtTheRunningPosition) {
  XmlImportDocument d;
  ASSERT_EQ(d.ImportAsRead(OnePart({std::string(kFourFour) + Direction("<dynamics><pp/><zz/><fp/><sf/><sfz/></dynamics>") +
                                    Direction("<pedal type=\"start\"/>") + Quarter() +
                                    Direction("<pedal type=\"stop\"/>") + Direction("<pedal type=\"change\"/>") +
                                    Direction("<dynamics><ffffff/></dynamics>") +
                                    // Dynamics under a note's notations stand just before its column.
                                    "<note><pitch><step>D</step><octave>5</octave></pitch><duration>4</duration>"
                                    "<voice>1</voice><type>quarter</type><notations><dynamics><mf/></dynamics>"
                                    "</notations></note>"})),
            1);
  // The kinds expected below are pp 4, fp 15, sf 11, sfz 12, ffffff 14 and mf 7. The unknown
  // letters zz have no entry, so they must leave no symbol. A pedal change gives two symbols at
  // one position, a lift and a new press.
  const uint32_t dyns = MakeTag("dyns");
  const uint32_t pedl = CPedalChunk::kTag;
  // Position 0: dynamics at 2048 - 2, the pedal at 2048 - 1; after a quarter
  // (4 divisions) the x is 5 x 2048.
  const std::vector<std::tuple<uint32_t, int32_t, int32_t>> expected = {
      {dyns, 2046, 4}, {dyns, 2046, 15}, {dyns, 2046, 11}, {dyns, 2046, 12}, {pedl, 2047, 1}, {dyns, 10238, 14},
      {pedl, 10239, 0}, {pedl, 10239, 1}, {dyns, 10238, 7}};
  std::vector<std::tuple<uint32_t, int32_t, int32_t>> found;
  for (const Symbol& s : SymbolsOf(d.Measure(0, 0))) found.emplace_back(s.tag, s.position, s.value);
  // Several symbols share a position, and their order there is no part of the check. Sorting both
  // lists compares them as sets that still count duplicates.
  std::sort(found.begin(), found.end());
  std::vector<std::tuple<uint32_t, int32_t, int32_t>> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(found, sorted);
  // Letters past the loudest level play at it and show themselves; those
  // of a level of their own show the level's.
  for (CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) {
    const auto* dynamic = dynamic_cast<const CDynaSymbolChunk*>(chunk);
    if (!dynamic) continue;
    EXPECT_EQ(dynamic->GetUncommonName(), dynamic->GetValue() == 14 ? "ffffff" : "");
  }
}

TEST(MusicXmlDirections, APedalLiftedAfterTheBarsLastNoteStandsBeforeTheBarline) {
  XmlImportDocument d;
  // Four quarters bring the running position to 17 * 2048 = 34816, past the bar's end at 32768.
  // The lift therefore can't take the usual place just before the next column.
  ASSERT_EQ(d.ImportAsRead(OnePart({std::string(kFourFour) + Direction("<pedal type=\"start\"/>") + Quarter() +
                                    Quarter() + Quarter() + Quarter() + Direction("<pedal type=\"stop\"/>")})),
            1);
  // The last quarter's column stands at 13 x 2048 - 1; the lift halfway
  // between it and the bar's end.
  std::vector<int32_t> lifts;
  for (const Symbol& s : SymbolsOf(d.Measure(0, 0))) {
    if (s.tag == CPedalChunk::kTag && s.value == 0) lifts.push_back(s.position);
  }
  // The last column stands at 26623, and half the 6145 units left, rounded down, is 3072, so the
  // lift belongs at 29695.
  EXPECT_EQ(lifts, (std::vector<int32_t>{26623 + (32768 - 26623) / 2}));
}

// The reader leaves the bars' dynamics links until it has read every part;
// they come out as if each dynamic had been linked as it came, and an edit
// after the import relinks at once.
TEST(MusicXmlDirections, DynamicsLinkTheBarsAfterThemAcrossParts) {
  XmlImportDocument d;
  const auto dynamic = [](const std::string& letter) { return Direction("<dynamics><" + letter + "/></dynamics>"); };
  const std::string first = std::string(kFourFour) + dynamic("p") + Quarter();
  // The upper part has p in bar 0 and f in bar 2, the lower one mf in bar 1. Bars without a
  // dynamic lie between and after them, so the links have to reach across bars and stay within
  // their own staff.
  const std::string upper = Part("P1", {first, Quarter(), dynamic("f") + Quarter(), Quarter()});
  const std::string lower = Part("P2", {std::string(kFourFour) + Quarter(), dynamic("mf") + Quarter(), Quarter(),
                                        Quarter()});
  ASSERT_EQ(d.ImportAsRead(PartWise(ScorePart("P1", "Flute") + ScorePart("P2", "Oboe"), upper + lower)), 1);
  const auto kind = [](const CDynaSymbolChunk* mark) { return mark ? mark->GetKind() : -1; };
  // Levels: p 5, mf 7, f 8; -1 for no dynamic.
  const int expectedStart[2][4] = {{-1, 5, 5, 8}, {-1, -1, 7, 7}};
  // Start and end differ only in a bar that has a dynamic of its own. Bar 2 of the upper staff
  // starts under p, 5, and ends under f, 8. A dynamic at the very front of a bar still counts as
  // inside it, so bar 0 starts with none.
  const int expectedEnd[2][4] = {{5, 5, 8, 8}, {-1, 7, 7, 7}};
  for (int staff = 0; staff < 2; ++staff) {
    for (int bar = 0; bar < 4; ++bar) {
      SCOPED_TRACE(testing::Message() << "staff " << staff << " bar " << bar);
      CMeasure* measure = d.Measure(staff, bar);
      ASSERT_NE(measure, nullptr);
      EXPECT_EQ(kind(measure->GetStartDynamic()), expectedStart[staff][bar]);
      EXPECT_EQ(kind(measure->GetEndDynamic()), expectedEnd[staff][bar]);
    }
  }
  // The bar has no dynamic of its own, so its first column must find the mf from two bars earlier
  // through the links.
  auto* column = static_cast<CVerticalEventChunk*>(d.Measure(1, 3)->FindFirstChunk(tags::kVertical));
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(kind(column->GetDynamic()), 7);

  CEditTransaction edit(&d.doc, nullptr, d.doc.GetIdCounter());
  // The lower staff's first bar had no dynamic until now. The new one of level 9 must reach the
  // start of bar 1 and stop at the mf there, so bar 2 still starts at 7. The transaction is still
  // open during these checks.
  ASSERT_NE(InsertDynamics(edit, d.Measure(1, 0), 9, 10000), nullptr);
  EXPECT_EQ(kind(d.Measure(1, 1)->GetStartDynamic()), 9);
  EXPECT_EQ(kind(d.Measure(1, 2)->GetStartDynamic()), 7);
}

namespace {

std::vector<CTempoMarkChunk*> TempoMarks(const CMeasure* measure) {
  std::vector<CTempoMarkChunk*> marks;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    if (auto* mark = dynamic_cast<CTempoMarkChunk*>(chunk)) marks.push_back(mark);
  }
  return marks;
}

}  // namespace

TEST(MusicXmlDirections, MetronomesAndSoundTempiBecomeTempoMarks) {
  // A dotted quarter at 60 and the sound tempo of 90 quarters say the same thing, so together they
  // must give one mark.
  const std::string metronome =
      "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</beat-unit>"
      "<beat-unit-dot/><per-minute>60</per-minute></metronome></direction-type><sound tempo=\"90\"/></direction>";
  const std::string soundOnly = "<direction><direction-type><words>Lento</words></direction-type>"
                                "<sound tempo=\"52.4\"/></direction>";
  const std::string measureSound = "<sound tempo=\"132\"/>";
  // A metric modulation and a tempo past reason make no mark.
  const std::string unreadable =
      "<direction><direction-type><metronome><beat-unit>half</beat-unit><beat-unit>quarter</beat-unit>"
      "</metronome></direction-type></direction><sound tempo=\"0\"/>";
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Flute") + ScorePart("P2", "Oboe"),
                              Part("P1", {std::string(kFourFour) + metronome + Quarter(), soundOnly + Quarter(),
                                          Quarter() + measureSound + Quarter(), unreadable + Quarter()}) +
                                  // The second part restates the first bar's tempo.
                                  Part("P2", {std::string(kFourFour) + metronome + Quarter(), Quarter(), Quarter(),
                                              Quarter()}))),
            1);
  struct Expected {
    int32_t column;
    int32_t unit;
    int32_t dots;
    int32_t beats;
    bool shown;
  };
  // A metronome becomes a mark that shows. A bare sound tempo becomes a hidden one in plain
  // quarters and whole beats, so 52.4 is kept as 52.
  const Expected expected[] = {{0, 4, 1, 60, true}, {1, 4, 0, 52, false}, {2, 4, 0, 132, false}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.column);
    const std::vector<CTempoMarkChunk*> marks = TempoMarks(d.Measure(0, e.column));
    ASSERT_EQ(marks.size(), 1U);
    int32_t unit = 0, dots = 0, beats = 0;
    marks[0]->GetTempoValues(unit, dots, beats);
    EXPECT_EQ(std::tie(unit, dots, beats), std::tie(e.unit, e.dots, e.beats));
    EXPECT_EQ(marks[0]->IsMetronome(), e.shown);
    EXPECT_EQ(marks[0]->IsHidden(), !e.shown);
  }
  // The quarter tempo of a dotted-quarter 60 is 90.
  EXPECT_EQ(TempoMarks(d.Measure(0, 0))[0]->GetTempo(), 90);
  EXPECT_TRUE(TempoMarks(d.Measure(0, 3)).empty());
  // The first part has already set this tempo for the bar, so the same metronome in the second
  // part adds no mark to its staff.
  EXPECT_TRUE(TempoMarks(d.Measure(1, 0)).empty());
  // Skipped elements are recorded under their parent and their own name. The sound of 132 was
  // read, so the first entry comes from the tempo of 0.
  EXPECT_EQ(d.importer->GetSkipped().count("measure/sound"), 1U);
  EXPECT_EQ(d.importer->GetSkipped().count("direction-type/metronome"), 1U);
}

TEST(MusicXmlDirections, HairpinsAndDynamicsStandBelowTheStaffUnlessPlacedAbove) {
  // The staff's lines lie at steps 0x8000 to 0x8008, 256 units a step.
  constexpr int32_t kTopLine = 0x8008 << 8;
  // The five lines span eight steps, two to a space, so the limits below measure spaces in pairs
  // of steps.
  constexpr int32_t kBottomLine = 0x8000 << 8;
  // The placement is put in as raw text and brings its own leading blank. An empty string leaves
  // the attribute out.
  auto placed = [](const char* placement, const std::string& type) {
    return std::string("<direction") + placement + "><direction-type>" + type + "</direction-type></direction>";
  };
  XmlImportDocument d;
  // The first p and the crescendo name no side, so they test the default. The stop of the
  // diminuendo names none either, so that hairpin must keep the side given at its start.
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + placed("", "<dynamics><p/></dynamics>") +
                              placed("", "<wedge type=\"crescendo\"/>") + Quarter() +
                              placed(" placement=\"below\"", "<wedge type=\"stop\"/>") +
                              placed(" placement=\"above\"", "<dynamics><f/></dynamics>") +
                              placed(" placement=\"above\"", "<wedge type=\"diminuendo\"/>") + Quarter() +
                              placed("", "<wedge type=\"stop\"/>") +
                              "<note><pitch><step>D</step><octave>5</octave></pitch><duration>4</duration>"
                              "<type>quarter</type><notations><dynamics placement=\"above\"><mf/></dynamics>"
                              "</notations></note>"})),
            1);
  const std::vector<CHairpinChunkData*> hairpins = Hairpins(d.grid->GetStaff(0));
  ASSERT_EQ(hairpins.size(), 2U);
  // Its opening reaches two steps either way of its middle, clear of the
  // lines, and stands as near the staff above as below: within five spaces
  // of it, not up in the page's margin.
  constexpr int32_t kFiveSpaces = 10 << 8;
  for (const CHairpinChunkData* hairpin : hairpins) {
    // The top line's code is 0x800800 and fits into 24 bits. The mask drops the byte above them,
    // which would upset a comparison with the lines.
    const int32_t code = hairpin->GetBasePitch() & 0xFFFFFF;
    SCOPED_TRACE(hairpin->GetKind());
    // Property 0 is added and subtracted as half the opening. Below the staff the upper edge must
    // clear the bottom line and the lower edge stay near it; above the staff the same holds
    // mirrored.
    if (hairpin->GetKind() == CDynamicsChunkData::kCrescendo) {
      EXPECT_LT(code + hairpin->GetProperty0(), kBottomLine);
      EXPECT_GT(code - hairpin->GetProperty0(), kBottomLine - kFiveSpaces);
    } else {
      EXPECT_GT(code - hairpin->GetProperty0(), kTopLine);
      EXPECT_LT(code + hairpin->GetProperty0(), kTopLine + kFiveSpaces);
    }
  }
  std::vector<std::pair<int32_t, bool>> dynamics;
  for (CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) {
    if (const auto* dynamic = dynamic_cast<const CDynaSymbolChunk*>(chunk)) {
      // The flag says whether the mark lies above the top line. Sorting by kind then gives p 5, mf
      // 7 and f 8 whatever their order in the bar.
      dynamics.emplace_back(dynamic->GetKind(), (dynamic->GetPitchPosition() & 0xFFFFFF) > kTopLine);
    }
  }
  std::sort(dynamics.begin(), dynamics.end());
  EXPECT_EQ(dynamics, (std::vector<std::pair<int32_t, bool>>{{5, false}, {7, true}, {8, true}}));
  // A false flag would also fit a dynamic between the lines, so the p is checked once more against
  // the bottom line.
  for (CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) {
    if (const auto* dynamic = dynamic_cast<const CDynaSymbolChunk*>(chunk); dynamic && dynamic->GetKind() == 5) {
      EXPECT_LT(dynamic->GetPitchPosition() & 0xFFFFFF, kBottomLine);
    }
  }
}

TEST(MusicXmlDirections, WordsBecomeExpressionTextsOnTheirSide) {
  XmlImportDocument d;
  // The first direction spreads its words over two direction types. They must join into one text,
  // and the blank in front of the second run must stay as the gap between the words.
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) +
                              "<direction placement=\"above\"><direction-type><words>Allegro</words></direction-type>"
                              "<direction-type><words> vivace</words></direction-type></direction>" +
                              Quarter() +
                              "<direction placement=\"below\"><direction-type><words>dolce</words></direction-type>"
                              "</direction>" + Quarter()})),
            1);
  std::vector<std::pair<std::string, bool>> texts;
  for (CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) {
    if (const auto* text = dynamic_cast<const CExpressionChunk*>(chunk)) {
      // The flag is true for a text below the bottom line.
      texts.emplace_back(text->GetUncommonName(), (text->GetPitchPosition() & 0xFFFFFF) < (0x8000 << 8));
    }
  }
  EXPECT_EQ(texts, (std::vector<std::pair<std::string, bool>>{{"Allegro vivace", false}, {"dolce", true}}));
  EXPECT_EQ(d.importer->GetSkipped().count("direction-type/words"), 0U);
}

// Exporters end words with line breaks and give one text in several runs:
// the expression text is their one line, without the breaks it would draw
// as boxes.
TEST(MusicXmlDirections, WordsOnSeveralLinesStandOnOne) {
  // Any run of blanks, tabs and line breaks becomes one blank, and those at either end go. The
  // second case thus turns a carriage return, line feed and tab into the single gap of "poco a".
  // In the first case the break at the end of one run parts it from the next.
  const struct {
    const char* runs;
    const char* text;
  } cases[] = {
      {"<words>Solo over form\n</words><words>After solos, D.C al Coda\n</words>",
       "Solo over form After solos, D.C al Coda"},
      {"<words>  poco\r\n\ta   poco </words>", "poco a poco"},
      {"<words>Allegretto </words>", "Allegretto"},
  };
  for (const auto& c : cases) {
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + "<direction><direction-type>" + c.runs +
                                "</direction-type></direction>" + Quarter()})),
              1);
    std::vector<std::string> texts;
    for (CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) {
      if (const auto* text = dynamic_cast<const CExpressionChunk*>(chunk)) texts.push_back(text->GetUncommonName());
    }
    // Comparing with a list of one also fails if each run became a text of its own.
    EXPECT_EQ(texts, std::vector<std::string>{c.text}) << c.runs;
  }
}

TEST(MusicXmlDirections, MarksBelowTheStaffStandUnderTheNotesTheyMeet) {
  constexpr int32_t kBottomLine = 0x8000 << 8;
  constexpr int32_t kStep = CSimpleMeasureChunk::kCodeStep;
  const std::string mf = "<direction placement=\"below\"><direction-type><dynamics><mf/></dynamics></direction-type>"
                         "</direction>";
  const std::string cresc = "<direction placement=\"below\"><direction-type><words>cresc.</words></direction-type>"
                            "</direction>";
  // A half lasts 8 of the bar's 16 divisions, so two of them fill it. The stem direction is given
  // because a stem that points down adds to the lowest extent of the column.
  auto half = [](const char* step, int octave, const char* stem) {
    return std::string("<note><pitch><step>") + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>8</duration><voice>1</voice><type>half</type><stem>" + stem +
           "</stem></note>";
  };
  struct Case {
    const char* what;
    std::string bar;
    // Whether the notes reach below where the mark stands under a staff.
    bool low;
  };
  // In the first two cases the low note comes first and a higher one follows, so the mark has to
  // give way to the column right after it.
  const Case cases[] = {
      {"a dynamic before a low note whose stem goes down", mf + half("B", 3, "down") + half("C", 5, "up"), true},
      {"words before a note on a ledger line below", cresc + half("G", 3, "up") + half("C", 5, "up"), true},
      {"a dynamic under notes high on the staff", mf + half("C", 5, "down") + half("D", 5, "down"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + c.bar})), 1);
    const CSimpleMeasureChunk* mark = nullptr;
    const CVerticalEventChunk* column = nullptr;
    for (CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) {
      if (auto* symbol = dynamic_cast<const CSimpleMeasureChunk*>(chunk)) mark = symbol;
      // The mark stands before the first note, so it is measured against the first column, while
      // later ones are passed over.
      if (auto* time = dynamic_cast<const CVerticalEventChunk*>(chunk); time && !column) column = time;
    }
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(column, nullptr);
    const int32_t code = mark->GetPitchPosition() & 0xFFFFFF;
    // The height above is counted in steps and must be scaled to codes before it is added. The
    // bottom extent is already a code.
    const int32_t top = code + mark->GetHeightAbove() * kStep;
    const int32_t lowest = column->GetBottomExtent() & 0xFFFFFF;
    // Under the staff, and under the note's lowest ink with half a space to
    // spare, yet no further from it than a few spaces.
    EXPECT_LT(top, kBottomLine);
    EXPECT_LE(top, lowest - kStep);
    if (c.low) {
      // Four steps are two spaces, the farthest the mark may sink below the low note. In the other
      // branch six steps below the bottom line allow three spaces.
      EXPECT_GE(top, lowest - 4 * kStep);
    } else {
      // Notes high on the staff leave the mark at its place under it.
      EXPECT_GE(top, kBottomLine - 6 * kStep);
    }
  }
}

TEST(MusicXmlDirections, WordsAtThePlaceOfEarlierWordsStandALineAboveThem) {
  // The second direction has no placement and follows at the same time as the first. Both texts
  // would claim one place above the staff, so the later one has to move up by a line.
  const std::string style =
      "<direction placement=\"above\"><direction-type><words>Fast swing</words></direction-type>"
      "<sound tempo=\"178\"/></direction>"
      "<direction><direction-type><words>Swing</words></direction-type></direction>";
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + style + Quarter()})), 1);
  std::vector<const CExpressionChunk*> words;
  for (CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) {
    if (auto* text = dynamic_cast<const CExpressionChunk*>(chunk)) words.push_back(text);
  }
  ASSERT_EQ(words.size(), 2U);
  // Two chunks at one position may come in either order, so they are swapped if need be. After
  // this words[0] is the text that was read first, and the heights below depend on that.
  if (words[0]->GetUncommonName() != "Fast swing") std::swap(words[0], words[1]);
  EXPECT_EQ(words[0]->GetPosition(), words[1]->GetPosition());
  constexpr int32_t kStep = CSimpleMeasureChunk::kCodeStep;
  // A text's rectangle reaches from its code up by the height above and down by the height below,
  // both in steps. The gap is measured between the facing edges, not between the codes, which
  // would ignore the size of the letters.
  const int32_t firstTop = (words[0]->GetPitchPosition() & 0xFFFFFF) + words[0]->GetHeightAbove() * kStep;
  const int32_t secondBottom = (words[1]->GetPitchPosition() & 0xFFFFFF) - words[1]->GetHeightBelow() * kStep;
  // Clear of the first words, with a step between, and no more than two
  // spaces above them.
  EXPECT_GT(secondBottom, firstTop);
  EXPECT_LE(secondBottom, firstTop + 4 * kStep);
}

TEST(MusicXmlDirections, TheWordsOfATempoStandClearAboveItsMetronomeMark) {
  // Words, metronome and sound come in one direction and so share one time. The sound tempo equals
  // the metronome's 120 and must not add a second mark.
  const std::string tempo =
      "<direction placement=\"above\"><direction-type><words>Andante con moto</words></direction-type>"
      "<direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>120</per-minute></metronome>"
      "</direction-type><sound tempo=\"120\"/></direction>";
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + tempo + Quarter()})), 1);
  const std::vector<CTempoMarkChunk*> marks = TempoMarks(d.Measure(0, 0));
  ASSERT_EQ(marks.size(), 1U);
  const CExpressionChunk* words = nullptr;
  for (CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) {
    if (auto* text = dynamic_cast<const CExpressionChunk*>(chunk)) words = text;
  }
  ASSERT_NE(words, nullptr);
  constexpr int32_t kStep = CSimpleMeasureChunk::kCodeStep;
  // The code of a tempo mark is its lower edge, and kExtentHeight is added without scaling because
  // it is already in codes. The heights of the words are in steps and need kStep.
  const int32_t markBottom = marks[0]->GetPitchPosition() & 0xFFFFFF;
  const int32_t markTop = markBottom + CTempoMarkChunk::kExtentHeight;
  const int32_t wordsCode = words->GetPitchPosition() & 0xFFFFFF;
  const int32_t wordsBottom = wordsCode - words->GetHeightBelow() * kStep;
  // The words' rectangle clear above the mark's and no more than a space
  // from it.
  EXPECT_GT(wordsBottom, markTop);
  EXPECT_LE(wordsBottom, markTop + 2 * kStep);
  // Both above the staff.
  EXPECT_GT(markBottom, 0x8008 << 8);
}
