// A page score built the way the page recogniser builds it, through the page
// builder's store operations, goes the whole way: merged into the document,
// saved as a score file, opened again, played and drawn.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "display/pages/ScorePages.h"
#include "images/ImageFixtures.h"
#include "midi/Midi.h"
#include "midi/MidiNote.h"
#include "notation/BeamChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/SpanAnchors.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "platform/gfx/DeviceContext.h"
#include "playback/PlaybackRun.h"
#include "recognition/page/WinRect.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/ArcRecord.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "support/RichSampleScore.h"

namespace {

constexpr int32_t kPageScoreDpi = 300;
constexpr int kPageScoreSlot = 2;

// A stave step s below the top line: its head's middle row and step code.
int PageHeadY(int s) { return 200 + 10 * s; }
int32_t PageStepCode(int s) { return 136 - s; }

// One chord of one head, its stem up 70 pixels from the head.
CStemChunk* StoreOneHeadChord(CScoreCursor& page, int x, int32_t duration, int s, CBeamChunkData* beam) {
  CStemChunk* chord = page.StoreChord(kPageScoreSlot, x, duration, 0, true, beam);
  if (!chord) return nullptr;
  page.NewNoteChunk(PageStepCode(s), 0, 0, RECT{x - 22, PageHeadY(s) - 8, x - 2, PageHeadY(s) + 8});
  page.SetStemLength(kPageScoreSlot, chord, true, PageHeadY(s), PageHeadY(s) - 70);
  return chord;
}

// The page as the page recogniser would store it: a treble stave from x 100
// to 1000 with a key of one sharp and 4/4, a barline at 550; two beamed
// eighths G and A, a quarter B and a half B tied over the barline to a half
// B, and a half rest.
void StorePage(CScoreCursor& page) {
  page.NewPart();
  TPageSetup setup;
  setup.Width = 2550 * 9144 / kPageScoreDpi;
  setup.Height = 3300 * 9144 / kPageScoreDpi;
  page.SetUpPage(nullptr, 1, setup, kPageScoreDpi);
  TStaveTable staves{};
  fixtures::FillSystems(staves, {1});
  page.TakeStaves(staves);
  ASSERT_TRUE(page.SelectStave(kPageScoreSlot, 0));
  page.StoreClef(kPageScoreSlot, RECT{110, 170, 150, 300}, 1);
  ASSERT_NE(page.StoreKeySignature(kPageScoreSlot, RECT{160, 185, 175, 215}, 0x80, 1), nullptr);
  ASSERT_NE(page.StoreTimeSignature(kPageScoreSlot, RECT{185, 200, 210, 280}, 4, 4), nullptr);
  ASSERT_NE(page.SplitAtBarline(kPageScoreSlot, 450, -1), nullptr);
  CBeamChunkData* beam = page.StoreBeam(kPageScoreSlot, PageHeadY(6) - 70, PageHeadY(5) - 70);
  ASSERT_NE(beam, nullptr);
  ASSERT_NE(StoreOneHeadChord(page, 270, 5, 6, beam), nullptr);
  ASSERT_NE(StoreOneHeadChord(page, 320, 5, 5, beam), nullptr);
  ASSERT_NE(StoreOneHeadChord(page, 380, 4, 4, nullptr), nullptr);
  ASSERT_NE(StoreOneHeadChord(page, 450, 3, 4, nullptr), nullptr);
  ASSERT_NE(StoreOneHeadChord(page, 600, 3, 4, nullptr), nullptr);
  TArcRecord tie;
  tie.left = 450, tie.top = 250, tie.right = 577, tie.bottom = 259;
  tie.startX = 450, tie.startY = 252, tie.endX = 576, tie.endY = 252;
  tie.upperY = 252, tie.lowerY = 258, tie.down = true;
  int32_t code = 0;
  ASSERT_TRUE(page.StoreArc(kPageScoreSlot, tie, false, code, {tie}));
  EXPECT_EQ(code, 16414);
  ASSERT_NE(page.StoreRest(kPageScoreSlot, 800, 3, 0, RECT{790, 232, 815, 240}), nullptr);
  page.FinishPage();
}

std::vector<CStemChunk*> ChordsOf(const CMeasure& measure) {
  std::vector<CStemChunk*> chords;
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    auto* chord = column ? DynCast<CStemChunk>(column->GetVoiceChunk(0)) : nullptr;
    if (chord) chords.push_back(chord);
  }
  return chords;
}

int ChordPitch(const CStemChunk* chord) {
  const std::vector<CMidiNote*> notes = ChordMidiNotes(chord);
  return notes.size() == 1 ? notes[0]->GetPitch() : -1;
}

