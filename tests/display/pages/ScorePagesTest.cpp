// Imported scores laid out and drawn through the real painter onto an image:
// where the display lists put each symbol is where its ink lands.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "display/pages/ScorePages.h"
#include "import/xml/MusicXmlTestSupport.h"
#include "notation/BeamChunk.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/StemChunk.h"
#include "platform/gfx/DeviceContext.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/ItemOrigin.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr double kPagesDpi = 150;
constexpr int32_t kCurrentRow = CScorePainter::kCurrentRow;

bool IsDark(COLORREF c) { return (c & 0xff) < 128 && ((c >> 8) & 0xff) < 128 && ((c >> 16) & 0xff) < 128; }

std::string Note(const std::string& step, int octave, const std::string& type, int duration,
                 const std::string& more = {}) {
  return "<note><pitch><step>" + step + "</step><octave>" + std::to_string(octave) + "</octave></pitch><duration>" +
         std::to_string(duration) + "</duration><voice>1</voice><type>" + type + "</type>" + more + "</note>";
}

// An imported score drawn page by page on images of the page's size.
struct DrawnScore {
  XmlImportDocument d;
  std::unique_ptr<CScorePages> pages;
  std::unique_ptr<CDeviceContext> dc;

  explicit DrawnScore(const std::string& xml) {
    EXPECT_EQ(d.Import(xml), 1);
    pages = std::make_unique<CScorePages>(*d.score, kPagesDpi);
    EXPECT_GE(pages->GetPageCount(), 1);
    const TGfxSize size = pages->GetPixelSize(0);
    dc = std::make_unique<CDeviceContext>(size.cx, size.cy);
    pages->Draw(0, *dc);
  }
  CScorePainter& Painter() { return pages->GetPainter(); }
  const CPage& Page() const { return *pages->GetPage(0); }
  // Device x of an x along the row.
  int32_t X(const CStaffRow& row, int32_t x) { return Painter().ToDevice(row.GetStartX() + x); }
  // Device y of a staff position of the row (0x8000 its bottom line).
  int32_t Y(const CStaffRow& row, int32_t position) {
    Painter().SetCurrentObject(&row);
    return Painter().PositionToY(kCurrentRow | position);
  }
  int32_t Spacing(const CStaffRow& row) {
    Painter().SetCurrentObject(&row);
    return Painter().GetLineSpacing();
  }
  // The row's items whose symbol has the tag.
  std::vector<const TDisplayItem*> Items(CStaffRow& row, uint32_t tag) const {
    std::vector<const TDisplayItem*> found;
    for (int32_t index : row.GetSymbolItems()) {
      const TDisplayItem* item = row.GetDisplayPool()->Get(index);
      if (item && item->chunk && item->chunk->GetTag() == tag) found.push_back(item);
    }
    return found;
  }
  // Dark pixels in the device rectangle that lie off the row's staff lines.
  int InkOffLines(CStaffRow& row, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    std::vector<int32_t> lines;
    for (int32_t p = 0x8000; p <= 0x8008; p += 2) lines.push_back(Y(row, p));
    int ink = 0;
    for (int32_t y = top; y <= bottom; ++y) {
      if (std::any_of(lines.begin(), lines.end(), [y](int32_t line) { return std::abs(y - line) <= 1; })) continue;
      for (int32_t x = left; x <= right; ++x) ink += IsDark(dc->GetPixel(x, y)) ? 1 : 0;
    }
    return ink;
  }
};

TEST(ScorePages, EveryChordDrawsInsideItsOwnBar) {
  DrawnScore s(PartWise(ScorePart("P1", "Flute"),
                        Part("P1", {std::string(kFourFour) + Note("C", 5, "half", 8) + Note("A", 4, "half", 8),
                                    Note("E", 4, "half", 8) + Note("G", 4, "half", 8),
                                    Note("D", 5, "whole", 16)})));
  CStaffRow& row = *s.Page().GetLine(0)->GetRow(0);
  const std::vector<const TDisplayItem*> columns = s.Items(row, tags::kVertical);
  ASSERT_EQ(columns.size(), 5u);
  const int32_t S = s.Spacing(row);
  for (const TDisplayItem* item : columns) {
    const auto* column = Cast<CVerticalEventChunk>(item->chunk);
    const CMeasure* measure = column->GetMeasure();
    const int32_t barLeft = measure->GetRowX();
    const int32_t barRight = barLeft + measure->GetColumnWidth();
    EXPECT_GT(item->left, barLeft);
    EXPECT_LT(item->right, barRight);
    // The head's ink is where the item says, off the staff lines.
    const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(0));
    ASSERT_NE(chord, nullptr);
    const int32_t head = column->GetX() + measure->GetRowX();
    const int32_t y = s.Y(row, chord->GetTopCode() & 0xffff);
    EXPECT_GT(s.InkOffLines(row, s.X(row, head), y - S / 2, s.X(row, head) + S, y + S / 2), S) << barLeft;
  }
}

