#pragma once
// How the skinned controls put their pictures on screen: each control draws
// into a picture of its client size, which is then shown in one go, so that
// nothing flickers.

#include <memory>

#include "platform/gfx/GfxTypes.h"

class CDeviceContext;
class wxWindow;
class wxWindowDC;

// image stretched into rect of the picture. With a mask (the image's size),
// the picture stays where the mask is white; with colourKey, unstretched,
// where the image is magenta; else the image covers rect.
void DrawSkinImage(CDeviceContext& picture, const TGfxImage& image, const TGfxRect& rect, const TGfxImage* mask,
                   bool colourKey);

// A picture of the window's client size, made again when the size changed;
// null when the window has no area.
CDeviceContext* SkinPicture(wxWindow& window, std::unique_ptr<CDeviceContext>& picture);
// Shows the picture in the paint DC.
void ShowSkinPicture(wxWindowDC& dc, CDeviceContext& picture);
// The colour the window's parent shows behind it.
COLORREF SkinBackground(const wxWindow& window);
