#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "recognition/classifiers/text/CharacterTree.h"
#include "recognition/classifiers/text/CharacterTreeTable.h"
#include "recognition/classifiers/text/CompiledTreeTables.h"
#include "recognition/classifiers/text/SVM.h"
#include "recognition/classifiers/text/Vector.h"
#include "support/CharacterTreeExample.h"

namespace {

const std::string kTreeText = TEST_DATA_DIR "/../../tools/training/character_tree.txt";
constexpr int kGlyphFeatures = 183;

// A parameter block built in memory, its doubles aligned as linked blocks
// are: l, the model labels, the counts, then l vectors, l coefficients, rho.
class CTestBlock {
 public:
  CTestBlock(int32_t l, int32_t label1, int32_t label2, double rho, int32_t storedVectors = -1) {
    const int32_t stored = storedVectors < 0 ? l : storedVectors;
    m_words.assign(3 + static_cast<size_t>(stored) * (kGlyphFeatures + 1) + 1, 0.0);
    const int32_t header[6] = {l, label1, label2, l, 0, 0};
    std::memcpy(m_words.data(), header, sizeof header);
    m_words.back() = rho;
  }
  std::span<const char> Bytes() const {
    return {reinterpret_cast<const char*>(m_words.data()), m_words.size() * sizeof(double)};
  }
  void SetCounts(int32_t first, int32_t second) {
    const int32_t counts[2] = {first, second};
    std::memcpy(reinterpret_cast<char*>(m_words.data()) + 12, counts, sizeof counts);
  }

 private:
  std::vector<double> m_words;
};

// Blocks that send every glyph along fixed sides: with no vectors the
// decision value is -rho, so rho -1 chooses the first model label and +1
// the second. The node named `side2` lists take their class-2 side.
class CRoutedTables {
 public:
  explicit CRoutedTables(const std::set<std::string>& side2) {
    for (const TCharacterTreeRow& row : GetCharacterTreeTable()) {
      const bool second = side2.contains(row.name);
      m_blocks.emplace(row.name, CTestBlock(1, row.class1, row.class2, second ? 1.0 : -1.0));
    }
  }
  CTestBlock& Block(const std::string& name) { return m_blocks.at(name); }
  TreeTableLookup Lookup() {
    return [this](std::string_view name) {
      const auto found = m_blocks.find(std::string(name));
      return found == m_blocks.end() ? std::span<const char>() : found->second.Bytes();
    };
  }

 private:
  std::map<std::string, CTestBlock> m_blocks;
};

struct TTextNode {
  std::string child1, child2, label;
  int class1 = 0, class2 = 0;
};

// Range tables in which every class position allows 0 to 30 of every
// feature over a spread of 64, or of 30 for the features listed.
class CRangeTables {
 public:
  explicit CRangeTables(const std::set<int>& fullSpread = {}) : m_ranges(132 * kGlyphFeatures), m_spread(kGlyphFeatures) {
    for (size_t row = 0; row < 132; ++row)
      for (size_t i = 0; i < kGlyphFeatures; ++i) m_ranges[row * kGlyphFeatures + i] = row % 2 ? 30 : 0;
    for (int i = 0; i < kGlyphFeatures; ++i) m_spread[static_cast<size_t>(i)] = fullSpread.contains(i) ? 30 : 64;
  }
  TreeTableLookup Lookup() const {
    return [this](std::string_view name) -> std::span<const char> {
      if (name == "classRanges") return {reinterpret_cast<const char*>(m_ranges.data()), m_ranges.size() * 4};
      if (name == "featureSpread") return {reinterpret_cast<const char*>(m_spread.data()), m_spread.size() * 4};
      return FindCompiledTreeTable(name);
    };
  }

 private:
  std::vector<int32_t> m_ranges;
  std::vector<int32_t> m_spread;
};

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
