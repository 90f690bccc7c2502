/*
 * Scores fuzzy rules as the weighted mean of their memberships, with the array's last slot
 * receiving the result, and clamps rectangles to an image.
 */
#include "recognition/symbols/LocNumeric.h"

#include <algorithm>

namespace {

constexpr double kNarrow = 0.00001;

double Membership(const TFuzzyRule& rule) {
  const double x = rule.x;
  if (x < rule.a || x > rule.d) return 0;
  if (rule.b <= x && x <= rule.c) return 1;
  // With a 0, b 4, c 6 and d 10, x = 1 gives 0.25 and x = 8 gives 0.5. A nearly vertical edge
  // gives 0.5 instead of dividing by almost nothing.
  if (x < rule.b) return rule.b - rule.a < kNarrow ? 0.5 : (x - rule.a) / (rule.b - rule.a);
  return rule.d - rule.c < kNarrow ? 0.5 : (rule.d - x) / (rule.d - rule.c);
}

double Conclude(TFuzzyRule& last, double value) {
  last.x = value;
  last.membership = value;
  return value;
}

}  // namespace

double EvaluateFuzzyRules(TFuzzyRule* rules, int count) {
  // The result rule is the last one; without it there is nowhere to write.
  if (!rules || count < 1) return 0;
  TFuzzyRule& last = rules[count - 1];
  if (count - 1 <= 0) return Conclude(last, 0);
  double sum = 0, total = 0;
  for (int i = 0; i < count - 1; ++i) {
    TFuzzyRule& rule = rules[i];
    rule.membership = Membership(rule);
    sum += rule.weight * rule.membership;
    total += rule.weight;
  }
  if (total <= kNarrow) return Conclude(last, 0);
  // Weights 1 and 3 with memberships 1 and 0.5 give 2.5 / 4 = 0.625.
  return Conclude(last, sum / total);
}

RECT ClampRectToImage(const RECT& rect, int width, int height) {
  // An empty image gives 0, since std::clamp needs its upper bound no lower than its lower.
  const int maxX = std::max(width - 1, 0);
  const int maxY = std::max(height - 1, 0);
  return RECT{std::clamp(rect.left, 0, maxX), std::clamp(rect.top, 0, maxY), std::clamp(rect.right, 0, maxX),
              std::clamp(rect.bottom, 0, maxY)};
}
