#pragma once
// Helpers shared by the code that changes the score through a transaction.

#include <cstdint>
#include <memory>
#include <utility>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/Operation.h"

class CScore;

// A change made through a transaction always goes through an operation, with
// or without a history: an import or a recognition aborts by applying the
// inverse of what it did. Only a change made through a direct transaction is
// applied directly (building a score that nobody sees yet).
inline bool IsRecording(const CEditTransaction& transaction) { return !transaction.IsDirect(); }

// An inverse works on the score of the operation that made it.
template <typename Op, typename... Args>
std::unique_ptr<COperation> MakeInverseOn(CScore* score, Args&&... args) {
  auto inverse = std::make_unique<Op>(std::forward<Args>(args)...);
  inverse->SetScore(score);
  return inverse;
}
