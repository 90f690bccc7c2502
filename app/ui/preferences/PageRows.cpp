#include "app/ui/preferences/PageRows.h"

#include <wx/window.h>

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr int kRowGap = 2;
// A group box's frame below its last control, and the room between boxes.
constexpr int kBoxBottomMargin = 6;
constexpr int kBoxGap = 4;

bool SideBySide(const wxRect& a, const wxRect& b) { return a.GetLeft() <= b.GetRight() && b.GetLeft() <= a.GetRight(); }

// Moves the group's rows down below the taller controls above them; the
// bottom of its lowest control afterwards.
int SpreadGroupRows(const std::vector<wxWindow*>& controls) {
  // The controls by the top they were declared at: one row each.
  std::map<int, std::vector<wxWindow*>> rows;
  for (wxWindow* control : controls) rows[control->GetPosition().y].push_back(control);
  std::vector<wxRect> placed;
  int shift = 0;
  int lowest = 0;
  for (const auto& [top, row] : rows) {
    for (const wxWindow* control : row) {
      const wxRect declared = control->GetRect();
      for (const wxRect& above : placed) {
        if (SideBySide(declared, above)) shift = std::max(shift, above.GetBottom() + 1 + kRowGap - top);
      }
    }
    for (wxWindow* control : row) {
      if (shift > 0) control->Move(control->GetPosition() + wxPoint(0, shift));
      placed.push_back(control->GetRect());
      lowest = std::max(lowest, control->GetRect().GetBottom() + 1);
    }
  }
  return lowest;
}

}  // namespace

int SpreadPageRows(const std::vector<TPageGroup>& groups) {
  // Each box around its own rows first.
  for (const TPageGroup& group : groups) {
    const int lowest = SpreadGroupRows(group.controls);
    if (!group.box) continue;
    const wxRect box = group.box->GetRect();
    if (lowest + kBoxBottomMargin > box.GetBottom() + 1) {
      group.box->SetSize(box.GetWidth(), lowest + kBoxBottomMargin - box.GetTop());
    }
  }
  // Then the boxes below a grown one, top to bottom.
  std::vector<const TPageGroup*> order;
  for (const TPageGroup& group : groups) {
    if (group.box) order.push_back(&group);
  }
  std::stable_sort(order.begin(), order.end(), [](const TPageGroup* a, const TPageGroup* b) {
    return a->box->GetPosition().y < b->box->GetPosition().y;
  });
  int bottom = 0;
  std::vector<wxRect> placed;
  for (const TPageGroup* group : order) {
    const wxRect box = group->box->GetRect();
    int shift = 0;
    for (const wxRect& above : placed) {
      if (SideBySide(box, above) && above.GetTop() < box.GetTop()) {
        shift = std::max(shift, above.GetBottom() + 1 + kBoxGap - box.GetTop());
      }
    }
    if (shift > 0) {
      group->box->Move(box.GetPosition() + wxPoint(0, shift));
      for (wxWindow* control : group->controls) control->Move(control->GetPosition() + wxPoint(0, shift));
    }
    placed.push_back(group->box->GetRect());
    bottom = std::max(bottom, group->box->GetRect().GetBottom() + 1);
  }
  return bottom;
}
