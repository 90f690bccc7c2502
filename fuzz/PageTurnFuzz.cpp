// A page file loaded as the page-image object loads it, then worked on as a
// scanned page is: its skew measured and sheared away, a quarter turn, and a
// turn by a free angle onto a new canvas. The input's last byte picks the
// turns (a page file reads the same whatever follows its data).

#include <cstdint>

#include "FuzzSupport.h"
#include "QuietImageReports.h"
#include "images/gear/Gear.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageRec.h"
#include "images/library/ImageReport.h"
#include "images/library/Rotate.h"
#include "images/scan/SkewEstimate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietImageReports();
  if (size == 0) return 0;
  const uint8_t pick = data[size - 1];
  CGear gear;
  if (gear.LoadPage(WriteFuzzInput("page.tif", data, size).c_str(), 1, 0) != 0) return 0;
  int xDpi = 0;
  int yDpi = 0;
  GearGetDpi(&xDpi, &yDpi, gear.GetHandle());
  int spacing = 0;
  const double skew = EstimateSkew(gear.GetHandle(), 1, &spacing, yDpi);
  if (!(skew > -90 && skew < 90)) FuzzFinding("a skew that is no small angle");
  // A page without staves is sheared by a small angle all the same.
  if (gear.Rotate(skew != 0 ? skew : (pick & 0x0F) / 4.0 - 2.0, 0) != kImageOk) FuzzFinding("deskew refused");
  const double quarter = 90.0 * (1 + (pick >> 6) % 3);
  (void)gear.Rotate(quarter, 1);  // a page of too many pixels may be refused
  TImageRec turned{};
  const TImageBlockGuard turnedBlock(&turned);
  // A turn onto a canvas of too many pixels may be refused.
  (void)Rotate(&turned, gear.GetImage(), ((pick >> 4) & 3) * 7.5 - 11.0);
  return 0;
}
