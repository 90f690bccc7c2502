// The bar columns of an imported part are laid out, given their natural
// width and laid out again; lines take the bars that fit them and pages the
// lines; the laid-out score saves and opens unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "import/xml/MusicXmlTestSupport.h"
#include "notation/DurationCodes.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TextData.h"
#include "notation/TupletChunkData.h"
#include "score/layout/Page.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/layout/TextMeasure.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/RecordingScorePainter.h"
#include "score/model/ColumnSpacer.h"
#include "score/model/TagCast.h"

namespace {

std::string LayoutNote(const char* step, int duration, const char* type, const std::string& extra = {}) {
  return std::string("<note><pitch><step>") + step + "</step><octave>4</octave></pitch><duration>" +
         std::to_string(duration) + "</duration><voice>1</voice><type>" + type + "</type>" + extra + "</note>";
}

std::string Grace(const char* step) {
  return std::string("<note><grace/><pitch><step>") + step +
         "</step><octave>5</octave></pitch><voice>1</voice><type>16th</type></note>";
}

std::string LayoutTriplet(const std::string& tuplet, const std::string& more = {}) {
  return "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>"
         "<notations>" + tuplet + more + "</notations>";
}

// The places of the time columns that are not grace columns, staff by staff.
std::vector<int32_t> MainColumnPositions(const CSystem& column) {
  std::vector<int32_t> positions;
  for (int32_t s = 0; s < column.GetMeasureCount(); ++s) {
    for (const CMeasureChunk* chunk : column.GetMeasure(s)->GetChunks()) {
      const auto* time = DynCast<CVerticalEventChunk>(chunk);
      if (time && !time->IsGrace()) positions.push_back(time->GetPosition());
    }
  }
  return positions;
}

std::vector<const CTupletChunkData*> Tuplets(const CScore& score) {
  std::vector<const CTupletChunkData*> tuplets;
  const CSystemManager& grid = *score.GetPartAt(0)->GetGrid();
  for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
    for (const CLongChunkData* span : grid.GetStaff(s)->GetSpans()) {
      if (const auto* tuplet = dynamic_cast<const CTupletChunkData*>(span)) tuplets.push_back(tuplet);
    }
  }
  return tuplets;
}

// Each tuplet's chunks: grace ('g') or not ('n'), at their columns' places.
std::string TupletContents(const CScore& score) {
  std::string text;
  for (const CTupletChunkData* tuplet : Tuplets(score)) {
    for (const CDurationChunk* chunk : tuplet->GetChunks()) {
      text += (chunk->IsGrace() ? "g" : "n") + std::to_string(chunk->GetColumnPosition()) + " ";
    }
    text += "| ";
  }
  return text;
}

}  // namespace

TEST(MusicXmlLayout, EveryBarColumnTakesItsNaturalWidthAndIsLaidOutInIt) {
  // A bar of quarters has room enough in the width a column is made with; a
  // bar of thirty-seconds with accidentals does not, and its first layout
  // widens it.
  std::string crowded;
  for (int i = 0; i < 32; ++i) crowded += LayoutNote(i % 2 ? "F" : "C", 1, "32nd", "<accidental>sharp</accidental>");
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({"<attributes><divisions>8</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                              "</time><clef><sign>G</sign><line>2</line></clef></attributes>" +
                                  LayoutNote("C", 8, "quarter") + LayoutNote("E", 8, "quarter") + LayoutNote("G", 8, "quarter") +
                                  LayoutNote("C", 8, "quarter"),
                              crowded})),
            1);
  ASSERT_EQ(d.grid->GetSystemCount(), 2);
  std::vector<int32_t> widths;
  for (int32_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    CSystem& column = *d.grid->GetSystem(c);
    const int32_t imported = column.GetWidth();
    widths.push_back(imported);
    const std::vector<int32_t> placed = MainColumnPositions(column);
    // The first layout again, from the width the reader gives a column.
    column.Resize(DirectTransaction(), CSystem::kDefaultWidth);
    column.Respace(DirectTransaction());
    if (c == 0) {
      EXPECT_EQ(column.GetWidth(), CSystem::kDefaultWidth);
    } else {
      EXPECT_GT(column.GetWidth(), CSystem::kDefaultWidth);
    }
    CColumnSpacer spacer(column, DirectTransaction());
    EXPECT_EQ(imported, spacer.MeasureNaturalWidth());
    // The columns stand where a layout in the natural width puts them.
    column.Resize(DirectTransaction(), imported);
    column.Respace(DirectTransaction());
    EXPECT_EQ(column.GetWidth(), imported);
    EXPECT_EQ(MainColumnPositions(column), placed);
  }
  // Four quarters and a time signature take some 17 staff spaces; the
  // thirty-seconds with their accidentals more than twice that.
  const int32_t space = d.Measure(0, 0)->GetParam(CMeasure::kParamLineDistance);
  EXPECT_GT(widths[0], 15 * space);
  EXPECT_LT(widths[0], 19 * space);
  EXPECT_GT(widths[1], 2 * widths[0]);
}

