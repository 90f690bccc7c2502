#pragma once
// A dialog whose window another part of the program supplies: the dialog
// object carries what goes in and what comes out, and RunModal hands it to
// the runner installed for its class. Until a runner is installed the
// dialog is cancelled at once, which every caller handles as the user's
// Cancel.

#include <functional>

#include "platform/hooks/ProgramHook.h"

template <typename TDialog>
class CModalRunner {
 public:
  // True for OK.
  using Runner = std::function<bool(TDialog&)>;
  static CProgramHook<Runner>& Hook() {
    static CProgramHook<Runner> runner;
    return runner;
  }
  static bool Run(TDialog& dialog) {
    const Runner runner = Hook().Get();
    return runner && runner(dialog);
  }
};
