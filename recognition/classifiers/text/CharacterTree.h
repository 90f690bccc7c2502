#pragma once
// The character tree of the text recogniser: two-class machines from the
// root CSVM66 down to 67 leaves, each node bound to its trained parameter
// block, and the plausibility check of a glyph's features against the
// feature ranges of its label. One tree serves one glyph at a time (the
// nodes keep their kernel values); the blocks and ranges are shared.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "recognition/classifiers/text/SVM.h"

class CVector;

// The tree's tables by name: a node's parameter block, "classRanges" and
// "featureSpread". Empty when there is none of that name.
using TreeTableLookup = std::function<std::span<const char>(std::string_view)>;

class CCharacterTree {
 public:
  // Builds the tree over the linked tables. A node whose block is missing
  // or refused leaves the tree unbuilt (GetRefusedNode names it).
  CCharacterTree();
  explicit CCharacterTree(const TreeTableLookup& lookup);
  ~CCharacterTree();
  CCharacterTree(const CCharacterTree&) = delete;
  CCharacterTree& operator=(const CCharacterTree&) = delete;

  bool IsBuilt() const { return m_root != nullptr; }
  const CSVM* GetRoot() const { return m_root.get(); }
  const std::string& GetRefusedNode() const { return m_refused; }
  // Set from the start: a leaf's rejection comes back marked.
  void SetMarkFlag(bool mark) { m_markFlag = mark; }
  bool GetMarkFlag() const { return m_markFlag; }

  // The label the glyph's features reach from the root; "gs" becomes the
  // sharp s (code 0xDF). "*" for every glyph when the tree is not built.
  void ClassifyGlyph(std::string& result, const CVector& x);
  // Whether the features lie too far outside the ranges seen for the label
  // (first 0 for a one-character label held in second). False when the
  // range tables are missing or damaged.
  bool IsOutsideClassRange(const CVector& x, char first, char second) const;

 private:
  std::unique_ptr<CSVM> Build(int row, const TreeTableLookup& lookup);

  std::unique_ptr<CSVM> m_root;
  bool m_markFlag = true;
  std::string m_refused;
  std::span<const char> m_ranges;  // 132 rows of 183 int32: minimum and maximum of each class position
  std::span<const char> m_spread;  // 183 int32
};

// The class position of a label for the plausibility check; 0 for a label
// the tables have no row for.
int CharacterClassPosition(char first, char second);