TEST(MusicXmlLayout, LinesTakeTheBarsThatFitAndPagesTheLinesThatFit) {
  // A song of short bars: quarters and halves, and a whole note every
  // fourth bar.
  std::vector<std::string> bars;
  for (int bar = 0; bar < 90; ++bar) {
    std::string music = bar == 0 ? kFourFour : "";
    if (bar % 4 == 3) {
      music += LayoutNote("C", 16, "whole");
    } else if (bar % 2) {
      music += LayoutNote("E", 8, "half") + LayoutNote("G", 8, "half");
    } else {
      music += LayoutNote("C", 4, "quarter") + LayoutNote("D", 4, "quarter") + LayoutNote("E", 4, "quarter") +
               LayoutNote("F", 4, "quarter");
    }
    bars.push_back(music);
  }
  XmlImportDocument d;
  std::string part;
  for (size_t k = 0; k < bars.size(); ++k) {
    part += "<measure number=\"" + std::to_string(k + 1) + "\">" + bars[k] + "</measure>";
  }
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Flute"), "<part id=\"P1\">" + part + "</part>")), 1);
  std::vector<CPageLine*> lines;
  for (int32_t p = 0; p < d.part->GetPageCount(); ++p) {
    const CPage& page = *d.part->GetPage(p);
    for (int32_t l = 0; l < page.GetLineCount(); ++l) lines.push_back(page.GetLine(l));
    // Every page but the last is full: the first line of the next page would
    // not have fitted under its last.
    if (p + 1 < d.part->GetPageCount()) {
      CPageLine& next = *d.part->GetPage(p + 1)->GetLine(0);
      EXPECT_GT(page.GetUsedHeight() + page.GetTitleHeight() + page.GetComposerHeight() + next.GetHeight(),
                page.GetContentHeight())
          << "page " << p;
    }
  }
  ASSERT_GE(lines.size(), 3u);
  // Five bars or more on a line (one or two, stretched, before), and no
  // line's bars would have left room for the next bar.
  for (size_t l = 0; l + 1 < lines.size(); ++l) {
    EXPECT_GE(lines[l]->GetColumnCount(), 5) << "line " << l;
    int64_t natural = lines[l]->GetLeftIndent() + lines[l]->GetRightIndent();
    for (int32_t c = 0; c < lines[l]->GetColumnCount(); ++c) natural += lines[l]->GetSystem(c)->GetWidth();
    EXPECT_GT(natural + lines[l + 1]->GetSystem(0)->GetWidth(), d.part->GetPage(0)->GetContentWidth())
        << "line " << l;
  }
  // The last line, a bar or two where the others hold six or more, keeps
  // its bars near their own widths (loosened by a quarter, its first bar
  // widened by the room of its clef and time); a full line is stretched to
  // the page.
  const CPageLine& last = *lines.back();
  std::string counts;
  for (const CPageLine* line : lines) counts += std::to_string(line->GetColumnCount()) + " ";
  ASSERT_LE(last.GetColumnCount(), 2) << counts;
  int64_t lastWidth = 0;
  for (int32_t c = 0; c < last.GetColumnCount(); ++c) lastWidth += last.GetSystem(c)->GetLayoutWidth();
  EXPECT_LT(lastWidth, d.part->GetPage(0)->GetContentWidth() / 2);
  for (int32_t c = 1; c < last.GetColumnCount(); ++c) {
    EXPECT_EQ(last.GetSystem(c)->GetLayoutWidth(), static_cast<int32_t>(last.GetSystem(c)->GetWidth() * 1.25)) << c;
  }
  EXPECT_GT(lines.front()->GetSystem(1)->GetLayoutWidth(), lines.front()->GetSystem(1)->GetWidth());
}

namespace {

// Where a time column's ink begins and ends along its row, as the column
// layout placed its voices and accidentals: the accidentals stacked left of
// the heads, voices shifted right beside each other, heads on both sides of
// a stem, dots after the heads, and the flag of an up stem.
struct TInkSpan {
  int32_t left = 0;
  int32_t right = 0;
};

TInkSpan ColumnInk(const CVerticalEventChunk& column) {
  const int32_t x = column.GetX() + column.GetMeasure()->GetRowX();
  TInkSpan ink{x, x};
  for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
    const CDurationChunk* voice = column.GetVoiceChunk(slot);
    if (!voice) continue;
    const auto* chord = DynCast<CStemChunk>(voice);
    const int32_t head = chord ? chord->GetHeadWidth() : column.GetMeasure()->GetLayoutLineDistance();
    int32_t quarters = voice->GetHorizontalShift() + 4;
    if (chord && chord->LeftColumnHasHeads() && chord->RightColumnHasHeads()) quarters += 4;
    const bool flag = chord && chord->GetDurationCode() > kDurationQuarter && !chord->IsStemDown() && !chord->GetBeam();
    quarters = std::max(quarters + 2 * voice->GetDots(), flag ? quarters + 4 : 0);
    ink.right = std::max(ink.right, x + head * quarters / 4);
    if (chord) ink.left = std::min(ink.left, x - head * chord->GetAccidentalReach() / 4);
  }
  return ink;
}

}  // namespace

