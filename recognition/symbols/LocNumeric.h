#pragma once
// Numeric helpers of the localisers: the fuzzy rule evaluator of the shape
// tests and the clamp of a rectangle to an image.

#include "recognition/page/WinRect.h"

// A trapezoid membership rule: a and d its feet, b and c its shoulders
// (a <= b <= c <= d), the input x and the membership computed for it.
struct TFuzzyRule {
  double weight = 0;
  double a = 0;
  double d = 0;
  double b = 0;
  double c = 0;
  double x = 0;
  double membership = 0;
};

// The weighted mean membership of the first count - 1 rules, each rule's
// membership stored in it; the last rule receives the result as its input
// and membership. 0 when no rule weighs anything; a count below 1 touches no
// rule.
double EvaluateFuzzyRules(TFuzzyRule* rules, int count);

// Left and right clamped into 0 .. width - 1, top and bottom into
// 0 .. height - 1.
RECT ClampRectToImage(const RECT& rect, int width, int height);