TEST(ScorePages, ClefKeyAndTimeStandInOrderBeforeTheNotes) {
  // The second line starts inside the key change: clef, then key, then the
  // first note; the first line has clef, key, time, note.
  std::string bars[12];
  // Bars of quarters, some six to a line.
  for (std::string& bar : bars) {
    bar = Note("F", 5, "quarter", 4) + Note("G", 5, "quarter", 4) + Note("F", 5, "quarter", 4) +
          Note("E", 5, "quarter", 4);
  }
  bars[0] = std::string(kFourFour) + "<attributes><key><fifths>3</fifths></key></attributes>" + bars[0];
  bars[5] = "<attributes><key><fifths>-4</fifths></key></attributes>" + bars[5];
  DrawnScore s(OnePart({bars[0], bars[1], bars[2], bars[3], bars[4], bars[5], bars[6], bars[7], bars[8], bars[9],
                        bars[10], bars[11]}));
  ASSERT_GE(s.Page().GetLineCount(), 2);
  bool sawMidLineKey = false;
  for (int32_t l = 0; l < s.Page().GetLineCount(); ++l) {
    CStaffRow& row = *s.Page().GetLine(l)->GetRow(0);
    const auto clefs = s.Items(row, tags::kClef);
    const auto keys = s.Items(row, tags::kKeySignature);
    const auto chords = s.Items(row, tags::kVertical);
    ASSERT_FALSE(clefs.empty()) << l;
    ASSERT_FALSE(keys.empty()) << l;
    ASSERT_FALSE(chords.empty()) << l;
    // The line's own key, the leftmost: a line may hold a key change too.
    const TDisplayItem* lineKey =
        *std::min_element(keys.begin(), keys.end(), [](const auto* a, const auto* b) { return a->left < b->left; });
    EXPECT_LE(clefs.front()->right, lineKey->left) << l;
    for (const TDisplayItem* key : keys) {
      sawMidLineKey |= key->left > clefs.front()->right + 1000;
      // No chord of the key's bar stands under the key.
      for (const TDisplayItem* chord : chords) {
        if (chord->left >= key->left - 100 && chord->left < key->right + 2000) {
          EXPECT_GE(chord->left, key->right) << l;
        }
      }
    }
    const auto times = s.Items(row, tags::kTimeSignature);
    if (l == 0) {
      ASSERT_EQ(times.size(), 1u);
      EXPECT_LE(lineKey->right, times.front()->left);
      EXPECT_LE(times.front()->right, chords.front()->left);
    }
    // The clef's ink lies in the clef's item, left of the key's.
    const int32_t S = s.Spacing(row);
    EXPECT_GT(s.InkOffLines(row, s.X(row, clefs.front()->left), s.Y(row, 0x8008) - S, s.X(row, clefs.front()->right),
                            s.Y(row, 0x8000) + S),
              S * 2)
        << l;
  }
  EXPECT_TRUE(sawMidLineKey);
}