TEST(MusicXmlLayout, NoBarOfALaidOutPageDrawsItsColumnsOverEachOther) {
  // Bars of three voices: a held note, chords whose accidentals stack, a
  // half note a step below them; bars that end with a flagged eighth. Six
  // of each, so that the lines are full and stretch their bars little.
  std::ifstream in(std::string(TEST_DATA_DIR) + "/display/crowded-bars.musicxml");
  std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t start = xml.find("<measure");
  const size_t end = xml.find("</part>");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::string bars = xml.substr(start, end - start);
  const size_t attributes = bars.find("<attributes>");
  bars.erase(attributes, bars.find("</attributes>") + std::string("</attributes>").size() - attributes);
  std::string more;
  for (int k = 1; k < 6; ++k) more += bars;
  xml.insert(end, more);
  XmlImportDocument d;
  ASSERT_EQ(d.Import(xml), 1);
  ASSERT_EQ(d.grid->GetSystemCount(), 12);
  int32_t lines = 0;
  for (int32_t p = 0; p < d.part->GetPageCount(); ++p) {
    const CPage& page = *d.part->GetPage(p);
    for (int32_t l = 0; l < page.GetLineCount(); ++l, ++lines) {
      const CPageLine& line = *page.GetLine(l);
      for (int32_t c = 0; c < line.GetColumnCount(); ++c) {
        const CMeasure& measure = *line.GetSystem(c)->GetMeasure(0);
        const int32_t barLeft = measure.GetRowX() + measure.GetColumnInset();
        const int32_t barRight = measure.GetRowX() + measure.GetColumnWidth();
        std::vector<TInkSpan> inks;
        for (const CMeasureChunk* chunk : measure.GetChunks()) {
          const auto* column = DynCast<CVerticalEventChunk>(chunk);
          if (column && !column->IsGrace() && column->HasAnyVoice()) inks.push_back(ColumnInk(*column));
        }
        ASSERT_GE(inks.size(), 3u);
        SCOPED_TRACE("line " + std::to_string(lines) + " bar " + std::to_string(c));
        // The bar holds its columns, after its clef, key and time, and
        // the ink of no column, flag or dots or accidentals, reaches into
        // the next one's.
        EXPECT_GE(inks.front().left, barLeft);
        EXPECT_LE(inks.back().right, barRight);
        for (size_t k = 1; k < inks.size(); ++k) EXPECT_LE(inks[k - 1].right, inks[k].left) << k;
      }
    }
  }
  EXPECT_GE(lines, 2);
}

TEST(MusicXmlLayout, TheLaidOutScoreSavesOpensAndSavesTheSameBytes) {
  // Bar 1: grace notes before a triplet whose stop never comes, so that it
  // holds its one chord; a slur and a tie into bar 2. Bar 2: a whole
  // triplet after a grace note, the slur's and the tie's ends.
  const std::string first = std::string("<attributes><divisions>6</divisions><time><beats>4</beats>"
                                        "<beat-type>4</beat-type></time></attributes>") +
                            Grace("D") + Grace("E") +
                            LayoutNote("C", 12, "half", LayoutTriplet("<tuplet type=\"start\"/>")) +
                            LayoutNote("E", 6, "quarter", "<notations><slur type=\"start\"/></notations>") +
                            LayoutNote("G", 6, "quarter", "<tie type=\"start\"/>");
  const std::string second = LayoutNote("G", 6, "quarter", "<tie type=\"stop\"/>") + Grace("A") +
                             LayoutNote("A", 2, "eighth", LayoutTriplet("<tuplet type=\"start\"/>")) +
                             LayoutNote("B", 2, "eighth", "<time-modification><actual-notes>3</actual-notes>"
                                                    "<normal-notes>2</normal-notes></time-modification>") +
                             LayoutNote("C", 2, "eighth", LayoutTriplet("<tuplet type=\"stop\"/>", "<slur type=\"stop\"/>")) +
                             LayoutNote("D", 12, "half");
  for (const std::string& file : {OnePart({first, second}), RichMusicXml()}) {
    XmlImportDocument d;
    ASSERT_EQ(d.Import(file), 1);
    const std::string tuplets = TupletContents(*d.score);
    ASSERT_FALSE(Tuplets(*d.score).empty());
    // No tuplet takes in a grace chord: the grace columns moved inside no
    // tuplet's reach.
    EXPECT_EQ(tuplets.find('g'), std::string::npos) << tuplets;

    // Opened, the tuplets hold what they held; saved from there, the file
    // opens and saves as the same bytes.
    FileDocument opened;
    ASSERT_EQ(LoadBytes(opened, ScoreBytes(*d.score)), ELoadStatus::kLoaded);
    EXPECT_EQ(TupletContents(*opened.doc.GetScore()), tuplets);
    const std::vector<uint8_t> saved = ScoreBytes(*opened.doc.GetScore());
    FileDocument reopened;
    ASSERT_EQ(LoadBytes(reopened, saved), ELoadStatus::kLoaded);
    EXPECT_EQ(TupletContents(*reopened.doc.GetScore()), tuplets);
    EXPECT_EQ(DescribeScore(*reopened.doc.GetScore()), DescribeScore(*opened.doc.GetScore()));
    EXPECT_EQ(ScoreBytes(*reopened.doc.GetScore()), saved);
  }
}

