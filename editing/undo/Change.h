#pragma once
// One call for a change that a transaction records or a direct transaction
// applies at once: Change<COpX>(transaction, args...) executes COpX(args...)
// in a recording transaction. In a direct one it calls COpX::ApplyDirect(args...)
// when the operation offers that static form (the change made on the object
// at hand, cheaper than finding it again by its id path, for the import and
// recognition paths), and otherwise applies COpX(args...) and drops it.
// Change is for a change the caller knows applies (a refusal stops a debug
// build); TryChange answers false when it could not be applied.

#include <cassert>
#include <memory>
#include <type_traits>
#include <utility>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/Operation.h"

template <typename Op, typename... Args>
[[nodiscard]] bool TryChange(CEditTransaction& transaction, Args&&... args) {
  if constexpr (requires { &Op::ApplyDirect; }) {
    // Arguments that miss the direct form would fall back to the step and
    // change what a direct transaction does.
    static_assert(requires { Op::ApplyDirect(std::forward<Args>(args)...); },
                  "the arguments do not fit the operation's direct form");
    if (transaction.IsDirect()) {
      if constexpr (std::is_void_v<decltype(Op::ApplyDirect(std::forward<Args>(args)...))>) {
        Op::ApplyDirect(std::forward<Args>(args)...);
        return true;
      } else {
        return Op::ApplyDirect(std::forward<Args>(args)...);
      }
    }
  }
  return transaction.Execute(std::make_unique<Op>(std::forward<Args>(args)...));
}

template <typename Op, typename... Args>
void Change(CEditTransaction& transaction, Args&&... args) {
  [[maybe_unused]] const bool applied = TryChange<Op>(transaction, std::forward<Args>(args)...);
  assert(applied);
}

// Change with the direct form given at the call, for an operation that
// offers none of its own: a direct transaction runs `direct` (a setter of
// the object at hand), any other executes Op(args...). TryChangeOr answers
// false when either could not be applied (a direct form without an answer
// always applies).
template <typename Op, typename Direct, typename... Args>
[[nodiscard]] bool TryChangeOr(CEditTransaction& transaction, Direct&& direct, Args&&... args) {
  if (transaction.IsDirect()) {
    if constexpr (std::is_void_v<decltype(direct())>) {
      std::forward<Direct>(direct)();
      return true;
    } else {
      return std::forward<Direct>(direct)();
    }
  }
  return transaction.Execute(std::make_unique<Op>(std::forward<Args>(args)...));
}

template <typename Op, typename Direct, typename... Args>
void ChangeOr(CEditTransaction& transaction, Direct&& direct, Args&&... args) {
  [[maybe_unused]] const bool applied =
      TryChangeOr<Op>(transaction, std::forward<Direct>(direct), std::forward<Args>(args)...);
  assert(applied);
}
