/*
 * Drives a scan through the SANE calls while keeping a single state number in the session returned
 * by Twain(). The way up is TwainOpenManager, which initialises the library if needed, then
 * TwainOpenSource and TwainAcquireDib; the way down is TwainCloseManager, then TwainUnloadManager.
 * TwainAcquireDib runs from state 4 up to 7 and back to 4, so settings can be changed between
 * pages. Failures are kept as the first error with its SANE status, and text for the user goes out
 * through a replaceable hook.
 */
#include "images/scan/TwainSession.h"

#include <sane/sane.h>

#include <cstdio>
#include <utility>

#include "images/scan/SaneTransfer.h"

namespace {

void PrintScanMessage(const std::string& title, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

SANE_Handle DeviceOf(const TwainSession& session) { return static_cast<SANE_Handle>(session.device); }

// Ends the device's scan once, however many steps ask.
void CancelScan(TwainSession& session) {
  // TwainEndTransfer and TwainDisableSource both come here after a page; the flag lets just the
  // first of them reach sane_cancel.
  if (!session.scanning) return;
  sane_cancel(DeviceOf(session));
  session.scanning = false;
}

}  // namespace

CProgramHook<TScanMessageHook>& ScanMessageHook() {
  static CProgramHook<TScanMessageHook> hook(PrintScanMessage);
  return hook;
}

CProgramHook<TScanTransferMonitor>& ScanTransferMonitor() {
  static CProgramHook<TScanTransferMonitor> hook;
  return hook;
}

TwainSession& Twain() {
  static TwainSession session;
  return session;
}

void TwainShowMessage(const std::string& title, const std::string& text) {
  const TScanMessageHook hook = ScanMessageHook().Get();
  if (hook) hook(title, text);
}

bool TwainLoadManager() {
  TwainSession& session = Twain();
  if (session.state >= 2) return true;
  SANE_Int version = 0;
  session.lastStatus = sane_init(&version, nullptr);
  if (session.lastStatus != SANE_STATUS_GOOD) return false;
  session.state = 2;
  return true;
}

bool TwainUnloadManager() {
  TwainSession& session = Twain();
  if (session.state == 1) return true;
  // From state 3 up the manager must be closed first, since sane_exit would invalidate an open
  // device handle.
  if (session.state != 2) return false;
  sane_exit();
  session.devices.clear();
  session.state = 1;
  return true;
}

bool TwainOpenManager() {
  TwainSession& session = Twain();
  if (session.state > 2) return true;
  if (!TwainLoadManager()) return false;
  const SANE_Device** list = nullptr;
  session.lastStatus = sane_get_devices(&list, SANE_FALSE);
  if (session.lastStatus != SANE_STATUS_GOOD) return false;
  session.devices.clear();
  for (int i = 0; list && list[i]; ++i) {
    // Names are copied because the list belongs to SANE and is valid only until the next
    // sane_get_devices or sane_exit.
    if (list[i]->name) session.devices.emplace_back(list[i]->name);
  }
  session.state = 3;
  return true;
}

bool TwainOpenSource() {
  TwainSession& session = Twain();
  if (session.state != 3) return false;
  // The chosen device, which must still be listed (a page never comes from
  // another scanner than the one chosen), else the first one. A name is only
  // ever handed back to SANE, never used as a path or a command.
  std::string name;
  for (const std::string& device : session.devices) {
    if (device == session.sourceName) name = device;
  }
  if (session.sourceName.empty() && !session.devices.empty()) name = session.devices.front();
  if (name.empty()) {
    // No SANE call failed here, so a status is set by hand; TwainRecordError copies lastStatus for
    // this code.
    session.lastStatus = SANE_STATUS_INVAL;
    TwainRecordError(kTwainErrManager);
    return false;
  }
  SANE_Handle handle = nullptr;
  session.lastStatus = sane_open(name.c_str(), &handle);
  if (session.lastStatus != SANE_STATUS_GOOD || !handle) {
    TwainRecordError(kTwainErrManager);
    return false;
  }
  session.device = handle;
  session.state = 4;
  return true;
}

bool TwainEnableSource() {
  TwainSession& session = Twain();
  if (session.state != 4) return false;
  session.lastStatus = sane_start(DeviceOf(session));
  // Set before the status is looked at, because CancelScan does nothing while scanning is false.
  session.scanning = true;
  if (session.lastStatus != SANE_STATUS_GOOD) {
    // A start that failed still leaves the device to be reset.
    CancelScan(session);
    TwainRecordError(kTwainErrSource);
    return false;
  }
  session.state = 5;
  return true;
}

bool TwainDisableSource() {
  TwainSession& session = Twain();
  if (session.state < 5) return true;
  CancelScan(session);
  session.state = 4;
  return true;
}

bool TwainCloseSource() {
  TwainSession& session = Twain();
  if (session.state < 4) return true;
  if (session.state >= 5 && !TwainDisableSource()) return false;
  sane_close(DeviceOf(session));
  session.device = nullptr;
  session.state = 3;
  return true;
}

bool TwainCloseManager() {
  TwainSession& session = Twain();
  if (session.state < 3) return true;
  if (!TwainCloseSource()) return false;
  // Only the state is lowered: the library stays initialised until TwainUnloadManager, and the
  // next TwainOpenManager reads the device list again.
  session.state = 2;
  return true;
}

void TwainSetHideUI(bool hide) { Twain().hideUI = hide; }

// Later errors are dropped, so the cause is shown and not its consequences: after code 4, a
// following 7 changes nothing. The status is copied at once because later SANE calls overwrite
// lastStatus. TwainAcquireDib clears the code when it starts.
void TwainRecordError(int code) {
  TwainSession& session = Twain();
  if (session.firstError != 0) return;
  session.firstError = code;
  session.firstErrorStatus = code >= 2 && code <= 5 ? session.lastStatus : 0;
}

std::string TwainErrorText(int code) {
  switch (code) {
    case 0: return "[no details available]";
    case 2: return "DAT_CAPABILITY/MSG_GET failed";
    case 3: return "DAT_CAPABILITY/MSG_SET failed";
    case 4: return "Source Manager operation failed";
    case 5: return "DataSource operation failed";
    case 7: return "TWAIN session not in State 4 (Source Open)";
    case 8: return "MSG_GET returned a NULL container handle";
    case 9: return "MSG_GET returned an invalid container handle";
    case 10: return "Returned container is not valid type";
    case 11: return "Returned container has invalid ItemType";
    case 12: return "Returned container is empty";
    case 13: return "App and source found NO values in common";
    default: return "";
  }
}

void TwainReportError(const std::string& text) {
  const TwainSession& session = Twain();
  std::string box = text + "\n" + TwainErrorText(session.firstError);
  if (session.firstError >= 2 && session.firstError <= 5) {
    box += "\nStatus: " + TwainStatusText(session.firstErrorStatus);
  }
  TwainShowMessage("TWAIN Error", box);
}

void TwainNativeTransfer() {
  TwainSession& session = Twain();
  if (session.state != 6) return;
  TSaneReadResult result = ReadSanePage(DeviceOf(session), [&](int64_t done, int64_t expected) {
    // The first block moves the session to state 7. The monitor is fetched again for each block,
    // so one installed or removed during a scan takes effect; without one the scan goes on.
    session.state = 7;
    const TScanTransferMonitor monitor = ScanTransferMonitor().Get();
    return !monitor || monitor(done, expected);
  });
  // Needed for a transfer that ended before its first block.
  session.state = 7;
  session.lastStatus = result.status;
  // A cancelled scan raises the flag for TwainTakeCancelled and records no error.
  if (result.cancelled) session.cancelled = true;
  else if (!result.page) TwainRecordError(kTwainErrSource);
  session.transferred = std::move(result.page);
}

bool TwainEndTransfer() {
  TwainSession& session = Twain();
  if (session.state < 6) return true;
  // One page is taken an acquisition: whatever else the device holds is
  // reset with the scan.
  CancelScan(session);
  session.state = 5;
  return true;
}

// Needs state 4. What the previous acquisition left is cleared first, or its error would hide a
// new one. A refused start is shown to the user here, while a failed transfer is only recorded.
TImageRecPtr TwainAcquireDib() {
  TwainSession& session = Twain();
  session.transferred.reset();
  session.firstError = 0;
  session.cancelled = false;
  if (!TwainEnableSource()) {
    TwainReportError("Failed to enable Data Source.");
    return nullptr;
  }
  session.state = 6;
  TwainNativeTransfer();
  // The page has been taken; the device is closed after the scan whatever these answer.
  (void)TwainEndTransfer();
  (void)TwainDisableSource();
  return std::move(session.transferred);
}

int TwainConditionCode() {
  const TwainSession& session = Twain();
  return session.state < 3 ? SANE_STATUS_INVAL : session.lastStatus;
}

std::string TwainStatusText(int status) { return sane_strstatus(static_cast<SANE_Status>(status)); }

bool TwainTakeCancelled(bool clear) {
  TwainSession& session = Twain();
  const bool cancelled = session.cancelled;
  if (clear) session.cancelled = false;
  return cancelled;
}

// From state 3 up the names already read are returned without asking SANE again. Otherwise they
// are copied before closing, since TwainUnloadManager clears the session's list, and the library
// is unloaded only if it was not loaded before the call.
std::vector<std::string> TwainListSources() {
  TwainSession& session = Twain();
  if (session.state >= 3) return session.devices;
  const int before = session.state;
  std::vector<std::string> devices;
  if (TwainOpenManager()) devices = session.devices;
  // The list is already read; closing is done whatever it answers.
  (void)TwainCloseManager();
  if (before < 2) (void)TwainUnloadManager();
  return devices;
}
