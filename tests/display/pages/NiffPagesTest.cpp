// A NIFF file imported, saved, opened again and drawn: its pages, staves
// and barlines land where the file places them, its spans are drawn
// between the chords they join and its tempo words and fingerings over
// their chords.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "display/pages/ScorePages.h"
#include "editing/undo/EditTransaction.h"
#include "import/niff/NiffImport.h"
#include "import/niff/NiffScoreFiles.h"
#include "notation/All8ChunkData.h"
#include "notation/DynamicsChunkData.h"
#include "notation/MeasureSymbols.h"
#include "notation/SlurChunkData.h"
#include "notation/TieChunkData.h"
#include "notation/TempoSymbolChunk.h"
#include "notation/TrillChunkData.h"
#include "notation/TupletChunkData.h"
#include "platform/gfx/DeviceContext.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "support/Ink.h"
#include "support/ScratchUserFolders.h"

namespace {

constexpr double kDpi = 150;
// The file's 300 units an inch become 30 layout units each.
double FileToPixels(int units) { return units * 30 / CScorePages::kUnitsPerInch * kDpi; }

// The x of every pixel column whose ink runs from top to bottom, gathered
// into lines (columns less than four pixels apart are one line, at its left).
std::vector<int> VerticalLines(const CDeviceContext& dc, int top, int bottom) {
  std::vector<int> lines;
  int last = -10;
  for (int x = 0; x < dc.GetWidth(); ++x) {
    bool full = true;
    for (int y = top; y <= bottom && full; ++y) full = IsDark(dc.GetPixel(x, y));
    if (!full) continue;
    if (x - last >= 4) lines.push_back(x);
    last = x;
  }
  return lines;
}

// The NIFF file imported from disk as the program imports it, saved as a
// score file and opened again.
std::unique_ptr<CVarentolio4Doc> ImportSaveAndOpen(const niff_test::Bytes& file, const std::filesystem::path& folder) {
  const std::string nif = (folder / "in.nif").string();
  const std::string zid = (folder / "in.zid").string();
  {
    std::ofstream out(nif, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  {
    CVarentolio4Doc doc;
    doc.SetScore(std::make_unique<CScore>());
    CNiffImport importer(doc.GetScore());
    bool imported = false;
    {
      CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
      imported = importer.Import(transaction, nif);
    }
    if (!imported || !doc.OnSaveDocument(zid)) return nullptr;
  }
  auto reopened = std::make_unique<CVarentolio4Doc>();
  if (!reopened->OnOpenDocument(zid)) return nullptr;
  (void)reopened->GetScore()->RebuildPages(nullptr);  // the counter it answers is not needed
  return reopened;
}

// The box of the pixels where two drawings of one size differ.
TInkBox Difference(const CDeviceContext& a, const CDeviceContext& b) {
  TInkBox box{a.GetWidth(), a.GetHeight(), -1, -1};
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (IsDark(a.GetPixel(x, y)) == IsDark(b.GetPixel(x, y))) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  if (box.right < 0) box = TInkBox{};
  return box;
}

}  // namespace

TEST(NiffPages, SpansOfAnImportedFileAreKeptAndDrawnBetweenTheirChords) {
  using namespace niff_test;
  // Three chords at 300, 600 and 900 after the bar's start at 100 of a staff
  // at (250, 300), 80 units high; the span chunks go before the first head,
  // after it (before the second chord), and after the last head.
  struct TSpanChunks {
    std::vector<Bytes> before, after, last;
  };
  const auto File = [](const TSpanChunks& span) {
    std::vector<Bytes> music{TimeSlice(2, 300), Stem({.direction = 1})};
    music.insert(music.end(), span.before.begin(), span.before.end());
    music.push_back(Note(4, 4));
    music.insert(music.end(), span.after.begin(), span.after.end());
    for (Bytes chunk : {TimeSlice(2, 600), Stem({.direction = 1}), Note(4, 4), TimeSlice(2, 900),
                        Stem({.direction = 1}), Note(4, 4)}) {
      music.push_back(std::move(chunk));
    }
    music.insert(music.end(), span.last.begin(), span.last.end());
    return OneBarFile(music, {}, SymbolLengths());
  };
  // Where the drawing lies.
  enum class EWhere { kAbove, kAny };
  const struct {
    const char* what;
    TSpanChunks chunks;
    uint32_t tag;
    EWhere where;
    // The least width drawn, in file units: most of the way between the chords joined.
    int reach = 400;
  } cases[] = {
      {"slur", {{Slur(Cat({Identifier(1), Start(), Side(1)}))}, {}, {Slur(Identifier(1))}}, CSlurChunkData::kTag,
       EWhere::kAny},
      {"trill line", {{}, {Ornament(7, Cat({Identifier(5), Start()}))}, {Ornament(7, Identifier(5))}},
       CTrillChunkData::kTag, EWhere::kAbove},
      {"octave line", {{}, {Octave(1, 1, Cat({Placement(0, -60), Width(600)}))}, {}}, CAll8ChunkData::kTag,
       EWhere::kAbove},
      {"hairpin", {{}, {Hairpin(2, Cat({Placement(0, 140), Width(600), Height(20)}))}, {}}, CHairpinChunkData::kTag,
       EWhere::kAny},
      {"tie", {{}, {Tie(Start())}, {}}, CTieChunkData::kTag, EWhere::kAny, 200},
      {"tuplet",
       {{Tuplet(Cat({Identifier(2), Start(3), TupletNumbers(3, 2)}))}, {Tuplet(Identifier(2))}, {}},
       CTupletChunkData::kTag, EWhere::kAny, 200},
  };
  ScratchUserFolders folders;
  const std::unique_ptr<CVarentolio4Doc> plain = ImportSaveAndOpen(File({}), folders.Root());
  ASSERT_TRUE(plain);
  CScorePages plainPages(*plain->GetScore(), kDpi);
  const TGfxSize size = plainPages.GetPixelSize(0);
  CDeviceContext plainDc(size.cx, size.cy);
  plainPages.Draw(0, plainDc);
  const double staffTop = FileToPixels(300);
  const double staffBottom = FileToPixels(380);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CVarentolio4Doc> doc = ImportSaveAndOpen(File(c.chunks), folders.Root());
    ASSERT_TRUE(doc);
    // The span came back from the score file.
    const CStaff* staff = doc->GetScore()->GetPartAt(0)->GetGrid()->GetStaff(0);
    int spans = 0;
    for (const CLongChunkData* span : staff->GetSpans()) spans += span->GetTag() == c.tag ? 1 : 0;
    EXPECT_EQ(spans, 1);
    CScorePages pages(*doc->GetScore(), kDpi);
    ASSERT_EQ(pages.GetPixelSize(0).cx, size.cx);
    CDeviceContext dc(size.cx, size.cy);
    pages.Draw(0, dc);
    SavePng(dc, std::string("niff-span-") + c.what);
    const TInkBox drawn = Difference(plainDc, dc);
    ASSERT_FALSE(drawn.Empty());
    // Inside the bar, near the staff, and reaching from chord to chord.
    EXPECT_GE(drawn.left, FileToPixels(250 + 100));
    EXPECT_LE(drawn.right, FileToPixels(250 + 1900));
    EXPECT_GE(drawn.Width(), FileToPixels(c.reach));
    EXPECT_GT(drawn.top, staffTop - FileToPixels(200));
    EXPECT_LT(drawn.bottom, staffBottom + FileToPixels(200));
    if (c.where == EWhere::kAbove) {
      EXPECT_LT(drawn.bottom, staffTop);
    }
  }
}

TEST(NiffPages, TempoWordsAndFingeringsOfAnImportedFileAreDrawnOverTheirChords) {
  using namespace niff_test;
  // One chord at 300 after the bar's start at 100 of a staff at (250, 300),
  // 80 units high, with the symbol after its head; a second chord at 1200
  // keeps the bar's spacing the same with or without the symbol.
  const auto File = [](const Bytes& symbol) {
    std::vector<Bytes> music{TimeSlice(2, 300), Stem({.direction = 1}), Note(4, 4)};
    if (!symbol.empty()) music.push_back(symbol);
    for (Bytes chunk : {TimeSlice(2, 1200), Stem({.direction = 1}), Note(4, 4)}) music.push_back(std::move(chunk));
    return OneBarFile(music, {"Allegro"}, SymbolLengths());
  };
  const struct {
    const char* what;
    Bytes chunk;
    uint32_t tag;
  } cases[] = {
      // The file's string 12 is "Allegro".
      {"tempo word", Tempo(12, 0, 0, 0, Placement(0, -60)), CTempoSymbolChunk::kTag},
      {"fingering", Fingering(3, Cat({Placement(0, -40), Reference("tmsl")})), CRehearsalChunk::kTag},
  };
  ScratchUserFolders folders;
  const std::unique_ptr<CVarentolio4Doc> plain = ImportSaveAndOpen(File({}), folders.Root());
  ASSERT_TRUE(plain);
  CScorePages plainPages(*plain->GetScore(), kDpi);
  const TGfxSize size = plainPages.GetPixelSize(0);
  CDeviceContext plainDc(size.cx, size.cy);
  plainPages.Draw(0, plainDc);
  const double staffTop = FileToPixels(300);
  const double chord = FileToPixels(250 + 100 + 300);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<CVarentolio4Doc> doc = ImportSaveAndOpen(File(c.chunk), folders.Root());
    ASSERT_TRUE(doc);
    // The symbol came back from the score file, shown.
    const CMeasure* measure = doc->GetScore()->GetPartAt(0)->GetGrid()->GetStaff(0)->GetMeasure(0);
    ASSERT_NE(measure, nullptr);
    const CMeasureChunk* symbol = measure->FindFirstChunk(c.tag);
    ASSERT_NE(symbol, nullptr);
    EXPECT_FALSE(symbol->IsHidden());
    CScorePages pages(*doc->GetScore(), kDpi);
    ASSERT_EQ(pages.GetPixelSize(0).cx, size.cx);
    CDeviceContext dc(size.cx, size.cy);
    pages.Draw(0, dc);
    SavePng(dc, std::string("niff-symbol-") + c.what);
    const TInkBox drawn = Difference(plainDc, dc);
    ASSERT_FALSE(drawn.Empty());
    // Above the staff, starting at its chord.
    EXPECT_NEAR(drawn.left, chord, FileToPixels(60));
    EXPECT_LT(drawn.right, FileToPixels(250 + 100 + 1200));
    EXPECT_LT(drawn.bottom, staffTop);
    EXPECT_GT(drawn.top, staffTop - FileToPixels(200));
  }
}