TEST(ScorePages, BeamsReachTheirStemsAfterTheBarsAreSpaced) {
  std::string eighths;
  for (const char* beam : {"begin", "continue", "continue", "end", "begin", "end", "begin", "end"}) {
    eighths += Note("G", 4, "eighth", 2, std::string("<stem>up</stem><beam number=\"1\">") + beam + "</beam>");
  }
  DrawnScore s(OnePart({std::string(kFourFour) + eighths, eighths}));
  CStaffRow& row = *s.Page().GetLine(0)->GetRow(0);
  const auto beams = s.Items(row, MakeTag("bea~"));
  ASSERT_EQ(beams.size(), 6u);
  for (const TDisplayItem* item : beams) {
    const auto* segment = dynamic_cast<const CBeamChunk*>(item->chunk);
    ASSERT_NE(segment, nullptr);
    const CBeamChunkData& beam = *segment->GetData();
    const CStemChunk& first = *beam.GetChords().front();
    const CStemChunk& last = *beam.GetChords().back();
    const int32_t rowX = first.GetMeasure()->GetRowX();
    EXPECT_EQ(item->left, rowX + first.GetStemX(-1));
    EXPECT_EQ(item->right, rowX + last.GetStemX(-1));
    EXPECT_EQ(beam.GetTotalLength(), last.GetStemX(-1) - first.GetStemX(-1));
    // The beam's ink runs unbroken from the first stem to the last at the
    // height of the stems' ends.
    const int32_t x1 = s.X(row, rowX + first.GetStemX(-1)) + 1;
    const int32_t x2 = s.X(row, rowX + last.GetStemX(-1)) - 1;
    const int32_t S = s.Spacing(row);
    bool joined = false;
    for (int32_t y = s.Y(row, 0x800a) - 2 * S; y < s.Y(row, 0x8004) && !joined; ++y) {
      bool run = true;
      for (int32_t x = x1; x <= x2 && run; ++x) run = IsDark(s.dc->GetPixel(x, y));
      joined = run;
    }
    EXPECT_TRUE(joined) << item->left;
  }
}

TEST(ScorePages, BarlinesOfABracedSystemRunThroughBothStavesAndTheGapBetween) {
  const std::string piano =
      "<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
      "<clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
      "</attributes>";
  const std::string bar = Note("C", 5, "whole", 16, "<staff>1</staff>") + "<backup><duration>16</duration></backup>" +
                          Note("C", 3, "whole", 16, "<staff>2</staff>");
  DrawnScore s(OnePart({piano + bar, bar, bar}));
  const CPageLine& line = *s.Page().GetLine(0);
  ASSERT_EQ(line.GetRowCount(), 2);
  CStaffRow& top = *line.GetRow(0);
  CStaffRow& bottom = *line.GetRow(1);
  ASSERT_FALSE(top.GetBarlineItems().empty());
  int checked = 0;
  std::vector<int32_t> barlines;
  for (int32_t index : top.GetBarlineItems()) {
    const TDisplayItem* item = top.GetDisplayPool()->Get(index);
    const int32_t x = s.X(top, GetItemOrigin(*item));
    barlines.push_back(x);
    // One barline runs from the upper staff's top line across the gap to
    // the lower staff's bottom line: the piano's staves share their barlines.
    bool through = true;
    for (int32_t y = s.Y(top, 0x8008); y <= s.Y(bottom, 0x8000); ++y) {
      through &= IsDark(s.dc->GetPixel(x, y)) || IsDark(s.dc->GetPixel(x - 1, y));
    }
    EXPECT_TRUE(through) << x;
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(top.GetBarlineItems().size()));
  // The last bar closes with a barline though the file gives none.
  const CMeasure& last = *top.GetMeasures().back();
  const int32_t end = s.X(top, last.GetRowX() + last.GetColumnWidth());
  EXPECT_TRUE(std::any_of(barlines.begin(), barlines.end(), [end](int32_t b) { return std::abs(b - end) <= 1; }));
  // Bar numbers stand above the top staff, none above the lower one: there
  // the barlines crossing the gap are the only ink.
  const int32_t S = s.Spacing(bottom);
  int stray = 0;
  for (int32_t y = s.Y(bottom, 0x8008) - 2 * S; y <= s.Y(bottom, 0x8008) - S / 2; ++y) {
    for (int32_t x = s.X(bottom, 0) + 3; x <= s.X(bottom, 20000); ++x) {
      const bool onBarline =
          std::any_of(barlines.begin(), barlines.end(), [x](int32_t b) { return std::abs(x - b) <= 2; });
      stray += !onBarline && IsDark(s.dc->GetPixel(x, y)) ? 1 : 0;
    }
  }
  EXPECT_EQ(stray, 0);
  EXPECT_GT(s.InkOffLines(top, s.X(top, 0) + 3, s.Y(top, 0x8008) - 2 * S, s.X(top, 20000), s.Y(top, 0x8008) - S / 2),
            0);
}

}  // namespace

