#pragma once
// The rule tables of the fuzzy note-head test as they are read: each row a
// weight and a trapezoid given by its lower foot a, lower shoulder b, upper
// shoulder c and upper foot d. The evaluator's records, which keep the feet
// before the shoulders, are made from these rows.

#include <array>
#include <span>

#include "recognition/symbols/LocNumeric.h"

struct THeadRuleRow {
  double weight = 0;
  double a = 0;
  double b = 0;
  double c = 0;
  double d = 0;
};

constexpr int kHeadRuleCount = 8;

// Width ratio, mean fill, left/right symmetry, outline openings, closed
// interior columns, upper and lower interior edges; the last row receives
// the score.
inline constexpr std::array<THeadRuleRow, kHeadRuleCount> kHollowHeadRules{{
    {1.0, 0.66, 0.75, 1.25, 1.5},
    {1.0, 0.2, 0.25, 0.75, 0.9},
    {1.0, 0.44, 0.66, 1.0, 1.0},
    {1.0, 0.0, 0.0, 0.25, 0.33},
    {1.0, 0.33, 0.5, 0.95, 1.0},
    {1.0, 0.1, 0.25, 1.0, 1.0},
    {1.0, 0.1, 0.25, 1.0, 1.0},
    {1.0, 0, 0, 1.0, 1.0},
}};

// Width ratio, profile shape, row steps, central columns, central area,
// strokes and ragged rows (1 up to 1.5, 0 above: the upper shoulder lies past
// the upper foot), edge defects; the last row receives the score.
inline constexpr std::array<THeadRuleRow, kHeadRuleCount> kFilledHeadRules{{
    {1.15, 0.6, 0.75, 1.3, 1.55},
    {1.0, -0.2, -0.15, 1.0, 1.0},
    {1.0, -0.15, 0.0, 1.0, 1.0},
    {0.5, 0.6, 0.8, 1.0, 1.0},
    {1.75, 0.91, 0.96, 1.0, 1.0},
    {1.0, 0.0, 0.0, 2.5, 1.5},
    {1.15, 0.0, 0.0, 0.425, 0.525},
    {1.0, 0, 0, 1.0, 1.0},
}};

// The evaluator's records of the rows, inputs and memberships cleared.
inline std::array<TFuzzyRule, kHeadRuleCount> MakeHeadRules(std::span<const THeadRuleRow, kHeadRuleCount> rows) {
  std::array<TFuzzyRule, kHeadRuleCount> rules{};
  for (int i = 0; i < kHeadRuleCount; ++i) {
    const THeadRuleRow& row = rows[static_cast<size_t>(i)];
    rules[static_cast<size_t>(i)] = TFuzzyRule{row.weight, row.a, row.d, row.b, row.c, 0, 0};
  }
  return rules;
}
