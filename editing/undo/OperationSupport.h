#pragma once
// Helpers shared by the code that changes the score through a transaction.

#include <cstdint>
#include <memory>
#include <utility>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/Operation.h"

class CScore;

// The id of a new object. A transaction that keeps its steps hands out the
// document's next id. A direct one knows no document: it draws from the
// score's counter when the caller has one and answers 0 otherwise, so that
// the routine makes nothing rather than an object whose id may be taken.
inline uint32_t NewObjectId(CEditTransaction& transaction, uint32_t* scoreCounter = nullptr) {
  if (!transaction.IsDirect()) return transaction.NewObjectId();
  return scoreCounter ? NextObjectId(*scoreCounter) : 0;
}

// Steps that name their targets by id path find them in the document of a
// transaction that keeps its steps; a direct transaction has no document, so
// a routine made only of such steps (a paste, a move to another staff)
// leaves a score built directly as it is.
inline bool ResolvesIdPaths(const CEditTransaction& transaction) { return !transaction.IsDirect(); }

// Runs steps that only set up what taking a change back restores (the values
// a deletion's undo gives back); a direct transaction keeps nothing to take
// back and skips them.
template <typename Steps>
void PrepareUndo(CEditTransaction& transaction, Steps&& steps) {
  if (!transaction.IsDirect()) std::forward<Steps>(steps)();
}

// An inverse works on the score of the operation that made it.
template <typename Op, typename... Args>
std::unique_ptr<COperation> MakeInverseOn(CScore* score, Args&&... args) {
  auto inverse = std::make_unique<Op>(std::forward<Args>(args)...);
  inverse->SetScore(score);
  return inverse;
}