TEST(MusicXmlLayout, TheImportedScoreOpensAsImported) {
  // What a file keeps of a tie's shape is measured in the bar columns' own
  // widths: the pages laid out after the import change nothing of it. The
  // column that shows a head written on the staff below its chord's, and the
  // visitors of pedal marks, are never stored: the open makes them again,
  // where the import's spacing put them.
  const std::string twoStaves = "<attributes><divisions>4</divisions><time><beats>3</beats><beat-type>4</beat-type>"
                                "</time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                                "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
  const std::string lowerHead = "<note><pitch><step>A</step><octave>3</octave></pitch><duration>4</duration>"
                                "<voice>1</voice><type>quarter</type><staff>2</staff></note>";
  // A pedal mark on a fourth staff of the two-staff piano: the part gains
  // the staves, and the mark's visitors reach every staff of its brace.
  std::string gainedStaves = RichMusicXml();
  const std::string pedalOnTwo = "<pedal type=\"start\"/></direction-type><staff>2</staff>";
  gainedStaves.replace(gainedStaves.find(pedalOnTwo), pedalOnTwo.size(),
                       "<pedal type=\"start\"/></direction-type><staff>4</staff>");
  // A pedal mark on the upper staff whose visitor enters the lower staff
  // before the rest that the file writes there at the same instant.
  std::string restAfterVisitor = RichMusicXml();
  restAfterVisitor.replace(restAfterVisitor.find(pedalOnTwo), pedalOnTwo.size(),
                           "<pedal type=\"start\"/></direction-type><staff>1</staff>");
  // A backup beyond the bar's start puts a pedal mark's start and end at one
  // instant: their visitors in the staff above stand in the marks' order.
  std::string pedalsAtOneInstant = RichMusicXml();
  const std::string backup = "<backup><duration>12</duration></backup>";
  pedalsAtOneInstant.replace(pedalsAtOneInstant.find(backup), backup.size(), "<backup><duration>24</duration></backup>");
  // The same in a first bar of one beat, which its notes overfill: the bar's
  // layout moves its chunks, and the spans' segments stay at its end.
  std::string overfullBar = pedalsAtOneInstant;
  const std::string beats = "<beats>3</beats>";
  overfullBar.replace(overfullBar.find(beats), beats.size(), "<beats>1</beats>");
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"a tie inside a bar", OnePart({std::string(kFourFour) + LayoutNote("D", 4, "quarter", "<tie type=\"start\"/>") +
                                      Grace("E") + LayoutNote("D", 4, "quarter", "<tie type=\"stop\"/>") +
                                      LayoutNote("F", 8, "half")})},
      {"a tie over the barline", OnePart({std::string(kFourFour) + LayoutNote("C", 8, "half") +
                                              LayoutNote("G", 8, "half", "<tie type=\"start\"/>"),
                                          LayoutNote("G", 16, "whole", "<tie type=\"stop\"/>")})},
      {"a head on the staff below", OnePart({twoStaves + LayoutNote("C", 4, "quarter") + lowerHead + LayoutNote("E", 4, "quarter")})},
      {"the rich sample", RichMusicXml()},
      {"a pedal on a staff the part gains", gainedStaves},
      {"a pedal's visitor before a rest at its instant", restAfterVisitor},
      {"a pedal's start and end at one instant", pedalsAtOneInstant},
      {"spans over an overfull bar", overfullBar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlImportDocument d;
    ASSERT_EQ(d.Import(c.file), 1);
    // Opened as the program opens a file, into a document like the import's.
    CVarentolio4Doc opened;
    NumberAsLoaded(*d.score, *opened.GetIdCounter());
    const std::vector<uint8_t> saved = ScoreBytes(*d.score);
    const std::filesystem::path path = d.folders.Root() / "imported.zid";
    WriteFile(path, saved);
    ASSERT_TRUE(opened.OnOpenDocument(path.string()));
    EXPECT_EQ(DescribeScore(*opened.GetScore()), DescribeScore(*d.score));
    EXPECT_EQ(ScoreBytes(*opened.GetScore()), saved);
  }
}

