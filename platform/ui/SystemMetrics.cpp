#include "platform/ui/SystemMetrics.h"

#include <wx/settings.h>

#include <map>

namespace {

// What the toolkit reports, or the fallback where it reports nothing (a
// window manager owns captions and frames, and none may be running).
int Metric(wxSystemMetric metric, int fallback) {
  const int value = wxSystemSettings::GetMetric(metric);
  return value > 0 ? value : fallback;
}

std::map<int, int> FillTable() {
  return {
      {SM_CXDLGFRAME, Metric(wxSYS_FRAMESIZE_X, 3)},
      {SM_CYDLGFRAME, Metric(wxSYS_FRAMESIZE_Y, 3)},
      {SM_CXICON, Metric(wxSYS_ICON_X, 32)},
      {SM_CYICON, Metric(wxSYS_ICON_Y, 32)},
      {SM_CYCAPTION, Metric(wxSYS_CAPTION_Y, 22)},
      {SM_CXEDGE, Metric(wxSYS_EDGE_X, 2)},
      {SM_CYEDGE, Metric(wxSYS_EDGE_Y, 2)},
      // A check mark is drawn in a square as tall as a small icon.
      {SM_CXMENUCHECK, Metric(wxSYS_SMALLICON_X, 16)},
      {SM_CYMENUCHECK, Metric(wxSYS_SMALLICON_Y, 16)},
  };
}

}  // namespace

int GetSystemMetrics(int index) {
  static const std::map<int, int> table = FillTable();
  const auto found = table.find(index);
  return found == table.end() ? 0 : found->second;
}

COLORREF GetSysColor(int index) {
  // The toolkit numbers its colours as the desktop does.
  if (index < 0 || index >= wxSYS_COLOUR_MAX) return 0;
  const wxColour colour = wxSystemSettings::GetColour(static_cast<wxSystemColour>(index));
  return MakeRgb(colour.Red(), colour.Green(), colour.Blue());
}
