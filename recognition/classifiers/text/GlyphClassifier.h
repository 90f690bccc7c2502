#pragma once
// What the text recogniser asks of its character classifier: a label for a
// glyph's features and whether the features are plausible for a label. The
// character tree answers in the program; tests script their own readings.

#include <memory>
#include <string>

#include "recognition/classifiers/text/PictureInterface.h"

class CCharacterTree;
class CVector;

namespace ocr {

class IGlyphClassifier {
 public:
  virtual ~IGlyphClassifier() = default;
  // The tree's label for the glyph whose features these are; box is the
  // glyph's box in the region's pixels (right and bottom exclusive). A
  // rejected glyph's label comes with an asterisk in front.
  virtual std::string ClassifyGlyph(const CVector& features, const TPictureBox& box) = 0;
  // Whether the features lie too far outside the range seen for the label
  // (first 0 for a one-character label held in second).
  virtual bool IsOutsideClassRange(const CVector& features, char first, char second) = 0;
};

// The character tree with the trained tables, rejections marked.
class CTreeGlyphClassifier : public IGlyphClassifier {
 public:
  CTreeGlyphClassifier();
  ~CTreeGlyphClassifier() override;
  CTreeGlyphClassifier(const CTreeGlyphClassifier&) = delete;
  CTreeGlyphClassifier& operator=(const CTreeGlyphClassifier&) = delete;

  std::string ClassifyGlyph(const CVector& features, const TPictureBox& box) override;
  bool IsOutsideClassRange(const CVector& features, char first, char second) override;

 private:
  std::unique_ptr<CCharacterTree> m_tree;
};

}  // namespace ocr
