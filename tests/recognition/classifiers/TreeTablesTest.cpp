#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "recognition/classifiers/text/CompiledTreeTables.h"
#include "support/CharacterTreeExample.h"
#include "support/Sha256.h"

namespace {

const std::string kTreeFolder = TEST_DATA_DIR "/../../recognition/classifiers/data/tree/";
const std::string kTreeFile = TEST_DATA_DIR "/../../tools/training/character_tree.txt";
constexpr int kFeatures = 183;

std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int32_t IntAt(std::span<const char> bytes, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

// Every node's class 1 and class 2, from the tree the trainer walks.
std::map<std::string, std::pair<int, int>> TreeClasses() {
  std::map<std::string, std::pair<int, int>> classes;
  std::ifstream in(kTreeFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, name, a, b;
    int class1 = 0, class2 = 0;
    fields >> kind >> name;
    if (kind == "node") fields >> a >> b >> class1 >> class2;
    else if (kind == "leaf") fields >> a >> class1 >> class2;
    else continue;
    classes[name] = {class1, class2};
  }
  return classes;
}

// The stored blocks of the character tree and its plausibility tables, and
// those linked into the program, are the ones the MANIFEST records, in
// their layouts: a node's l, its model
// labels (its two classes), counts summing to l, then l vectors, l
// coefficients and rho; the class ranges a minimum and a maximum per class
// position and feature, within each feature's spread.
TEST(TreeTablesTest, EveryBlockIsTheOneTheManifestRecordsInItsLayout) {
  const std::map<std::string, std::pair<int, int>> classes = TreeClasses();
  ASSERT_EQ(classes.size(), 133u);
  std::ifstream in(kTreeFolder + "MANIFEST");
  std::string line;
  std::set<std::string> nodes;
  std::vector<char> ranges, spread;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, file, sha256;
    long bytes = 0;
    fields >> name >> file >> bytes >> sha256;
    const std::vector<char> data = ReadBytes(kTreeFolder + file);
    ASSERT_EQ(static_cast<long>(data.size()), bytes) << name;
    EXPECT_EQ(Sha256Hex(reinterpret_cast<const uint8_t*>(data.data()), data.size()), sha256) << name;
    const std::span<const char> linked = FindCompiledTreeTable(name);
    EXPECT_EQ(Sha256Hex(reinterpret_cast<const uint8_t*>(linked.data()), linked.size()), sha256) << name;
    if (name == "classRanges") {
      ranges = data;
      continue;
    }
    if (name == "featureSpread") {
      spread = data;
      continue;
    }
    ASSERT_TRUE(classes.contains(name)) << name;
    nodes.insert(name);
    const int l = IntAt(data, 0);
    ASSERT_GE(l, 1) << name;
    EXPECT_EQ(bytes, 24 + 1472L * l + 8) << name;
    const auto [class1, class2] = classes.at(name);
    const std::set<int> labels = {IntAt(data, 4), IntAt(data, 8)};
    EXPECT_EQ(labels, (std::set<int>{class1, class2})) << name;
    EXPECT_EQ(IntAt(data, 12) + IntAt(data, 16), l) << name;
    EXPECT_EQ(IntAt(data, 20), 0) << name;
  }
  EXPECT_EQ(nodes.size(), 133u);
  EXPECT_EQ(GetCompiledTreeTables().size(), 135u);
  ASSERT_EQ(ranges.size(), 132u * kFeatures * 4);
  ASSERT_EQ(spread.size(), static_cast<size_t>(kFeatures) * 4);
  for (int i = 0; i < kFeatures; ++i) {
    const int s = IntAt(spread, 4 * static_cast<size_t>(i));
    EXPECT_TRUE(s == 64 || s == 99 || s == 100 || s == 2048) << i;
    for (int p = 0; p < 66; ++p) {
      const int low = IntAt(ranges, 4 * (static_cast<size_t>(2 * p) * kFeatures + i));
      const int high = IntAt(ranges, 4 * (static_cast<size_t>(2 * p + 1) * kFeatures + i));
      EXPECT_LE(0, low) << p << " " << i;
      EXPECT_LE(low, high) << p << " " << i;
      EXPECT_LE(high, s) << p << " " << i;
    }
  }
}

struct TTreeNodeShape {
  std::string child1, child2, label;  // children of an inner node; a leaf's label
  int class1 = 0;
};

// The stored tree: each node's children or label and the class that takes
// its first side.
std::map<std::string, TTreeNodeShape> TreeShapes() {
  std::map<std::string, TTreeNodeShape> shapes;
  std::ifstream in(kTreeFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, name;
    TTreeNodeShape shape;
    fields >> kind >> name;
    if (kind == "node") fields >> shape.child1 >> shape.child2 >> shape.class1;
    else if (kind == "leaf") fields >> shape.label >> shape.class1;
    else continue;
    shapes[name] = shape;
  }
  return shapes;
}

double DoubleAt(std::span<const char> bytes, size_t offset) {
  double value = 0;
  std::memcpy(&value, bytes.data() + offset, 8);
  return value;
}

// A node's machine on a glyph's features: the sum over its support vectors
// of coefficient times kernel, less rho; the first model label wins above
// zero, the second otherwise.
int DecideWithBlock(std::span<const char> block, const CVector& x) {
  const int l = IntAt(block, 0);
  double f = 0;
  for (int k = 0; k < l; ++k) {
    double kernel = 0;
    for (int i = 0; i < kFeatures; ++i) kernel += x[i] * DoubleAt(block, 24 + 8 * (static_cast<size_t>(k) * kFeatures + i));
    f += DoubleAt(block, 24 + 1464 * static_cast<size_t>(l) + 8 * static_cast<size_t>(k)) * kernel;
  }
  f -= DoubleAt(block, 24 + 1472 * static_cast<size_t>(l));
  return f > 0 ? IntAt(block, 4) : IntAt(block, 8);
}

// Printed characters in the Liberation faces, regular, bold and italic, at
// sizes and degradations of generator seeds never trained on, walked down
// the linked tree from its root: a leaf that takes its rejection side
// answers an asterisk.
TEST(TreeTablesTest, CharactersOfUnseenRendersReachTheirLeaves) {
  const std::map<std::string, TTreeNodeShape> shapes = TreeShapes();
  std::map<std::string, std::span<const char>> blocks;
  for (const auto& [name, shape] : shapes) {
    blocks[name] = FindCompiledTreeTable(name);
    ASSERT_GE(blocks[name].size(), 24u + 1472u + 8u) << name;
    ASSERT_EQ(blocks[name].size(), 24u + 1472u * static_cast<size_t>(IntAt(blocks[name], 0)) + 8u) << name;
  }
  auto walk = [&](const CVector& x) {
    std::string name = "CSVM66";
    while (true) {
      const TTreeNodeShape& shape = shapes.at(name);
      const bool first = DecideWithBlock(blocks.at(name), x) == shape.class1;
      if (!shape.label.empty()) return first ? shape.label : std::string("*");
      name = first ? shape.child1 : shape.child2;
    }
  };
  int seen = 0, right = 0, digits = 0, digitsRight = 0;
  for (unsigned seed = 91001; seed <= 91002; ++seed) {
    std::mt19937 random(seed);
    for (int variant = 0; variant < 8; ++variant) {
      TGfxFontSpec spec;
      spec.face = variant % 2 ? "Liberation Sans" : "Liberation Serif";
      spec.weight = variant / 2 % 2 ? 700 : 400;
      spec.italic = variant / 4 % 2 != 0;
      spec.height = -(18 + static_cast<int>(random() % 83));
      for (char c = 33; c <= 126; ++c) {
        const std::string label = CharacterTreeLabel(c);
        if (label.empty() || label == "sc") continue;  // the tree has no leaf for the comma
        const std::unique_ptr<CImage> piece = DrawCharacterTreePiece(std::string(1, c), spec, random);
        if (!piece) continue;
        const bool read = walk(CharacterTreeFeatures(*piece)) == label;
        ++seen, right += read;
        if (c >= '1' && c <= '9') ++digits, digitsRight += read;
      }
    }
  }
  ASSERT_GT(seen, 1000);
  ASSERT_GT(digits, 140);
  EXPECT_GE(right, seen * 95 / 100) << right << " of " << seen;
  EXPECT_GE(digitsRight, digits * 98 / 100) << digitsRight << " of " << digits;
}

}  // namespace
