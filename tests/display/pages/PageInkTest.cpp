// The ink of drawn pages as a reader of the printed page sees it: every line
// at its engraved thickness at any resolution, and black where the paper
// shows no chosen colour.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/pages/ScorePages.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "import/xml/MusicXmlTestSupport.h"
#include "notation/StemChunk.h"
#include "platform/gfx/DeviceContext.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/RowPlacement.h"
#include "score/layout/StaffRow.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr int32_t kCurrentRow = CScorePainter::kCurrentRow;

bool IsDark(COLORREF c) { return (c & 0xff) < 128 && ((c >> 8) & 0xff) < 128 && ((c >> 16) & 0xff) < 128; }

std::string Note(const std::string& step, int octave, const std::string& type, int duration,
                 const std::string& more = {}) {
  return "<note><pitch><step>" + step + "</step><octave>" + std::to_string(octave) + "</octave></pitch><duration>" +
         std::to_string(duration) + "</duration><voice>1</voice><type>" + type + "</type>" + more + "</note>";
}

// Stems up and down, inside the staff and on ledger lines, flagged, beamed
// and on half notes.
std::string StemsScore() {
  return OnePart({std::string(kFourFour) + Note("B", 4, "quarter", 4) + Note("G", 4, "quarter", 4) +
                      Note("E", 4, "quarter", 4) + Note("A", 5, "quarter", 4),
                  Note("F", 4, "half", 8) + Note("C", 4, "eighth", 2) + Note("D", 5, "eighth", 2) +
                      Note("E", 4, "eighth", 2, "<beam number=\"1\">begin</beam>") +
                      Note("G", 4, "eighth", 2, "<beam number=\"1\">end</beam>"),
                  Note("C", 6, "quarter", 4) + Note("D", 4, "quarter", 4) + Note("A", 4, "half", 8)});
}

// A score imported, laid out and drawn page 1 at a resolution, onto an image
// of that resolution or, for a preview, onto a smaller image through a
// scaling context as a print preview draws the printer's page.
struct InkPage {
  XmlImportDocument d;
  std::unique_ptr<CScorePages> pages;
  std::unique_ptr<CDeviceContext> dc;
  double shrink = 1;

  InkPage(const std::string& xml, double dpi, double previewDpi = 0) {
    EXPECT_EQ(d.Import(xml), 1);
    pages = std::make_unique<CScorePages>(*d.score, dpi);
    EXPECT_GE(pages->GetPageCount(), 1);
    const TGfxSize size = pages->GetPixelSize(0);
    if (previewDpi <= 0) {
      dc = std::make_unique<CDeviceContext>(size.cx, size.cy);
      pages->Draw(0, *dc);
      return;
    }
    shrink = previewDpi / dpi;
    dc = std::make_unique<CDeviceContext>(static_cast<int32_t>(size.cx * shrink) + 1,
                                          static_cast<int32_t>(size.cy * shrink) + 1);
    cairo_t* cr = cairo_create(dc->GetImageSurface());
    cairo_scale(cr, shrink, shrink);
    {
      CDeviceContext scaled(cr);
      pages->Draw(0, scaled);
    }
    cairo_destroy(cr);
  }
  CScorePainter& Painter() { return pages->GetPainter(); }
  const CPage& Page() const { return *pages->GetPage(0); }
  int32_t X(const CStaffRow& row, int32_t x) { return Painter().ToDevice(row.GetStartX() + x); }
  int32_t FineY(const CStaffRow& row, int64_t fine) {
    Painter().SetCurrentObject(&row);
    return Painter().FinePositionToY(static_cast<int32_t>((int64_t{kCurrentRow} << 8) | fine));
  }
  double ExactSpacing(const CStaffRow& row) {
    Painter().SetCurrentObject(&row);
    return Painter().GetCurrentRow()->exactSpacing;
  }
  // Picture pixels of a device length of the drawn page.
  int32_t P(double device) const { return static_cast<int32_t>(std::floor(device * shrink)); }
  bool DarkAt(int32_t x, int32_t y) const { return IsDark(dc->GetPixel(x, y)); }
};

struct TStem {
  int32_t x;       // device x of the stem's middle
  int32_t from;    // device y where the stem leaves its heads
  int32_t to;      // device y of its free end
};

