#pragma once
// Lengths between dots, inches and metres, and the sizes of the paper formats
// that the page dialogs offer.

// Units of ConvertLength.
enum : int { kUnitDots = 0, kUnitInches = 1, kUnitMetres = 2 };

// The value in the other unit; resolution is dots per inch or per metre, the
// non-dot unit of the pair. 0 for an unknown pair of units, and for dots from
// a resolution of 0 (nothing to divide by).
double ConvertLength(double value, int fromUnit, int toUnit, int resolution);

// Paper formats: 0 Letter, 1 A4, 2 Legal. Inches; 0 for any other index.
double GetPaperWidth(int paper);
double GetPaperHeight(int paper);
