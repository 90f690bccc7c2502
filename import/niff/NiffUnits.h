#pragma once
// File units of a NIFF file brought to score layout units (1/360 mm).

#include <cstdint>

#include "import/niff/NiffRead.h"

// File units per inch for a standard-units code and resolution: the
// resolution itself for inches (and for code 0, which names no unit), per
// centimetre times 2.54 and per point times 72, each cut to 16 bits as the
// file's fields are; 0 when nothing is left.
int32_t NiffUnitsPerInch(int unitsCode, int resolution);

// The scale factor from file units to layout units: 9144 / units per inch,
// at least 1; 0 when units per inch is not positive (no graphical data).
int32_t NiffScale(int32_t unitsPerInch);

// A value of file units in layout units; a rectangle scales its left and top
// edges and its width and height, and keeps right = left + width.
int32_t NiffScaled(int32_t value, int32_t scale);
TNiffRect NiffScaledRect(const TNiffRect& rect, int32_t scale);
