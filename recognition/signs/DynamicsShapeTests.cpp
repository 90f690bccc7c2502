// The shape tests of the dynamics classes: the box's size in line spacings,
// the distance of its features from the class's reference, and the letter
// tests, in that order; any failing step answers -1.

#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/signs/DynamicsProfiles.h"
#include "recognition/signs/DynamicsRecognizer.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocSymbol.h"

namespace {

struct TShapeBox {
  explicit TShapeBox(const RECT& box) : W(box.right - box.left), H(box.bottom - box.top) {}
  int W;
  int H;
};

int MinOf(const std::vector<int>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
int MaxOf(const std::vector<int>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Two ff templates: the distance to the nearer.
constexpr int kFFTemplates[2][6] = {{265, 156, 11, 12, 0, 4}, {250, 164, 11, 10, 0, 0}};

double TemplateDistance(const int* features, const int (&reference)[6]) {
  double sum = 0;
  for (int i = 0; i < 6; ++i) {
    const double d = features[i] - reference[i];
    sum += d * d;
  }
  return std::sqrt(sum);
}

// An f: no column inked over the whole height, no empty row, a crossbar,
// and few rows as thin as a hairline.
bool IsSingleF(const CRleImage& rle, const RECT& b, int H, double sp) {
  const std::vector<int> columns = DynamicsColumnProfile(rle, b.left, b.top, b.right, b.bottom);
  if (MaxOf(columns) == H) return false;
  const std::vector<int> rows = DynamicsRowProfile(rle, b.left, b.top, b.right, b.bottom);
  if (rows.empty() || MinOf(rows) == 0 || MaxOf(rows) < 0.5 * sp) return false;
  const auto thin = std::count_if(rows.begin(), rows.end(), [sp](int v) { return v < 0.2 * sp; });
  return thin <= sp;
}

// Two f's side by side: solid enough, no gap, and no column as tall as the
// box.
bool IsDoubleF(const CRleImage& rle, const RECT& b, const TShapeBox& size, int blackCount) {
  const std::vector<int> rows = DynamicsRowProfile(rle, b.left, b.top, b.right, b.bottom);
  if (rows.empty() || MinOf(rows) == 0) return false;
  const std::vector<int> columns = DynamicsColumnProfile(rle, b.left, b.top, b.right, b.bottom);
  if (columns.empty() || MinOf(columns) == 0 || MaxOf(columns) >= size.H - 2) return false;
  return static_cast<double>(blackCount) / (static_cast<double>(size.H) * size.W) >= 0.2;
}

}  // namespace

int CDynamicPP::ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) {
  const TShapeBox b(box);
  const double sp = Spacing(s);
  if (b.W < 2.4 * sp || b.H < 1.4 * sp) return -1;
  const int d = FeatureDistance(recogniser);
  if (d < 0 || !TestRightP(box, s) || !TestLeftP(box, s)) return -1;
  return d;
}

int CDynamicP::ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) {
  const TShapeBox b(box);
  const double sp = Spacing(s);
  if (b.W < sp || b.W >= 2.8 * sp || b.H < 1.4 * sp) return -1;
  if (recogniser.GetFeatures()[5] == 0) return -1;
  const int d = FeatureDistance(recogniser);
  if (d < 0 || !TestLetterP(box, s)) return -1;
  return d;
}

int CDynamicMP::ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) {
  const TShapeBox b(box);
  const double sp = Spacing(s);
  if (b.W < 2.6 * sp || b.W > 3.8 * sp || b.H < 1.5 * sp) return -1;
  const int d = FeatureDistance(recogniser);
  if (d < 0 || !TestLeadingM(box, s) || !TestRightP(box, s)) return -1;
  return d;
}

int CDynamicFP::ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) {
  const TShapeBox b(box);
  const double sp = Spacing(s);
  if (b.W < 2 * sp || b.H < 2 * sp) return -1;
  const int d = FeatureDistance(recogniser);
  if (d < 0) return -1;
  const CRleImage& rle = *GetPage()->GetRleImage();
  const int mid = (box.left + box.right) / 2;
  // The p begins at the descender: the first ink right of the middle in the
  // bottom row.
  RECT p{mid, box.top, box.right, box.bottom};
  const TDynamicsRun foot = DynamicsRowRun(rle, mid, box.bottom - 1);
  if (foot.IsWhite() && foot.end < box.right) p.left = foot.end;
  for (int y = box.top; y < box.bottom; ++y) {
    const TDynamicsRun run = DynamicsRowRun(rle, box.right, y);
    if (run.IsWhite() && box.right - run.start >= 0.1 * sp) continue;
    p.top = y;
    break;
  }
  int y = box.bottom;
  while (y - 1 > p.top) {
    const TDynamicsRun run = DynamicsRowRun(rle, p.left, y);
    if (!run.IsWhite() || run.start > p.left || run.end < box.right) break;
    --y;
  }
  p.bottom = y;
  if (!TestLetterP(p, s)) return -1;
  // The f part rises smoothly: no column jumps by more than a spacing.
  const std::vector<int> columns = DynamicsColumnProfile(rle, box.left, box.top, p.left, box.bottom);
  for (size_t i = 1; i < columns.size(); ++i) {
    if (columns[i] - columns[i - 1] > sp) return -1;
  }
  return d;
}

int CDynamicMF::ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) {
  const TShapeBox b(box);
  const double sp = Spacing(s);
  if (b.W < 2 * sp || b.H < 2 * sp) return -1;
  const int d = FeatureDistance(recogniser);
  if (d < 0 || !TestLeadingM(box, s) || !TestTrailingF(box, s)) return -1;
  return d;
}

int CDynamicF::ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) {
  const TShapeBox b(box);
  const double sp = Spacing(s);
  if (b.W < sp || b.W >= 1.5 * b.H || b.H < 2 * sp || b.H > 4 * sp) return -1;
  const int d = FeatureDistance(recogniser);
  if (d < 0 || !IsSingleF(*GetPage()->GetRleImage(), box, b.H, sp)) return -1;
  return d;
}

int CDynamicFF::ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) {
  const TShapeBox b(box);
  const double sp = Spacing(s);
  if (b.W < 2 * sp || b.H < 2.1 * sp || b.W > 1.5 * b.H) return -1;
  const int* features = recogniser.GetFeatures();
  if (!IsDoubleF(*GetPage()->GetRleImage(), box, b, features[6])) return -1;
  const double D = std::min(TemplateDistance(features, kFFTemplates[0]), TemplateDistance(features, kFFTemplates[1]));
  return D > GetDistanceLimit() ? -1 : static_cast<int>(D);
}

int CDynamicSFZ::ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) {
  const TShapeBox b(box);
  const double sp = Spacing(s);
  if (b.W < 2.8 * sp || b.H < 2.8 * sp) return -1;
  return FeatureDistance(recogniser);
}
