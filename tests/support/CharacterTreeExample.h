#pragma once
// Printed characters as the character tree is handed them: the glyph
// features of a piece cut at its ink box, under the tree's label of the
// character, for training the tree and testing it on renders never trained
// on.

#include <map>
#include <memory>
#include <random>
#include <string>

#include "platform/gfx/GfxFont.h"
#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/text/GlyphBuffers.h"
#include "recognition/classifiers/text/NormalizedPictureInterface.h"
#include "recognition/classifiers/text/Vector.h"
#include "support/CharacterExample.h"
#include "support/MusicGlyphExample.h"

// The character tree's label of a printed character: digits 1 to 9 and
// small letters as themselves, the capitals the tree tells apart with an
// underscore, capitals shaped like their small letter as it, signs as a
// small s and a letter; empty for what the tree has no label for.
inline std::string CharacterTreeLabel(char c) {
  static const std::string kCapitals = "ABDEFGHIJKLMNQRTY";
  static const std::map<char, std::string> kSigns = {
      {'\'', "sa"}, {'-', "sm"}, {'!', "se"}, {'#', "sh"}, {'&', "sn"}, {'(', "sl"}, {')', "sr"}, {',', "sc"},
      {'.', "sd"},  {';', "sj"}, {'=', "st"}, {'?', "sq"}, {'%', "sf"}, {':', "si"}, {'/', "ss"}};
  if (c >= '1' && c <= '9') return std::string(1, c);
  if (c >= 'a' && c <= 'z') return std::string(1, c);
  if (c >= 'A' && c <= 'Z') {
    if (kCapitals.find(c) != std::string::npos) return std::string("_") + c;
    return std::string(1, static_cast<char>(c - 'A' + 'a'));
  }
  const auto found = kSigns.find(c);
  return found == kSigns.end() ? std::string() : found->second;
}

// The features of a piece as the text reader classifies it: its box's
// window trimmed and normalised by its ink's moments.
inline CVector CharacterTreeFeatures(const CImage& image) {
  CNormalizedPictureInterface picture;
  picture.SetImage(&image, {0, 0, image.GetWidth(), image.GetHeight()}, 0, 0);
  CGlyphBuffers buffers;
  buffers.SetPicture(&picture);
  buffers.Compute();
  CVector features(CGlyphBuffers::kFeatureCount);
  int width = 0, height = 0;
  buffers.GetFeatures(CGlyphBuffers::kFeatureCount, features, width, height);
  return features;
}

// A character (UTF-8) drawn and degraded as the generator picks, as the text
// reader's piece: the 1-bit image of its ink box; null when it has no ink or
// fewer than 7 rows, which the reader never classifies.
inline std::unique_ptr<CImage> DrawCharacterTreePiece(const std::string& text, const TGfxFontSpec& spec,
                                                      std::mt19937& random) {
  const morvane::Image crop = DrawTextCrop(text, spec, random);
  if (crop.pixels.empty()) return nullptr;
  std::unique_ptr<CImage> image = InkImageOfCrop(crop);
  if (!image || image->GetHeight() < 7) return nullptr;
  return image;
}