namespace {

// The ink box of the device rectangle.
struct TBox {
  int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int32_t Width() const { return right - left + 1; }
  int32_t Height() const { return bottom - top + 1; }
};

TBox InkBox(const CDeviceContext& dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TBox box;
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) {
      if (!IsDark(dc.GetPixel(x, y))) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

TEST(ScorePages, PedalDownReadsPedAndTheReleaseAStar) {
  const std::string pedal = "<direction placement=\"below\"><direction-type><pedal type=\"%\" line=\"no\"/>"
                            "</direction-type></direction>";
  const auto mark = [&pedal](const std::string& type) {
    std::string text = pedal;
    text.replace(text.find('%'), 1, type);
    return text;
  };
  // Notes under the middle line, whose stems go up, out of the marks' way.
  DrawnScore s(OnePart({std::string(kFourFour) + mark("start") + Note("G", 4, "half", 8) + Note("G", 4, "half", 8) +
                            mark("stop"),
                        Note("G", 4, "whole", 16)}));
  CStaffRow& row = *s.Page().GetLine(0)->GetRow(0);
  const auto marks = s.Items(row, MakeTag("pedl"));
  ASSERT_EQ(marks.size(), 2u);
  const int32_t S = s.Spacing(row);
  std::vector<TBox> boxes;
  for (const TDisplayItem* item : marks) {
    const int32_t x = s.X(row, item->left);
    boxes.push_back(InkBox(*s.dc, x - S / 2, s.Y(row, 0x8000) + S, x + 4 * S, s.Y(row, 0x8000) + 8 * S));
  }
  std::sort(boxes.begin(), boxes.end(), [](const TBox& a, const TBox& b) { return a.left < b.left; });
  ASSERT_GT(boxes[0].right, 0);
  ASSERT_GT(boxes[1].right, 0);
  // "Ped." is a word, wider than tall; the release star is as wide as tall.
  EXPECT_GT(boxes[0].Width(), 3 * boxes[0].Height() / 2);
  EXPECT_LT(boxes[1].Width(), 4 * boxes[1].Height() / 3);
}

TEST(ScorePages, EveryVoiceOfAChoraleOnTwoStavesHasItsStem) {
  // Soprano and alto share the upper staff, tenor and bass the lower one,
  // each pair as voices 1 and 2 of its staff, as choir scores are written.
  const auto voice = [](int v, int staff, const char* steps, const char* octaves) {
    std::string notes;
    for (int i = 0; i < 4; ++i) {
      notes += "<note><pitch><step>" + std::string(1, steps[i]) + "</step><octave>" + std::string(1, octaves[i]) +
               "</octave></pitch><duration>4</duration><voice>" + std::to_string(v) +
               "</voice><type>quarter</type><staff>" + std::to_string(staff) + "</staff></note>";
    }
    return notes;
  };
  const std::string backup = "<backup><duration>16</duration></backup>";
  const std::string bar = voice(1, 1, "EDCD", "5555") + backup + voice(2, 1, "GGEF", "4444") + backup +
                          voice(1, 2, "CBGA", "4333") + backup + voice(2, 2, "CGCD", "3233");
  DrawnScore s(OnePart({std::string(kFourFour) +
                            "<attributes><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                            "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" + bar,
                        bar}));
  const CPageLine& line = *s.Page().GetLine(0);
  ASSERT_EQ(line.GetRowCount(), 2);
  for (int32_t r = 0; r < 2; ++r) {
    CStaffRow& row = *line.GetRow(r);
    const int32_t S = s.Spacing(row);
    int stems = 0;
    for (const TDisplayItem* item : s.Items(row, tags::kVertical)) {
      const auto* column = Cast<CVerticalEventChunk>(item->chunk);
      for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
        if (!chord) continue;
        ++stems;
        // The upper voice's stems rise from its heads, the lower voice's
        // hang from them; the ink runs at least two spaces from the head.
        const int32_t x = s.X(row, chord->GetMeasure()->GetRowX() + chord->GetStemX(-1));
        const bool down = chord->IsStemDown();
        const int32_t y = s.Y(row, (down ? chord->GetBottomCode() : chord->GetTopCode()) & 0xffff);
        const int32_t from = down ? y + S : y - 3 * S;
        EXPECT_GE(s.InkOffLines(row, x - 1, from, x + 1, from + 2 * S), S) << r << " " << item->left;
        EXPECT_EQ(down, slot != 0) << r << " " << item->left;
      }
    }
    EXPECT_EQ(stems, 16) << r;
  }
}

TEST(ScorePages, AGraceNoteHasItsStemOnItsHead) {
  DrawnScore s(OnePart({std::string(kFourFour) + "<note><grace/><pitch><step>A</step><octave>4</octave></pitch>"
                                                 "<voice>1</voice><type>eighth</type><stem>up</stem></note>" +
                        Note("G", 4, "whole", 16)}));
  CStaffRow& row = *s.Page().GetLine(0)->GetRow(0);
  const CStemChunk* grace = nullptr;
  for (const TDisplayItem* item : s.Items(row, tags::kVertical)) {
    const auto* chord = DynCast<CStemChunk>(Cast<CVerticalEventChunk>(item->chunk)->GetVoiceChunk(0));
    if (chord && chord->IsGrace()) grace = chord;
  }
  ASSERT_NE(grace, nullptr);
  const int32_t rowX = grace->GetMeasure()->GetRowX();
  const int32_t headLeft = s.X(row, rowX + grace->GetColumn()->GetX());
  const int32_t stem = s.X(row, rowX + grace->GetStemX(-1));
  const int32_t y = s.Y(row, grace->GetTopCode() & 0xffff);
  // Ink runs unbroken from the head into its stem about the head's middle.
  ASSERT_GT(stem, headLeft + 2) << y;
  bool joined = false;
  for (int32_t dy = -2; dy <= 1 && !joined; ++dy) {
    bool run = true;
    for (int32_t x = headLeft + 2; x <= stem && run; ++x) run = IsDark(s.dc->GetPixel(x, y + dy));
    joined = run;
  }
  EXPECT_TRUE(joined);
  // The head is a grace head: smaller than a full one, not a speck.
  const int32_t S = s.Spacing(row);
  const TBox head = InkBox(*s.dc, headLeft - S / 2, y - 1, stem - 1, y + 1);
  EXPECT_GT(head.Width(), S / 2);
  EXPECT_LT(head.Width(), S * 19 / 20);
}

}  // namespace

