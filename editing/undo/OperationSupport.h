#pragma once
// Helpers shared by the code that changes the score through a transaction.

#include <cstdint>
#include <memory>
#include <utility>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/Operation.h"

class CScore;

inline bool IsRecording(const CEditTransaction* transaction) { return transaction && transaction->IsRecording(); }

// One step inside whatever level the caller has open (a level of its own when
// none is). True when the operation was applied.
inline bool ExecuteStep(CEditTransaction& transaction, std::unique_ptr<COperation> operation,
                        uint32_t commandId = 0) {
  transaction.Begin(commandId);
  const bool done = transaction.Execute(std::move(operation));
  transaction.End();
  return done;
}

// An inverse works on the score of the operation that made it.
template <typename Op, typename... Args>
std::unique_ptr<COperation> MakeInverseOn(CScore* score, Args&&... args) {
  auto inverse = std::make_unique<Op>(std::forward<Args>(args)...);
  inverse->SetScore(score);
  return inverse;
}
