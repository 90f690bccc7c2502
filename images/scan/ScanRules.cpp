/*
 * Holds the arithmetic behind a scan dialog: it turns staff spacings, crop rectangles, mouse
 * positions and scroll actions into resolutions, frames, edge bits and texts. The functions work
 * on their arguments alone; the one lasting state is the count of Reset answers in
 * CResolutionAdvice. Calculated resolutions pass through ClampDpi, while 0 and -1 are kept for "no
 * advice" and "no spacing".
 */
#include "images/scan/ScanRules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "images/scan/ScanAcquire.h"

namespace {

// In inches and far larger than a bed, so that TwainClampFrame cuts it to what the device reports.
constexpr double kWholeBed = 32767;
constexpr int kAdviceTolerance = 4;
constexpr int kSameResolution = 11;
constexpr int kResetsBeforeSilence = 2;
constexpr int kWideGrip = 8;
constexpr int kWideGripSide = 28;

int ClampDpi(int dpi) { return std::clamp(dpi, kScanMinDpi, kScanMaxDpi); }

// line is a distance, whereas pageDown and pageUp are the finished target values.
int Step(int value, TScrollAction action, int thumb, int line, int pageDown, int pageUp) {
  switch (action) {
    case kScrollLineRight:
    case kScrollRightEnd: return value + line;
    case kScrollLineLeft:
    case kScrollLeftEnd: return value - line;
    case kScrollPageLeft: return pageDown;
    case kScrollPageRight: return pageUp;
    case kScrollThumb: return thumb;
  }
  return value;
}

}  // namespace

// 2300 is the best spacing of 23 times the preview's 100 dpi. A spacing of 8 gives 287, cut to
// 280; a spacing of 3 gives 760, held to 600.
int RecommendedResolution(int previewSpacing) {
  if (previewSpacing < 1) return -1;
  return ClampDpi(10 * (2300 / previewSpacing / 10));
}

// At 200 dpi a spacing of 15 gives 200 * 23 / 15 = 306, cut to 300. Spacings from 19 to 27 need no
// proposal.
int ProposedResolution(int resolution, int spacing) {
  if (spacing <= 0 || std::abs(spacing - kBestStaffSpacing) <= kAdviceTolerance) return 0;
  return ClampDpi(10 * (resolution * kBestStaffSpacing / spacing / 10));
}

int CResolutionAdvice::Proposal(int resolution, int spacing) {
  const int proposal = ProposedResolution(resolution, spacing);
  if (proposal == 0) return 0;
  // At 300 dpi a proposal of 310 is dropped, one of 320 is asked. After two Reset answers one
  // proposal is swallowed and the next may be asked again. A page that needs no proposal has
  // returned above and leaves the count alone.
  if (std::abs(proposal - resolution) < kSameResolution || m_resets >= kResetsBeforeSilence) {
    m_resets = 0;
    return 0;
  }
  return proposal;
}

int ScanFrameForCrop(int previewWidth, int previewHeight, int factor, const TPreviewRect& crop, TScanFrame* frame) {
  if (previewWidth <= 0 || previewHeight <= 0 || factor < 1 || crop.IsEmpty()) {
    *frame = {0, 0, kWholeBed, kWholeBed};
    return 0;
  }
  const double w = previewWidth;
  const double h = previewHeight;
  // factor undoes the preview's reduction: 850 pixels at factor 1 are 8.5 inches.
  const double inchesWide = w * factor / kPreviewDpi;
  const double inchesHigh = h * factor / kPreviewDpi;
  const int midX = (previewWidth + 1) / 2;
  const int midY = (previewHeight + 1) / 2;
  // Edges are measured from the middle of the preview: with 850 pixels, a crop left of 100 gives
  // 4.25 + (100 - 425) / 100 = 1 inch. The limits keep the frame within the previewed area.
  frame->left = std::max(0.0, inchesWide / 2 + (crop.left - midX) * inchesWide / w);
  frame->top = std::max(0.0, inchesHigh / 2 + (crop.top - midY) * inchesHigh / h);
  frame->right = std::min(inchesWide, inchesWide / 2 + (crop.right - midX) * inchesWide / w);
  frame->bottom = std::min(inchesHigh, inchesHigh / 2 + (crop.bottom - midY) * inchesHigh / h);
  return 1;
}

