#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "recognition/classifiers/NetTables.h"
#include "recognition/classifiers/nets/CompiledNetTables.h"
#include "recognition/classifiers/nets/GreyImageFit.h"
#include "recognition/classifiers/nets/LearnedNet.h"
#include "recognition/classifiers/nets/NetExceptions.h"
#include "support/CharacterExample.h"
#include "support/Sha256.h"
#include "support/TruthPage.h"

namespace {

const std::string kDataFolder = TEST_DATA_DIR "/../../recognition/classifiers/data/";

struct TManifestRow {
  std::string file;
  long floats = 0;
  long bytes = 0;
  std::string sha256;
};

std::map<std::string, TManifestRow> ReadManifest() {
  std::map<std::string, TManifestRow> rows;
  std::ifstream in(kDataFolder + "MANIFEST");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    TManifestRow row;
    fields >> name >> row.file >> row.floats >> row.bytes >> row.sha256;
    rows[name] = row;
  }
  return rows;
}

// Printed characters, id = character code - 31: capitals, small letters,
// digits, then the signs.
std::vector<int> AllNetClasses() {
  std::vector<int> ids;
  auto range = [&ids](int first, int last) {
    for (int id = first; id <= last; ++id) ids.push_back(id);
  };
  range(34, 59), range(66, 91), range(17, 26), range(2, 7), range(13, 13), range(9, 12), range(14, 16), range(27, 33),
      range(60, 65), range(92, 95);
  return ids;
}

// The class tables of the trained nets, output 0 first.
const std::map<std::string, std::vector<int>>& NetClasses() {
  static const std::map<std::string, std::vector<int>> kClasses = {
      {"restsNet", {114, 115, 116, 117, 194, 195, 197, 198, 199, 200, 171}},
      {"flagNet", {202, 203, 204, 205, 206, 171}},
      {"dotNet", {15, 171}},
      {"noteheadsNet", {169, 170, 171}},
      {"solidNoteheadsNet", {169, 170, 171}},
      {"wholeNotesNet", {97, 171}},
      {"wholeNotesOnLinesNet", {97, 171}},
      {"wholeNotesOnSpacesNet", {97, 171}},
      {"timeSignNumbersNet", {173, 174, 175, 176, 177, 178, 179, 180, 183, 171}},
      {"semicircleTimeSignNet", {125, 126, 171}},
      {"pedalsNet", {158, 159, 171}},
      {"all", AllNetClasses()},
      {"digitRecognitionNet", {17, 18, 19, 20, 21, 22, 23, 24, 25, 26}},
      {"SingleDigitsNet", {18, 19, 20, 21, 22, 171}},
  };
  return kClasses;
}

std::unique_ptr<nettables::CTableNet> LinkedNet(const std::string& name) {
  const TCompiledNetTable* table = FindCompiledNetTable(name);
  if (!table) return nullptr;
  return std::make_unique<nettables::CTableNet>(std::vector<float>(table->weights, table->weights + table->count),
                                                NetClasses().at(name));
}

