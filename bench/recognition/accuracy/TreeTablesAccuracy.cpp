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

int32_t IntAt(std::span<const char> bytes, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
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
TEST(TreeTablesAccuracy, CharactersOfUnseenRendersReachTheirLeaves) {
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
