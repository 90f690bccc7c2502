#pragma once
// Two small linear classifiers of a cut-out glyph: is it a grace note (and
// of which kind), is it a coda or a segno. Each normalises the 183 glyph
// features one by one and scores three classes; the scale, offset and weight
// tables are trained (tools/training) and linked in, the biases are fixed.

#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "recognition/classifiers/text/GlyphBuffers.h"
#include "recognition/classifiers/text/NormalizedPictureInterface.h"
#include "recognition/classifiers/text/Vector.h"

class CImage;
class CRleImage;
struct TRleRect;

class TGlyphLinearClassifier {
 public:
  static constexpr int kFeatures = CGlyphBuffers::kFeatureCount;
  static constexpr int kClasses = 3;
  // A linked table: scale, offset, then the weights, 183 rows of three.
  static constexpr int kTableValues = kFeatures * (2 + kClasses);

  virtual ~TGlyphLinearClassifier() = default;
  TGlyphLinearClassifier(const TGlyphLinearClassifier&) = delete;
  TGlyphLinearClassifier& operator=(const TGlyphLinearClassifier&) = delete;

  // The class letter of a glyph (ink 1, cut at its box), or the default
  // result when no class scores above 0 or no trained table is linked in.
  char Classify(const CImage& glyph);
  // The best class of a feature vector; -1 when no score is above 0.
  int Evaluate(const CVector& features);

  // The 183 features the classifiers read, of the whole image scaled plainly.
  void ExtractFeatures(const CImage& glyph, CVector& features);

  bool IsLoaded() const { return m_loaded; }
  double GetBestScore() const { return m_bestScore; }
  int GetRunnerUp() const { return m_runnerUp; }

 protected:
  // The table of that name linked into the program; a missing table or one
  // of another size leaves the classifier unloaded.
  TGlyphLinearClassifier(std::string_view tableName, const std::array<double, kClasses>& bias,
                         std::string_view letters, char defaultResult);
  // A table given as it is linked: scale, offset, weights.
  TGlyphLinearClassifier(std::span<const double> table, const std::array<double, kClasses>& bias,
                         std::string_view letters, char defaultResult);

 private:
  CNormalizedPictureInterfaceOld m_picture;
  CGlyphBuffers m_buffers;
  std::array<double, kFeatures> m_scale{};
  std::array<double, kFeatures> m_offset{};
  std::array<double, kClasses> m_bias{};
  std::array<double, kFeatures * kClasses> m_weights{};
  std::array<char, kClasses> m_letters{};
  char m_default;
  bool m_loaded = false;
  CVector m_raw{kFeatures};
  CVector m_normalised{kFeatures};
  double m_bestScore = 0;
  int m_runnerUp = -1;
};

// '1' and '2': a grace note with a slashed stem and one without; '0' none.
class TGraceGlyphClassifier : public TGlyphLinearClassifier {
 public:
  TGraceGlyphClassifier();
};

// 'C' a coda, 'S' a segno, '0' neither.
class TJumpGlyphClassifier : public TGlyphLinearClassifier {
 public:
  TJumpGlyphClassifier();
};

// The localisers' glyph classifier, by the name their rules give it.
using CGlyphFeatureClassifier = TGlyphLinearClassifier;

// The glyph in c (right and bottom inclusive) cut out of the run-length
// page, ink 1, as the classifiers read it.
std::unique_ptr<CImage> CutGlyph(const CRleImage& image, const TRleRect& c);
