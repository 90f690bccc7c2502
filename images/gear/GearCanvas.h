#pragma once
// What a page-image object needs of the screen: a window's client area and a
// drawing target that copies or stretches a record's pixels and fills black.
// The user interface implements both; the engine never draws by itself.

#include <cstdint>

struct TImageRec;

struct TGearRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const TGearRect&) const = default;
};

// Raster operation that copies the source unchanged.
constexpr uint32_t kRopSourceCopy = 0x00CC0020;

class IGearWindow {
 public:
  virtual ~IGearWindow() = default;
  // The client area in window pixels, (0, 0) at its top left.
  virtual TGearRect GetClientRect() const = 0;
};

class IGearCanvas {
 public:
  virtual ~IGearCanvas() = default;
  // The part that needs drawing, in the canvas's logical coordinates.
  virtual TGearRect GetClipBox() const = 0;
  // The window the canvas paints, or null for an off-screen or printer canvas.
  virtual const IGearWindow* GetWindow() const = 0;
  // Where logical (0, 0) lies in the window.
  virtual void GetViewportOrigin(int32_t& x, int32_t& y) const = 0;
  // Copies width x height pixels of the record, from (sourceX, sourceY)
  // counted from its top, to (x, y) unscaled.
  virtual void SetBitsToDevice(int32_t x, int32_t y, int32_t width, int32_t height, const TImageRec& record,
                               int32_t sourceX, int32_t sourceY) = 0;
  // Stretches the source rectangle of the record (rows counted from its top)
  // onto the destination rectangle with the raster operation.
  virtual void StretchBits(const TGearRect& destination, const TImageRec& record, const TGearRect& source,
                           uint32_t rop) = 0;
  virtual void FillBlack(const TGearRect& area) = 0;
};
