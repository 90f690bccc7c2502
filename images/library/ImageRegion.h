#pragma once
// Rectangles of a record: extraction, cropping, filling, and the measures of a
// whole page (uniform test, share of set bits).

struct TImageRec;

// A new record of the source's type holding the rectangle; its origin is moved
// so that it knows where it lies in the source. -4 for a rectangle that does not
// lie inside the source or an unsupported type.
[[nodiscard]] int ImageExtract(TImageRec* destination, const TImageRec* source, int x, int y, int width, int height);
// Like ImageExtract, but a rectangle reaching past the right or bottom edge is
// cut there. Null on failure.
TImageRec* ImageCrop(const TImageRec* record, int x, int y, int width, int height);
// Sets or clears the pixels of a rectangle that the caller keeps inside the
// page; -1 for a record that is not bilevel.
[[nodiscard]] int ImageFillBits(TImageRec* record, int x, int y, int width, int height, int set);
// 1 when every pixel has the value of the first one.
int ImageIsUniform(const TImageRec* record);
// Set bits over counted bits, counting the whole bytes of each row.
double ImageSetBitRatio(const TImageRec* record);
