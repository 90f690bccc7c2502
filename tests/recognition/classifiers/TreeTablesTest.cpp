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

}  // namespace
