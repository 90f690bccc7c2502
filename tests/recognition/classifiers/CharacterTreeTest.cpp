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

// The nodes from the root to a leaf that take their class-2 side on the
// way.
std::set<std::string> SidesTo(const std::string& leaf) {
  const std::span<const TCharacterTreeRow> table = GetCharacterTreeTable();
  std::map<int, std::pair<int, bool>> parent;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].child1 >= 0) parent[table[i].child1] = {static_cast<int>(i), false};
    if (table[i].child2 >= 0) parent[table[i].child2] = {static_cast<int>(i), true};
  }
  std::set<std::string> side2;
  int at = -1;
  for (size_t i = 0; i < table.size(); ++i)
    if (leaf == table[i].name) at = static_cast<int>(i);
  while (parent.contains(at)) {
    if (parent[at].second) side2.insert(table[static_cast<size_t>(parent[at].first)].name);
    at = parent[at].first;
  }
  return side2;
}

struct TTextNode {
  std::string child1, child2, label;
  int class1 = 0, class2 = 0;
};

std::map<std::string, TTextNode> ReadTreeText() {
  std::map<std::string, TTextNode> nodes;
  std::ifstream in(kTreeText);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, name;
    TTextNode node;
    fields >> kind >> name;
    if (kind == "node") fields >> node.child1 >> node.child2 >> node.class1 >> node.class2;
    else if (kind == "leaf") fields >> node.label >> node.class1 >> node.class2;
    else continue;
    nodes[name] = node;
  }
  return nodes;
}

// The linked tree from its root: 66 inner nodes CSVM01 to CSVM67 without
// 40, and 67 leaves, each with the children, labels and class pair of the
// written table, and each bound to its trained block.
TEST(CharacterTreeTest, TheBuiltTreeIsTheTablesTree) {
  const std::map<std::string, TTextNode> text = ReadTreeText();
  ASSERT_EQ(text.size(), 133u);
  const CCharacterTree tree;
  ASSERT_TRUE(tree.IsBuilt()) << tree.GetRefusedNode();
  EXPECT_TRUE(tree.GetMarkFlag());
  EXPECT_STREQ(GetCharacterTreeTable()[static_cast<size_t>(GetCharacterTreeRoot())].name, "CSVM66");
  int inner = 0, leaves = 0;
  std::set<std::string> innerNames;
  std::function<void(const CSVM&, const std::string&)> visit = [&](const CSVM& node, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(text.contains(name));
    const TTextNode& row = text.at(name);
    EXPECT_EQ(node.GetClass1(), row.class1);
    EXPECT_EQ(node.GetClass2(), row.class2);
    EXPECT_TRUE(node.IsBound());
    EXPECT_EQ(node.GetSupportVectors(), reinterpret_cast<const double*>(FindCompiledTreeTable(name).data() + 24));
    if (row.label.empty()) {
      ++inner;
      innerNames.insert(name);
      ASSERT_TRUE(node.GetChild1() && node.GetChild2());
      EXPECT_EQ("CSVM" + node.GetLabel1(), row.child1);
      EXPECT_EQ("CSVM" + node.GetLabel2(), row.child2);
      visit(*node.GetChild1(), row.child1);
      visit(*node.GetChild2(), row.child2);
    } else {
      ++leaves;
      EXPECT_FALSE(node.GetChild1() || node.GetChild2());
      EXPECT_EQ(node.GetLabel1(), row.label);
      EXPECT_EQ(node.GetLabel2(), "*");
    }
  };
  visit(*tree.GetRoot(), "CSVM66");
  EXPECT_EQ(inner, 66);
  EXPECT_EQ(leaves, 67);
  for (int n = 1; n <= 67; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "CSVM%02d", n);
    EXPECT_EQ(innerNames.contains(name), n != 40) << name;
  }
  // A few rows as the text recogniser relies on them.
  EXPECT_EQ(tree.GetRoot()->GetLabel1(), "64");
  EXPECT_EQ(tree.GetRoot()->GetClass1(), 33);
  EXPECT_EQ(text.at("CSVM03").child1, "CSVM01");
  EXPECT_EQ(text.at("CSVM03").child2, "CSVMl");
  EXPECT_EQ(text.at("CSVMa").class2, 94);
}

// A leaf's two sides, with and without the mark flag, and the sharp s.
TEST(CharacterTreeTest, LeavesAnswerTheirLabelsAndRejections) {
  struct TCase {
    const char* leaf;
    bool reject;
    bool mark;
    std::string expected;
  };
  const TCase kCases[] = {
      {"CSVMa", false, true, "a"},   {"CSVMa", true, true, "*a"},      {"CSVMa", true, false, "a"},
      {"CSVMgs", false, true, "\xDF"}, {"CSVMgs", true, true, "*gs"}, {"CSVMgs", true, false, "\xDF"},
      {"CSVM_B", false, true, "_B"}, {"CSVMsd", true, true, "*sd"},   {"CSVMg", false, true, "g"},
  };
  const CVector glyph(kGlyphFeatures);
  for (const TCase& c : kCases) {
    std::set<std::string> sides = SidesTo(c.leaf);
    if (c.reject) sides.insert(c.leaf);
    CRoutedTables tables(sides);
    CCharacterTree tree(tables.Lookup());
    ASSERT_TRUE(tree.IsBuilt()) << c.leaf;
    tree.SetMarkFlag(c.mark);
    std::string result;
    tree.ClassifyGlyph(result, glyph);
    EXPECT_EQ(result, c.expected) << c.leaf << (c.reject ? " rejecting" : "") << (c.mark ? " marked" : "");
  }
}