TEST(NiffPages, AnImportedFileSavesOpensAndDrawsItsPages) {
  ScratchUserFolders folders;
  const std::string path = (std::filesystem::path(TEST_DATA_DIR) / "import" / "niff" / "two-pages.nif").string();
  const std::string saved = (folders.Root() / "two-pages.zid").string();
  {
    CVarentolio4Doc doc;
    doc.SetScore(std::make_unique<CScore>());
    CNiffImport importer(doc.GetScore());
    bool imported = false;
    {
      CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
      imported = importer.Import(transaction, path);
    }
    ASSERT_TRUE(imported);
    ASSERT_TRUE(doc.OnSaveDocument(saved));
  }
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(saved));
  // Laid out as the program lays out an opened score.
  (void)reopened.GetScore()->RebuildPages(nullptr);  // the counter it answers is not needed
  CScorePages pages(*reopened.GetScore(), kDpi);
  ASSERT_EQ(pages.GetPageCount(), 2);
  const TGfxSize size = pages.GetPixelSize(0);
  EXPECT_NEAR(size.cx, FileToPixels(2550), 1);
  CDeviceContext dc(size.cx, size.cy);
  pages.Draw(0, dc);

  // The first staff's top line, at 450 file units down the page, found
  // down a pixel column a little right of the indented system's start.
  const int probe = static_cast<int>(FileToPixels(300 + 60));
  int staffTop = -1;
  for (int y = 0; y < size.cy && staffTop < 0; ++y) {
    if (IsDark(dc.GetPixel(probe, y))) staffTop = y;
  }
  EXPECT_NEAR(staffTop, FileToPixels(450), 2);
  SavePng(dc, "niff-two-pages-1");
  // Its bottom line four staff spaces (a quarter of 79 units each) lower,
  // as the painter rounds them; between them the barlines of the first
  // system: its start at 300, the bars of 650 after a lead of 150, and the
  // double barline at its end.
  int staffBottom = staffTop;
  for (int y = staffTop; y < staffTop + static_cast<int>(FileToPixels(100)); ++y) {
    if (IsDark(dc.GetPixel(probe, y))) staffBottom = y;
  }
  EXPECT_NEAR(staffBottom - staffTop, FileToPixels(79), 3);
  const std::vector<int> lines = VerticalLines(dc, staffTop + 1, staffBottom - 1);
  const double expected[] = {FileToPixels(300), FileToPixels(1100), FileToPixels(1750), FileToPixels(2400)};
  ASSERT_EQ(lines.size(), std::size(expected));
  // A double barline's first line stands a little before the bar's end.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i], expected[i], 4) << i;
}
