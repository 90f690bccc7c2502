#pragma once
// The program's scanner session over SANE, kept in the states the scan code
// expects: 1 nothing loaded, 2 library initialised (sane_init), 3 device list
// read, 4 device open (sane_open; settings only here), 5 scan started
// (sane_start), 6 transfer ready, 7 transferring (sane_read). Each step checks
// the state it needs and does nothing otherwise; leaving a state goes through
// the lower ones in order. Used from the user-interface thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "images/library/ImageRec.h"
#include "platform/hooks/ProgramHook.h"

// Scanner errors are shown to the user through this hook (title, text); the
// user interface installs a message box, the default writes to stderr.
using TScanMessageHook = std::function<void(const std::string& title, const std::string& text)>;
CProgramHook<TScanMessageHook>& ScanMessageHook();

// Called after each block a transfer reads (bytes so far, bytes expected or
// -1 when the device does not know its height); false cancels the scan.
using TScanTransferMonitor = std::function<bool(int64_t bytesRead, int64_t bytesExpected)>;
CProgramHook<TScanTransferMonitor>& ScanTransferMonitor();

// Codes of the first error of an acquisition (TwainErrorText).
enum TwainErrorCode : int {
  kTwainErrNone = 0,
  kTwainErrGetCapability = 2,
  kTwainErrSetCapability = 3,
  kTwainErrManager = 4,
  kTwainErrSource = 5,
  kTwainErrNotState4 = 7,
  kTwainErrNullContainer = 8,
  kTwainErrBadContainer = 9,
  kTwainErrContainerType = 10,
  kTwainErrItemType = 11,
  kTwainErrEmptyContainer = 12,
  kTwainErrNoCommonValue = 13,
};

struct TwainSession {
  int state = 1;
  // The device the user chose, by name; empty for the first one listed.
  std::string sourceName;
  // The names of the devices listed when the session was opened.
  std::vector<std::string> devices;
  void* device = nullptr;  // SANE_Handle of the open device
  bool scanning = false;   // started and not yet cancelled
  int lastStatus = 0;      // SANE_Status of the last call
  int firstError = 0;
  int firstErrorStatus = 0;
  bool cancelled = false;
  bool hideUI = true;
  // The page being transferred (bilevel or grey, ink as the library holds it).
  TImageRecPtr transferred;
  bool transferCancelled = false;
  // Library choices kept between acquisitions.
  bool showUI = true;
  bool autoBright = true;
};

// The one session of the program.
TwainSession& Twain();

[[nodiscard]] bool TwainLoadManager();
[[nodiscard]] bool TwainUnloadManager();
[[nodiscard]] bool TwainOpenManager();
[[nodiscard]] bool TwainOpenSource();
[[nodiscard]] bool TwainEnableSource();
[[nodiscard]] bool TwainDisableSource();
[[nodiscard]] bool TwainCloseSource();
[[nodiscard]] bool TwainCloseManager();
void TwainSetHideUI(bool hide);

// Keeps only the first error of an acquisition, with the SANE status of the
// moment for the codes of failed operations (2 to 5).
void TwainRecordError(int code);
// The fixed text of an error code.
std::string TwainErrorText(int code);
// Shows text with the first error and, for failed operations, SANE's own text
// of the status, titled "TWAIN Error".
void TwainReportError(const std::string& text);
// Shows a message through the hook.
void TwainShowMessage(const std::string& title, const std::string& text);

// Scans one page from the open device: start, transfer, end. The page, or null
// when none arrived (cancelled, refused or failed).
TImageRecPtr TwainAcquireDib();
// Reads the page of a started scan into transferred (state 6 to 7).
void TwainNativeTransfer();
// Ends the transfer and resets any further pages (back to state 5).
[[nodiscard]] bool TwainEndTransfer();
// The SANE status of the last call; SANE_STATUS_INVAL before the device list
// is read.
int TwainConditionCode();
// SANE's own text of a status.
std::string TwainStatusText(int status);
// The cancelled flag of the last acquisition, cleared when asked.
bool TwainTakeCancelled(bool clear);

// The device names SANE lists now (an empty list when the library cannot be
// initialised or no device is there). Opens and closes a session of its own
// when none is open.
std::vector<std::string> TwainListSources();
