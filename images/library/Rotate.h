#pragma once
// Turning records into new records: exact quarter and half turns, and any angle
// by point mapping onto a larger canvas. Angles are in degrees. Seen on the
// screen, +90 turns counter-clockwise; the forward mapping of bilevel pages turns
// counter-clockwise for a positive angle and the inverse mapping of grey pages
// clockwise.

struct TImageRec;

// Brings the angle into (-180, 180] and turns: +-90 and 180 exactly, 0 copies,
// other angles by mapping. -4 for an unsupported type or an angle that is not a
// number.
[[nodiscard]] int Rotate(TImageRec* destination, const TImageRec* source, double degrees);
// Turns in place; quarter turns (90, -90, 270, -270) swap the resolutions.
[[nodiscard]] int ImageRotateInPlace(TImageRec* record, double degrees);

[[nodiscard]] int RotatePlus90(TImageRec* destination, const TImageRec* source);
[[nodiscard]] int RotateMinus90(TImageRec* destination, const TImageRec* source);
[[nodiscard]] int Rotate180(TImageRec* destination, const TImageRec* source);
// Bilevel: every black pixel is carried to the turned canvas.
[[nodiscard]] int RotateBilevelForward(TImageRec* destination, const TImageRec* source, double degrees);
// Grey: every canvas pixel looks up its source; outside the source it is white.
[[nodiscard]] int RotateInverse(TImageRec* destination, const TImageRec* source, double degrees);