// Dark pixels of the score's first page drawn at 100 dpi.
long DrawnInk(CScore& score) {
  (void)score.RebuildPages(nullptr);
  CScorePages pages(score, 100);
  if (pages.GetPageCount() == 0) return -1;
  const TGfxSize size = pages.GetPixelSize(0);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.cx, size.cy);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  {
    CDeviceContext dc(cr);
    pages.Draw(0, dc);
  }
  cairo_surface_flush(surface);
  long dark = 0;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size.cy; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < size.cx; ++x) dark += (row[x] & 0xFF) < 128 ? 1 : 0;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return dark;
}

// The loudest sample of a 16-bit WAV file's data.
int LoudestSample(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int loudest = 0;
  for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
    const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    loudest = std::max(loudest, std::abs(int{sample}));
  }
  return loudest;
}

}  // namespace

TEST(RecognisedPageScore, AStoredPageIsSavedOpenedPlayedAndDrawn) {
  fixtures::TempDir dir;
  const std::string path = dir.File("page.zid");
  {
    CVarentolio4Doc doc;
    doc.SetScore(std::make_unique<CScore>());
    CRecogResults results(doc.GetScore(), 0);
    CScoreCursor* page = results.NewPage();
    ASSERT_NE(page, nullptr);
    StorePage(*page);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(results.MergePages());
    results.Assemble({});
    ASSERT_TRUE(doc.OnSaveDocument(path));
  }

  CVarentolio4Doc opened;
  ASSERT_TRUE(opened.OnOpenDocument(path));
  ASSERT_NE(opened.GetMidi(), nullptr);
  CScore& score = *opened.GetScore();
  ASSERT_EQ(score.GetPartCount(), 1);
  const CSystemManager& grid = *score.GetPartAt(0)->GetGrid();
  ASSERT_EQ(grid.GetSystemCount(), 2);
  const CMeasure& first = *grid.GetSystem(0)->GetMeasure(0);
  const CMeasure& second = *grid.GetSystem(1)->GetMeasure(0);

  // The notes sound at the pitches their steps give in the treble clef.
  const std::vector<CStemChunk*> bar1 = ChordsOf(first);
  const std::vector<CStemChunk*> bar2 = ChordsOf(second);
  ASSERT_EQ(bar1.size(), 4u);
  ASSERT_EQ(bar2.size(), 1u);
  std::vector<int> pitches;
  for (const CStemChunk* chord : bar1) pitches.push_back(ChordPitch(chord));
  pitches.push_back(ChordPitch(bar2[0]));
  EXPECT_EQ(pitches, (std::vector<int>{67, 69, 71, 71, 71}));
  EXPECT_FALSE(first.HasRhythmError());
  EXPECT_FALSE(second.HasRhythmError());

  // The beam joins the eighths; the tie the two halves, in the MIDI twin too.
  ASSERT_NE(bar1[0]->GetBeam(), nullptr);
  EXPECT_EQ(bar1[0]->GetBeam(), bar1[1]->GetBeam());
  EXPECT_EQ(bar1[2]->GetBeam(), nullptr);
  const CTieChunkData* tie = bar1[3]->GetHeads()[0]->GetTie(CNoteChunk::kTieOut);
  ASSERT_NE(tie, nullptr);
  EXPECT_EQ(tie->GetSecondNote(), bar2[0]->GetHeads()[0]);
  EXPECT_EQ(ChordMidiNotes(bar1[3])[0]->GetNextTied(), ChordMidiNotes(bar2[0])[0]);

  // Played through the program's playback path into a WAV file, it sounds.
  const std::string wav = dir.File("page.wav");
  TPlaybackRunOptions options;
  options.tailMs = 100;
  TPlaybackRunResult played;
  ASSERT_TRUE(PlayToWavFile(*opened.GetMidi(), wav, options, played)) << played.error;
  // Two bars of 4/4 at the default tempo.
  EXPECT_GT(played.playMs, 3000u);
  EXPECT_GT(LoudestSample(wav), 1000);

  // Drawn, the page shows far more than its empty staff lines (three inches
  // long, as on the scanned page: some 1500 dark pixels at 100 dpi).
  EXPECT_GT(DrawnInk(score), 1800);
}

