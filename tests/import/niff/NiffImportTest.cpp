// NIFF files imported into a new part: page set-ups, bar columns cut at the
// barlines, staves placed as the file places them, and the score-wide data
// of the setup section.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "import/ImportLimits.h"
#include "import/ScoreDocumentImport.h"
#include "import/niff/NiffImport.h"
#include "import/niff/NiffScoreFiles.h"
#include "notation/BarlineChunk.h"
#include "score/layout/Page.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "support/RichSampleScore.h"
#include "support/ScratchUserFolders.h"

using namespace niff_test;

namespace {

struct ListReporter : INiffReporter {
  void Report(long stringId, const std::string& text) override {
    ids.push_back(stringId);
    texts.push_back(text);
  }
  std::vector<long> ids;
  std::vector<std::string> texts;
};

// A score document into which a test imports NIFF bytes, under a
// transaction that records nothing, as the open step imports.
struct NiffDocument {
  NiffDocument() { doc.SetScore(std::make_unique<CScore>()); }
  bool Import(const Bytes& file) {
    importer = std::make_unique<CNiffImport>(doc.GetScore(), &reporter);
    CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
    const bool imported = importer->ImportBytes(transaction, file, "in.nif");
    grid = importer->GetPart() ? importer->GetPart()->GetGrid() : nullptr;
    return imported;
  }
  CPart& Part() const { return *importer->GetPart(); }
  CSystem& Column(int32_t i) const { return *grid->GetSystem(i); }
  CMeasure& Measure(int32_t column, int32_t staff) const { return *grid->GetSystem(column)->GetMeasure(staff); }
  // The barline kinds from the first column's left barline to the last
  // column's right one.
  std::vector<int32_t> BarlineKinds() const {
    std::vector<int32_t> kinds{Column(0).GetLeftBarline()->GetKind()};
    for (int32_t i = 0; i < grid->GetSystemCount(); ++i) kinds.push_back(Column(i).GetRightBarline()->GetKind());
    return kinds;
  }

