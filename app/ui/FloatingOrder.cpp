#include "app/ui/FloatingOrder.h"

#include <dlfcn.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

namespace {

template <typename Each>
void ForEachShownModalDialog(Each each) {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog && dialog->IsModal() && dialog->IsShown()) each(*dialog);
  }
}

// The toolkit's own calls that restack a window without activating it. The
// toolkit is in the process already (the window library runs on it), but
// its headers and libraries are not the program's to build against: the
// two functions are looked up by name once.
struct TStackingCalls {
  using TWindowOfWidget = void* (*)(void*);
  using TRaiseWindow = void (*)(void*);
  TWindowOfWidget windowOfWidget = nullptr;
  TRaiseWindow raiseWindow = nullptr;
};

const TStackingCalls& StackingCalls() {
  static const TStackingCalls calls = [] {
    TStackingCalls found;
    found.windowOfWidget = reinterpret_cast<TStackingCalls::TWindowOfWidget>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    found.raiseWindow = reinterpret_cast<TStackingCalls::TRaiseWindow>(dlsym(RTLD_DEFAULT, "gdk_window_raise"));
    return found;
  }();
  return calls;
}

}  // namespace

bool IsModalDialogShown() {
  bool shown = false;
  ForEachShownModalDialog([&](wxDialog&) { shown = true; });
  return shown;
}

void KeepModalDialogsOnTop() {
  ForEachShownModalDialog([](wxDialog& dialog) { dialog.Raise(); });
}

void RaiseWithoutActivating(wxWindow& window) {
  const TStackingCalls& calls = StackingCalls();
  if (!calls.windowOfWidget || !calls.raiseWindow || !window.GetHandle()) return;
  if (void* drawn = calls.windowOfWidget(window.GetHandle())) calls.raiseWindow(drawn);
}
