#pragma once
// The tuplets and endings the long-marks pass holds until the hand-over.
// Only what the pass itself reads of them is here: where they are, their
// stave and what the score is given.

#include <memory>

#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"

// A tuplet: a number over or under a group of notes, with the two halves
// of its bracket left and right of the number where it has one. Edges are
// those of the runs it was found from.
class CTuplet {
 public:
  // Kinds: how the tuplet was found; unconfirmed ones never reach the score.
  static constexpr int kArc = 0;
  static constexpr int kBracket = 1;
  static constexpr int kBeam = 2;
  static constexpr int kUnconfirmed = 3;

  virtual ~CTuplet() = default;

  // Each half widens the tuplet's rectangle on its own side.
  void SetLeftHalf(int l, int t, int r, int b);
  void SetRightHalf(int l, int t, int r, int b);
  void SetStave(int n, int staveCount);
  bool IsComplete() const;
  // Touching borders count.
  bool Overlaps(int l, int t, int r, int b) const;
  // Where the number is expected: between the halves, or width wide beside
  // the one half; empty when neither.
  RECT GetGapRect(int width) const;
  // The number's rectangle covers more than 65 % of r.
  bool NumberCovers(const TLocRect& r) const;
  // The copy the tuplet array keeps: a number below 2 stands for 3.
  std::unique_ptr<CTuplet> CopyForArray() const;

  // +1: the hooks point up, or the number lies below the beam.
  int direction = 0;
  int stave = 0;
  RECT rect{};
  RECT leftHalf{};
  RECT rightHalf{};
  int number = 3;
  RECT numberRect{};
  int kind = kUnconfirmed;
};

class CEnding {
 public:
  virtual ~CEnding() = default;

  int stave = 0;
  RECT rect{};
  bool leftHook = false;
  bool rightHook = false;
  // Bit n - 1 for the pass n the ending is played on.
  int passMask = 0;
};