  ScratchUserFolders folders;
  ListReporter reporter;
  CVarentolio4Doc doc;
  std::unique_ptr<CNiffImport> importer;
  CSystemManager* grid = nullptr;
};

// One page of one system of one staff 2000 units wide at (250, 300), with
// the given music after its header.
Bytes OneStaff(const std::vector<Bytes>& music, int scoreStaff = -1) {
  std::vector<Bytes> staff{StaffHeader(250, 300, 2000, 80, scoreStaff)};
  staff.insert(staff.end(), music.begin(), music.end());
  return Form({NiffSetup(), Data({Page(2550, 3300, {System({Staff(staff)})})})});
}

Bytes ReadNiffFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(NiffImport, PagesSystemsAndBarsOfATwoPageScore) {
  NiffDocument d;
  ASSERT_TRUE(d.Import(TwoPageScore()));
  EXPECT_TRUE(d.importer->GetStop());
  ASSERT_EQ(d.doc.GetScore()->GetPartCount(), 1);
  const TPageLayout& layout = d.Part().GetLayout();
  EXPECT_EQ(layout.Mode, kLayoutFromRecognition);
  ASSERT_EQ(layout.Setups.size(), 2U);
  for (const TPageSetup& page : layout.Setups) {
    // 300 units per inch: 30 layout units each. The widest systems reach
    // from 150 to 2399 (4500 to 71970); the right margin is 76500 - 71970.
    EXPECT_EQ(page.Width, 76500);
    EXPECT_EQ(page.Height, 99000);
    EXPECT_EQ(page.TopMargin, 0);
    EXPECT_EQ(page.BottomMargin, 0);
    EXPECT_EQ(page.LeftMargin, 4500);
    EXPECT_EQ(page.RightMargin, 4530);
  }
  EXPECT_EQ(layout.Setups[1].Name, "Recognized page 2");

  // Three, four and four bars a page; two staves fed by tag 18.
  ASSERT_EQ(d.grid->GetStaffCount(), 2);
  ASSERT_EQ(d.grid->GetSystemCount(), 22);
  const std::vector<CSystem*>& starts = d.importer->GetBuilder()->GetSystemStarts();
  ASSERT_EQ(starts.size(), 6U);
  const int32_t firstColumns[] = {0, 3, 7, 11, 14, 18};
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i]->GetIndex(), firstColumns[i]);
  // The indented system starts 4500 in from the margin; each system's bars
  // fill its width (2099 or 2249 file units).
  EXPECT_EQ(d.Column(0).GetParam(kSystemLeftIndent), 4500);
  EXPECT_EQ(d.Column(0).GetParam(kSystemRightIndent), 0);
  EXPECT_EQ(d.Column(3).GetParam(kSystemLeftIndent), 0);
  const auto RunWidth = [&d](int32_t from, int32_t to) {
    int32_t sum = 0;
    for (int32_t i = from; i < to; ++i) sum += d.Column(i).GetWidth();
    return sum;
  };
  EXPECT_EQ(RunWidth(0, 3), 62970);
  EXPECT_EQ(RunWidth(3, 7), 67470);
  // The bar of 650 units after a lead of 150, in the staff's own proportion.
  EXPECT_EQ(d.Column(0).GetWidth(), 800 * 62970 / 2099);

  // The left barline of the first column, then every column's right one.
  constexpr int32_t k1 = kBarlineSingle;
  std::vector<int32_t> kinds = {k1, k1, k1, kBarlineDouble,      k1, k1,
                                k1, k1, k1, kBarlineRepeatStart, k1, kBarlineRepeatEnd};
  const std::vector<int32_t> page2 = {k1, k1, kBarlineDouble, k1, k1, k1, k1, k1, k1, k1, kBarlineFinal};
  kinds.insert(kinds.end(), page2.begin(), page2.end());
  EXPECT_EQ(d.BarlineKinds(), kinds);

  // Staves: a staff space of a quarter of 79 * 30; the first staff of a page
  // keeps its top as room above, the staves of a system half their gap,
  // the last staff of a page the rest of the page less 1.
  const CMeasure& top = d.Measure(0, 0);
  EXPECT_TRUE(top.IsVisible());
  EXPECT_EQ(top.GetParam(CMeasure::kParamLineDistance), 2370 / 4);
  EXPECT_EQ(top.GetParam(CMeasure::kParamTopDistance), 13500);
  EXPECT_EQ(top.GetParam(CMeasure::kParamBottomDistance), (9000 - 2370) / 2);
  EXPECT_EQ(d.Measure(1, 1).GetParam(CMeasure::kParamTopDistance), (9000 - 2370) / 2);
  EXPECT_EQ(d.Measure(7, 1).GetParam(CMeasure::kParamBottomDistance), 99000 - (76500 + 2370) - 1);
  // Measures made by a split keep the layout of the measure they came from.
  EXPECT_EQ(d.Measure(2, 1).GetParam(CMeasure::kParamTopDistance),
            d.Measure(0, 1).GetParam(CMeasure::kParamTopDistance));

  // Setup section: two instruments, the title, the composer and two fonts.
  const CInstrumentTemplates& table = d.doc.GetScore()->GetInstrumentTable();
  ASSERT_GE(table.GetCount(), 2);
  EXPECT_EQ(table.GetName(table.GetCount() - 2), "Piano");
  EXPECT_EQ(table.GetInstrumentShortName(table.GetCount() - 2), "Pno.");
  EXPECT_EQ(table.GetName(table.GetCount() - 1), "Violin");
  EXPECT_EQ(d.doc.GetScore()->GetTitle(), "Little Suite");
  EXPECT_EQ(d.doc.GetScore()->GetComposer(), "A. Composer");
  const CETextStyleMgr& styles = d.doc.GetScore()->GetTextStyles();
  ASSERT_GE(styles.GetSize(), 2);
  const tagETextStyle& arial = styles.GetAt(styles.GetSize() - 1);
  EXPECT_EQ(arial.GetName(), "Arial");
  EXPECT_EQ(arial.lf.GetHeight(), -10);
  EXPECT_EQ(arial.lf.GetWeight(), 700);
  EXPECT_EQ(styles.GetAt(styles.GetSize() - 2).lf.GetHeight(), -12);
  EXPECT_TRUE(d.reporter.ids.empty());

  // The part's pages are the file's: three page lines on each of two pages.
  ASSERT_EQ(d.Part().GetPageCount(), 2);
  for (int32_t p = 0; p < 2; ++p) EXPECT_EQ(d.Part().GetPage(p)->GetLineCount(), 3) << p;
}

