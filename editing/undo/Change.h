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
  if constexpr (requires { Op::ApplyDirect(std::forward<Args>(args)...); }) {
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
