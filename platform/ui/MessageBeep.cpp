/*
 * Rings the toolkit's bell, which has no kinds, unless the hook holds a listener for the beep.
 */
#include "platform/ui/MessageBeep.h"

#include <wx/utils.h>

CProgramHook<std::function<void(unsigned)>>& MessageBeepHook() {
  static CProgramHook<std::function<void(unsigned)>> hook;
  return hook;
}

void MessageBeep(unsigned type) {
  if (const auto listener = MessageBeepHook().Get()) {
    listener(type);
    return;
  }
  wxBell();
}