TEST(MusicXmlLayout, PartGroupsBracketOrBraceTheirStaves) {
  const std::string bar = std::string(kFourFour) + LayoutNote("C", 16, "whole");
  const auto group = [](const char* type, const char* number, const std::string& inside = {}) {
    return std::string("<part-group type=\"") + type + "\" number=\"" + number + "\">" + inside + "</part-group>";
  };
  // A string trio under a bracket whose barlines run through, then a piano
  // in two parts under a brace, and a last part on its own.
  const std::string list =
      group("start", "1", "<group-symbol>bracket</group-symbol><group-barline>yes</group-barline>") +
      ScorePart("P1", "Violin") + ScorePart("P2", "Viola") + ScorePart("P3", "Cello") + group("stop", "1") +
      group("start", "2", "<group-symbol>brace</group-symbol>") + ScorePart("P4", "Right") + ScorePart("P5", "Left") +
      group("stop", "2") + ScorePart("P6", "Drum");
  std::string parts;
  for (int p = 1; p <= 6; ++p) parts += Part("P" + std::to_string(p), {bar});
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(list, parts)), 1);
  ASSERT_EQ(d.grid->GetStaffCount(), 6);
  const auto flags = [&d](int staff) { return d.grid->GetStaff(staff)->GetBracketFlags(); };
  constexpr uint32_t kBracket = 0x10, kBracketStart = 0x20, kBracketEnd = 0x40;
  constexpr uint32_t kBrace = 0x100, kBraceStart = 0x200, kBraceEnd = 0x400;
  constexpr uint32_t kBarlineStart = 0x2, kBarlineEnd = 0x4;
  const uint32_t groups = kBracket | kBracketStart | kBracketEnd | kBrace | kBraceStart | kBraceEnd;
  EXPECT_EQ(flags(0) & groups, kBracket | kBracketStart);
  EXPECT_EQ(flags(1) & groups, kBracket);
  EXPECT_EQ(flags(2) & groups, kBracket | kBracketEnd);
  EXPECT_EQ(flags(3) & groups, kBrace | kBraceStart);
  EXPECT_EQ(flags(4) & groups, kBrace | kBraceEnd);
  EXPECT_EQ(flags(5) & groups, 0u);
  // The trio's barlines run from its first staff to its last; the piano's
  // parts keep their own.
  EXPECT_EQ(flags(0) & (kBarlineStart | kBarlineEnd), kBarlineStart);
  EXPECT_EQ(flags(1) & (kBarlineStart | kBarlineEnd), 0u);
  EXPECT_EQ(flags(2) & (kBarlineStart | kBarlineEnd), kBarlineEnd);
  EXPECT_EQ(flags(3) & (kBarlineStart | kBarlineEnd), kBarlineStart | kBarlineEnd);
  // Laid out, the first line draws the bracket over the trio.
  const CPageLine& line = *d.part->GetPage(0)->GetLine(0);
  EXPECT_TRUE(line.GetRow(0)->GetFlags() & CStaffRow::kBracketStart);
  EXPECT_TRUE(line.GetRow(2)->GetFlags() & CStaffRow::kBracketEnd);
}

