#include "app/ui/ControlBarFactory.h"

#include <wx/panel.h>

#include <map>

#include "app/ui/ToolModes.h"

namespace {

// The toolkit takes window ids up to this one.
constexpr int kLargestWindowId = 32767;

// A bar's size before its own class lays it out: a row of its buttons.
wxSize InitialBarSize(int barId) {
  const TControlBarSpec* spec = FindControlBarSpec(barId);
  if (barId == kBarMiniConsole) return {124, 44};
  if (barId == kBarStatus) return {-1, 22};
  const int buttons = static_cast<int>(ControlBarButtons(barId).size());
  // The navigator stands at the left edge: its buttons in a column.
  if (barId == kBarNavigator) return {spec->buttonWidth, spec->buttonHeight * buttons};
  return {spec->buttonWidth * buttons, spec->buttonHeight};
}

}  // namespace

int ControlBarWindowId(int barId) { return barId < kLargestWindowId ? barId : wxID_ANY; }

wxWindow* CreateControlBarWindow(int barId, wxWindow* parent) {
  if (!FindControlBarSpec(barId)) return nullptr;
  auto* bar = new wxPanel();
  if (!bar->Create(parent, ControlBarWindowId(barId), wxDefaultPosition, InitialBarSize(barId), wxTAB_TRAVERSAL | wxBORDER_NONE)) {
    delete bar;
    return nullptr;
  }
  return bar;
}

const std::vector<int>& ControlBarButtons(int barId) {
  static const std::map<int, std::vector<int>> buttons = {
      {kBarMain, {57600, 57601, 57603, 57635, 57634, 57637, 57643, 34110, 57644, 34111, 32867, 32863, 375, 33207,
                  32928, 57651, 32807, 32808, 0, 32872, 32809, 32925, 32930}},
      {kBarZid, {33186, 32855, 32834, 32836, 0, 33189, 32839, 0, 32851, 63505, 63506, 0, 33159, 0, 33174, 32988,
                 32989, 0}},
      {kBarImage, {32805, 374, 371, 32771, 0, 365, 0, 373, 372, 33194, 33173, 142, 143, 0, 34107}},
      {kBarNavigator, {32914, 32867, 32863, 32853, 32819, 32818, 34109, 57600, 57651, 34103}},
      {kBarPrintPreview, {33207, 375, 32818, 33199}},
  };
  static const std::vector<int> none;
  const auto found = buttons.find(barId);
  return found == buttons.end() ? none : found->second;
}