namespace {

// Whether the pixel of a cairo RGB24 image is dark.
bool IsDarkAt(cairo_surface_t* image, int32_t x, int32_t y) {
  const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  uint32_t pixel = 0;
  std::memcpy(&pixel, row + 4 * x, 4);
  return IsDark(pixel & 0xffffff);
}

TEST(ScorePages, AMusicXmlFileDrawsAsItsReferencePicture) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/display/song.musicxml");
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(xml.empty());
  XmlImportDocument d;
  ASSERT_EQ(d.Import(xml), 1);
  CScorePages pages(*d.score, 60);
  ASSERT_EQ(pages.GetPageCount(), 1);
  const TGfxSize size = pages.GetPixelSize(0);
  CDeviceContext dc(size.cx, size.cy);
  pages.Draw(0, dc);
  // The picture as a file, as zidtool writes it, read back.
  const std::string drawn = d.files.Write("drawn.png", "");
  ASSERT_TRUE(dc.WritePng(drawn));
  const std::string referencePath = std::string(TEST_DATA_DIR) + "/display/song-60dpi.png";
  // A changed drawing that is right is made the new reference this way.
  if (std::getenv("WRITE_REFERENCE_PICTURES")) {
    ASSERT_TRUE(dc.WritePng(referencePath));
  }
  cairo_surface_t* picture = cairo_image_surface_create_from_png(drawn.c_str());
  cairo_surface_t* reference =
      cairo_image_surface_create_from_png(referencePath.c_str());
  ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_status(reference), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(picture);
  cairo_surface_flush(reference);
  ASSERT_EQ(cairo_image_surface_get_width(picture), cairo_image_surface_get_width(reference));
  ASSERT_EQ(cairo_image_surface_get_height(picture), cairo_image_surface_get_height(reference));
  int ink = 0;
  int differing = 0;
  for (int32_t y = 0; y < size.cy; ++y) {
    for (int32_t x = 0; x < size.cx; ++x) {
      const bool expected = IsDarkAt(reference, x, y);
      ink += expected ? 1 : 0;
      differing += expected != IsDarkAt(picture, x, y) ? 1 : 0;
    }
  }
  cairo_surface_destroy(picture);
  cairo_surface_destroy(reference);
  // Staves, clefs, notes, beams and barlines: thousands of dark pixels, of
  // which rasterising may move a few at glyph edges.
  EXPECT_GT(ink, 4000);
  EXPECT_LE(differing, ink / 50);
}

}  // namespace

