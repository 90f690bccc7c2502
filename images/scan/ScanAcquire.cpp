/*
 * Applies the settings queued for one scan to the opened scanner, takes the page and cuts it back
 * to the frame asked for. The setters append to one static list and keep the frame in a second
 * static; GearAcquire takes the list over, opens the session, plays the entries in order, scans,
 * closes and then crops. A frame entry is just a marker, so the edges come from the frame stored
 * last. Frames are held in inches and converted to the device's unit at the moment an edge is read
 * or written.
 */
#include "images/scan/ScanAcquire.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "images/gear/GearHandle.h"
#include "images/library/ImageRegion.h"
#include "images/scan/ScanEntry.h"
#include "images/scan/TwainCapability.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;
// Frames that differ by less than this (inches) are the same frame.
constexpr double kFrameTolerance = 1e-3;

std::vector<CGearScanCap>& CapList() {
  static std::vector<CGearScanCap> list;
  return list;
}

// Outlives the queue: clearing the list does not reset it, and CropToRequest still reads it after
// the scan.
TScanFrame& Requested() {
  static TScanFrame frame;
  return frame;
}

// Same order as the indices of Edge: left, top, right, bottom, so even indices are horizontal.
const char* const kFrameOptions[4] = {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X,
                                      SANE_NAME_SCAN_BR_Y};

double* Edge(TScanFrame& frame, int i) {
  double* edges[4] = {&frame.left, &frame.top, &frame.right, &frame.bottom};
  return edges[i];
}

// A pixel unit depends on the resolution at the time of the call: at 300 dpi it is 1/300 inch. The
// result is 0 for a unit without a length or an unknown resolution, and the edge functions take
// that as failure.
double InchesPerUnit(int unit) {
  if (unit == SANE_UNIT_MM) return 1 / kMillimetresPerInch;
  if (unit == SANE_UNIT_PIXEL) {
    const int dpi = TwainCurrentDpi();
    return dpi > 0 ? 1.0 / dpi : 0;
  }
  return 0;
}

// On failure the edges before the failing one are already overwritten, so a caller must drop the
// frame.
bool ReadFrame(TScanFrame* out) {
  for (int i = 0; i < 4; ++i) {
    TTwainContainer container;
    int unit = 0;
    if (!SaneOptionContainer(kFrameOptions[i], &container, &unit)) return false;
    const double scale = InchesPerUnit(unit);
    if (scale <= 0) return false;
    *Edge(*out, i) = container.current * scale;
  }
  return true;
}

// extraSteps counts the device's own steps and its sign gives the direction. With millimetres and
// a step of 0.5, 10 inches and one extra step give 254 + 0.5 = 254.5. A device that reports no
// step is moved by one whole unit.
bool WriteEdge(int i, double inches, double extraSteps) {
  TTwainContainer container;
  int unit = 0;
  if (!SaneOptionContainer(kFrameOptions[i], &container, &unit)) return false;
  const double scale = InchesPerUnit(unit);
  if (scale <= 0) return false;
  const double step = container.step > 0 ? container.step : 1;
  return SaneSetNumber(kFrameOptions[i], inches / scale + extraSteps * step, nullptr);
}

// The bottom-right corner first and again last, so that a device that keeps
// its top left before its bottom right accepts any new frame.
bool WriteFrame(const TScanFrame& frame) {
  bool written = WriteEdge(2, frame.right, 0) && WriteEdge(3, frame.bottom, 0);
  // The earlier result stands last in the condition, so the top left is still tried when the first
  // pass was refused.
  written = WriteEdge(0, frame.left, 0) && WriteEdge(1, frame.top, 0) && written;
  return WriteEdge(2, frame.right, 0) && WriteEdge(3, frame.bottom, 0) && written;
}

// 0 stands for an unknown limit, which TwainClampFrame leaves unchecked.
double BedLimit(const char* option) {
  TTwainContainer container;
  int unit = 0;
  if (!SaneOptionContainer(option, &container, &unit) || container.kind != TTwainContainer::kRange) return 0;
  return container.maximum * InchesPerUnit(unit);
}

bool SameFrame(const TScanFrame& a, const TScanFrame& b) {
  return std::fabs(a.left - b.left) < kFrameTolerance && std::fabs(a.top - b.top) < kFrameTolerance &&
         std::fabs(a.right - b.right) < kFrameTolerance && std::fabs(a.bottom - b.bottom) < kFrameTolerance;
}

TImageRecPtr CropToRequest(TImageRecPtr page, const TScanFrame& actual) {
  int x = 0, y = 0, width = 0, height = 0;
  if (!CropForFrame(ImageGetWidth(page.get()), ImageGetHeight(page.get()), Requested(), actual, &x, &y, &width,
                    &height)) {
    return page;
  }
  TImageRecPtr cropped(ImageCrop(page.get(), x, y, width, height));
  // When cropping fails, the whole page is better than none and is handed back.
  return cropped ? std::move(cropped) : std::move(page);
}

}  // namespace

const std::vector<CGearScanCap>& ScanCapList() { return CapList(); }
const TScanFrame& RequestedFrame() { return Requested(); }

// An unknown kind queues nothing and still answers 0. Repeated kinds are kept and applied one
// after the other.
int AddScanCapability(int kind, int value) {
  uint16_t capability = 0;
  switch (kind) {
    case kScanContrast: capability = kIcapContrast; break;
    case kScanBrightness: capability = kIcapBrightness; break;
    case kScanXResolution: capability = kIcapXResolution; break;
    case kScanYResolution: capability = kIcapYResolution; break;
    case kScanBitDepth: capability = kIcapBitDepth; break;
    default: return 0;
  }
  CapList().push_back({capability, value});
  return 0;
}

