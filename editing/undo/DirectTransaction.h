#pragma once
// The transaction of code that builds, loads or recognises a score nobody
// edits yet: each change is applied at once and nothing is kept, so there is
// nothing to take back.

#include "editing/undo/EditTransaction.h"

class CDirectTransaction final : public CEditTransaction {
 public:
  CDirectTransaction() : CEditTransaction(DirectMode{}) {}
};

// The direct transaction of the calling thread, for code that has no
// document of its own to build in.
CEditTransaction& DirectTransaction();
