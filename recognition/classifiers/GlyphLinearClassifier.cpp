/*
 * Turns a glyph of the run-length page into a class letter. CutGlyph makes the 1-bit picture;
 * Classify sends it through ExtractFeatures and Evaluate and maps the winning class index to its
 * letter. The picture, buffers and vectors are members that each call overwrites, so one object
 * can serve only one call at a time.
 */
#include "recognition/classifiers/GlyphLinearClassifier.h"

#include <algorithm>
#include <cstddef>

#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/CompiledGlyphTables.h"
#include "recognition/page/RleImage.h"

TGlyphLinearClassifier::TGlyphLinearClassifier(std::string_view tableName, const std::array<double, kClasses>& bias,
                                               std::string_view letters, char defaultResult)
    : TGlyphLinearClassifier(FindCompiledGlyphTable(tableName), bias, letters, defaultResult) {}

TGlyphLinearClassifier::TGlyphLinearClassifier(std::span<const double> table,
                                               const std::array<double, kClasses>& bias, std::string_view letters,
                                               char defaultResult)
    : m_bias(bias), m_default(defaultResult) {
  std::copy_n(letters.begin(), std::min<size_t>(letters.size(), kClasses), m_letters.begin());
  m_buffers.SetPicture(&m_picture);
  // 183 * 5 = 915 doubles are expected. On any other size m_loaded stays false and Classify
  // answers the default letter.
  if (table.size() != static_cast<size_t>(kTableValues)) return;
  auto at = table.begin();
  std::copy_n(at, kFeatures, m_scale.begin());
  std::copy_n(at + kFeatures, kFeatures, m_offset.begin());
  // One row per feature: the weight of feature k for class j lies at 3 * k + j, so feature 2,
  // class 1 is at 7.
  std::copy_n(at + 2 * kFeatures, kFeatures * kClasses, m_weights.begin());
  m_loaded = true;
}

void TGlyphLinearClassifier::ExtractFeatures(const CImage& glyph, CVector& features) {
  m_picture.SetImage(&glyph);
  m_buffers.Compute();
  int width = 0, height = 0;
  m_buffers.GetFeatures(kFeatures, features, width, height);
}

char TGlyphLinearClassifier::Classify(const CImage& glyph) {
  if (!m_loaded) return m_default;
  ExtractFeatures(glyph, m_raw);
  const int best = Evaluate(m_raw);
  return best < 0 ? m_default : m_letters[static_cast<size_t>(best)];
}

int TGlyphLinearClassifier::Evaluate(const CVector& features) {
  const int count = std::min(features.GetSize(), kFeatures);
  for (int k = 0; k < kFeatures; ++k) {
    const auto i = static_cast<size_t>(k);
    // A feature the vector lacks counts as 0 after scaling, not as its offset, and so adds nothing
    // to any score.
    m_normalised[k] = k < count ? features[k] * m_scale[i] + m_offset[i] : 0.0;
  }
  // Both start at 0, so a class must score above 0 to count, and a tie keeps the earlier class.
  // Scores 0.5, 0.9, 0.7 return class 1 with runner-up 2.
  double best = 0, runnerUpScore = 0;
  int bestClass = -1;
  m_runnerUp = -1;
  for (int j = 0; j < kClasses; ++j) {
    double score = 0;
    for (int k = 0; k < kFeatures; ++k) score += m_normalised[k] * m_weights[static_cast<size_t>(kClasses * k + j)];
    score -= m_bias[static_cast<size_t>(j)];
    if (score > best) {
      runnerUpScore = best, m_runnerUp = bestClass;
      best = score, bestClass = j;
    } else if (score > runnerUpScore) {
      runnerUpScore = score, m_runnerUp = j;
    }
  }
  m_bestScore = best;
  return bestClass;
}

TGraceGlyphClassifier::TGraceGlyphClassifier()
    : TGlyphLinearClassifier("graceGlyph", {-3.152806887, 0.507366622, 1.645440260}, "012", ' ') {}

TJumpGlyphClassifier::TJumpGlyphClassifier()
    : TGlyphLinearClassifier("jumpGlyph", {0.55335, 0.76774, -2.321}, "CS0", '0') {}

std::unique_ptr<CImage> CutGlyph(const CRleImage& image, const TRleRect& c) {
  const int width = c.right - c.left + 1, height = c.bottom - c.top + 1;
  auto glyph = std::make_unique<CImage>(width, height);
  glyph->Fill(0);
  for (int x = c.left; x <= c.right; ++x) {
    int y = c.top;
    while (y <= c.bottom) {
      int start = y, end = 0;
      const int colour = image.GetColumnRun(x, start, end);
      // A run that does not get past y would repeat this loop for ever; the rest of the column
      // stays 0.
      if (end <= y) break;
      if (colour == kBlackRun) {
        // A run may reach beyond the box, so it is clipped to its rows; end is exclusive, c.bottom
        // inclusive.
        for (int k = std::max(start, static_cast<int>(c.top)); k < std::min(end, c.bottom + 1); ++k) {
          glyph->SetPixel(x - c.left, k - c.top, 1);
        }
      }
      y = end;
    }
  }
  return glyph;
}
