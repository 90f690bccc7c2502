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

// The candidate tests of a run within a stave, with the kind the entry keeps.
enum class ECandidate : int {
  kRejected = 0,
  // A stroke that is no full barline.
  kStroke = 1,
  kThin = 2,
  kThick = 4,
};

// The stroke measured from the middle of a candidate's window.
enum class ECandidateRun : int {
  // No column reaches the threshold.
  kNoColumn = -1,
  kNone = 0,
  kThin = 2,
  kThick = 4,
};

// The gap test of a run between two staves, with the kind the gap entry
// keeps.
enum class EGapRun : int {
  kNone = 0,
  // A thin stroke over part of the gap.
  kThinPiece = 1,
  // A thin stroke over the whole gap, or of medium width over part of it.
  kThin = 2,
  // A wide run over part of the gap.
  kWidePiece = 3,
  kThick = 4,
  // A stroke whose columns differ too much.
  kRagged = 5,
  kOther = 6,
};
