#pragma once
// The "Apply To" scopes of the dialogs that change the current system: the
// combo's entries stand for scope codes, which the score model's system
// operations take.

#include <cstdint>

#include "formatting/symbols/StaffRowTable.h"

// The code of the re-link dialog's scope entry: 0 the system alone (128),
// 1 the system and those after it (8); -1 for another entry.
int32_t GetApplyToScope(int index);
