#pragma once
// One note head found on a stem (or in a stemless group, or a grace note): a
// plain record, copied bytewise when heads move between slots or stems.

#include <cstdint>

#include "recognition/pipeline/RleRect.h"
#include "recognition/pipeline/WinRect.h"

class CLocPage;

class CLocNote {
 public:
  // The fields start in the reset state.
  CLocNote() = default;
  explicit CLocNote(CLocPage* aPage) : page(aPage) {}
  // A grace head: kind 255 and placement 0 as the grace check makes them.
  CLocNote(CLocPage* aPage, int left, int top, int right, int bottom, int aStep, int kind, int aPlacement);

  // Every field but the page cleared: no accidental (-1), nothing else set.
  void Reset();
  // A head found without a stem: accepted at the step and rectangle, the
  // rest cleared.
  void InitFound(int aStep, const RECT& aRect);
  void SetAccidental(int kind, const TRleRect& r, int param);
  // The other head's accidental (kind and rectangle) when it has one.
  void CopyAccidental(const CLocNote& other);
  void ClearAccidental();
  void SetDots(int count, const RECT& r);

  // 1 when the filled-head net accepted the head.
  int netConfirmed = 0;
  // 0 for a rejected or dropped head.
  int valid = 0;
  RECT rect;
  // 1 left of the stem, 0 right of it.
  int leftOfStem = 0;
  int filled = 0;
  // The fuzzy score of the last head test, 0 to 1; also ranks rival heads.
  double score = 0;
  // 128 on the bottom line, one more a half spacing up: even on a line.
  int step = 0;
  RECT accidentalRect;
  // -1 for none; grace heads carry 255.
  int accidentalKind = -1;
  int accidentalParam = 0;
  int dotCount = 0;
  RECT dotsRect;
  // -1, 0 or +1, handed to the note store.
  int placement = 0;
  // A hollow head passed by the fuzzy test is confirmed by the head net.
  uint8_t netCheck = 0;
  // The outline stage of the hollow-head test passed.
  int firstStagePassed = 0;
  CLocPage* page = nullptr;
};