TEST(NiffImport, TheImportedScoreSavesAndOpensTheSame) {
  NiffDocument d;
  ASSERT_TRUE(d.Import(TwoPageScore()));
  const std::filesystem::path path = d.folders.Root() / "saved.zid";
  CVarentolio4Doc reopened;
  NumberAsLoaded(*d.doc.GetScore(), *reopened.GetIdCounter());
  const std::string described = DescribeScore(*d.doc.GetScore());
  ASSERT_TRUE(d.doc.OnSaveDocument(path.string()));
  ASSERT_TRUE(reopened.OnOpenDocument(path.string()));
  EXPECT_EQ(DescribeScore(*reopened.GetScore()), described);
  EXPECT_EQ(ScoreBytes(*reopened.GetScore()), ScoreBytes(*d.doc.GetScore()));
}

TEST(NiffImport, KeptFilesAreTheBuildersFiles) {
  // The files kept for zidtool and the fuzzer are the ones built here.
  const std::filesystem::path dir = std::filesystem::path(TEST_DATA_DIR) / "import" / "niff";
  EXPECT_EQ(ReadNiffFile(dir / "two-pages.nif"), TwoPageScore());
  EXPECT_EQ(ReadNiffFile(dir / "time-slices.nif"), TimeSliceScore());
  NiffDocument d;
  ASSERT_TRUE(d.Import(TimeSliceScore()));
  // Laid out from the time slices: 2000 wide with a margin of 275.
  EXPECT_EQ(d.grid->GetStaffCount(), 1);
  EXPECT_EQ(d.grid->GetSystemCount(), 6);
  EXPECT_EQ(d.Part().GetLayout().Setups.at(0).LeftMargin, 275 * 30);
  EXPECT_EQ(d.BarlineKinds(), (std::vector<int32_t>{1, 1, 1, kBarlineFinal, 1, 1, kBarlineFinal}));
}

TEST(NiffImport, ScaleFactorsOfTheUnits) {
  const struct {
    int code, absolute;
    int32_t pageWidth;
  } cases[] = {
      {1, 300, 2550 * 30},  // 9144 / 300 = 30.48, cut
      {1, 9144, 2550},      // one layout unit a file unit
      {1, 20000, 2550},     // never below 1
      {2, 118, 2550 * 30},  // 118 * 2.54 = 299.72: 299 per inch
      {2, 0, 2550 * 30},    // centimetres default to 118
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.absolute));
    NiffDocument d;
    ASSERT_TRUE(d.Import(Form({NiffSetup(Info("6b", c.code, c.absolute)),
                               Data({Page(2550, 3300, {System({Staff({StaffHeader(250, 300, 2000, 80)})})})})})));
    EXPECT_EQ(d.Part().GetLayout().Setups.at(0).Width, c.pageWidth);
  }
}

