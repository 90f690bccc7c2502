#pragma once
// Pixel conversions between bilevel, grey and colour records, inversion and the
// automatic threshold. New records take the source's resolution in whole dots
// per inch and start with zero origin, angle and tag; in-place conversions
// replace the record's contents (origin, angle and tag included) and leave it
// unchanged when they fail.

struct TImageRec;

// A bilevel record of the source's size: a pixel below the threshold is black.
[[nodiscard]] int ImageThreshold(TImageRec* destination, const TImageRec* source, int threshold);
// The level, 20 to 254, that best keeps the page's look as two levels.
int ImageAutoThreshold(const TImageRec* record);
// In place; bilevel records stay, grey ones are thresholded, colour and two-byte
// ones are made grey first. -1 for other types.
[[nodiscard]] int ImageToBilevel(TImageRec* record, int threshold);
// In place at the automatic threshold; 8-bit grey records only.
[[nodiscard]] int ImageGreyToBilevelAuto(TImageRec* record);
// In place to 8-bit grey. -1 for other types.
[[nodiscard]] int ImageToGrey(TImageRec* record);

// Set bit 0, clear bit 255.
[[nodiscard]] int ImageBilevelToGrey(TImageRec* destination, const TImageRec* source);
// Integer mean of the three colour bytes.
[[nodiscard]] int ImageRgbToGrey(TImageRec* destination, const TImageRec* source);
// Integer mean of the first three of four bytes.
[[nodiscard]] int ImageRgbaToGrey(TImageRec* destination, const TImageRec* source);
// The first byte of two.
[[nodiscard]] int Image16ToGrey(TImageRec* destination, const TImageRec* source);
// A new grey record from a 24-bit one, or null; the source is freed either way.
TImageRec* ImageReplaceByGrey(TImageRec* record);

// Bilevel: every byte of every row, padding included. Grey: the pixels of each
// row. Other types give a message and -4.
[[nodiscard]] int Invert(TImageRec* record);
int ImageInvertNoStatus(TImageRec* record);
