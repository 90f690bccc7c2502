#include "editing/undo/DirectTransaction.h"

CEditTransaction& DirectTransaction() {
  // One a thread: recognition workers build their pages beside the user's
  // thread, and the ids a direct transaction hands out are its own.
  thread_local CDirectTransaction direct;
  return direct;
}
