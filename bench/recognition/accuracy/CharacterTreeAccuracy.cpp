#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "recognition/classifiers/text/CharacterTree.h"
#include "support/CharacterTreeExample.h"

namespace {

// Text of the Liberation faces drawn at 300 dpi (7 to 24 points), regular,
// bold and italic, at generator seeds never trained on, through the tree.
TEST(CharacterTreeAccuracy, LiberationTextAt300DpiReachesItsLabels) {
  CCharacterTree tree;
  ASSERT_TRUE(tree.IsBuilt());
  int seen = 0, right = 0, digits = 0, digitsRight = 0;
  std::mt19937 random(92001);
  for (int variant = 0; variant < 16; ++variant) {
    TGfxFontSpec spec;
    spec.face = variant % 2 ? "Liberation Sans" : "Liberation Serif";
    spec.weight = variant / 2 % 2 ? 700 : 400;
    spec.italic = variant / 4 % 2 != 0;
    spec.height = -(29 + static_cast<int>(random() % 72));
    for (int c = 33; c <= 127; ++c) {
      const std::string label = c == 127 ? std::string(1, '\xDF') : CharacterTreeLabel(static_cast<char>(c));
      if (label.empty() || label == "sc") continue;  // the tree has no leaf for the comma
      const std::unique_ptr<CImage> piece =
          DrawCharacterTreePiece(c == 127 ? std::string("\xc3\x9f") : std::string(1, static_cast<char>(c)), spec, random);
      if (!piece) continue;
      std::string result;
      tree.ClassifyGlyph(result, CharacterTreeFeatures(*piece));
      const bool read = result == label;
      ++seen, right += read;
      if (c >= '1' && c <= '9') ++digits, digitsRight += read;
    }
  }
  ASSERT_GT(seen, 1000);
  EXPECT_GE(right * 100, seen * 95) << right << " of " << seen;
  EXPECT_GE(digitsRight * 100, digits * 98) << digitsRight << " of " << digits;
}

}  // namespace
