#pragma once
// The scan dialog's rules without a window: the resolution it recommends and
// proposes, the frame a crop rectangle asks for, the edges under the mouse,
// the scroll-bar steps and the options it writes back.

#include <cstdint>
#include <string>

#include "images/scan/PreviewRules.h"

struct TScanFrame;

constexpr int kScanMinDpi = 150;
constexpr int kScanMaxDpi = 600;
constexpr int kPreviewDpi = 100;
constexpr int kScanMaxPages = 32;
// Staff-line distance in pixels at which pages recognise best.
constexpr int kBestStaffSpacing = 23;

// Option 208's bits.
enum TScanOptionBits : uint32_t {
  kScanDeskew = 2,
  kScanPreview = 4,
  kScanCropping = 16,
  kScanInvert = 32,
  kScanAutoResolution = 128,
  kScanContinuous = 256,
};

// From the staff spacing in pixels of a 100-dpi preview: 10 * (2300 / s / 10)
// within 150..600; -1 when no spacing was found.
int RecommendedResolution(int previewSpacing);
// From the spacing t of a page scanned at resolution: the resolution to
// propose, 0 when the spacing is near enough to the best or unknown.
int ProposedResolution(int resolution, int spacing);

// Whether to ask about a proposal: not when it is within 10 dpi of the
// resolution, nor after two proposals answered with Reset; either way the count
// of Reset answers starts again.
class CResolutionAdvice {
 public:
  // The resolution to ask about, 0 for none.
  int Proposal(int resolution, int spacing);
  void AnsweredReset() { ++m_resets; }
  int Resets() const { return m_resets; }

 private:
  int m_resets = 0;
};

// The frame (inches) a crop rectangle in a w x h preview at reduction factor
// asks for; the whole bed and 0 without a preview or rectangle.
int ScanFrameForCrop(int previewWidth, int previewHeight, int factor, const TPreviewRect& crop, TScanFrame* frame);

enum TCropEdges : int { kEdgeLeft = 1, kEdgeTop = 2, kEdgeRight = 4, kEdgeBottom = 8 };
// The grip width of a rectangle's edges.
int CropGripWidth(const TPreviewRect& rect);
// The edges whose zones hold the point (clipped to a window of the given
// size); 0 for an empty rectangle.
int HitTestCrop(const TPreviewRect& rect, int x, int y, int windowWidth, int windowHeight);

enum TScanCursor : int { kCursorCross, kCursorWestEast, kCursorNorthSouth, kCursorNwSe, kCursorNeSw };
TScanCursor CursorForEdges(int edges);

// The rectangle with its corners ordered.
TPreviewRect NormaliseRect(const TPreviewRect& rect);

enum TScrollAction : int { kScrollLineLeft, kScrollLineRight, kScrollPageLeft, kScrollPageRight, kScrollLeftEnd,
                           kScrollRightEnd, kScrollThumb };
int ScrollResolution(int value, TScrollAction action, int thumb);
int ScrollBrightness(int value, TScrollAction action, int thumb);

std::string DpiText(int dpi);
std::string BrightnessText(int brightness);

// Option 208 with the dialog's five check boxes written into their bits.
uint32_t ScanOptionFlags(uint32_t old, bool deskew, bool preview, bool cropping, bool invert, bool autoResolution);