TEST(MusicXmlLayout, SeveralNamedInstrumentsShowTheirNamesAtTheSystems) {
  const std::string bar = std::string(kFourFour) + LayoutNote("C", 16, "whole");
  const auto parts = [&bar](int count) {
    std::string text;
    for (int p = 1; p <= count; ++p) {
      std::vector<std::string> bars(40, bar);
      std::string measures;
      for (size_t k = 0; k < bars.size(); ++k) {
        measures += "<measure number=\"" + std::to_string(k + 1) + "\">" + bars[k] + "</measure>";
      }
      text += "<part id=\"P" + std::to_string(p) + "\">" + measures + "</part>";
    }
    return text;
  };
  const std::string violin = ScorePart("P1", "Violin", "<part-abbreviation>Vln.</part-abbreviation>");
  const std::string cello = ScorePart("P2", "Violoncello", "<part-abbreviation>Vc.</part-abbreviation>");
  const std::string unshort = ScorePart("P2", "Violoncello");
  const std::string hidden = "<score-part id=\"P2\"><part-name print-object=\"no\">Cello</part-name></score-part>";
  const struct {
    const char* what;
    std::string list;
    int count;
    int32_t names;  // the option's value; 5 names nothing
    bool indented;  // the lines after the first make room for short names
  } rows[] = {{"two with short names", violin + cello, 2, 0, true},
              {"one without a short name", violin + unshort, 2, 1, false},
              {"one name not printed", violin + hidden, 2, 5, false},
              {"one instrument", violin, 1, 5, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    XmlImportDocument d;
    ASSERT_TRUE(d.doc.GetProperties()->SetPropInt(8240, 5));
    ASSERT_EQ(d.Import(PartWise(row.list, parts(row.count))), 1);
    EXPECT_EQ(d.doc.GetProperties()->GetPropInt(8240), row.names);
    ASSERT_GE(d.part->GetPage(0)->GetLineCount(), 2);
    const CPageLine& second = *d.part->GetPage(0)->GetLine(1);
    if (row.indented) {
      // Room for "Vln." and the bracket's place, less than the first line's.
      EXPECT_GT(second.GetLeftIndent(), 0);
      EXPECT_LT(second.GetLeftIndent(), d.part->GetPage(0)->GetLine(0)->GetLeftIndent());
    } else {
      EXPECT_EQ(second.GetLeftIndent(), 0);
    }
  }
}

TEST(MusicXmlLayout, TheFilesPageStaffSizeAndSystemsAreKept) {
  // A4 at 7 mm a staff (1.75 mm a line distance: 40 tenths are 7 mm), bars
  // of four quarters, systems of three, three and four bars, and a system
  // of twenty that no line holds.
  const std::string defaults =
      "<defaults><scaling><millimeters>7</millimeters><tenths>40</tenths></scaling><page-layout>"
      "<page-height>1697.14</page-height><page-width>1200</page-width><page-margins type=\"both\">"
      "<left-margin>80</left-margin><right-margin>80</right-margin><top-margin>80</top-margin>"
      "<bottom-margin>80</bottom-margin></page-margins></page-layout></defaults>";
  std::string measures;
  for (int bar = 1; bar <= 30; ++bar) {
    measures += "<measure number=\"" + std::to_string(bar) + "\">";
    if (bar == 4 || bar == 7 || bar == 11) measures += "<print new-system=\"yes\"/>";
    if (bar == 1) measures += kFourFour;
    for (const char* step : {"C", "D", "E", "F"}) measures += LayoutNote(step, 4, "quarter");
    measures += "</measure>";
  }
  std::string xml = PartWise(ScorePart("P1", "Flute"), "<part id=\"P1\">" + measures + "</part>");
  xml.insert(xml.find("<part-list>"), defaults);
  XmlImportDocument d;
  ASSERT_EQ(d.Import(xml), 1);

  const TPageSetup& page = d.part->GetLayout().GetFixedSetup(0);
  EXPECT_EQ(page.PaperKind, kPaperA4);
  EXPECT_EQ(page.Orientation, kPortrait);
  EXPECT_NEAR(page.Width, 75600, 2);
  EXPECT_NEAR(page.Height, 106920, 2);
  EXPECT_EQ(page.LeftMargin, 5040);
  EXPECT_EQ(page.TopMargin, 5040);
  EXPECT_EQ(d.Measure(0, 0)->GetParam(CMeasure::kParamLineDistance), 630);
  EXPECT_EQ(d.Measure(0, 29)->GetParam(CMeasure::kParamLineDistance), 630);

  std::vector<int> counts;
  std::vector<const CPageLine*> lines;
  for (int32_t p = 0; p < d.part->GetPageCount(); ++p) {
    for (int32_t l = 0; l < d.part->GetPage(p)->GetLineCount(); ++l) {
      lines.push_back(d.part->GetPage(p)->GetLine(l));
      counts.push_back(lines.back()->GetColumnCount());
    }
  }
  std::string shape;
  for (int count : counts) shape += std::to_string(count) + " ";
  ASSERT_GE(counts.size(), 5u) << shape;
  // The file's systems are the lines; its long one is broken where bars no
  // longer fit, every line of it as full as its bars make it.
  EXPECT_EQ(counts[0], 3) << shape;
  EXPECT_EQ(counts[1], 3) << shape;
  EXPECT_EQ(counts[2], 4) << shape;
  int rest = 0;
  for (size_t l = 3; l < counts.size(); ++l) rest += counts[l];
  EXPECT_EQ(rest, 20) << shape;
  for (size_t l = 3; l + 1 < counts.size(); ++l) EXPECT_GT(counts[l], 4) << shape;
  // Each line's bars, and its indent, make the page's width exactly.
  const int32_t content = page.Width - page.LeftMargin - page.RightMargin;
  for (size_t l = 0; l + 1 < lines.size(); ++l) {
    int64_t used = lines[l]->GetLeftIndent() + lines[l]->GetRightIndent();
    for (int32_t c = 0; c < lines[l]->GetColumnCount(); ++c) used += lines[l]->GetSystem(c)->GetWidth();
    EXPECT_EQ(used, content) << "line " << l;
  }
}

TEST(MusicXmlLayout, AnUpbeatIsBarZeroAndTheFirstFullBarIsBarOne) {
  const std::string quarter = LayoutNote("G", 4, "quarter");
  const std::string whole = LayoutNote("C", 16, "whole");
  const auto measure = [](int number, const std::string& content, bool implicit = false) {
    return "<measure number=\"" + std::to_string(number) + "\"" + (implicit ? " implicit=\"yes\"" : "") + ">" +
           content + "</measure>";
  };
  const struct {
    const char* what;
    std::string measures;
    std::vector<int32_t> starts;  // each bar column's number
    std::vector<int32_t> drawn;   // the numbers the pages print, in order
  } rows[] = {
      {"a quarter before three full bars", measure(0, kFourFour + quarter, true) + measure(1, whole) +
                                               measure(2, whole) + measure(3, whole),
       {0, 1, 2, 3}, {1, 2, 3}},
      {"a full first bar", measure(1, kFourFour + whole) + measure(2, whole) + measure(3, whole),
       {1, 2, 3}, {1, 2, 3}},
      // Only the first bar is an upbeat: a short last bar changes no number.
      {"a short last bar", measure(1, kFourFour + whole) + measure(2, whole) + measure(3, quarter),
       {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    XmlImportDocument d;
    ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Flute"), "<part id=\"P1\">" + row.measures + "</part>")), 1);
    ASSERT_EQ(d.grid->GetSystemCount(), static_cast<int32_t>(row.starts.size()));
    std::vector<int32_t> starts;
    for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) starts.push_back(d.grid->GetSystem(c)->GetStartBarNumber());
    EXPECT_EQ(starts, row.starts);
    // Go To Bar reaches the bar the page prints that number on.
    for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) {
      EXPECT_EQ(d.grid->FindColumnByNumber(row.starts[static_cast<size_t>(c)]), d.grid->GetSystem(c)) << c;
    }
    EXPECT_EQ(d.grid->GetStartBarlineValue(), row.starts.front());
    // An upbeat is short by intent: no bar is marked as a rhythm fault.
    for (int32_t c = 0; c + 1 < d.grid->GetSystemCount(); ++c) EXPECT_FALSE(d.Measure(0, c)->HasRhythmError()) << c;
    // Every barline but a line's last numbers its bar, the first bar's too.
    ASSERT_TRUE(d.doc.GetProperties()->SetPropInt(8243, 2));
    ASSERT_TRUE(d.doc.GetProperties()->SetPropBool(8241, true));
    RecordingScorePainter painter;
    for (int32_t p = 0; p < d.part->GetPageCount(); ++p) d.part->GetPage(p)->Draw(painter, nullptr);
    std::vector<int32_t> drawn;
    for (const std::string& call : painter.calls) {
      int32_t x = 0;
      int32_t number = 0;
      if (std::sscanf(call.c_str(), "BarNumber %d %d", &x, &number) == 2) drawn.push_back(number);
    }
    EXPECT_EQ(drawn, row.drawn);
  }
}