// The stems of every chord of the page's rows with their device places.
std::vector<TStem> StemsOf(InkPage& p) {
  std::vector<TStem> stems;
  for (int32_t l = 0; l < p.Page().GetLineCount(); ++l) {
    for (int32_t r = 0; r < p.Page().GetLine(l)->GetRowCount(); ++r) {
      CStaffRow& row = *p.Page().GetLine(l)->GetRow(r);
      for (int32_t index : row.GetSymbolItems()) {
        const TDisplayItem* item = row.GetDisplayPool()->Get(index);
        if (!item || !item->chunk || item->chunk->GetTag() != tags::kVertical) continue;
        const auto* column = Cast<CVerticalEventChunk>(item->chunk);
        for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
          const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
          if (!chord || chord->GetDurationCode() <= 2) continue;
          const int32_t length = chord->GetEffectiveStemLength();
          const bool down = length < 1;
          const int64_t head = int64_t{(down ? chord->GetTopCode() : chord->GetBottomCode()) & 0xffff} << 8;
          const int64_t end = length + (int64_t{(down ? chord->GetBottomCode() : chord->GetTopCode()) & 0xffff} << 8);
          stems.push_back({p.X(row, chord->GetMeasure()->GetRowX() + chord->GetStemX(-1)), p.FineY(row, head),
                           p.FineY(row, end)});
        }
      }
    }
  }
  return stems;
}

// The widest dark run across the pixel row y within two pixels of x.
int32_t RunAcross(const InkPage& p, int32_t x, int32_t y) {
  int32_t widest = 0;
  for (int32_t start = x - 2; start <= x + 2; ++start) {
    if (!p.DarkAt(start, y)) continue;
    int32_t left = start, right = start;
    while (p.DarkAt(left - 1, y)) --left;
    while (p.DarkAt(right + 1, y)) ++right;
    widest = std::max(widest, right - left + 1);
  }
  return widest;
}

TEST(PageInk, EveryStemIsDrawnAtItsEngravedThicknessAtEveryResolution) {
  for (const double dpi : {72.0, 100.0, 150.0, 300.0}) {
    InkPage p(StemsScore(), dpi);
    CStaffRow& row = *p.Page().GetLine(0)->GetRow(0);
    // About an eighth of a staff space, and never thinner than a pixel.
    const int32_t expected = std::max(1, static_cast<int32_t>(std::lround(0.12 * p.ExactSpacing(row))));
    const std::vector<TStem> stems = StemsOf(p);
    ASSERT_EQ(stems.size(), 12u) << dpi;
    for (const TStem& stem : stems) {
      // Along the stem's free part, clear of the heads and the flag's end,
      // every pixel row is inked; off the staff lines the ink is exactly as
      // wide as the stem.
      const int32_t step = stem.to < stem.from ? -1 : 1;
      const int32_t space = static_cast<int32_t>(p.ExactSpacing(row));
      int rows = 0, exact = 0;
      for (int32_t y = stem.from + step * space; y != stem.to - step * 2; y += step) {
        const int32_t run = RunAcross(p, stem.x, y);
        EXPECT_GE(run, expected) << dpi << " stem at " << stem.x << "," << y;
        ++rows;
        exact += run == expected ? 1 : 0;
      }
      EXPECT_GT(rows, 0) << dpi;
      EXPECT_GT(exact, rows / 3) << dpi << " stem at " << stem.x;
    }
  }
}

TEST(PageInk, APrintPreviewDrawnSmallerThanThePrinterPageKeepsEveryStem) {
  // The page laid out for a 600 dpi printer and shown at 100 and 72 dpi:
  // each stem, a sixth of a printer's pixel wide there, still inks a pixel
  // along its whole length.
  for (const double preview : {100.0, 72.0}) {
    InkPage p(StemsScore(), 600, preview);
    const std::vector<TStem> stems = StemsOf(p);
    ASSERT_EQ(stems.size(), 12u);
    CStaffRow& row = *p.Page().GetLine(0)->GetRow(0);
    const double space = p.ExactSpacing(row);
    for (const TStem& stem : stems) {
      const int32_t step = stem.to < stem.from ? -1 : 1;
      const int32_t from = p.P(stem.from + step * space), to = p.P(stem.to - step * space / 4);
      int missing = 0;
      for (int32_t y = from; y != to; y += step) missing += RunAcross(p, p.P(stem.x), y) == 0 ? 1 : 0;
      EXPECT_EQ(missing, 0) << preview << " stem at " << p.P(stem.x);
    }
  }
}