void ClearScanCapList() { CapList().clear(); }

int SetScanFrame(double left, double top, double right, double bottom) {
  Requested() = {left, top, right, bottom};
  // Its place in the list decides which settings are already applied when the frame is converted
  // and negotiated.
  CapList().push_back({0, 0});
  return 0;
}

// On a bed of 8.5 x 11.7 inches the whole-bed request 0, 0, 32767, 32767 becomes 0, 0, 8.5, 11.7.
void TwainClampFrame(TScanFrame* frame) {
  const double width = BedLimit(SANE_NAME_SCAN_BR_X);
  const double height = BedLimit(SANE_NAME_SCAN_BR_Y);
  for (int i = 0; i < 4; ++i) {
    double& edge = *Edge(*frame, i);
    const double limit = i % 2 == 0 ? width : height;
    if (limit > 0 && edge > limit) edge = limit;
    if (edge < 0) edge = 0;
  }
}

int TwainNegotiateFrame(const TScanFrame& requested, TScanFrame* out) {
  TScanFrame clamped = requested;
  TwainClampFrame(&clamped);
  *out = clamped;
  TScanFrame back;
  // The frame is read back because a device may round what it accepts. If either step fails, *out
  // keeps the clamped frame and no crop is asked for.
  if (!WriteFrame(clamped) || !ReadFrame(&back)) return 0;
  if (SameFrame(back, clamped)) return 0;
  // The device moved an edge inwards: the frame is widened by a step there so
  // that the page still covers the request, and cut back after the scan.
  // An edge the device refuses stays where it was; the frame read back below tells.
  if (back.left > clamped.left + kFrameTolerance) (void)WriteEdge(0, back.left, -1);
  // For example, a top asked at 1.00 and read back as 1.02 with a step of 0.04 is written as 0.98,
  // which covers the request again.
  if (back.top > clamped.top + kFrameTolerance) (void)WriteEdge(1, back.top, -1);
  if (back.right < clamped.right - kFrameTolerance) (void)WriteEdge(2, back.right, 1);
  if (back.bottom < clamped.bottom - kFrameTolerance) (void)WriteEdge(3, back.bottom, 1);
  if (ReadFrame(&back)) *out = back;
  return 1;
}

// A 2550 x 3300 page scanned over 8.5 x 11 inches with 1, 1, 5, 6 requested gives x = 300, y =
// 300, a width of 2550 * 4 / 8.5 = 1200 and a height of 3300 * 5 / 11 = 1500.
bool CropForFrame(int width, int height, const TScanFrame& requested, const TScanFrame& actual, int* x, int* y,
                  int* cropWidth, int* cropHeight) {
  const double spanX = std::fabs(actual.right - actual.left);
  const double spanY = std::fabs(actual.bottom - actual.top);
  if (width <= 0 || height <= 0 || spanX <= 0 || spanY <= 0) return false;
  // The bound keeps the cast to int defined for huge requests, and the sum of two results, at most
  // 2e9, still fits an int.
  const auto scaled = [](int pixels, double part, double span) {
    return static_cast<int>(std::clamp(pixels * part / span, -1e9, 1e9));
  };
  int left = scaled(width, requested.left - actual.left, spanX);
  int top = scaled(height, requested.top - actual.top, spanY);
  int right = left + scaled(width, std::fabs(requested.right - requested.left), spanX);
  int bottom = top + scaled(height, std::fabs(requested.bottom - requested.top), spanY);
  left = std::clamp(left, 0, width);
  top = std::clamp(top, 0, height);
  // The lower bound is the clamped left, which is at most width, so the bounds stay ordered as
  // std::clamp requires.
  right = std::clamp(right, left, width);
  bottom = std::clamp(bottom, top, height);
  if (right <= left || bottom <= top) return false;
  *x = left;
  *y = top;
  *cropWidth = right - left;
  *cropHeight = bottom - top;
  return true;
}

int GearAcquire(bool showSourceUI, TImageHandle* out, bool grey) {
  // The queue belongs to this acquisition whatever its outcome.
  const std::vector<CGearScanCap> list = std::move(CapList());
  CapList().clear();
  if (!out) return -1;
  *out = nullptr;
  // Both switches must be set before ScanOpen, which reads them while it sets up the source.
  ScanSetShowUI(showSourceUI);
  ScanSetAutoBright(false);
  if (ScanOpen(grey) != 0) return -1;
  std::unique_ptr<TImageRecPtr> cell(new (std::nothrow) TImageRecPtr);
  if (!cell) {
    ScanClose();
    return -1;
  }
  int cropNeeded = 0;
  // Filled when a frame marker is played; without one cropNeeded stays 0 and it is not read.
  TScanFrame actual;
  for (const CGearScanCap& entry : list) {
    // A setting the device refuses stays at its own value.
    if (entry.capability != 0) (void)TwainSetCapabilityNearest(entry.capability, entry.value);
    else cropNeeded = TwainNegotiateFrame(Requested(), &actual);
  }
  TImageRecPtr page = ScanAcquireImage();
  // Closed before the page is checked, so the session ends on the failing path too.
  ScanClose();
  *out = cell.release();
  if (!page) return -1;
  if (cropNeeded == 1) page = CropToRequest(std::move(page), actual);
  **out = std::move(page);
  // The page was stored above, so it cannot fail; a grey page has nothing to change.
  (void)GearNormalizeBilevel(*out, nullptr);
  return 0;
}
