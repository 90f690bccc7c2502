#pragma once
// The tuplets and endings the long-marks pass holds until the hand-over.
// Only what the pass itself reads of them is here: where they are, their
// stave and what the score is given.

#include "recognition/pipeline/WinRect.h"

class CTuplet {
 public:
  // Kinds: how the tuplet was found.
  static constexpr int kLoneNumber = 0;
  static constexpr int kBracket = 1;
  static constexpr int kBeam = 2;

  virtual ~CTuplet() = default;
  bool HasBothHalves() const { return halves[0] && halves[1]; }

  int stave = 0;
  int kind = kLoneNumber;
  int number = -1;
  RECT rect{};
  // The two halves of a bracket, left and right of the number.
  bool halves[2] = {false, false};
  RECT halfRects[2]{};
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
