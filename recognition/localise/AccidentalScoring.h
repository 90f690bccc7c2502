#pragma once
// Feature sums of the accidental scores turned into confidences per mille:
// a sum at or below the threshold gives 0.

constexpr int kSharpThreshold = 33;
constexpr int kNaturalThreshold = 28;
constexpr int kFlatThreshold = 18;

int SharpConfidence(int sum);
int NaturalConfidence(int sum);
int FlatConfidence(int sum);
