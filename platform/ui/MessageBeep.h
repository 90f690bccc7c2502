#pragma once
// The warning sounds of the desktop. Tests listen in through the hook.

#include <functional>

#include "platform/hooks/ProgramHook.h"

// Sounds the warning of that kind (a message box icon: MB_ICONHAND ...).
void MessageBeep(unsigned type);
// When set, it hears every beep instead of the desktop.
CProgramHook<std::function<void(unsigned)>>& MessageBeepHook();
