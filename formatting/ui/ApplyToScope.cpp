#include "formatting/ui/ApplyToScope.h"

int32_t GetApplyToScope(int index) {
  // The re-link dialog's two entries are the controlling-system codes.
  if (index < 0 || index > 1) return -1;
  return GetSystemScopeCode(index);
}