// A song of two voices with a slur, a dynamic and lyrics.
std::string ColouredSong() {
  const auto sung = [](const char* step, const char* syllable, const std::string& more) {
    return "<note><pitch><step>" + std::string(step) +
           "</step><octave>5</octave></pitch><duration>4</duration><voice>1</voice><type>quarter</type>" + more +
           "<lyric number=\"1\"><syllabic>single</syllabic><text>" + syllable + "</text></lyric></note>";
  };
  const std::string low = "<backup><duration>16</duration></backup>"
                          "<note><pitch><step>C</step><octave>4</octave></pitch><duration>16</duration>"
                          "<voice>2</voice><type>whole</type></note>";
  return PartWise(ScorePart("P1", "Voice"),
                  Part("P1", {std::string(kFourFour) +
                                  "<direction placement=\"below\"><direction-type><dynamics><f/></dynamics>"
                                  "</direction-type></direction>" +
                                  sung("C", "Sing", "<notations><slur type=\"start\"/></notations>") +
                                  sung("D", "we", "") + sung("E", "all", "") +
                                  sung("F", "day", "<notations><slur type=\"stop\"/></notations>") + low}));
}

// Pixels whose channels differ: ink of some colour, not black or grey.
int ColouredPixels(const CDeviceContext& dc, COLORREF* sample = nullptr) {
  int coloured = 0;
  for (int32_t y = 0; y < dc.GetHeight(); ++y) {
    for (int32_t x = 0; x < dc.GetWidth(); ++x) {
      const COLORREF c = dc.GetPixel(x, y);
      const int r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
      if (std::max({r, g, b}) - std::min({r, g, b}) <= 24) continue;
      if (sample && coloured == 0) *sample = c;
      ++coloured;
    }
  }
  return coloured;
}

TEST(PageInk, ThePrintedPageIsBlackUnlessAColourWasChosen) {
  {
    // Lyrics, blue on screen, the second voice's notes and the slur print
    // in black ink.
    InkPage p(ColouredSong(), 100);
    EXPECT_EQ(ColouredPixels(*p.dc), 0);
  }
  {
    // With print colours on, a colour chosen for the lyrics' style is kept
    // on paper.
    XmlImportDocument d;
    ASSERT_EQ(d.Import(ColouredSong()), 1);
    tagETextStyle lyrics = d.score->GetTextStyles().GetAt(1);
    lyrics.crColor = 0x008000;  // green
    ASSERT_TRUE(d.score->GetTextStyles().SetAt(1, lyrics));
    CScorePages pages(*d.score, 100);
    const TGfxSize size = pages.GetPixelSize(0);
    CDeviceContext dc(size.cx, size.cy);
    pages.Draw(0, dc, false);
    COLORREF sample = 0;
    EXPECT_GT(ColouredPixels(dc, &sample), 20);
    EXPECT_GT((sample >> 8) & 0xff, sample & 0xff);
    EXPECT_GT((sample >> 8) & 0xff, (sample >> 16) & 0xff);
  }
}

// Directions as a file writes them: below the staff unless told.
std::string Direction(const std::string& type, const std::string& placement = "below") {
  return "<direction placement=\"" + placement + "\"><direction-type>" + type + "</direction-type></direction>";
}

