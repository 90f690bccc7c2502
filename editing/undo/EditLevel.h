#pragma once
// One level of an edit transaction held for a scope: Begin on construction,
// End when the scope is left by any path. A level that an Abort closed is not
// ended again. On a direct transaction it does nothing.

#include <cstdint>

#include "editing/undo/EditTransaction.h"

class CEditLevel {
 public:
  CEditLevel(CEditTransaction& transaction, uint32_t commandId)
      : m_transaction(transaction.IsDirect() ? nullptr : &transaction) {
    if (!m_transaction) return;
    m_aborts = m_transaction->GetAbortCount();
    m_transaction->Begin(commandId);
  }
  CEditLevel(const CEditLevel&) = delete;
  CEditLevel& operator=(const CEditLevel&) = delete;
  ~CEditLevel() { End(); }

  // Closes the level before the scope ends.
  void End() {
    if (IsOpen()) m_transaction->End();
    m_transaction = nullptr;
  }
  // Takes back everything since the outermost Begin; every level is closed.
  void Abort() {
    if (IsOpen()) m_transaction->Abort();
    m_transaction = nullptr;
  }

 private:
  bool IsOpen() const { return m_transaction && m_transaction->GetAbortCount() == m_aborts; }

  // Null once the level is closed, or on a direct transaction.
  CEditTransaction* m_transaction;
  uint32_t m_aborts = 0;
};
