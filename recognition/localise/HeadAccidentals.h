#pragma once
// The work record of one head while the accidentals in front of a chord's
// heads are looked for.

#include <cstdint>

#include "import/speller/SpellKey.h"
#include "recognition/page/RleRect.h"

// The note's accidental byte: the speller's codes and the natural.
constexpr int kAccidentalNatural = 8;
// Added to a code: the sign stands in parentheses, a reminder that alters
// nothing the key and the bar do not.
constexpr int kAccidentalParenthesised = 4;

// The most heads a chord holds.
constexpr int kMaxChordHeads = 16;

struct THeadAccidentalWork {
  // Still to be tested; a head whose search box moved is tested again.
  bool active = true;
  // Holds a result: not tested again.
  bool done = false;
  // The head's box; its left edge is where the search in front of it ends.
  TRleRect box;
  int centre = 0;
  // What each test found: its score per mille, code and rectangle.
  int doubleSharpScore = 0;
  TRleRect doubleSharpRect;
  int signScore = 0;
  int signCode = 0;
  TRleRect signRect;
  int flatScore = 0;
  int flatCode = 0;
  TRleRect flatRect;
  // The head's answer.
  int code = kAccidentalNone;
  int score = 0;
  TRleRect rect;
};
