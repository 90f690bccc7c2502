/*
 * Answers the recogniser's questions from a character tree that each classifier owns, passing
 * features through unchanged. The box has no influence on the label, and an unbuilt tree makes
 * each label "*".
 */
#include "recognition/classifiers/text/GlyphClassifier.h"

#include "recognition/classifiers/text/CharacterTree.h"

namespace ocr {

CTreeGlyphClassifier::CTreeGlyphClassifier() : m_tree(std::make_unique<CCharacterTree>()) {
  m_tree->SetMarkFlag(true);
}

CTreeGlyphClassifier::~CTreeGlyphClassifier() = default;

std::string CTreeGlyphClassifier::ClassifyGlyph(const CVector& features, const TPictureBox& /*box*/) {
  std::string label;
  m_tree->ClassifyGlyph(label, features);
  return label;
}

bool CTreeGlyphClassifier::IsOutsideClassRange(const CVector& features, char first, char second) {
  return m_tree->IsOutsideClassRange(features, first, second);
}

}  // namespace ocr
