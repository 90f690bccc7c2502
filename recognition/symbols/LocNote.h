#pragma once
// One note head found on a stem (or in a stemless group, or a grace note): a
// plain record, copied bytewise when heads move between slots or stems.

#include <cstdint>

#include "recognition/page/LocRect.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/WinRect.h"

class CLocPage;
class CRleImage;
class CStaveParams;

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

  // The fuzzy head test of a try beside a stem at a step: the head's edges,
  // whether it is there (Valid, the answer), filled or hollow, and its score.
  // The stem rectangle and the reference head are not read.
  int TestHead(int aLeftOfStem, int aStep, const RECT& tryRect, const TLocRect* stemRect, const RECT* referenceHead,
               CStaveParams* params);
  // The shape tests of the head rectangle over its smoothed column profile
  // (profile[0] the head's first column): 1 accept, 0 reject. The hollow
  // test sets the first-stage flag when its outline stage passed.
  int TestFilledHead(const uint16_t* profile, double& scoreOut, CStaveParams* params);
  int TestHollowHead(const uint16_t* profile, CStaveParams* params, int* firstStage);
  // An accepted hollow head shown to the head net: filled or no head at all
  // when the net says so.
  void ConfirmByHeadNet(CStaveParams* params);
  // The head net's class applied: 170 filled, 171 not a head, else nothing.
  void ApplyHeadNetClass(int classId);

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
  // The ink passed the head as hollow, whatever the head net made of it.
  int hollowByInk = 0;
  CLocPage* page = nullptr;
};

// The three widths a head try's profile suggests: filled, hollow and half a
// filled head.
struct THeadWidths {
  int e0 = 0;
  int e1 = 0;
  int e2 = 0;
};

// The column profile of the rectangle (inside the page) into buffer, each
// value averaged with the smoothed one before it; the column count.
int SmoothedColumnProfile(const CRleImage& image, const TRleRect& rect, uint16_t* buffer);
// Widths of a head in a profile of n values, measured from its start or,
// fromEnd, from its end (the stem's side).
THeadWidths EstimateHeadWidths(const uint16_t* v, int n, int filledWidth, int hollowWidth, int tryWidth,
                               int tryHeight, bool fromEnd);
// Where the profile falls below a level or, for a wide result, at a sharp
// valley; k is the height the level is taken from.
int ProfileWidthByValley(const uint16_t* v, int n, int expected, int k, bool fromEnd);
// Where the profile falls below its mean, the fall nearest the expected
// width kept.
int ProfileWidthByMean(const uint16_t* v, int n, int expected, bool fromEnd);
// The square of side 2 * (3 * spacing / 2) centred on r.
TLocRect SquareAroundCentre(const TLocRect& r, int spacing);
