#pragma once
// What the tests of a stroke between or across stave lines answer, with the
// numbers the barline passes keep in their entries.

// The test of a stroke's sides.
enum class EStrokeSides : int {
  // A side a little darker than the lines.
  kSlightlyDarkSide = -2,
  // Both sides dark.
  kDarkSides = -1,
  // A stem or another stroke.
  kNoBarline = 0,
  kBarline = 1,
};

// The check of a stroke that the system trace followed into a stave.
enum class ETracedStroke : int {
  // It runs on past the stave.
  kRunsOn = -1,
  kNoBarline = 0,
  kBarline = 1,
};

// The class of a stroke by its width, as a barline entry keeps it.
enum class EStrokeWidth : int {
  kNone = 0,
  kThin = 2,
  kThick = 4,
  // Wider than a thick barline.
  kWider = 32,
};