TEST(TrainedNetTablesTest, EveryLinkedTableIsTheOneTheManifestRecords) {
  const std::map<std::string, TManifestRow> manifest = ReadManifest();
  ASSERT_FALSE(manifest.empty());
  EXPECT_EQ(GetCompiledNetTables().size(), manifest.size());
  for (const auto& [name, row] : manifest) {
    const TCompiledNetTable* table = FindCompiledNetTable(name);
    ASSERT_NE(table, nullptr) << name;
    EXPECT_EQ(table->count, row.floats) << name;
    EXPECT_EQ(row.bytes, 4 * row.floats) << name;
    const auto* bytes = reinterpret_cast<const uint8_t*>(table->weights);
    EXPECT_EQ(Sha256Hex(bytes, static_cast<size_t>(table->count) * 4), row.sha256) << name;
    ASSERT_TRUE(NetClasses().contains(name)) << name;
    const size_t classes = NetClasses().at(name).size();
    EXPECT_EQ(row.floats, static_cast<long>(133032 + 101 * (classes - 2))) << name;
    auto net = LinkedNet(name);
    EXPECT_TRUE(net->Load()) << name;
  }
  EXPECT_EQ(Sha256Hex(reinterpret_cast<const uint8_t*>("abc"), 3),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(TrainedNetTablesTest, ATableCutShortLeavesItsNetUnloaded) {
  const TCompiledNetTable* table = FindCompiledNetTable("restsNet");
  ASSERT_NE(table, nullptr);
  nettables::CTableNet net(std::vector<float>(table->weights, table->weights + table->count),
                           NetClasses().at("restsNet"), table->count - 101);
  EXPECT_THROW((void)net.Load(), morvane::FileReadException);
  morvane::SymbolData result;
  net.Classify(nettables::GreyImage(40, 40), {0, 0, 29, 29}, result);
  EXPECT_EQ(result.classId, 0);
}

morvane::Image GreyPage(const CTruthPage& truth) {
  morvane::Image page = nettables::GreyImage(truth.Width(), truth.Height());
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      page.pixels[static_cast<size_t>(y) * page.width + x] = truth.IsInk(x, y) ? 0 : 255;
  return page;
}

// Rests and flags of a page no net was trained on, framed as their
// recognisers frame a candidate: its box and a quarter space around.
TEST(TrainedNetTablesTest, RestsAndFlagsOfUnseenPagesAreClassified) {
  auto rests = LinkedNet("restsNet");
  auto flags = LinkedNet("flagNet");
  ASSERT_TRUE(rests && flags);
  ASSERT_TRUE(rests->Load());
  ASSERT_TRUE(flags->Load());
  const std::map<int, int> kRests = {{2, 194}, {3, 194}, {4, 114}, {5, 115}, {6, 116}, {7, 117}};
  int restsSeen = 0, restsRight = 0, stemsSeen = 0, stemsRight = 0;
  for (unsigned seed : {7001u, 7002u}) {
    CTruthPage truth(seed == 7001u ? 200 : 300, seed);
    if (seed == 7002u) truth.Degrade({0, 2000, 0, 1, seed});
    const morvane::Image page = GreyPage(truth);
    for (const TTruthSymbol& s : truth.Symbols()) {
      const int m = truth.Staves()[static_cast<size_t>(s.stave)].spacing / 4;
      const morvane::Rect rect{s.box.left - m, s.box.top - m, s.box.Width() + 2 * m, s.box.Height() + 2 * m};
      morvane::SymbolData result;
      if (s.kind == ETruthKind::kRest && kRests.contains(s.code)) {
        rests->Classify(page, rect, result);
        ++restsSeen;
        restsRight += result.classId == kRests.at(s.code);
      } else if (s.kind == ETruthKind::kStem) {
        flags->Classify(page, rect, result);
        ++stemsSeen;
        stemsRight += result.classId == (s.code == 0 ? 171 : 201 + std::min(s.code, 5));
      }
    }
  }
  ASSERT_GT(restsSeen, 40);
  ASSERT_GT(stemsSeen, 40);
  EXPECT_GE(restsRight, restsSeen * 95 / 100) << restsRight << " of " << restsSeen;
  EXPECT_GE(stemsRight, stemsSeen * 95 / 100) << stemsRight << " of " << stemsSeen;
}

// Digits in the Liberation faces, regular, bold and italic, at sizes and
// degradations of a generator seed never trained on.
TEST(TrainedNetTablesTest, DigitsOfUnseenRendersAreRead) {
  auto all = LinkedNet("all");
  auto digits = LinkedNet("digitRecognitionNet");
  ASSERT_TRUE(all && digits);
  ASSERT_TRUE(all->Load());
  ASSERT_TRUE(digits->Load());
  std::mt19937 random(90001);
  int seen = 0, allRight = 0, digitsRight = 0;
  for (int variant = 0; variant < 16; ++variant) {
    TGfxFontSpec spec;
    spec.face = variant % 2 ? "Liberation Sans" : "Liberation Serif";
    spec.weight = variant / 2 % 2 ? 700 : 400;
    spec.italic = variant / 4 % 2 != 0;
    spec.height = -(12 + static_cast<int>(random() % 49));
    for (char c = '0'; c <= '9'; ++c) {
      const morvane::Image input = DrawCharacterExample(c, spec, random);
      if (input.pixels.empty()) continue;  // thinned away at the smallest sizes
      morvane::SymbolData result;
      all->Classify(input, {0, 0, 29, 29}, result);
      allRight += result.classId == c - 31;
      digits->Classify(input, {0, 0, 29, 29}, result);
      digitsRight += result.classId == c - 31;
      ++seen;
    }
  }
  ASSERT_GT(seen, 150);
  EXPECT_GE(allRight, seen * 98 / 100) << allRight << " of " << seen;
  EXPECT_GE(digitsRight, seen * 98 / 100) << digitsRight << " of " << seen;
}

}  // namespace