TEST(PageInk, MarksBesideTheStaffKeepClearOfTheNotesAndOfEachOther) {
  // Low notes on ledger lines with a dynamic under them, "pp" and words at
  // one place, a crescendo to a forte and a diminuendo from it, a tempo
  // word above a high note and a segno, which stands over its staff and not
  // up among the titles.
  const std::string bar1 = std::string(kFourFour) + Direction("<segno/>", "above") +
                           Direction("<dynamics><pp/></dynamics>") +
                           Direction("<words>dolce</words>") + Note("C", 4, "quarter", 4) +
                           Direction("<dynamics><f/></dynamics>") + Note("G", 3, "quarter", 4) +
                           Direction("<words>Allegro</words>", "above") + Note("C", 6, "half", 8);
  const std::string bar2 = Direction("<wedge type=\"crescendo\"/>") + Note("A", 3, "quarter", 4) +
                           Note("B", 3, "quarter", 4) + Direction("<wedge type=\"stop\"/>") +
                           Direction("<dynamics><f/></dynamics>") + Direction("<wedge type=\"diminuendo\"/>") +
                           Note("A", 3, "quarter", 4) + Note("G", 3, "quarter", 4) +
                           Direction("<wedge type=\"stop\"/>");
  InkPage p(OnePart({bar1, bar2}), 150);
  CStaffRow& row = *p.Page().GetLine(0)->GetRow(0);
  std::vector<const TDisplayItem*> floating, others;
  for (int32_t index : row.GetSymbolItems()) {
    const TDisplayItem* item = row.GetDisplayPool()->Get(index);
    if (!item || !item->chunk || item->chunk->GetTag() == tags::kVertical) continue;
    (IsFloatingItem(*item) ? floating : others).push_back(item);
  }
  ASSERT_GE(floating.size(), 8u);  // segno, pp, dolce, f, Allegro, f and two hairpins
  const auto meet = [](const TDisplayItem& a, const TDisplayItem& b) {
    const int32_t aLeft = a.left + a.trimLeft, aRight = a.right - a.trimRight;
    const int32_t bLeft = b.left + b.trimLeft, bRight = b.right - b.trimRight;
    const auto [aLow, aHigh] = PlacedInkRange(a);
    const auto [bLow, bHigh] = PlacedInkRange(b);
    return aLeft < bRight && bLeft < aRight && aLow < bHigh && bLow < aHigh;
  };
  int signs = 0;
  for (const TDisplayItem* mark : floating) {
    for (const TDisplayItem* other : others) {
      EXPECT_FALSE(meet(*mark, *other)) << mark->left << " meets a symbol at " << other->left;
    }
    for (const TDisplayItem* other : floating) {
      if (other != mark) {
        EXPECT_FALSE(meet(*mark, *other)) << mark->left << " meets a mark at " << other->left;
      }
    }
    // Marks below the staff stay below its bottom line, marks above it over
    // its top line.
    const auto [low, high] = PlacedInkRange(*mark);
    EXPECT_TRUE(high <= 0x800000 || low >= 0x800800) << mark->left;
    if (mark->chunk->GetTag() == tags::kJump) {
      ++signs;
      EXPECT_LE(low, 0x800800 + 6 * 256) << "a segno three spaces or less over the staff";
    }
  }
  EXPECT_EQ(signs, 1);
}

TEST(PageInk, LyricsStandBelowNotesOnLedgerLinesAndApartFromEachOther) {
  // Long syllables under quick low notes.
  const auto sung = [](const char* step, int octave, const std::string& syllable) {
    return "<note><pitch><step>" + std::string(step) + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>2</duration><voice>1</voice><type>eighth</type>"
           "<lyric number=\"1\"><syllabic>single</syllabic><text>" + syllable + "</text></lyric></note>";
  };
  std::string bar = kFourFour;
  for (int i = 0; i < 8; ++i) bar += sung(i % 2 ? "A" : "G", 3, i % 2 ? "wonderful" : "everlasting");
  InkPage p(OnePart({bar}), 150);
  CStaffRow& row = *p.Page().GetLine(0)->GetRow(0);
  // The lowest head's ink: two ledger lines below the staff.
  const int32_t lowestHead = p.FineY(row, int64_t{0x8000 - 5} << 8);
  const int32_t S = static_cast<int32_t>(p.ExactSpacing(row));
  // Rows of pixels below the staff: ink of notes, then a white gap, then the
  // words; words begin below the heads and their stems.
  int32_t x0 = p.X(row, row.GetFirstMeasure()->GetRowX());
  int32_t x1 = p.X(row, row.GetFirstMeasure()->GetRowX() + row.GetFirstMeasure()->GetSystem()->GetLayoutWidth());
  std::vector<int32_t> inked;
  for (int32_t y = p.FineY(row, 0x800000) + 2; y < lowestHead + 8 * S; ++y) {
    int ink = 0;
    for (int32_t x = x0; x < x1; ++x) ink += p.DarkAt(x, y) ? 1 : 0;
    inked.push_back(ink);
  }
  // The words' band: the last inked run of rows; it starts below the heads.
  int32_t end = static_cast<int32_t>(inked.size()) - 1;
  while (end > 0 && inked[static_cast<size_t>(end)] == 0) --end;
  int32_t start = end;
  while (start > 0 && inked[static_cast<size_t>(start - 1)] > 0) --start;
  const int32_t wordsTop = p.FineY(row, 0x800000) + 2 + start;
  EXPECT_GT(wordsTop, lowestHead + S / 2);
  // Along the words' middle row the syllables leave gaps between them: eight
  // words, at least seven white runs between inked ones.
  const int32_t middle = wordsTop + (end - start) / 2;
  int gaps = 0;
  bool inWord = false;
  int32_t white = 0;
  for (int32_t x = x0; x < x1 + 40 * S; ++x) {
    const bool dark = p.DarkAt(x, middle) || p.DarkAt(x, middle - 1) || p.DarkAt(x, middle + 1);
    if (dark) {
      if (!inWord && white >= S / 3 && x > x0) ++gaps;
      inWord = true;
      white = 0;
    } else {
      inWord = false;
      ++white;
    }
  }
  EXPECT_GE(gaps, 7);
}

