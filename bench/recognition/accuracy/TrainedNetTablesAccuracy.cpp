#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "recognition/classifiers/LinkedNets.h"
#include "recognition/classifiers/nets/LearnedNet.h"
#include "support/TruthPage.h"

namespace {

using nettables::GreyPage;
using nettables::LinkedNet;
using nettables::NetStaveSquareAbout;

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

}  // namespace