namespace {

TEST(ScorePages, ASlurIsAFilledArcThickerAtItsMiddle) {
  DrawnScore s(OnePart({std::string(kFourFour) + Note("C", 5, "half", 8, "<notations><slur type=\"start\"/></notations>") +
                        Note("C", 5, "half", 8, "<notations><slur type=\"stop\"/></notations>")}));
  CStaffRow& row = *s.Page().GetLine(0)->GetRow(0);
  const auto columns = s.Items(row, tags::kVertical);
  ASSERT_EQ(columns.size(), 2u);
  const int32_t middle = s.X(row, (columns[0]->left + columns[1]->right) / 2);
  // The thickest run of ink in the column between the notes, above the staff
  // and below it (whichever side the arc takes).
  const int32_t S = s.Spacing(row);
  int32_t thickest = 0;
  for (int32_t y = s.Y(row, 0x8008) - 6 * S, run = 0; y < s.Y(row, 0x8000) + 6 * S; ++y) {
    static constexpr int32_t kLines[] = {0x8000, 0x8002, 0x8004, 0x8006, 0x8008};
    const bool staffLine =
        std::any_of(std::begin(kLines), std::end(kLines), [&](int32_t p) { return std::abs(y - s.Y(row, p)) <= 1; });
    run = IsDark(s.dc->GetPixel(middle, y)) && !staffLine ? run + 1 : 0;
    thickest = std::max(thickest, run);
  }
  EXPECT_GE(thickest, 2);
  EXPECT_LE(thickest, S / 2);
}

}  // namespace

