#pragma once
// Helpers shared by the code that changes the score through a transaction.

#include <cstdint>
#include <memory>
#include <utility>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/Operation.h"

class CScore;

inline bool IsRecording(const CEditTransaction* transaction) { return transaction && transaction->IsRecording(); }

// An inverse works on the score of the operation that made it.
template <typename Op, typename... Args>
std::unique_ptr<COperation> MakeInverseOn(CScore* score, Args&&... args) {
  auto inverse = std::make_unique<Op>(std::forward<Args>(args)...);
  inverse->SetScore(score);
  return inverse;
}
