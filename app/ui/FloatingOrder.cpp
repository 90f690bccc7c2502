#include "app/ui/FloatingOrder.h"

#include <dlfcn.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

namespace {

// The toolkit's own calls that list its windows and restack a window
// without activating it. The toolkit is in the process already (the window
// library runs on it), but its headers and libraries are not the program's
// to build against: the functions are looked up by name once.
struct TStackingCalls {
  using TWindowOfWidget = void* (*)(void*);
  using TRaiseWindow = void (*)(void*);
  using TListWindows = void* (*)();
  using TWindowTest = int (*)(void*);
  using TPresentWindow = void (*)(void*);
  using TFreeList = void (*)(void*);
  TWindowOfWidget windowOfWidget = nullptr;
  TRaiseWindow raiseWindow = nullptr;
  TListWindows listWindows = nullptr;
  TWindowTest isModal = nullptr;
  TWindowTest isVisible = nullptr;
  TPresentWindow presentWindow = nullptr;
  TFreeList freeList = nullptr;

  bool CanListWindows() const { return listWindows && isModal && isVisible && presentWindow && freeList; }
};

template <typename T>
T Look(const char* name) {
  return reinterpret_cast<T>(dlsym(RTLD_DEFAULT, name));
}

const TStackingCalls& StackingCalls() {
  static const TStackingCalls calls = [] {
    TStackingCalls found;
    found.windowOfWidget = Look<TStackingCalls::TWindowOfWidget>("gtk_widget_get_window");
    found.raiseWindow = Look<TStackingCalls::TRaiseWindow>("gdk_window_raise");
    found.listWindows = Look<TStackingCalls::TListWindows>("gtk_window_list_toplevels");
    found.isModal = Look<TStackingCalls::TWindowTest>("gtk_window_get_modal");
    found.isVisible = Look<TStackingCalls::TWindowTest>("gtk_widget_get_visible");
    found.presentWindow = Look<TStackingCalls::TPresentWindow>("gtk_window_present");
    found.freeList = Look<TStackingCalls::TFreeList>("g_list_free");
    return found;
  }();
  return calls;
}

// A link of the toolkit's list of its windows.
struct TWindowLink {
  void* window;
  TWindowLink* next;
  TWindowLink* prev;
};

// Every modal window on the screen, the oldest first. The toolkit knows
// them all: the program's dialogs, and the message boxes and file choosers
// the window library shows with the toolkit's own dialogs, which it keeps
// out of its list of windows.
template <typename Each>
void ForEachShownModalWindow(Each each) {
  const TStackingCalls& calls = StackingCalls();
  if (!calls.CanListWindows()) {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(window);
      if (dialog && dialog->IsModal() && dialog->IsShown()) each([dialog] { dialog->Raise(); });
    }
    return;
  }
  void* list = calls.listWindows();
  for (const auto* link = static_cast<const TWindowLink*>(list); link; link = link->next) {
    void* window = link->window;
    if (window && calls.isModal(window) && calls.isVisible(window))
      each([&calls, window] { calls.presentWindow(window); });
  }
  calls.freeList(list);
}

}  // namespace

bool IsModalDialogShown() {
  bool shown = false;
  ForEachShownModalWindow([&](auto&&) { shown = true; });
  return shown;
}

void KeepModalDialogsOnTop() {
  // The newest comes last and so ends in front.
  ForEachShownModalWindow([](auto&& raise) { raise(); });
}

void RaiseWithoutActivating(wxWindow& window) {
  const TStackingCalls& calls = StackingCalls();
  if (!calls.windowOfWidget || !calls.raiseWindow || !window.GetHandle()) return;
  if (void* drawn = calls.windowOfWidget(window.GetHandle())) calls.raiseWindow(drawn);
}