namespace {

// Every letter as wide as a note head: syllables wider than the eighths
// they stand under.
struct LetterWidths : ITextMeasure {
  static constexpr int32_t kLetter = 400;
  int32_t MeasureLyricText(const std::string& text) const override { return kLetter * static_cast<int32_t>(text.size()); }
  void MeasureTextBlock(const CTextData& text, int32_t& width, int32_t& height) const override {
    width = 0;
    for (const std::string& line : text.GetLines()) width = std::max(width, MeasureLyricText(line));
    height = 600 * static_cast<int32_t>(text.GetLines().size());
  }
};

struct TDrawnSyllable {
  int32_t x;
  std::string text;
};

}  // namespace

TEST(MusicXmlLayout, SyllablesOfADenseBarKeepClearOfEachOtherUnderTheirNotes) {
  const CHookInstaller measure(TextMeasureMakerHook(), [](const CETextStyleMgr*) -> std::unique_ptr<ITextMeasure> {
    return std::make_unique<LetterWidths>();
  });
  // Eight eighths a bar, each sung to a long syllable; words of three
  // syllables joined by hyphens, and single words.
  const char* const syllables[][2] = {{"begin", "Glo"}, {"middle", "rious"}, {"end", "ness"}, {"single", "strength"},
                                      {"begin", "Ever"}, {"end", "lasting"}, {"single", "thanks"}, {"single", "giving"}};
  std::string bar = kFourFour;
  for (const auto& syllable : syllables) {
    bar += LayoutNote("C", 2, "eighth",
                      std::string("<lyric number=\"1\"><syllabic>") + syllable[0] + "</syllabic><text>" + syllable[1] +
                          "</text></lyric>");
  }
  std::string plain;
  for (int i = 0; i < 8; ++i) plain += LayoutNote("C", 2, "eighth");
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({bar, plain, plain})), 1);
  const int32_t space = d.Measure(0, 0)->GetParam(CMeasure::kParamLineDistance);
  // The bar asks the room of its words: many spaces wider than a bar of
  // the same notes without them, past the room of its time signature.
  CColumnSpacer sung(*d.grid->GetSystem(0), DirectTransaction());
  CColumnSpacer played(*d.grid->GetSystem(2), DirectTransaction());
  EXPECT_GT(sung.MeasureNaturalWidth(), played.MeasureNaturalWidth() + 10 * space);

  RecordingScorePainter painter;
  d.part->GetPage(0)->Draw(painter, nullptr);
  std::vector<TDrawnSyllable> drawn;
  for (const std::string& call : painter.calls) {
    int32_t x = 0;
    int32_t verse = 0;
    char text[32] = {};
    if (std::sscanf(call.c_str(), "Syllable %d %d %31s", &x, &verse, text) == 3) drawn.push_back({x, text});
  }
  // The words, with a hyphen between the syllables of a word.
  std::vector<std::string> texts;
  for (const TDrawnSyllable& s : drawn) texts.push_back(s.text);
  const std::vector<std::string> expected = {"Glo", "-", "rious", "-", "ness", "strength", "Ever", "-",
                                             "lasting", "thanks", "giving"};
  ASSERT_EQ(texts, expected);
  // Each stands clear of the one before it, half a space at least, and a
  // hyphen as far from the syllables on its sides.
  for (size_t k = 1; k < drawn.size(); ++k) {
    SCOPED_TRACE(drawn[k].text);
    const int32_t before = drawn[k - 1].x + LetterWidths::kLetter * static_cast<int32_t>(drawn[k - 1].text.size()) / 2;
    const int32_t start = drawn[k].x - LetterWidths::kLetter * static_cast<int32_t>(drawn[k].text.size()) / 2;
    EXPECT_GE(start - before, space / 2);
  }
  // The syllables stand under their notes: each note's column is where its
  // syllable is drawn, the syllables moved nowhere to keep clear.
  std::vector<int32_t> columns;
  for (const CMeasureChunk* chunk : d.Measure(0, 0)->GetChunks()) {
    if (const auto* column = DynCast<CVerticalEventChunk>(chunk); column && !column->IsGrace()) {
      columns.push_back(column->GetPosition());
    }
  }
  ASSERT_EQ(columns.size(), 8u);
  std::vector<int32_t> words;
  for (const TDrawnSyllable& s : drawn) {
    if (s.text != "-") words.push_back(s.x);
  }
  ASSERT_EQ(words.size(), 8u);
  // Places along the bar become x in proportion to its width.
  const double scale = static_cast<double>(words.back() - words.front()) / (columns.back() - columns.front());
  for (size_t k = 0; k < words.size(); ++k) {
    EXPECT_NEAR(words[k] - words.front(), (columns[k] - columns.front()) * scale, space / 8.0) << k;
  }
}