namespace {

TEST(ScorePages, StavesWithNotesFarOffTheStaffKeepApart) {
  // A piano whose right hand reaches far below its staff and whose left hand
  // reaches far above its own.
  const std::string piano =
      "<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
      "<clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
      "</attributes>";
  const std::string bar = Note("C", 3, "whole", 16, "<staff>1</staff>") + "<backup><duration>16</duration></backup>" +
                          Note("C", 6, "whole", 16, "<staff>2</staff>");
  DrawnScore s(OnePart({piano + bar, bar, bar}));
  const CPageLine& line = *s.Page().GetLine(0);
  ASSERT_EQ(line.GetRowCount(), 2);
  // Device y of the highest and the lowest reach of each row's notes.
  std::vector<std::pair<int32_t, int32_t>> reach;
  for (int32_t r = 0; r < 2; ++r) {
    CStaffRow& row = *line.GetRow(r);
    int32_t top = 1 << 30, bottom = -(1 << 30);
    for (const TDisplayItem* item : s.Items(row, tags::kVertical)) {
      const auto* column = Cast<CVerticalEventChunk>(item->chunk);
      top = std::min(top, s.Y(row, (column->GetTopExtent() & 0xffffff) / 256));
      bottom = std::max(bottom, s.Y(row, (column->GetBottomExtent() & 0xffffff) / 256));
    }
    reach.emplace_back(top, bottom);
  }
  EXPECT_LT(reach[0].second, reach[1].first);
  // And the ink agrees: between the staves' notes a band without ink but
  // the barlines.
  const CStaffRow& row = *line.GetRow(1);
  bool gap = false;
  for (int32_t y = reach[0].second; y < reach[1].first && !gap; ++y) {
    int ink = 0;
    for (int32_t x = s.X(row, 0) + 2; x < s.X(row, 30000); ++x) ink += IsDark(s.dc->GetPixel(x, y)) ? 1 : 0;
    gap = ink < 8;
  }
  EXPECT_TRUE(gap);
}

TEST(ScorePages, AClefChangeDrawsSmallBetweenItsNotes) {
  const std::string clef = "<attributes><clef><sign>F</sign><line>4</line></clef></attributes>";
  const std::string first = std::string(kFourFour) + Note("C", 5, "quarter", 4) + Note("D", 5, "quarter", 4);
  const std::string second = Note("E", 3, "quarter", 4) + Note("F", 3, "quarter", 4);
  // Inside the bar, and at the second bar's start, where it ends the first
  // bar before its barline.
  const struct {
    std::string bar1, bar2;
    size_t chordBefore;
  } cases[] = {{first + clef + second, Note("G", 3, "whole", 16), 1},
               {first + Note("E", 5, "half", 8), clef + Note("G", 3, "whole", 16), 2}};
  for (const auto& c : cases) {
    DrawnScore s(OnePart({c.bar1, c.bar2}));
    CStaffRow& row = *s.Page().GetLine(0)->GetRow(0);
    const auto chords = s.Items(row, tags::kVertical);
    ASSERT_GT(chords.size(), c.chordBefore + 1);
    const TDisplayItem* start = nullptr;
    const TDisplayItem* change = nullptr;
    for (const TDisplayItem* item : s.Items(row, tags::kClef)) {
      (Cast<CClefChunk>(item->chunk)->GetPosition() == 0 ? start : change) = item;
    }
    ASSERT_NE(start, nullptr) << c.chordBefore;
    ASSERT_NE(change, nullptr) << c.chordBefore;
    const auto& clefChunk = *Cast<CClefChunk>(change->chunk);
    EXPECT_EQ(clefChunk.GetKind(), kClefBass);
    // Between two notes, touching neither, and inside its own bar.
    EXPECT_LE(chords[c.chordBefore]->right, change->left);
    EXPECT_LE(change->right, chords[c.chordBefore + 1]->left);
    EXPECT_LE(change->right, clefChunk.GetMeasure()->GetRowX() + clefChunk.GetMeasure()->GetColumnWidth());
    // Its ink lies in its item and stands lower than the line's clef: the
    // small form of the bass clef.
    const int32_t S = s.Spacing(row);
    const TBox small = InkBox(*s.dc, s.X(row, change->left), s.Y(row, 0x8008) - S, s.X(row, change->right),
                              s.Y(row, 0x8000) + S);
    const TBox full = InkBox(*s.dc, s.X(row, start->left), s.Y(row, 0x8008) - S, s.X(row, start->right),
                             s.Y(row, 0x8000) + S);
    ASSERT_GT(small.Width(), S) << c.chordBefore;
    EXPECT_LT(small.Height(), full.Height() * 9 / 10);
    EXPECT_GT(small.Height(), full.Height() / 2);
  }
}

TEST(ScorePages, ARestTheFileDoesNotPrintIsNeitherDrawnNorInTheWayOfTheChords) {
  // Chords of the first voice; the second voice holds its time with rests
  // the file does not print, at the chords' instants.
  auto chord = [](const char* low, const char* high) {
    return "<note><pitch><step>" + std::string(low) + "</step><octave>4</octave></pitch><duration>4</duration>"
           "<voice>1</voice><type>quarter</type><stem>up</stem></note>"
           "<note><chord/><pitch><step>" + high + "</step><octave>5</octave></pitch><duration>4</duration>"
           "<voice>1</voice><type>quarter</type><stem>up</stem></note>";
  };
  const std::string hiddenRests = "<backup><duration>16</duration></backup>"
                                  "<note print-object=\"no\"><rest/><duration>8</duration><voice>2</voice>"
                                  "<type>half</type></note>"
                                  "<note print-object=\"no\"><rest/><duration>8</duration><voice>2</voice>"
                                  "<type>half</type></note>";
  DrawnScore s(OnePart({std::string(kFourFour) + chord("C", "A") + chord("D", "B") + chord("C", "A") +
                        chord("D", "B") + hiddenRests}));
  CStaffRow& row = *s.Page().GetLine(0)->GetRow(0);
  EXPECT_TRUE(s.Items(row, tags::kRest).empty());
  int32_t chords = 0;
  int32_t rests = 0;
  for (const TDisplayItem* item : s.Items(row, tags::kVertical)) {
    const auto* column = Cast<CVerticalEventChunk>(item->chunk);
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      const CDurationChunk* voice = column->GetVoiceChunk(slot);
      if (!voice) continue;
      if (voice->IsHidden()) {
        ++rests;
        continue;
      }
      ++chords;
      // Nothing pushed the chord aside.
      EXPECT_EQ(voice->GetHorizontalShift(), 0);
    }
  }
  EXPECT_EQ(chords, 4);
  EXPECT_EQ(rests, 2);
  // No rest's ink between the staff lines where the first rest would stand:
  // the first chord's heads lie on ledger lines above and below the staff,
  // its stem right of them.
  const CMeasure& measure = *s.Page().GetLine(0)->GetSystem(0)->GetMeasure(0);
  const auto* first = Cast<CVerticalEventChunk>(s.Items(row, tags::kVertical).front()->chunk);
  const int32_t x = s.X(row, measure.GetRowX() + first->GetX());
  const int32_t S = s.Spacing(row);
  EXPECT_EQ(s.InkOffLines(row, x - S / 4, s.Y(row, 0x8006), x + S / 2, s.Y(row, 0x8001)), 0);
}

}  // namespace
