#pragma once
// One scanned page with the settings the scan dialog queued: contrast,
// brightness, resolutions, bit depth and the frame, applied in the order they
// were queued by the next acquisition and then forgotten. A page the device
// scanned larger than the frame asked for is cut back to it.

#include <cstdint>
#include <vector>

#include "images/library/ImageRec.h"

enum TScanSettingKind : int {
  kScanContrast = 3,
  kScanBrightness = 4,
  kScanXResolution = 5,
  kScanYResolution = 6,
  kScanBitDepth = 7,
};

struct CGearScanCap {
  uint16_t capability;  // 0 marks where the frame is negotiated
  int32_t value;
};

// A frame in inches from the top left of the scanner bed.
struct TScanFrame {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The queued settings (for the dialogs' tests and for the next acquisition).
const std::vector<CGearScanCap>& ScanCapList();
const TScanFrame& RequestedFrame();

int AddScanCapability(int kind, int value);
// Forgets the queued settings without scanning.
void ClearScanCapList();
int SetScanFrame(double left, double top, double right, double bottom);

// 0 with *out a new cell holding the page in the page-image convention, or -1
// when no page arrived (*out then holds an empty cell, or is null when none
// could be made; the caller frees it with GearFree).
[[nodiscard]] int GearAcquire(bool showSourceUI, TImageHandle* out, bool grey);

// Sets the frame on the open device; out receives the frame in force. 1 when
// the page will need cutting back to the request.
int TwainNegotiateFrame(const TScanFrame& requested, TScanFrame* out);
// Limits the frame to the bed the device reports.
void TwainClampFrame(TScanFrame* frame);
// The part of a w x h page scanned over actual that the request covers, clipped
// to the page; false when it is empty or actual has no size.
bool CropForFrame(int width, int height, const TScanFrame& requested, const TScanFrame& actual, int* x, int* y,
                  int* cropWidth, int* cropHeight);
