#pragma once
// Single-line texts of the MIDI grid in a box of logical coordinates,
// clipped to the box: centred both ways (bar numbers) or from the left,
// vertically centred and cut with an ellipsis (row headers). Both leave the
// context without a clip region.

#include <string>

#include "platform/gfx/GfxTypes.h"

class CDeviceContext;

void DrawCenteredText(CDeviceContext& dc, const TGfxRect& box, const std::string& text);
void DrawEllipsisText(CDeviceContext& dc, const TGfxRect& box, const std::string& text);
// The longest start of text that, with "...", fits width; text itself when it
// fits whole.
std::string FitWithEllipsis(const CDeviceContext& dc, const std::string& text, int32_t width);
