/*
 * Merge kind 0, the default, matches nothing, not even another 0.
 */
#include "editing/undo/Operation.h"

bool CAtomOperation::IsSameAs(const COperation& other) const {
  return GetMergeKind() != 0 && GetMergeKind() == other.GetMergeKind();
}