namespace {

// A half B on line (0 or 1) of a two-line page, at x.
CNoteChunk* StoreLineHalf(CScoreCursor& page, int line, int x) {
  CStemChunk* chord = page.StoreChord(kPageScoreSlot, x, 3, 0, true, nullptr);
  if (!chord) return nullptr;
  const int y = PageHeadY(4) + 200 * line;
  CNoteChunk* head = page.NewNoteChunk(PageStepCode(4), 0, 0, RECT{x - 22, y - 8, x - 2, y + 8});
  page.SetStemLength(kPageScoreSlot, chord, true, y, y - 70);
  return head;
}

// An arc below the middle line of the line from x0 to x1, as the page's
// long marks hand it over.
bool StoreLineArc(CScoreCursor& page, int line, int x0, int x1) {
  const int y = 252 + 200 * line;
  TArcRecord arc;
  arc.left = x0, arc.top = y - 2, arc.right = x1, arc.bottom = y + 7;
  arc.startX = x0, arc.startY = y, arc.endX = x1, arc.endY = y;
  arc.upperY = y, arc.lowerY = y + 6, arc.down = true;
  int32_t code = 0;
  return page.StoreArc(kPageScoreSlot, arc, false, code, {arc}) && code == 16414;
}

std::vector<CNoteChunk*> HeadsOf(const CSystemManager& grid) {
  std::vector<CNoteChunk*> heads;
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    for (const CStemChunk* chord : ChordsOf(*grid.GetSystem(c)->GetMeasure(0))) heads.push_back(chord->GetHeads()[0]);
  }
  return heads;
}

// The ties of the grid's first staff; every span of it must be complete.
size_t CompleteTiesOfFirstStaff(const CSystemManager& grid) {
  size_t ties = 0;
  for (const CLongChunkData* span : grid.GetStaff(0)->GetSpans()) {
    ties += span->GetTag() == CTieChunkData::kTag ? 1 : 0;
    EXPECT_TRUE(span->IsComplete());
  }
  return ties;
}

}  // namespace

// A tie over a line break is printed as two arcs, one leaving the first
// line and one coming into the next: they make one tie from head to head.
// An arc leaving the page's last line finds no other half and makes nothing.
// So nothing made is a tie to nothing, which a save and reopen would drop
// with its head's link.
TEST(RecognisedPageScore, ATieOverALineBreakJoinsItsHeadsAndSurvivesSaveAndReopen) {
  fixtures::TempDir dir;
  const std::string path = dir.File("lines.zid");
  std::string described;
  {
    CVarentolio4Doc doc;
    doc.SetScore(std::make_unique<CScore>());
    CRecogResults results(doc.GetScore(), 0);
    CScoreCursor& page = *results.NewPage();
    page.NewPart();
    TPageSetup setup;
    setup.Width = 2550 * 9144 / kPageScoreDpi;
    setup.Height = 3300 * 9144 / kPageScoreDpi;
    page.SetUpPage(nullptr, 1, setup, kPageScoreDpi);
    TStaveTable staves{};
    fixtures::FillSystems(staves, {1, 1});
    page.TakeStaves(staves);
    for (int line = 0; line < 2; ++line) {
      ASSERT_TRUE(page.SelectStave(kPageScoreSlot, line));
      page.StoreClef(kPageScoreSlot, RECT{110, 170 + 200 * line, 150, 300 + 200 * line}, 1);
      ASSERT_NE(StoreLineHalf(page, line, 400), nullptr);
      ASSERT_NE(StoreLineHalf(page, line, 800), nullptr);
    }
    ASSERT_TRUE(page.SelectStave(kPageScoreSlot, 0));
    ASSERT_TRUE(StoreLineArc(page, 0, 800, 990));
    ASSERT_TRUE(page.SelectStave(kPageScoreSlot, 1));
    ASSERT_TRUE(StoreLineArc(page, 1, 110, 376));
    ASSERT_TRUE(StoreLineArc(page, 1, 800, 990));
    page.FinishPage();
    ASSERT_TRUE(results.MergePages());
    results.Assemble({});

    const std::vector<CNoteChunk*> heads = HeadsOf(*doc.GetScore()->GetPartAt(0)->GetGrid());
    ASSERT_EQ(heads.size(), 4u);
    const CTieChunkData* tie = heads[1]->GetTie(CNoteChunk::kTieOut);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->GetSecondNote(), heads[2]);
    EXPECT_EQ(heads[2]->GetTie(CNoteChunk::kTieOut), nullptr);
    EXPECT_EQ(heads[3]->GetTie(CNoteChunk::kTieOut), nullptr);
    EXPECT_EQ(CompleteTiesOfFirstStaff(*doc.GetScore()->GetPartAt(0)->GetGrid()), 1u);
    described = DescribeScore(*doc.GetScore());
    ASSERT_TRUE(doc.OnSaveDocument(path));
  }

  CVarentolio4Doc opened;
  ASSERT_TRUE(opened.OnOpenDocument(path));
  EXPECT_EQ(DescribeScore(*opened.GetScore()), described);
  const std::vector<CNoteChunk*> heads = HeadsOf(*opened.GetScore()->GetPartAt(0)->GetGrid());
  ASSERT_EQ(heads.size(), 4u);
  const CTieChunkData* tie = heads[1]->GetTie(CNoteChunk::kTieOut);
  ASSERT_NE(tie, nullptr);
  EXPECT_EQ(tie->GetSecondNote(), heads[2]);
}

