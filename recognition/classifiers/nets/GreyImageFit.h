#pragma once
// Fitting a crop of the page into a net's input: scaling a grey image
// (enlarging by linear interpolation, shrinking by box averages) and drawing
// it centred on a white canvas.

#include "recognition/classifiers/EngineImage.h"
#include "recognition/classifiers/nets/SymbolData.h"

namespace morvane {

// The pixels of the rectangle; those outside the image are 0 (black). An
// empty rectangle gives an empty image and reads nothing.
Image CropGreyImage(const Image& image, const Rect& rect);

// The source scaled to width x height, or, keeping its aspect, to the largest
// size that fits them. Throws std::runtime_error for an image whose pixels
// are not one byte per point ("only scaling grayscale images supported"
// when they hold several channels) or that is empty.
Image ScaleGreyImage(const Image& source, int width, int height, bool keepAspect);

// A width x height white image with the crop scaled into it, keeping its
// aspect, and centred.
Image FitGreyImage(const Image& crop, int width, int height);

}  // namespace morvane
