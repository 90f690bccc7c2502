#include "midiui/MidiGridText.h"

#include "platform/gfx/DeviceContext.h"

namespace {

void ClipTo(CDeviceContext& dc, const TGfxRect& box) {
  const TGfxPoint o = dc.GetViewportOrg();
  dc.SelectClipRects({{box.left + o.x, box.top + o.y, box.right + o.x, box.bottom + o.y}});
}

void DrawInBox(CDeviceContext& dc, const TGfxRect& box, const std::string& text, bool centred) {
  if (box.IsEmpty() || text.empty() || !dc.GetFont()) return;
  const TGfxSize extent = dc.GetTextExtent(text);
  const int32_t x = centred ? box.left + (box.Width() - extent.cx) / 2 : box.left;
  const int32_t y = box.top + (box.Height() - extent.cy) / 2;
  ClipTo(dc, box);
  const uint32_t oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.TextOut(x, y, text);
  (void)dc.SetTextAlign(oldAlign);
  dc.SelectNoClip();
}

// The length of the UTF-8 sequence that starts with the byte.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

void DrawCenteredText(CDeviceContext& dc, const TGfxRect& box, const std::string& text) {
  DrawInBox(dc, box, text, true);
}

void DrawEllipsisText(CDeviceContext& dc, const TGfxRect& box, const std::string& text) {
  if (!dc.GetFont()) return;
  DrawInBox(dc, box, FitWithEllipsis(dc, text, box.Width()), false);
}

std::string FitWithEllipsis(const CDeviceContext& dc, const std::string& text, int32_t width) {
  if (!dc.GetFont() || dc.GetTextExtent(text).cx <= width) return text;
  std::string fitted;
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
    const std::string longer = text.substr(0, i + n);
    if (dc.GetTextExtent(longer + "...").cx > width) break;
    fitted = longer;
    i += n;
  }
  return fitted + "...";
}
