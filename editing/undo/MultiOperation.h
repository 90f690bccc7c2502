#pragma once
// An ordered group of operations: what one command did. The group owns its
// children and keeps them in the order they were executed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editing/undo/Operation.h"

class CMultiOperation : public COperation {
 public:
  explicit CMultiOperation(uint32_t commandId) : COperation(commandId) {}
  explicit CMultiOperation(std::string name) : COperation(std::move(name)) {}

  // Takes the operation; merges it into an earlier child that accepts it,
  // else appends it.
  void Add(std::unique_ptr<COperation> operation);

  // Applies every child in order. A child that fails is skipped and the
  // others still apply; the result is false when any child failed.
  [[nodiscard]] bool Apply() override;
  // Applies the children in order and stops at the first one that fails,
  // taking back those already applied, so that the document is either fully
  // changed (true) or left as it was (false).
  [[nodiscard]] bool ApplyWhole();
  // The inverses of the children, last child first, in a group named
  // "<name> - inverted".
  [[nodiscard]] std::unique_ptr<COperation> CreateInverse() const override { return CreateInverseGroup(); }
  [[nodiscard]] std::unique_ptr<CMultiOperation> CreateInverseGroup() const;

  std::size_t GetChildCount() const { return m_children.size(); }
  const COperation& GetChild(std::size_t index) const { return *m_children.at(index); }

 private:
  std::vector<std::unique_ptr<COperation>> m_children;
  // The children that may absorb a later operation, by merge key, in the
  // order they were added: a long group does not test every child.
  std::unordered_map<uint64_t, std::vector<std::size_t>> m_mergeCandidates;
};
