/*
 * Runs the drum track dialog on the caller's style and part index and takes both back only on OK.
 */
#include "instruments/ui/SelectAutoDrumPtrnDialog.h"

#include <wx/defs.h>

#include <atomic>

#include "instruments/ui/AutoDrumTrackDialog.h"

namespace {
std::atomic<int> g_drumPatternRuns{0};
// Anything but OK, Modify and New Pattern.
constexpr int kCancel = 2;
}  // namespace

int CSelectAutoDrumPtrnDialog::DoModal() {
  ++g_drumPatternRuns;
  CAutoDrumTrackDialog dialog(m_parent, style, partNames, partIndex);
  // Any other result skips the copying back and is reported as kCancel.
  if (dialog.ShowModal() != wxID_OK) return kCancel;
  style = dialog.GetTrack();
  partIndex = dialog.GetPartIndex();
  return kOk;
}

int CSelectAutoDrumPtrnDialog::GetRunCount() { return g_drumPatternRuns; }