// The smaller side is first cut to a multiple of 4: 30 gives 28 and a grip of 7, 32 gives 8. A
// grip is at most a quarter of that side, so opposite zones do not meet.
int CropGripWidth(const TPreviewRect& rect) {
  const int smaller = std::min(rect.right - rect.left, rect.bottom - rect.top) & ~3;
  return smaller > kWideGripSide ? kWideGrip : smaller / 4;
}

int HitTestCrop(const TPreviewRect& rect, int x, int y, int windowWidth, int windowHeight) {
  if (rect.IsEmpty()) return 0;
  const int b = CropGripWidth(rect);
  const auto inZone = [&](int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, windowWidth);
    bottom = std::min(bottom, windowHeight);
    return x >= left && x <= right && y >= top && y <= bottom;
  };
  // Zones overlap at the corners, so a point there collects two bits, such as 1 + 2 = 3 at the top
  // left.
  int edges = 0;
  if (inZone(rect.left - b, rect.top - b, rect.left + b, rect.bottom + b)) edges |= kEdgeLeft;
  if (inZone(rect.left - b, rect.top - b, rect.right + b, rect.top + b)) edges |= kEdgeTop;
  if (inZone(rect.right - b, rect.top - b, rect.right + b, rect.bottom + b)) edges |= kEdgeRight;
  if (inZone(rect.left - b, rect.bottom - b, rect.right + b, rect.bottom + b)) edges |= kEdgeBottom;
  return edges;
}

TScanCursor CursorForEdges(int edges) {
  switch (edges) {
    case 1:
    case 4: return kCursorWestEast;
    case 2:
    case 8: return kCursorNorthSouth;
    case 3:
    case 12: return kCursorNwSe;
    case 6:
    case 9: return kCursorNeSw;
    // Reached with no edge, or with a combination that is neither one edge nor a corner.
    default: return kCursorCross;
  }
}

TPreviewRect NormaliseRect(const TPreviewRect& rect) {
  return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
          std::max(rect.top, rect.bottom)};
}

int ScrollResolution(int value, TScrollAction action, int thumb) {
  // Pages go to the next multiple of 25: from 310 down to 300 or up to 325, and from 300 down to
  // 275 or up to 325.
  return ClampDpi(Step(value, action, thumb, 1, (value + 24) / 25 * 25 - 25, value / 25 * 25 + 25));
}

int ScrollBrightness(int value, TScrollAction action, int thumb) {
  return std::clamp(Step(value, action, thumb, 1, value - 10, value + 10), -100, 100);
}

std::string DpiText(int dpi) { return std::to_string(static_cast<unsigned>(dpi)) + " dpi"; }

std::string BrightnessText(int brightness) {
  if (brightness == 0) return "0";
  char text[16];
  std::snprintf(text, sizeof text, "%+d %%", brightness);
  return text;
}

uint32_t ScanOptionFlags(uint32_t old, bool deskew, bool preview, bool cropping, bool invert, bool autoResolution) {
  // Bits outside these five pass through: 258 with all boxes off becomes 256.
  uint32_t flags = old & ~uint32_t{kScanDeskew | kScanPreview | kScanCropping | kScanInvert | kScanAutoResolution};
  if (deskew) flags |= kScanDeskew;
  if (preview) flags |= kScanPreview;
  if (cropping) flags |= kScanCropping;
  if (invert) flags |= kScanInvert;
  if (autoResolution) flags |= kScanAutoResolution;
  return flags;
}