TEST(NiffImport, FilesThatCannotBeReadLeaveTheScoreAsItWas) {
  Bytes overlong = OneStaff({});
  overlong[7] += 2;  // the form length says two bytes more than there are
  const struct {
    const char* name;
    Bytes file;
    long message;
  } cases[] = {
      {"size mismatch", overlong, kStringNiffSizeMismatch},
      {"no units per inch",
       Form({NiffSetup(Info("6b", 3, 8192)),
             Data({Page(2550, 3300, {System({Staff({StaffHeader(250, 300, 2000, 80)})})})})}),
       kStringNiffNoGraphics},
      {"version", Form({NiffSetup(Info("6c")), Data({})}), kStringNiffVersion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NiffDocument d;
    const int instruments = d.doc.GetScore()->GetInstrumentTable().GetCount();
    EXPECT_FALSE(d.Import(c.file));
    EXPECT_EQ(d.importer->GetError().stringId, c.message);
    EXPECT_EQ(d.reporter.ids, std::vector<long>{c.message});
    EXPECT_EQ(d.doc.GetScore()->GetPartCount(), 0);
    EXPECT_EQ(d.doc.GetScore()->GetInstrumentTable().GetCount(), instruments);
  }
}

// A refusal says where and why as the other readers do ("FILE: byte N:
// reason"): the reason does not name the file again; a file of no kind an
// import reads says so.
TEST(NiffImport, RefusalsSayWhereAndWhy) {
  Bytes overlong = OneStaff({});
  overlong[7] += 2;
  const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', ',', ' ', 'n', 'o', 't'};
  const struct {
    const char* name;
    Bytes file;
    int64_t offset;
  } cases[] = {{"size mismatch", overlong, 4}, {"not NIFF", text, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NiffDocument d;
    EXPECT_FALSE(d.Import(c.file));
    const TLoadResult& error = d.importer->GetError();
    EXPECT_EQ(error.offset, c.offset);
    const std::string reason = NiffReasonText(error);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find("in.nif"), std::string::npos) << reason;
    // The message box still names the file.
    ASSERT_EQ(d.reporter.texts.size(), 1U);
    EXPECT_NE(d.reporter.texts[0].find("in.nif"), std::string::npos);
  }
  ScratchUserFolders folders;
  CVarentolio4Doc doc;
  TScoreImportReport report;
  EXPECT_FALSE(OpenImportedScore(doc, "x.mid", report));
  EXPECT_FALSE(report.error.Ok());
  EXPECT_FALSE(LoadResultMessage(report.error).empty());
}

TEST(NiffImport, MissingPlacementStopsTheMusicButKeepsEveryPage) {
  // The first system of page 2 has an event time slice without placement.
  const Bytes bare = Chunk("tmsl", Bytes{2, 0, 1, 0, 4});
  const std::vector<TBar> first{{650, EBarEnd::kThin}, {650, EBarEnd::kThin}, {650, EBarEnd::kDouble}};
  std::vector<Bytes> music = StaffMusic(150, first, 2, 4);
  music[1] = bare;
  const Bytes broken = System({Staff([&] {
    std::vector<Bytes> chunks{StaffHeader(300, 450, 2100, 80, 0)};
    chunks.insert(chunks.end(), music.begin(), music.end());
    return chunks;
  }())});
  const Bytes page1 = Page(2550, 3300, {ScoreSystem(300, 450, 2100, 150, first, 2)});
  const Bytes damaged =
      Form({ScoreSetup(), Data({page1, Page(2550, 3300, {broken, ScoreSystem(150, 1350, 2250, 100, first, 2)})})});
  NiffDocument d;
  ASSERT_TRUE(d.Import(damaged));
  // Both pages and all three systems are laid out; the bars of page 1 cut.
  EXPECT_EQ(d.Part().GetLayout().Setups.size(), 2U);
  EXPECT_EQ(d.grid->GetSystemCount(), 3 + 1 + 1);
  EXPECT_EQ(d.importer->GetStop().stringId, kStringNiffNoGraphics);
  const auto where = std::search(damaged.begin(), damaged.end(), bare.begin(), bare.end());
  EXPECT_EQ(d.importer->GetStop().offset, where - damaged.begin());
  EXPECT_EQ(d.reporter.ids, std::vector<long>{kStringNiffNoGraphics});
}

TEST(NiffImport, ScoreStaffIndexGrowsThePart) {
  // Tag 18 says 3 in the second system: staves 1 to 3 are made; the first
  // system shows them, the second only the one it feeds.
  const Bytes staff0 = Staff({StaffHeader(250, 300, 2000, 80, 0)});
  const Bytes staff3 = Staff({StaffHeader(250, 900, 2000, 80, 3)});
  NiffDocument d;
  ASSERT_TRUE(d.Import(Form({NiffSetup(), Data({Page(2550, 3300, {System({staff0}), System({staff3})})})})));
  ASSERT_EQ(d.grid->GetStaffCount(), 4);
  ASSERT_EQ(d.grid->GetSystemCount(), 2);
  const std::vector<bool> first{true, true, true, true};
  const std::vector<bool> second{false, false, false, true};
  for (int32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(d.Measure(0, s).IsVisible(), first[static_cast<size_t>(s)]) << s;
    EXPECT_EQ(d.Measure(1, s).IsVisible(), second[static_cast<size_t>(s)]) << s;
  }
  // An index past the staff limit is skipped: the part keeps one staff.
  NiffDocument far;
  ASSERT_TRUE(far.Import(OneStaff({}, 200)));
  EXPECT_EQ(far.grid->GetStaffCount(), 1);
  EXPECT_FALSE(far.Measure(0, 0).IsVisible());
}

TEST(NiffImport, MarginsAndTextStyles) {
  // A system reaching nearer the right edge than the left: both margins
  // become the right one.
  NiffDocument d;
  ASSERT_TRUE(
      d.Import(Form({NiffSetup(), Data({Page(2550, 3300, {System({Staff({StaffHeader(500, 300, 2000, 80)})})})})})));
  const TPageSetup& page = d.Part().GetLayout().Setups.at(0);
  EXPECT_EQ(page.RightMargin, (2550 - 2499) * 30);
  EXPECT_EQ(page.LeftMargin, page.RightMargin);
  EXPECT_EQ(d.Column(0).GetParam(kSystemLeftIndent), 500 * 30 - page.LeftMargin);

  // A face name that differs only in case is a new style; the same font
  // again is not.
  const Bytes texts = StringTable({"Piano", "Pno.", "Arial", "ARIAL"});
  const auto Font = [](int name) { return Chunk("fntd", Cat({Be16(name), Be16(200), Be16(0), Be16(0), Bytes{0, 0}})); };
  std::vector<std::pair<std::string, uint32_t>> lengths = UsualLengths();
  lengths.emplace_back("fntd", 10);
  const Bytes setup = List("setp", {Info(), LengthTable(lengths), texts, List("prts", {Part16(0, 6, 0)}),
                                    List("fnts", {Font(11), Font(11), Font(17)})});
  NiffDocument fonts;
  const int before = fonts.doc.GetScore()->GetTextStyles().GetSize();
  ASSERT_TRUE(
      fonts.Import(Form({setup, Data({Page(2550, 3300, {System({Staff({StaffHeader(250, 300, 2000, 80)})})})})})));
  const CETextStyleMgr& styles = fonts.doc.GetScore()->GetTextStyles();
  ASSERT_EQ(styles.GetSize(), before + 2);
  EXPECT_EQ(styles.GetAt(before).lf.GetFaceNameBytes(), "Arial");
  EXPECT_EQ(styles.GetAt(before + 1).lf.GetFaceNameBytes(), "ARIAL");
}

TEST(NiffImport, BarlinesCutTheSystemsColumn) {
  // Staff 2000 units wide: 1999 file units, 59970 layout units.
  const struct {
    const char* name;
    std::vector<Bytes> music;
    std::vector<int32_t> widths;
    std::vector<int32_t> kinds;
  } cases[] = {
      {"a thin barline in the middle splits the column",
       {TimeSlice(1, 0), TimeSlice(2, 1000), Barline(1)},
       {30000, 29970},
       {1, 1, 1}},
      {"one within the tolerance of the end is the end's",
       {TimeSlice(1, 0), TimeSlice(2, 1990), Barline(1), Barline(2)},
       {59970},
       {1, kBarlineFinal}},
      {"one at the start is the left barline",
       {TimeSlice(1, 0), TimeSlice(2, 5), Barline(2), Barline(1), RepeatDots()},
       {59970},
       {kBarlineRepeatStart, 1}},
      {"one beyond the system is dropped", {TimeSlice(1, 3000), TimeSlice(2, 10), Barline(1)}, {59970}, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NiffDocument d;
    ASSERT_TRUE(d.Import(OneStaff(c.music)));
    std::vector<int32_t> widths;
    for (int32_t i = 0; i < d.grid->GetSystemCount(); ++i) widths.push_back(d.Column(i).GetWidth());
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(d.BarlineKinds(), c.kinds);
  }
}

TEST(NiffImport, AStaffWithoutWidthLeavesDistancesUnscaled) {
  // A staff one unit wide spans no file units: its barline at 2000 stays
  // 2000 layout units into the column, which keeps its default width.
  NiffDocument d;
  ASSERT_TRUE(d.Import(Form({NiffSetup(), Data({Page(2550, 3300,
                                                     {System({Staff({StaffHeader(250, 300, 1, 80), TimeSlice(1, 0),
                                                                     TimeSlice(2, 2000), Barline(1)})})})})})));
  ASSERT_EQ(d.grid->GetSystemCount(), 2);
  EXPECT_EQ(d.Column(0).GetWidth(), 2000);
  EXPECT_EQ(d.Column(1).GetWidth(), CSystem::kDefaultWidth - 2000);
}

TEST(NiffImport, BarlinesAfterAnEventAtTheMeasureStartGoBetweenTheNotes) {
  // Each barline stands in an event at x = 0 of the next measure; it moves
  // to the middle between the last chord before that measure and its
  // start, over both staves. The last barline keeps its place.
  const auto Staff2 = [](int y, int note) {
    return Staff({StaffHeader(250, y, 2000, 80, y == 300 ? 0 : 1), TimeSlice(1, 0), TimeSlice(2, note),
                  QuarterChord(4)[0], TimeSlice(1, 1000), TimeSlice(2, 0), Barline(1), TimeSlice(2, 300), QuarterRest(),
                  TimeSlice(1, 990), TimeSlice(2, 0), Barline(1)});
  };
  NiffDocument d;
  ASSERT_TRUE(d.Import(Form({NiffSetup(), Data({Page(2550, 3300, {System({Staff2(300, 600), Staff2(600, 700)})})})})));
  // Interval of the first barline: from 700 (the later chord) to 1000.
  ASSERT_EQ(d.grid->GetSystemCount(), 2);
  EXPECT_EQ(d.Column(0).GetWidth(), 850 * 59970 / 1999);
}

TEST(NiffImport, ColumnsOfTheCurrentSystem) {
  NiffDocument d;
  ASSERT_TRUE(d.Import(OneStaff({TimeSlice(1, 0), TimeSlice(2, 1000), Barline(1)})));
  CNiffScoreBuilder& builder = *d.importer->GetBuilder();
  int32_t offset = 0;
  EXPECT_EQ(builder.FindColumnAt(-5, offset), &d.Column(0));
  EXPECT_EQ(offset, -5);
  EXPECT_EQ(builder.FindColumnAt(0, offset), &d.Column(0));
  EXPECT_EQ(builder.FindColumnAt(30000, offset), &d.Column(1));
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(builder.FindColumnAt(30005, offset), &d.Column(1));
  EXPECT_EQ(offset, 5);
  EXPECT_EQ(builder.FindColumnAt(59970, offset), nullptr);
  builder.ResetStaff();
  ASSERT_TRUE(builder.NextStaff());
  EXPECT_EQ(builder.GetCurrentStaff(), 0);
  EXPECT_EQ(builder.GetCurrentStaffRect(), (TNiffRect{7500, 9000, 7500 + 59970, 9000 + 79 * 30}));
  EXPECT_FALSE(builder.NextStaff());
}

TEST(NiffImport, ABarlineOpeningASystemJoinsTheOneEndingTheSystemBefore) {
  const Bytes thin = Barline(1);
  const Bytes thick = Barline(2);
  const struct {
    const char* name;
    std::vector<Bytes> ending, opening;
    int32_t kind;
  } cases[] = {
      {"a plain line keeps a repeat end", {RepeatDots(), thin, thick}, {thin}, kBarlineRepeatEnd},
      {"repeats on both sides", {RepeatDots(), thin, thick}, {thick, thin, RepeatDots()}, kBarlineDoubleRepeat},
      {"a final barline and a repeat start", {thin, thick}, {thick, thin, RepeatDots()}, kBarlineRepeatStartFinal},
      {"a plain end and a repeat start", {thin}, {thick, thin, RepeatDots()}, kBarlineRepeatStart},
      {"nothing at the start", {thin, thin}, {}, kBarlineDouble},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> first{StaffHeader(250, 300, 2000, 80), TimeSlice(1, 0), TimeSlice(2, 2000)};
    first.insert(first.end(), c.ending.begin(), c.ending.end());
    std::vector<Bytes> second{StaffHeader(250, 900, 2000, 80), TimeSlice(1, 0), TimeSlice(2, 0)};
    second.insert(second.end(), c.opening.begin(), c.opening.end());
    NiffDocument d;
    ASSERT_TRUE(
        d.Import(Form({NiffSetup(), Data({Page(2550, 3300, {System({Staff(first)}), System({Staff(second)})})})})));
    ASSERT_EQ(d.grid->GetSystemCount(), 2);
    EXPECT_EQ(d.Column(1).GetLeftBarline()->GetKind(), c.kind);
  }
}

TEST(NiffImport, SystemsPastTheColumnLimitAreLeftOut) {
  // Six pages of 2050 systems of one staff each, every system one bar
  // with a barline in its middle: the part holds as many bars as a saved
  // part can, the pages they stand on, and says what it left out.
  const Bytes system =
      System({Staff({StaffHeader(250, 300, 2000, 80), TimeSlice(1, 0), TimeSlice(2, 1000), Barline(1)})});
  std::vector<Bytes> pages;
  for (int p = 0; p < 6; ++p) pages.push_back(Page(2550, 3300, std::vector<Bytes>(2050, system)));
  NiffDocument d;
  ASSERT_TRUE(d.Import(Form({NiffSetup(), Data(pages)})));
  EXPECT_EQ(d.grid->GetSystemCount(), CNiffScoreBuilder::kMaxColumns);
  EXPECT_EQ(CNiffScoreBuilder::kMaxColumns, kImportMaxColumns);
  EXPECT_EQ(d.Part().GetLayout().Setups.size(), 5U);
  ASSERT_FALSE(d.importer->GetStop().Ok());
  EXPECT_EQ(NiffReasonText(d.importer->GetStop()), ImportTooManyBarsText(6 * 2050));
  ASSERT_FALSE(d.reporter.texts.empty());
  EXPECT_EQ(d.reporter.texts.back(), ImportTooManyBarsText(6 * 2050));
}

TEST(NiffImport, StaffSpacingFitsTheScoreFile) {
  // A quarter of the staff's height; the score file keeps 16 bits of it.
  const struct {
    int height;
    int32_t spacing;
  } cases[] = {{80, 79 * 30 / 4}, {32000, 0xffff}, {0, 1}, {-100, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    NiffDocument d;
    ASSERT_TRUE(d.Import(
        Form({NiffSetup(), Data({Page(2550, 3300, {System({Staff({StaffHeader(250, 300, 2000, c.height)})})})})})));
    EXPECT_EQ(d.Measure(0, 0).GetParam(CMeasure::kParamLineDistance), c.spacing);
    CVarentolio4Doc reopened;
    NumberAsLoaded(*d.doc.GetScore(), *reopened.GetIdCounter());
    const std::string path = (d.folders.Root() / "saved.zid").string();
    ASSERT_TRUE(d.doc.OnSaveDocument(path));
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_EQ(DescribeScore(*reopened.GetScore()), DescribeScore(*d.doc.GetScore()));
  }
}

TEST(NiffImport, DamageInAStaffStopsTheMusicWhereItIs) {
  const Bytes overrun = Cat({Text("barl"), Be32(100), Bytes{1, 0, 0, 1}});
  const Bytes badTag = Chunk("tmsl", Cat({Bytes{2, 0, 1, 0, 4}, Bytes{1, 50, 0, 0}}));
  for (const Bytes& damage : {overrun, badTag}) {
    const Bytes file = OneStaff({TimeSlice(1, 0), TimeSlice(2, 1000), Barline(1), damage});
    NiffDocument d;
    ASSERT_TRUE(d.Import(file));
    EXPECT_EQ(d.importer->GetStop().stringId, kStringNiffBadData);
    const auto where = std::search(file.begin(), file.end(), damage.begin(), damage.begin() + 8);
    // The chunk that overruns its list, or the tag that overruns its chunk.
    EXPECT_EQ(d.importer->GetStop().offset, (where - file.begin()) + (damage == badTag ? 13 : 0));
    EXPECT_EQ(d.reporter.ids, std::vector<long>{kStringNiffBadData});
    // Nothing of the damaged system was cut.
    EXPECT_EQ(d.grid->GetSystemCount(), 1);
  }
}

TEST(NiffImport, AFullInstrumentTableTakesNoParts) {
  NiffDocument d;
  CInstrumentTemplates table = d.doc.GetScore()->GetInstrumentTable();
  while (table.AddRecord() >= 0) {
  }
  d.doc.GetScore()->SetInstrumentTable(table);
  ASSERT_TRUE(d.Import(TwoPageScore()));
  const CInstrumentTemplates& after = d.doc.GetScore()->GetInstrumentTable();
  ASSERT_EQ(after.GetCount(), CInstrumentTemplates::kCapacity);
  for (int i = 0; i < after.GetCount(); ++i) EXPECT_EQ(after.GetName(i), table.GetName(i)) << i;
  EXPECT_EQ(d.grid->GetSystemCount(), 22);
}
