/*
 * Checks the engine that runs the set of symbol nets over one page image. An engine needs both
 * LoadAll and SetPageImage, in either order; without one of them a classify call gives a zeroed
 * record. The tests drive it through a list of its classify calls, with net tables swapped by a
 * lookup hook, from a page file on disk and from two threads, and also check the global
 * configuration set by InitEngine. Answers are compared with those of another engine that was
 * given the same page directly or ran alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "images/ImageFixtures.h"
#include "images/library/ImageFiles.h"
#include "recognition/classifiers/EngineConfig.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/nets/CompiledNetTables.h"
#include "recognition/classifiers/nets/SymbolNetTable.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "support/TruthPage.h"

namespace {

using morvane::Morvane;
using morvane::SymbolData;

bool IsZero(const SymbolData& d) {
  return d.x == 0 && d.y == 0 && d.width == 0 && d.height == 0 && d.classId == 0 && d.score == 0;
}

// No field is zero, so an operation that leaves the caller's record untouched cannot pass for one
// that cleared it.
SymbolData Filled() { return {7, 8, 9, 10, 11, 0.5f}; }

using TEngineOperation = std::function<SymbolData(Morvane&, const TLocRect&)>;

// Every classify operation of the engine, each answering a copy.
std::vector<std::pair<const char*, TEngineOperation>> EngineOperations() {
  using Member = SymbolData& (Morvane::*)(SymbolData&, const TLocRect&);
  // Adapts a member that fills the caller's record and returns a reference to it. The inner
  // lambda's deduced return type is a value, so the answer is copied out before the local record
  // goes away.
  auto byRef = [](Member member) {
    return [member](Morvane& engine, const TLocRect& rect) {
      SymbolData result = Filled();
      return (engine.*member)(result, rect);
    };
  };
  // The first two operations return a shared record, which is dereferenced into a copy, so callers
  // can treat both forms alike.
  return {
      {"All", [](Morvane& e, const TLocRect& r) { return *e.ClassifyAll(r); }},
      {"MusicalSymbol", [](Morvane& e, const TLocRect& r) { return *e.ClassifyMusicalSymbol(r); }},
      {"Dot", byRef(&Morvane::ClassifyDot)},
      {"Flag", byRef(&Morvane::ClassifyFlag)},
      {"Notehead", byRef(&Morvane::ClassifyNotehead)},
      {"TimeSignNumber", byRef(&Morvane::ClassifyTimeSignNumber)},
      {"SemicircleTimeSign", byRef(&Morvane::ClassifySemicircleTimeSign)},
      {"Trill", byRef(&Morvane::ClassifyTrill)},
      {"Rest", byRef(&Morvane::ClassifyRest)},
      {"ShortTie", byRef(&Morvane::ClassifyShortTie)},
      {"SimileMark", byRef(&Morvane::ClassifySimileMark)},
      {"SolidNotehead", byRef(&Morvane::ClassifySolidNotehead)},
      {"StemMiddle", byRef(&Morvane::ClassifyStemMiddle)},
      {"StemNoteOnLine", byRef(&Morvane::ClassifyStemNoteOnLine)},
      {"StemNoteOnSpace", byRef(&Morvane::ClassifyStemNoteOnSpace)},
      {"Pedal", byRef(&Morvane::ClassifyPedal)},
      {"WholeNoteOnLine", byRef(&Morvane::ClassifyWholeNoteOnLine)},
      {"WholeNoteOnSpace", byRef(&Morvane::ClassifyWholeNoteOnSpace)},
      {"WholeNote", byRef(&Morvane::ClassifyWholeNote)},
  };
}

// A white page of 80 x 80 with a black square in rows and columns 30 to 49. The rectangle {25, 25,
// 30, 30} used by the tests covers it with a margin of five pixels on each side.
morvane::ImagePtr InkSquarePage() {
  auto page = std::make_shared<morvane::Image>();
  page->width = page->height = 80;
  page->pixels.assign(80 * 80, 255);
  for (int y = 30; y < 50; ++y)
    for (int x = 30; x < 50; ++x) page->pixels[static_cast<size_t>(y) * 80 + x] = 0;
  return page;
}

TEST(MorvaneTest, UnloadedNetsAndAMissingPageImageAnswerTheZeroResult) {
  const TLocRect rect{25, 25, 30, 30};
  Morvane unloaded;
  unloaded.SetPageImage(InkSquarePage());
  Morvane withoutImage;
  withoutImage.LoadAll();
  Morvane clearedImage;
  clearedImage.LoadAll();
  clearedImage.SetPageImage(InkSquarePage());
  clearedImage.ClearImages();
  Morvane nullImage;
  nullImage.LoadAll();
  nullImage.SetPageImage(nullptr);
  // Four ways of being unready: nets not loaded, image never set, image cleared after it was set,
  // and image set to null. Each must give zeros from each operation, without a crash.
  for (Morvane* engine : {&unloaded, &withoutImage, &clearedImage, &nullImage}) {
    for (const auto& [name, classify] : EngineOperations()) EXPECT_TRUE(IsZero(classify(*engine, rect))) << name;
  }
  // The shared forms make a new record for every request.
  const morvane::SymbolDataPtr first = unloaded.ClassifyAll(rect);
  // The first record is still held here, so its address cannot be reused and differing pointers do
  // prove two records.
  const morvane::SymbolDataPtr second = unloaded.ClassifyAll(rect);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_NE(unloaded.ClassifyMusicalSymbol(rect).get(), unloaded.ClassifyMusicalSymbol(rect).get());
  // Loaded, with the image set, every net answers one of its classes about
  // the rectangle it was given.
  Morvane loaded;
  // Loading comes before the image here, while other tests set the image first; both orders must
  // work.
  loaded.LoadAll();
  loaded.SetPageImage(InkSquarePage());
  for (const auto& [name, classify] : EngineOperations()) {
    const SymbolData d = classify(loaded, rect);
    EXPECT_NE(d.classId, 0) << name;
    EXPECT_EQ(d.x, 25) << name;
    EXPECT_EQ(d.height, 30) << name;
  }
}

TEST(MorvaneTest, InitEngineKeepsTheLastFolderAndSeedsTheStandardGenerator) {
  // Whatever separators the program folder holds, the data folder is it,
  // "/morvane" and a slash.
  const char* kFolders[] = {"/opt/varentolio", "/opt/varentolio/", "relative dir", "C:\\Program Files\\V", ""};
  // The folder text is only joined, with no separators cleaned up: "/opt/varentolio/" gives
  // "/opt/varentolio//morvane/" and an empty folder gives "/morvane/".
  for (const char* folder : kFolders) {
    morvane::InitEngine(std::string(folder) + "/morvane", 5489);
    ASSERT_NE(morvane::GetEngineConfig(), nullptr);
    EXPECT_EQ(morvane::GetEngineConfig()->dataFolder, std::string(folder) + "/morvane/");
  }
  morvane::InitEngine("/first", 1);
  morvane::InitEngine("/second", 2);
  EXPECT_EQ(morvane::GetEngineConfig()->dataFolder, "/second/");
  // Comparing two mt19937 objects compares their whole state, so this holds only if the second
  // call reseeded the generator and nothing has drawn from it since.
  EXPECT_EQ(morvane::GetEngineConfig()->generator, std::mt19937(2));
  // The standard's check: the 10000th number of the default seed.
  morvane::InitEngine("/x", 5489);
  // Works on a copy, so the numbers drawn here do not advance the engine's own generator.
  // Discarding 9999 makes the next one the 10000th.
  std::mt19937 generator = morvane::GetEngineConfig()->generator;
  generator.discard(9999);
  EXPECT_EQ(generator(), 4123659995u);
  // Seeded from the clock's low 32 bits.
  const auto before = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)) & 0xFFFFFFFFu);
  morvane::InitEngine("/clock");
  const uint32_t seed = morvane::GetEngineConfig()->seed;
  // The subtraction is unsigned, so it stays right if the clock's low 32 bits wrap between the two
  // readings. Up to two seconds may pass; a seed older than the first reading would give a huge
  // difference and fail.
  EXPECT_LE(seed - before, 2u);
  EXPECT_EQ(morvane::GetEngineConfig()->generator, std::mt19937(seed));
}

// The flag net's table cut short and the dot net's with a reserved value
// that is not 0.
const TCompiledNetTable* DamagedNetTables(std::string_view name) {
  // Static storage, because the function returns pointers to these tables and they must stay valid
  // after it returns.
  static std::vector<float> dot;
  static TCompiledNetTable flag, dotTable;
  const TCompiledNetTable* linked = FindCompiledNetTable(name);
  if (name == "flagNet") {
    // Takes away 101 floats, the size of one output neuron with its 100 weights and bias, while
    // the weights themselves stay those of the linked table.
    flag = {linked->name, linked->weights, linked->count - 101};
    return &flag;
  }
  if (name == "dotNet") {
    // The weights are copied first, since the linked table is shared by other nets and must not
    // change.
    dot.assign(linked->weights, linked->weights + linked->count);
    dot[8] = 1.0f;
    dotTable = {linked->name, dot.data(), linked->count};
    return &dotTable;
  }
  return linked;
}

TEST(MorvaneTest, ADamagedTableLeavesOnlyItsOwnNetUnloaded) {
  // The lookup is replaced before the engine is made and loaded, so that its nets are given the
  // damaged tables.
  const CHookInstaller<NetTableLookupFn> damaged(NetTableLookupHook(), DamagedNetTables);
  Morvane engine;
  engine.SetPageImage(InkSquarePage());
  // A net's own Load throws on a damaged table; LoadAll must keep that to itself and go on with
  // the remaining nets.
  EXPECT_NO_THROW(engine.LoadAll());
  for (int i = 0; i < morvane::kSymbolNetCount; ++i) {
    const auto kind = static_cast<morvane::ENetKind>(i);
    const bool damagedNet = kind == morvane::ENetKind::kFlag || kind == morvane::ENetKind::kDot;
    EXPECT_EQ(engine.GetNet(kind).IsLoaded(), !damagedNet) << GetSymbolNetTable()[static_cast<size_t>(i)].name;
  }
  SymbolData result = Filled();
  EXPECT_TRUE(IsZero(engine.ClassifyFlag(result, {25, 25, 30, 30})));
  EXPECT_TRUE(IsZero(engine.ClassifyDot(result, {25, 25, 30, 30})));
  // A net that is neither of the damaged two still answers over the same rectangle.
  EXPECT_NE(engine.ClassifyRest(result, {25, 25, 30, 30}).classId, 0);
}

morvane::ImagePtr EngineImageOfTruth(const CTruthPage& truth) {
  auto page = std::make_shared<morvane::Image>();
  page->width = truth.Width();
  page->height = truth.Height();
  page->pixels.resize(static_cast<size_t>(page->width) * page->height);
  for (int y = 0; y < page->height; ++y)
    for (int x = 0; x < page->width; ++x)
      page->pixels[static_cast<size_t>(y) * page->width + x] = truth.IsInk(x, y) ? 0 : 255;
  return page;
}

// A 300-dpi page saved as a Group 4 TIFF file, loaded and prepared as a
// worker prepares a job: every net answers about a rest and a note head as
// it does over the drawn page, and the rest net names the rest.
TEST(MorvaneTest, APageFileReachesTheNetsThroughAJobsPreparation) {
  fixtures::TempDir dir;
  const CTruthPage truth(300, 7211, 2);
  fixtures::RecordPtr record = fixtures::MakeRecord(truth.Width(), truth.Height(), kPixelBilevel, 0);
  // Just the ink pixels are set, as bits of the bilevel record; the rest keep the value the record
  // was made with.
  for (int y = 0; y < truth.Height(); ++y)
    for (int x = 0; x < truth.Width(); ++x)
      if (truth.IsInk(x, y)) fixtures::SetBit(record.get(), x, y);
  ImageSetXDpi(record.get(), 300);
  ImageSetYDpi(record.get(), 300);
  const std::string path = dir.File("page.tif");
  const TImageRec* pages[] = {record.get()};
  ASSERT_EQ(SaveImages(path.c_str(), pages, 1, kFormatTiffGroup4), kImageOk);

  // The reference engine gets the truth page's pixels straight from memory, so any difference from
  // the answers below comes from saving, loading or preparing the file.
  Morvane drawn;
  drawn.SetPageImage(EngineImageOfTruth(truth));
  drawn.LoadAll();
  // Maps the truth page's rest codes to class ids of the rest net: code 5 is expected as 115.
  const std::map<int, int> kRests = {{4, 114}, {5, 115}, {6, 116}, {7, 117}};
  const TTruthSymbol* rest = nullptr;
  const TTruthSymbol* head = nullptr;
  for (const TTruthSymbol& s : truth.Symbols()) {
    // Takes the first rest whose code has a class in the map and, below, the first note head with
    // a code of at least 4. The test stops if the page has no such pair.
    if (!rest && s.kind == ETruthKind::kRest && kRests.contains(s.code)) rest = &s;
    if (!head && s.kind == ETruthKind::kNoteHead && s.code >= 4) head = &s;
  }
  ASSERT_TRUE(rest && head);
  for (const TTruthSymbol* s : {rest, head}) {
    // The symbol's box is widened by a quarter of the stave spacing on each side: a spacing of 20
    // gives m = 5 and adds 10 to both width and height.
    const int m = truth.Staves()[static_cast<size_t>(s->stave)].spacing / 4;
    const TLocRect rect{s->box.left - m, s->box.top - m, s->box.Width() + 2 * m, s->box.Height() + 2 * m};
    const std::vector<TNetAnswer> answers = ClassifyPageRect(path, 1, rect);
    ASSERT_EQ(answers.size(), static_cast<size_t>(morvane::kSymbolNetCount));
    // Answers come in the order of ENetKind, so one index serves for the answer, the table name
    // and the net asked directly.
    for (int i = 0; i < morvane::kSymbolNetCount; ++i) {
      const TNetAnswer& a = answers[static_cast<size_t>(i)];
      EXPECT_STREQ(a.net, GetSymbolNetTable()[static_cast<size_t>(i)].name);
      EXPECT_TRUE(a.loaded) << a.net;
      SymbolData expected;
      drawn.ClassifyWith(static_cast<morvane::ENetKind>(i), expected, rect);
      EXPECT_EQ(a.answer.classId, expected.classId) << a.net;
      EXPECT_FLOAT_EQ(a.answer.score, expected.score) << a.net;
    }
    // The symbol's own net must also be right, not merely the same on both paths: the rest net
    // names the drawn rest, and the solid notehead net gives 170.
    const auto own = s == rest ? morvane::ENetKind::kRests : morvane::ENetKind::kSolidNoteheads;
    EXPECT_EQ(answers[static_cast<size_t>(own)].answer.classId, s == rest ? kRests.at(s->code) : 170);
  }
  // A file that cannot be loaded gives an empty list instead of zeroed answers.
  EXPECT_TRUE(ClassifyPageRect(dir.File("missing.tif"), 1, {0, 0, 29, 29}).empty());
}

// Two workers, each with its own engine on the same page, classify its
// symbols at once and agree with one engine alone; the nets of both read
// the one linked copy of each table.
TEST(MorvaneTest, TwoWorkersWithAnEngineEachClassifyOnePageAlike) {
  const CTruthPage truth(300, 7201, 2);
  auto page = std::make_shared<morvane::Image>();
  page->width = truth.Width();
  page->height = truth.Height();
  page->pixels.resize(static_cast<size_t>(page->width) * page->height);
  for (int y = 0; y < page->height; ++y)
    for (int x = 0; x < page->width; ++x)
      page->pixels[static_cast<size_t>(y) * page->width + x] = truth.IsInk(x, y) ? 0 : 255;
  std::vector<TLocRect> rects;
  for (const TTruthSymbol& s : truth.Symbols()) {
    const int m = truth.Staves()[static_cast<size_t>(s.stave)].spacing / 4;
    rects.push_back({s.box.left - m, s.box.top - m, s.box.Width() + 2 * m, s.box.Height() + 2 * m});
  }
  ASSERT_GT(rects.size(), 20u);
  // Builds a fresh engine per call and shares only the page and the rectangles, which it reads.
  // One record is reused for the by-reference calls, and push_back copies it before the next call
  // overwrites it.
  auto run = [&](std::vector<SymbolData>& out) {
    Morvane engine;
    engine.SetPageImage(page);
    engine.LoadAll();
    for (const TLocRect& rect : rects) {
      SymbolData d;
      out.push_back(engine.ClassifyRest(d, rect));
      out.push_back(engine.ClassifySolidNotehead(d, rect));
      out.push_back(*engine.ClassifyMusicalSymbol(rect));
    }
  };
  std::vector<SymbolData> alone, first, second;
  run(alone);
  // The lone run is finished before the threads start. Each thread then writes to a vector of its
  // own, and the vectors are read only after both joins.
  std::thread a([&] { run(first); });
  std::thread b([&] { run(second); });
  a.join();
  b.join();
  ASSERT_EQ(first.size(), alone.size());
  ASSERT_EQ(second.size(), alone.size());
  for (size_t i = 0; i < alone.size(); ++i) {
    // The comparison is byte for byte, so the scores must be identical and not just close: the
    // same input and weights have to give the same bits on either thread.
    EXPECT_EQ(std::memcmp(&first[i], &alone[i], sizeof(SymbolData)), 0) << i;
    EXPECT_EQ(std::memcmp(&second[i], &alone[i], sizeof(SymbolData)), 0) << i;
  }
  Morvane one, other;
  for (int i = 0; i < morvane::kSymbolNetCount; ++i) {
    const auto kind = static_cast<morvane::ENetKind>(i);
    const TCompiledNetTable* linked = FindCompiledNetTable(GetSymbolNetTable()[static_cast<size_t>(i)].name);
    ASSERT_NE(linked, nullptr);
    // Equal addresses show that the nets point into the linked table rather than at copies. This
    // already holds for engines on which LoadAll was not called.
    EXPECT_EQ(one.GetNet(kind).GetWeights(), linked->weights);
    EXPECT_EQ(other.GetNet(kind).GetWeights(), linked->weights);
  }
}

}  // namespace
