/*
 * Takes one grey page with nothing queued beforehand, and tells whether a scanner can be used. The
 * page passes to the caller's slot once GearAcquire has succeeded and the cell really holds an
 * image.
 */
#include "images/scan/ScanSourceInterface.h"

#include <algorithm>
#include <string>
#include <vector>

#include "images/gear/GearHandle.h"
#include "images/scan/ScanAcquire.h"
#include "images/scan/ScanEntry.h"
#include "images/scan/TwainSession.h"

int AcquireWithSourceInterface(int showSourceUI, TImageHandle* slot) {
  if (!slot) return -1;
  *slot = nullptr;
  // The source's own settings hold: nothing queued for the dialog's scans
  // may change them.
  ClearScanCapList();
  TImageHandle cell = nullptr;
  const int result = GearAcquire(showSourceUI != 0, &cell, true);
  // A failed acquisition can still leave an empty cell, which is freed here.
  if (result != 0 || !GearHasImage(cell)) {
    (void)GearFree(&cell);
    return result != 0 ? result : -1;
  }
  *slot = cell;
  return 0;
}

bool IsTwainReady() {
  const std::vector<std::string> devices = TwainListSources();
  if (devices.empty()) return false;
  const std::string& chosen = ScanSelectedSource();
  // With no device chosen, one listed device is enough.
  return chosen.empty() || std::find(devices.begin(), devices.end(), chosen) != devices.end();
}
