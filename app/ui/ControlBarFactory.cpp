/*
 * Builds the window of a control bar from its id. Status bar and mini console have classes of
 * their own; other known bars become tool boxes filled from a fixed command list, where 0 stands
 * for a separator. Button faces are numbered from the bar id and the place in that list.
 */
#include "app/ui/ControlBarFactory.h"

#include <map>

#include "app/ui/ToolModes.h"
#include "app/ui/bars/MiniConsole.h"
#include "app/ui/bars/StatusBar.h"
#include "app/ui/bars/ToolBox.h"

namespace {

// The toolkit takes window ids up to this one.
constexpr int kLargestWindowId = 32767;

CRVToolBox* CreateToolBoxOfBar(int barId, wxWindow* parent) {
  // The spec is used unchecked, since CreateControlBarWindow has already turned away ids without
  // one.
  const TControlBarSpec* spec = FindControlBarSpec(barId);
  auto* box = new CRVToolBox(parent, ControlBarWindowId(barId));
  box->SetButtonSize(spec->buttonWidth, spec->buttonHeight);
  // The navigator stands at the left edge: its buttons in a column.
  if (barId == kBarNavigator) box->SetControlsPerRow(1);
  const std::vector<int>& commands = ControlBarButtons(barId);
  for (size_t index = 0; index < commands.size(); ++index) {
    if (commands[index] == 0) {
      box->AddSeparator();
      continue;
    }
    // The index counts separators too, so a button after one skips four face numbers.
    const std::array<int, 4> faces = ControlBarButtonFaces(barId, static_cast<int>(index));
    box->AddButton(commands[index], faces[0], faces[1], faces[2], faces[3]);
  }
  // The docking manager takes the window's size as the bar's.
  box->SetSize(box->LayoutRows());
  return box;
}

}  // namespace

// Ids up to 32766 are kept; larger ones let the toolkit choose.
int ControlBarWindowId(int barId) { return barId < kLargestWindowId ? barId : wxID_ANY; }

wxWindow* CreateControlBarWindow(int barId, wxWindow* parent, TActiveTransport activeTransport) {
  if (!FindControlBarSpec(barId)) return nullptr;
  if (barId == kBarStatus) return new CRVStatusBar(parent);
  if (barId == kBarMiniConsole) return new CRVMiniConsole(parent, ControlBarWindowId(barId), std::move(activeTransport));
  return CreateToolBoxOfBar(barId, parent);
}

// Four consecutive numbers per place: bar 5, place 3 gives 5012 to 5015. Place 250 would run into
// the next bar's numbers.
std::array<int, 4> ControlBarButtonFaces(int barId, int index) {
  const int normal = barId * 1000 + 4 * index;
  return {normal, normal + 1, normal + 2, normal + 3};
}

// The lists are static, so the returned reference stays valid; a bar without a list gets the
// shared empty one.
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
