/*
 * Fills and clears the record of one note head. The accidental and dot setters each change only
 * their own fields, so they can follow InitFound, which wipes both.
 */
#include "recognition/symbols/LocNote.h"

CLocNote::CLocNote(CLocPage* aPage, int left, int top, int right, int bottom, int aStep, int kind, int aPlacement)
    : CLocNote(aPage) {
  rect = RECT{left, top, right, bottom};
  step = aStep;
  // The mask turns -1 into 255, so a head built here always counts as having an accidental.
  accidentalKind = kind & 0xFF;
  placement = aPlacement;
}

void CLocNote::Reset() {
  netConfirmed = 0;
  valid = 0;
  leftOfStem = 0;
  filled = 0;
  rect = RECT{};
  accidentalRect = RECT{};
  dotsRect = RECT{};
  accidentalKind = -1;
  accidentalParam = 0;
  dotCount = 0;
  placement = 0;
  step = 0;
  score = 0.0;
  netCheck = 0;
  firstStagePassed = 0;
  hollowByInk = 0;
}

void CLocNote::InitFound(int aStep, const RECT& aRect) {
  step = aStep;
  valid = 1;
  netConfirmed = 0;
  leftOfStem = 0;
  rect = aRect;
  ClearAccidental();
  dotCount = 0;
  dotsRect = RECT{};
  score = 0.0;
  filled = 0;
  hollowByInk = 0;
  placement = 0;
}

void CLocNote::SetAccidental(int kind, const TRleRect& r, int param) {
  accidentalKind = kind;
  accidentalRect = RECT{r.left, r.top, r.right, r.bottom};
  accidentalParam = param;
}

void CLocNote::CopyAccidental(const CLocNote& other) {
  // Only -1 means none, so a grace head's 255 is copied too. With nothing to copy, this head keeps
  // its own accidental; accidentalParam is left alone either way.
  if (other.accidentalKind == -1) return;
  accidentalKind = other.accidentalKind;
  accidentalRect = other.accidentalRect;
}

void CLocNote::ClearAccidental() {
  accidentalRect = RECT{};
  accidentalKind = -1;
  accidentalParam = 0;
}

void CLocNote::SetDots(int count, const RECT& r) {
  dotCount = count;
  dotsRect = r;
}
