/*
 * Turns a glyph's features into a label by sending them down a tree of two-class machines, which
 * the constructor builds recursively from a static node table. A second, independent path judges
 * plausibility: CharacterClassPosition turns a label into a pair of rows in the range table, and
 * IsOutsideClassRange adds up how far the features fall outside them. Both paths take their tables
 * from the constructor's lookup, yet the range check still works when the tree was refused.
 */
#include "recognition/classifiers/text/CharacterTree.h"

#include <cstdint>
#include <cstring>

#include "recognition/classifiers/text/CharacterTreeTable.h"
#include "recognition/classifiers/text/CompiledTreeTables.h"
#include "recognition/classifiers/text/Vector.h"

namespace {

constexpr int kTreeFeatures = CSVM::kFeatureCount;
// The sum of the label groups below: 9 digits, 26 small letters, 17 capitals and 14 letters after
// 's'.
constexpr int kClassPositions = 66;
constexpr char kCapitalsTold[] = "ABDEFGHIJKLMNQRTY";
constexpr char kSignLetters[] = "adefhijlmnqrst";
// The mean excess over a glyph's features from which it is implausible.
constexpr double kImplausibleMeanExcess = 0.001;

// Copies instead of casting, since a char table need not be aligned for int32. Nothing checks the
// index here: the constructor keeps a table only when its byte size is exact.
int32_t TreeTableInt(std::span<const char> table, size_t index) {
  int32_t value = 0;
  std::memcpy(&value, table.data() + index * sizeof value, sizeof value);
  return value;
}

int IndexInLetters(const char* letters, char c) {
  // For a zero character strchr would find the terminator and return a position past the letters.
  const char* found = c ? std::strchr(letters, c) : nullptr;
  return found ? static_cast<int>(found - letters) : -1;
}

}  // namespace

// The groups follow each other without gaps: '1' to '9' take 0 to 8, small letters 9 to 34, '_'
// pairs 35 to 51 and 's' pairs 52 to 65. So '_' with 'D', at index 2 of its letters, gives 37.
// Position 0 is also that of '1', so a caller cannot tell an unknown label from it.
int CharacterClassPosition(char first, char second) {
  if (first == 0) {
    if (second >= '1' && second <= '9') return second - '1';
    if (second >= 'a' && second <= 'z') return 9 + (second - 'a');
    return 0;
  }
  if (first == '_') {
    const int at = IndexInLetters(kCapitalsTold, second);
    return at < 0 ? 0 : 35 + at;
  }
  if (first == 's') {
    const int at = IndexInLetters(kSignLetters, second);
    return at < 0 ? 0 : 52 + at;
  }
  return 0;
}

CCharacterTree::CCharacterTree() : CCharacterTree(TreeTableLookup(FindCompiledTreeTable)) {}

CCharacterTree::CCharacterTree(const TreeTableLookup& lookup) {
  // Runs in the body because Build writes m_refused, which is declared after m_root and would not
  // yet exist in the initialiser list.
  m_root = Build(GetCharacterTreeRoot(), lookup);
  // A tree with one node refused would send glyphs down a machine that is
  // not there: none of it is kept.
  if (!m_refused.empty()) m_root.reset();
  const std::span<const char> ranges = lookup("classRanges");
  const std::span<const char> spread = lookup("featureSpread");
  const size_t rangeBytes = size_t{2} * kClassPositions * kTreeFeatures * sizeof(int32_t);
  // Both tables are kept or neither, so an empty m_ranges stands for both. They are views: the
  // lookup's data must outlive the tree.
  if (ranges.size() == rangeBytes && spread.size() == kTreeFeatures * sizeof(int32_t)) {
    m_ranges = ranges;
    m_spread = spread;
  }
}

CCharacterTree::~CCharacterTree() = default;

// Children come first because the parent's constructor takes ownership of them. A refusal does not
// stop the recursion; m_refused keeps the first one met, a child's before its parent's.
std::unique_ptr<CSVM> CCharacterTree::Build(int row, const TreeTableLookup& lookup) {
  const std::span<const TCharacterTreeRow> table = GetCharacterTreeTable();
  const TCharacterTreeRow& node = table[static_cast<size_t>(row)];
  std::unique_ptr<CSVM> child1, child2;
  std::string label1, label2;
  if (node.child1 >= 0) {
    child1 = Build(node.child1, lookup);
    child2 = Build(node.child2, lookup);
    // An inner node's labels name its children without the type prefix.
    label1 = std::string(table[static_cast<size_t>(node.child1)].name).substr(4);
    label2 = std::string(table[static_cast<size_t>(node.child2)].name).substr(4);
  } else {
    label1 = node.label;
    label2 = "*";
  }
  auto svm = std::make_unique<CSVM>(std::move(child1), std::move(child2), std::move(label1), std::move(label2),
                                    node.class1, node.class2);
  if (!svm->Bind(lookup(node.name)) && m_refused.empty()) m_refused = node.name;
  return svm;
}

void CCharacterTree::ClassifyGlyph(std::string& result, const CVector& x) {
  if (!m_root) {
    result = "*";
    return;
  }
  m_root->Evaluate(result, x, m_markFlag);
  // A lone "g" fails the size test and stays as it is.
  if (result.size() > 1 && (result[0] == 'g' || result[0] == 'G')) result = std::string(1, '\xDF');
}

// With a range of 10 to 30 and a spread of 100, a value of 38 has excess 8 over divisor 80 and
// adds 0.1. One such feature averages 0.1 / 183, below the limit; two give 0.2 / 183, about
// 0.0011, and the glyph is outside. Features a short vector lacks count as no excess, since the
// sum is still divided by 183.
bool CCharacterTree::IsOutsideClassRange(const CVector& x, char first, char second) const {
  if (first == 'g' || m_ranges.empty()) return false;
  const auto p = static_cast<size_t>(CharacterClassPosition(first, second));
  const int n = std::min(x.GetSize(), kTreeFeatures);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const auto feature = static_cast<size_t>(i);
    const double low = TreeTableInt(m_ranges, 2 * p * kTreeFeatures + feature);
    const double high = TreeTableInt(m_ranges, (2 * p + 1) * kTreeFeatures + feature);
    const double excess = std::max(0.0, x[i] - high) + std::max(0.0, low - x[i]);
    if (excess <= 0) continue;
    const double divisor = TreeTableInt(m_spread, feature) + low - high;
    // Where the class covers the whole spread any excess is infinitely far
    // out; dividing by 0 would not say so.
    if (divisor <= 0) return true;
    sum += excess / divisor;
  }
  return sum / kTreeFeatures >= kImplausibleMeanExcess;
}
