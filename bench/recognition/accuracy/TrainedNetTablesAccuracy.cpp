#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "recognition/classifiers/NetTables.h"
#include "recognition/classifiers/nets/CompiledNetTables.h"
#include "recognition/classifiers/nets/GreyImageFit.h"
#include "recognition/classifiers/nets/LearnedNet.h"
#include "recognition/classifiers/nets/NetExceptions.h"
#include "support/CharacterExample.h"
#include "support/Sha256.h"
#include "support/TimeSignFrames.h"
#include "support/TruthPage.h"

namespace {

const std::string kDataFolder = TEST_DATA_DIR "/../../recognition/classifiers/data/";

struct TManifestRow {
  std::string file;
  long floats = 0;
  long bytes = 0;
  std::string sha256;
};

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

std::vector<int> MusicalSymbolsNetClasses() {
  std::vector<int> ids;
  for (int id = 96; id <= 166; ++id)
    if (id != 113) ids.push_back(id);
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
      {"stemMiddlesNet", {191, 171}},
      {"stemNotesLinesNet", {169, 171}},
      {"stemNotesSpacesNet", {169, 171}},
      {"TrillNet", {201, 171}},
      {"SimileMarkNet", {193, 171}},
      {"shortTieNet", {207, 208, 171}},
      {"musicalSymbolsNet", MusicalSymbolsNetClasses()},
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

morvane::Image GreyPage(const CTruthPage& truth) {
  morvane::Image page = nettables::GreyImage(truth.Width(), truth.Height());
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      page.pixels[static_cast<size_t>(y) * page.width + x] = truth.IsInk(x, y) ? 0 : 255;
  return page;
}

// The flag counter's and the dot finder's square: a side of the stave's
// height (top line to bottom line) about a point.
morvane::Rect NetStaveSquareAbout(int x, int y, int spacing) {
  const int side = 4 * spacing;
  return {x - side / 2, y - side / 2, side, side};
}

// Rests of a music page and flags of a chord page no net was trained on,
// framed as their recognisers frame a candidate: a rest by its box and a
// quarter space around, flags by a square of the stave's height about the
// stem and its flags (the free end of a stem without flags is nothing).
TEST(TrainedNetTablesAccuracy, RestsAndFlagsOfUnseenPagesAreClassified) {
  auto rests = LinkedNet("restsNet");
  auto flags = LinkedNet("flagNet");
  ASSERT_TRUE(rests && flags);
  ASSERT_TRUE(rests->Load());
  ASSERT_TRUE(flags->Load());
  const std::map<int, int> kRests = {{2, 194}, {3, 194}, {4, 114}, {5, 115}, {6, 116}, {7, 117}};
  int restsSeen = 0, restsRight = 0, stemsSeen = 0, stemsRight = 0;
  for (unsigned seed : {7001u, 7002u}) {
    const TTruthDegradation speckled{0, 2000, 0, 1, seed};
    CTruthPage truth(seed == 7001u ? 200 : 300, seed);
    CTruthPage chords(seed == 7001u ? 200 : 300, seed, 6, 630, ETruthContent::kChords);
    if (seed == 7002u) truth.Degrade(speckled), chords.Degrade(speckled);
    const morvane::Image page = GreyPage(truth);
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind != ETruthKind::kRest || !kRests.contains(s.code)) continue;
      const int m = truth.Staves()[static_cast<size_t>(s.stave)].spacing / 4;
      morvane::SymbolData result;
      rests->Classify(page, {s.box.left - m, s.box.top - m, s.box.Width() + 2 * m, s.box.Height() + 2 * m}, result);
      ++restsSeen;
      restsRight += result.classId == kRests.at(s.code);
    }
    const morvane::Image chordPage = GreyPage(chords);
    const std::vector<TTruthSymbol>& symbols = chords.Symbols();
    const TTruthSymbol* head = nullptr;
    for (size_t i = 0; i < symbols.size(); ++i) {
      const TTruthSymbol& s = symbols[i];
      if (s.kind == ETruthKind::kNoteHead) head = &s;
      if (s.kind != ETruthKind::kStem || !head) continue;
      const int spacing = chords.Staves()[static_cast<size_t>(s.stave)].spacing;
      // The stem's box holds its flags, right of the stem.
      const int x = s.box.left;
      const bool hasFlag = i + 1 < symbols.size() && symbols[i + 1].kind == ETruthKind::kFlag;
      if (s.code > 0 && !hasFlag) continue;
      const bool up = s.box.top < head->box.top;
      const int y = hasFlag ? static_cast<int>(symbols[i + 1].box.CentreY())
                    : up    ? s.box.top + spacing
                            : s.box.bottom - spacing;
      morvane::SymbolData result;
      flags->Classify(chordPage, NetStaveSquareAbout(x, y, spacing), result);
      ++stemsSeen;
      stemsRight += result.classId == (s.code == 0 ? 171 : 201 + std::min(s.code, 5));
    }
  }
  ASSERT_GT(restsSeen, 40);
  ASSERT_GT(stemsSeen, 40);
  EXPECT_GE(restsRight, restsSeen * 95 / 100) << restsRight << " of " << restsSeen;
  EXPECT_GE(stemsRight, stemsSeen * 95 / 100) << stemsRight << " of " << stemsSeen;
}

struct TScore {
  int seen = 0;
  int right = 0;
  void Add(bool correct) { ++seen, right += correct; }
};

}  // namespace
