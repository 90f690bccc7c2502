#include "images/scan/ScanEntry.h"

#include "images/scan/TwainCapability.h"
#include "images/scan/TwainSession.h"

namespace {

constexpr int kDefaultScanDpi = 300;

}  // namespace

void ScanSetShowUI(bool show) { Twain().showUI = show; }
void ScanSetAutoBright(bool on) { Twain().autoBright = on; }
void ScanSelectSource(const std::string& name) { Twain().sourceName = name; }
const std::string& ScanSelectedSource() { return Twain().sourceName; }

int ScanOpen(bool grey) {
  TwainSession& session = Twain();
  session.firstError = 0;
  if (!TwainLoadManager()) return -1;
  if (!TwainOpenManager()) {
    // Already failing: the first error is the one reported.
    (void)TwainUnloadManager();
    return -2;
  }
  if (!TwainOpenSource()) {
    // Already failing: the first error is the one reported.
    (void)TwainCloseManager();
    (void)TwainUnloadManager();
    return -3;
  }
  TwainSetHideUI(!session.showUI);
  // Settings the device refuses are left at its own values.
  const int type = grey ? kTwptGray : kTwptBw;
  (void)TwainQueryPixelType(1u << type);
  (void)TwainSetPixelType(type);
  (void)TwainSetBitDepth(grey ? 8 : 1);
  (void)TwainSetUnits(0);
  (void)TwainSetXResolution(kDefaultScanDpi);
  (void)TwainSetYResolution(kDefaultScanDpi);
  if (session.autoBright) {
    (void)TwainSetAutoBright(true);
  } else {
    (void)TwainSetAutoBright(false);
    (void)TwainSetBrightness(0);
  }
  return 0;
}

TImageRecPtr ScanAcquireImage() {
  const int dpi = TwainCurrentDpi();
  TImageRecPtr page = TwainAcquireDib();
  if (page && dpi > 0) {
    ImageSetXDpi(page.get(), dpi);
    ImageSetYDpi(page.get(), dpi);
  }
  return page;
}

void ScanClose() {
  // Closing is done whatever each step answers: there is nothing left to undo.
  (void)TwainCloseSource();
  (void)TwainCloseManager();
  (void)TwainUnloadManager();
}

bool ScanWasCancelled() { return TwainTakeCancelled(true); }