TEST(PageInk, ALineEndsWithItsBarlineThenTheCourtesyKeyThenTheCourtesyTime) {
  // Every bar changes the metre, and with it the key or not: wherever the
  // lines break, each but the last ends before a change.
  for (const bool keyToo : {true, false}) {
    std::string bars[12];
    for (int i = 0; i < 12; ++i) {
      const bool three = i % 2 == 1;
      const std::string key = std::string("<key><fifths>") + (three && keyToo ? "3" : "0") + "</fifths></key>";
      bars[i] = std::string("<attributes>") + (i == 0 ? "<divisions>4</divisions>" : "") + key + "<time><beats>" +
                (three ? "3" : "4") + "</beats><beat-type>4</beat-type></time>" +
                (i == 0 ? "<clef><sign>G</sign><line>2</line></clef>" : "") + "</attributes>" +
                Note("G", 4, "half", 8) + (three ? Note("B", 4, "quarter", 4) : Note("B", 4, "half", 8));
    }
    InkPage p(OnePart({bars[0], bars[1], bars[2], bars[3], bars[4], bars[5], bars[6], bars[7], bars[8], bars[9],
                       bars[10], bars[11]}),
              150);
    ASSERT_GE(p.Page().GetLineCount(), 2) << keyToo;
    bool found = false;
    for (int32_t l = 0; l + 1 < p.Page().GetLineCount() && !found; ++l) {
      CStaffRow& row = *p.Page().GetLine(l)->GetRow(0);
      int32_t lastChord = INT32_MIN;
      for (int32_t index : row.GetSymbolItems()) {
        const TDisplayItem* item = row.GetDisplayPool()->Get(index);
        if (item && item->chunk && item->chunk->GetTag() == tags::kVertical) lastChord = std::max(lastChord, item->right);
      }
      const TDisplayItem* key = nullptr;
      const TDisplayItem* time = nullptr;
      for (int32_t index : row.GetSymbolItems()) {
        const TDisplayItem* item = row.GetDisplayPool()->Get(index);
        if (!item || !item->chunk || item->left < lastChord) continue;
        if (item->chunk->GetTag() == tags::kKeySignature) key = item;
        if (item->chunk->GetTag() == tags::kTimeSignature) time = item;
      }
      if (!time) continue;
      found = true;
      int32_t barline = INT32_MIN;
      for (int32_t index : row.GetBarlineItems()) {
        const TDisplayItem* item = row.GetDisplayPool()->Get(index);
        if (item && item->value > lastChord) barline = std::max(barline, item->value);
      }
      ASSERT_NE(barline, INT32_MIN) << keyToo;
      EXPECT_GT(time->right - time->left, 0) << keyToo;
      if (keyToo) {
        ASSERT_NE(key, nullptr);
        EXPECT_LT(barline, key->left);
        EXPECT_LE(key->right, time->left);
      } else {
        // The time alone: its room begins at the barline, the figures centred
        // in it.
        EXPECT_EQ(key, nullptr);
        EXPECT_LE(barline, time->left);
      }
    }
    EXPECT_TRUE(found) << keyToo;
  }
}

}  // namespace