TEST(MusicXmlLayout, ASlurWithoutPlacementLiesAwayFromTheStemsFromHeadToHeadAndRisesLittle) {
  const auto slurred = [](const char* first, int firstOctave, const char* second, int secondOctave,
                          const std::string& placement = {}) {
    const auto note = [](const char* step, int octave, const std::string& slur) {
      return "<note><pitch><step>" + std::string(step) + "</step><octave>" + std::to_string(octave) +
             "</octave></pitch><duration>4</duration><voice>1</voice><type>quarter</type><notations>" + slur +
             "</notations></note>";
    };
    return note(first, firstOctave, "<slur type=\"start\" number=\"1\"" + placement + "/>") +
           note(second, secondOctave, "<slur type=\"stop\" number=\"1\"/>");
  };
  const struct {
    const char* what;
    std::string notes;
    bool below;
  } rows[] = {
      {"stems up", slurred("E", 4, "F", 4), true},
      {"stems down", slurred("C", 5, "D", 5), false},
      {"one stem up, one down", slurred("G", 4, "G", 5), false},
      {"placed above by the file", slurred("E", 4, "F", 4, " placement=\"above\""), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + row.notes + LayoutNote("C", 8, "half")})), 1);
    ASSERT_EQ(d.importer->GetSlurs().size(), 1u);
    const CSlurChunkData& slur = *d.importer->GetSlurs().front();
    EXPECT_EQ(slur.IsCurvedDown(), row.below);
    const std::vector<CStemChunk*> anchors = slur.CollectAnchors();
    ASSERT_EQ(anchors.size(), 2u);
    RecordingScorePainter painter;
    d.part->GetPage(0)->Draw(painter, nullptr);
    std::vector<std::array<int32_t, 8>> arcs;
    for (const std::string& call : painter.calls) {
      std::array<int32_t, 8> p{};
      if (std::sscanf(call.c_str(), "Bezier %d %d %d %d %d %d %d %d", &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6],
                      &p[7]) == 8) {
        arcs.push_back(p);
      }
    }
    ASSERT_EQ(arcs.size(), 1u);
    const std::array<int32_t, 8>& p = arcs.front();
    const int32_t space = d.Measure(0, 0)->GetLayoutLineDistance();
    // From the middle of the first head to the middle of the last, whose
    // columns stand at the heads' left edges.
    const int32_t firstX = anchors.front()->GetColumn()->GetX();
    const int32_t lastX = anchors.back()->GetColumn()->GetX();
    EXPECT_GT(p[0], firstX + space / 4);
    EXPECT_LT(p[0], firstX + space);
    EXPECT_GT(p[6], lastX + space / 4);
    EXPECT_LT(p[6], lastX + space);
    // Its handles rise no more than a third of its length (heights count
    // 512 to a space), on its side.
    const int64_t length = p[6] - p[0];
    const int64_t most = length * 512 / (3 * space);
    for (const auto& [end, handle] : {std::pair{p[1], p[3]}, std::pair{p[7], p[5]}}) {
      EXPECT_LE(std::abs(handle - end), most);
      EXPECT_GT(std::abs(handle - end), 0);
      EXPECT_EQ(handle < end, row.below);
    }
  }
}
