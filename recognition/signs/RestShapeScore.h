#pragma once
// The fuzzy scores of the rest shapes: each feature has a band and a
// centre and adds 1 - |value - centre| when its value lies strictly inside
// the band, nothing otherwise; the score is the mean over the features.

#include <limits>
#include <span>

struct TRestFeatureBand {
  double low = 0;
  double high = 0;
  double centre = 0;
};

constexpr double kNoBand = std::numeric_limits<double>::infinity();

constexpr int kQuarterFeatureCount = 13;
constexpr int kEighthFeatureCount = 9;
constexpr int kSixteenthFeatureCount = 12;
constexpr int kThirtySecondFeatureCount = 15;

// Quarter: height over 3 spacings, width, full rows and columns, the peak
// column, the zigzag's lower widest row, waist and upper widest row, and the
// stroke shift (unbounded).
inline constexpr TRestFeatureBand kQuarterBands[kQuarterFeatureCount] = {
    {0.79, 1.432, 1.16},  {0.526, 1.006, 0.91}, {0.923, 1.01, 0.999}, {0.69, 1.01, 0.98},
    {0.133, 0.843, 0.429}, {0.699, 1.725, 1.274}, {0.022, 0.615, 0.374}, {0.601, 1.288, 1.001},
    {-0.01, 0.43, 0.24},  {-0.01, 0.724, 0.271}, {0.01, 0.524, 0.313}, {0.305, 1.14, 0.725},
    {-kNoBand, kNoBand, 0.2}};

// Eighth: height over 2 spacings, width, full columns and rows, the head's
// height, width and fill, the stroke's length and width.
inline constexpr TRestFeatureBand kEighthBands[kEighthFeatureCount] = {
    {0.84, 1.31, 1.034}, {0.57, 1.01, 0.926}, {0.93, 1.01, 1},   {0.86, 1.01, 1},    {0.19, 1.83, 0.664},
    {0.29, 0.93, 0.586}, {0.7, 1.01, 1},      {0.39, 1.51, 1},   {-0.01, 0.456, 0.242}};

// Sixteenth: height over 3 spacings, width, full columns and rows, the
// upper and the lower head, the stroke.
inline constexpr TRestFeatureBand kSixteenthBands[kSixteenthFeatureCount] = {
    {0.83, 1.245, 1.098}, {0.64, 1.01, 0.882},  {0.99, 1.01, 1},     {0.79, 1.01, 1},
    {0.46, 0.851, 0.625}, {0.39, 0.81, 0.567},  {0.732, 1.01, 0.865}, {0.39, 0.82, 0.631},
    {0.39, 0.973, 0.599}, {0.69, 1.01, 0.836},  {0.89, 1.91, 1.611},  {0.08, 0.41, 0.21}};

// Thirty-second: height over 4 spacings, width, full columns and rows, the
// upper, middle and lower heads, the stroke.
inline constexpr TRestFeatureBand kThirtySecondBands[kThirtySecondFeatureCount] = {
    {0.99, 1.31, 1.15},    {0.49, 0.91, 0.882},  {0.99, 1.01, 1},       {0.99, 1.01, 1},    {0.34, 0.76, 0.625},
    {0.434, 0.81, 0.567},  {0.732, 1.01, 0.865}, {0.34, 0.81, 0.625},   {0.434, 0.81, 0.567},
    {0.732, 1.01, 0.865},  {0.34, 0.76, 0.625},  {0.434, 0.81, 0.567},  {0.732, 1.01, 0.865},
    {0.79, 1.31, 0.9},     {0.09, 0.41, 0.21}};

inline constexpr double kQuarterAccept = 0.835;
inline constexpr double kQuarterRetry = 0.7;
inline constexpr double kEighthAccept = 0.87;
inline constexpr double kSixteenthAccept = 0.85;
inline constexpr double kThirtySecondAccept = 0.88;

inline double RestFeatureContribution(const TRestFeatureBand& band, double value) {
  if (!(value > band.low && value < band.high)) return 0.0;
  const double d = value - band.centre;
  return 1.0 - (d < 0 ? -d : d);
}

// values holds one entry a band.
inline double RestShapeScore(std::span<const TRestFeatureBand> bands, const double* values) {
  double sum = 0;
  for (size_t i = 0; i < bands.size(); ++i) sum += RestFeatureContribution(bands[i], values[i]);
  return bands.empty() ? 0.0 : sum / static_cast<double>(bands.size());
}