namespace {

// One page of one line of two bars of two half Bs, heads at x 300, 450,
// 700 and 850, a barline at x 580, and arcs from x0 to x1 on it; the page
// number counts from 1.
void StoreOneLinePage(CRecogResults& results, int32_t number, const std::vector<std::pair<int, int>>& arcs) {
  CScoreCursor& page = *results.NewPage();
  page.NewPart();
  TPageSetup setup;
  setup.Width = 2550 * 9144 / kPageScoreDpi;
  setup.Height = 3300 * 9144 / kPageScoreDpi;
  page.SetUpPage(nullptr, number, setup, kPageScoreDpi);
  TStaveTable staves{};
  fixtures::FillSystems(staves, {1});
  page.TakeStaves(staves);
  ASSERT_TRUE(page.SelectStave(kPageScoreSlot, 0));
  page.StoreClef(kPageScoreSlot, RECT{110, 170, 150, 300}, 1);
  ASSERT_NE(page.StoreTimeSignature(kPageScoreSlot, RECT{185, 200, 210, 280}, 4, 4), nullptr);
  // The barline's x counts from the stave's left end at x 100.
  ASSERT_NE(page.SplitAtBarline(kPageScoreSlot, 480, -1), nullptr);
  for (const int x : {300, 450, 700, 850}) ASSERT_NE(StoreLineHalf(page, 0, x), nullptr);
  for (const auto& [x0, x1] : arcs) ASSERT_TRUE(StoreLineArc(page, 0, x0, x1));
  page.FinishPage();
}

}  // namespace

// A tie printed over a page break is two arcs as over a line break, one on
// each page, the first leaving the last bar of the page: they make one tie
// from head to head, played as one note, and it stays so when saved and
// opened again. An arc coming into the first
// page or leaving the last has no other half and makes nothing.
TEST(RecognisedPageScore, ATieOverAPageBreakJoinsItsHeadsAndSurvivesSaveAndReopen) {
  fixtures::TempDir dir;
  const std::string path = dir.File("pages.zid");
  std::string described;
  {
    CVarentolio4Doc doc;
    doc.SetScore(std::make_unique<CScore>());
    CRecogResults results(doc.GetScore(), 0);
    StoreOneLinePage(results, 1, {{110, 276}, {850, 990}});
    if (HasFatalFailure()) return;
    StoreOneLinePage(results, 2, {{110, 276}, {850, 990}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(results.MergePages());
    results.Assemble({});

    const CSystemManager& grid = *doc.GetScore()->GetPartAt(0)->GetGrid();
    ASSERT_EQ(grid.GetSystemCount(), 4);
    const std::vector<CNoteChunk*> heads = HeadsOf(grid);
    ASSERT_EQ(heads.size(), 8u);
    const CTieChunkData* tie = heads[3]->GetTie(CNoteChunk::kTieOut);
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->GetSecondNote(), heads[4]);
    EXPECT_EQ(heads[0]->GetTie(CNoteChunk::kTieIn), nullptr);
    EXPECT_EQ(heads[7]->GetTie(CNoteChunk::kTieOut), nullptr);
    EXPECT_EQ(CompleteTiesOfFirstStaff(grid), 1u);
    described = DescribeScore(*doc.GetScore());
    ASSERT_TRUE(doc.OnSaveDocument(path));
  }

  CVarentolio4Doc opened;
  ASSERT_TRUE(opened.OnOpenDocument(path));
  EXPECT_EQ(DescribeScore(*opened.GetScore()), described);
  const CSystemManager& grid = *opened.GetScore()->GetPartAt(0)->GetGrid();
  const std::vector<CNoteChunk*> heads = HeadsOf(grid);
  ASSERT_EQ(heads.size(), 8u);
  const CTieChunkData* tie = heads[3]->GetTie(CNoteChunk::kTieOut);
  ASSERT_NE(tie, nullptr);
  EXPECT_EQ(tie->GetSecondNote(), heads[4]);
  // The two halves sound as one note.
  const CStemChunk* before = ChordsOf(*grid.GetSystem(1)->GetMeasure(0)).back();
  const CStemChunk* after = ChordsOf(*grid.GetSystem(2)->GetMeasure(0)).front();
  ASSERT_EQ(ChordMidiNotes(before).size(), 1u);
  ASSERT_EQ(ChordMidiNotes(after).size(), 1u);
  EXPECT_EQ(ChordMidiNotes(before)[0]->GetNextTied(), ChordMidiNotes(after)[0]);
}
