#pragma once
// The windows of the main window's bars: the tool boxes, the mini console and
// the status bar, each made by its own class and docked by the main window.

#include <array>
#include <vector>

#include "app/ui/bars/DocumentTransport.h"

class wxRect;
class wxWindow;

// What the main window asks of a tool box's buttons, found by their command
// (which may lie beyond the toolkit's window ids). A bar's window that has
// buttons implements it.
class IControlBarButtons {
 public:
  virtual ~IControlBarButtons() = default;
  // The button's rectangle on the screen; empty when the bar has no such
  // button.
  virtual wxRect GetButtonScreenRect(int command) const = 0;
  // Normal, hot, disabled and pressed faces (bitmap ids).
  virtual void SetButtonFaces(int command, const std::array<int, 4>& faces) = 0;
};

// The window of the bar (a kBar... id), made as a child of parent with the
// window id ControlBarWindowId gives: a CRVToolBox of the bar's buttons, the
// CRVMiniConsole playing through activeTransport, or the CRVStatusBar; null
// for an unknown bar.
wxWindow* CreateControlBarWindow(int barId, wxWindow* parent, TActiveTransport activeTransport = {});
// The bar's id as its window's id; the toolkit's own (wxID_ANY) for the
// status bar, whose id lies beyond the toolkit's window ids.
int ControlBarWindowId(int barId);

// The command ids of a tool box's buttons in order, 0 for a separator; empty
// for the bars that are not tool boxes.
const std::vector<int>& ControlBarButtons(int barId);
// The bitmap ids (normal, hot, disabled, pressed) of the button at the index
// of ControlBarButtons(barId); tools/make-bar-bitmaps.py draws them.
std::array<int, 4> ControlBarButtonFaces(int barId, int index);
