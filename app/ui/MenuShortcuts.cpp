#include "app/ui/MenuShortcuts.h"

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/mdi.h>
#include <wx/menu.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <cwctype>
#include <memory>

namespace {

struct TShortcutItem {
  wxMenu* menu = nullptr;
  wxMenuItem* item = nullptr;
};

int AcceleratorFlags(const wxKeyEvent& key) {
  int flags = wxACCEL_NORMAL;
  if (key.ControlDown()) flags |= wxACCEL_CTRL;
  if (key.AltDown()) flags |= wxACCEL_ALT;
  if (key.ShiftDown()) flags |= wxACCEL_SHIFT;
  return flags;
}

// Letters compare in either case: the key event carries the capital.
int KeyOfAccelerator(int code) { return code >= 'a' && code <= 'z' ? static_cast<int>(std::towupper(code)) : code; }

TShortcutItem FindShortcut(wxMenu& menu, int flags, int code) {
  for (wxMenuItem* item : menu.GetMenuItems()) {
    if (wxMenu* submenu = item->GetSubMenu()) {
      if (const TShortcutItem found = FindShortcut(*submenu, flags, code); found.item) return found;
      continue;
    }
    const std::unique_ptr<wxAcceleratorEntry> accelerator(item->GetAccel());
    if (accelerator && accelerator->GetFlags() == flags && KeyOfAccelerator(accelerator->GetKeyCode()) == code)
      return {&menu, item};
  }
  return {};
}

wxMenuBar* ShownMenuBar(wxMDIParentFrame& mainFrame) {
  wxMDIChildFrame* child = mainFrame.GetActiveChild();
  if (child && child->GetMenuBar()) return child->GetMenuBar();
  return mainFrame.GetMenuBar();
}

}  // namespace

bool RunMenuShortcut(wxMDIParentFrame& mainFrame, const wxKeyEvent& key) {
  // A plain key is the tool window's own: Delete pressed over the console
  // must not erase what is selected in the score behind it.
  if (!key.ControlDown() && !key.AltDown()) return false;
  if (dynamic_cast<wxTextEntry*>(wxWindow::FindFocus())) return false;
  wxMenuBar* bar = ShownMenuBar(mainFrame);
  if (!bar) return false;
  const int flags = AcceleratorFlags(key);
  const int code = KeyOfAccelerator(key.GetKeyCode());
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
    const TShortcutItem found = FindShortcut(*bar->GetMenu(i), flags, code);
    if (!found.item) continue;
    // The item's state as its menu would show it when opened now.
    found.menu->UpdateUI();
    if (!found.item->IsEnabled()) return false;
    const int checked = found.item->IsCheckable() ? static_cast<int>(!found.item->IsChecked()) : -1;
    return found.menu->SendEvent(found.item->GetId(), checked);
  }
  return false;
}