TEST(CharacterTreeTest, ADecisionValueOfZeroGoesToTheSecondModelLabel) {
  const CVector glyph(kGlyphFeatures);
  for (const auto& [first, second] : {std::pair{5, 4}, std::pair{4, 5}}) {
    CSVM node(nullptr, nullptr, "x", "*", 4, 5);
    const CTestBlock block(1, first, second, 0.0);
    ASSERT_TRUE(node.Bind(block.Bytes()));
    EXPECT_EQ(node.Decide(glyph), second);
  }
  // One vector and coefficient: f = 2 * (x . v) - rho.
  std::vector<double> words(3 + kGlyphFeatures + 2, 0.0);
  const int32_t header[6] = {1, 7, 8, 1, 0, 0};
  std::memcpy(words.data(), header, sizeof header);
  words[3] = 1.0, words[4] = 2.0;   // v = (1, 2, 0, ...)
  words[3 + kGlyphFeatures] = 2.0;  // coefficient
  words.back() = 10.0;              // rho
  CSVM node(nullptr, nullptr, "x", "*", 8, 7);
  ASSERT_TRUE(node.Bind({reinterpret_cast<const char*>(words.data()), words.size() * sizeof(double)}));
  CVector x(kGlyphFeatures);
  x[0] = 1, x[1] = 2;  // f = 2 * 5 - 10 = 0
  EXPECT_EQ(node.Decide(x), 8);
  x[1] = 3;  // f = 4
  EXPECT_EQ(node.Decide(x), 7);
}

// A block shorter than its l says, with counts that do not add up to l, or
// whose labels are not its node's class pair is refused as the tree is
// built; the tree then answers "*" for every glyph.
TEST(CharacterTreeTest, ARefusedBlockLeavesATreeThatAnswersAnAsterisk) {
  struct TCase {
    const char* name;
    std::function<void(CRoutedTables&)> damage;
  };
  const TCase kCases[] = {
      {"shorter than its l", [](CRoutedTables& t) { t.Block("CSVM17") = CTestBlock(3, 34, 35, 0, 2); }},
      {"labels of another node", [](CRoutedTables& t) { t.Block("CSVMa") = CTestBlock(1, 11, 95, 0); }},
      {"counts not adding up", [](CRoutedTables& t) { t.Block("CSVM66").SetCounts(1, 1); }},
      {"no block at all", [](CRoutedTables& t) { t.Block("CSVMst") = CTestBlock(0, 126, 43, 0); }},
  };
  const CVector glyph(kGlyphFeatures);
  for (const TCase& c : kCases) {
    CRoutedTables tables(SidesTo("CSVMe"));
    c.damage(tables);
    CCharacterTree tree(tables.Lookup());
    EXPECT_FALSE(tree.IsBuilt()) << c.name;
    EXPECT_FALSE(tree.GetRefusedNode().empty()) << c.name;
    std::string result = "e";
    tree.ClassifyGlyph(result, glyph);
    EXPECT_EQ(result, "*") << c.name;
  }
  // The same tables undamaged reach the leaf.
  CRoutedTables tables(SidesTo("CSVMe"));
  CCharacterTree tree(tables.Lookup());
  std::string result;
  tree.ClassifyGlyph(result, glyph);
  EXPECT_EQ(result, "e");
}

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

TEST(CharacterTreeTest, TheRangeCheckWeighsEachExcessByTheRoomLeft) {
  const CRangeTables ranges;
  const CCharacterTree tree(ranges.Lookup());
  CVector x(kGlyphFeatures);
  for (int i = 0; i < kGlyphFeatures; ++i) x[i] = 15;
  EXPECT_FALSE(tree.IsOutsideClassRange(x, 0, 'a'));
  x[7] = 32;  // 2 / 34 over 183 features: 0.000321
  EXPECT_FALSE(tree.IsOutsideClassRange(x, '_', 'B'));
  for (int i = 0; i < kGlyphFeatures; ++i) x[i] = 31;  // 1 / 34 each: 0.0294
  EXPECT_TRUE(tree.IsOutsideClassRange(x, 's', 't'));
  EXPECT_FALSE(tree.IsOutsideClassRange(x, 'g', 's'));
  for (int i = 0; i < kGlyphFeatures; ++i) x[i] = -1;  // under the minimum counts alike
  EXPECT_TRUE(tree.IsOutsideClassRange(x, 0, '5'));
  // Where the class covers the whole spread, any excess is too far.
  const CRangeTables whole({12});
  const CCharacterTree wholeTree(whole.Lookup());
  for (int i = 0; i < kGlyphFeatures; ++i) x[i] = 15;
  EXPECT_FALSE(wholeTree.IsOutsideClassRange(x, 0, '1'));
  x[12] = 31;
  EXPECT_TRUE(wholeTree.IsOutsideClassRange(x, 0, '1'));
}

TEST(CharacterTreeTest, LabelsTakeTheirClassPositions) {
  const struct {
    char first, second;
    int position;
  } kCases[] = {{0, '1', 0},   {0, '9', 8},   {0, 'a', 9},    {0, 'z', 34},  {'_', 'A', 35}, {'_', 'Y', 51},
                {'s', 'a', 52}, {'s', 't', 65}, {'_', 'C', 0}, {'s', 'b', 0}, {0, '0', 0},    {'x', 'a', 0}};
  for (const auto& c : kCases) EXPECT_EQ(CharacterClassPosition(c.first, c.second), c.position) << c.first << c.second;
}

}  // namespace
