#pragma once
// Music-font glyphs cut out as the grace-note and jump-sign classifiers are
// handed them (a 1-bit image at the glyph's ink box, ink 1), for training
// those classifiers and testing them on renders never trained on.

#include <memory>
#include <random>
#include <string>

#include "display/painter/MusicGlyphs.h"
#include "recognition/classifiers/Image.h"
#include "support/CharacterExample.h"

// A glyph with its class letter for each classifier ('0': neither).
struct TMusicGlyphSample {
  char32_t codePoint;
  char grace;  // '1' slashed grace note, '2' plain grace note
  char jump;   // 'C' coda, 'S' segno
};

inline constexpr TMusicGlyphSample kMusicGlyphSamples[] = {
    {U'\uE560', '1', '0'}, {U'\uE561', '1', '0'},  // acciaccaturas, stem up and down
    {U'\uE562', '2', '0'}, {U'\uE563', '2', '0'},  // appoggiaturas
    {U'\uE048', '0', 'C'}, {U'\uE049', '0', 'C'},  // coda, square coda
    {U'\uE047', '0', 'S'},                         // segno
    // What else the recognisers may cut out near a stave.
    {U'\uE0A4', '0', '0'}, {U'\uE0A3', '0', '0'}, {U'\uE0A2', '0', '0'}, {U'\uE4E5', '0', '0'},
    {U'\uE4E6', '0', '0'}, {U'\uE4E7', '0', '0'}, {U'\uE262', '0', '0'}, {U'\uE260', '0', '0'},
    {U'\uE261', '0', '0'}, {U'\uE050', '0', '0'}, {U'\uE062', '0', '0'}, {U'\uE05C', '0', '0'},
    {U'\uE4C0', '0', '0'}, {U'\uE522', '0', '0'}, {U'\uE520', '0', '0'}, {U'\uE521', '0', '0'},
    {U'\uE566', '0', '0'}, {U'\uE56D', '0', '0'}, {U'\uE567', '0', '0'}, {U'\uE084', '0', '0'},
    {U'\uE08A', '0', '0'}, {U'\uE650', '0', '0'}, {U'\uE4A0', '0', '0'}, {U'\uE4AC', '0', '0'},
    {U'\uE240', '0', '0'}, {U'\uE241', '0', '0'}, {U'\uE4CE', '0', '0'}, {U'\uE0A9', '0', '0'},
};

inline std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6)), s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12)), s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// A grey crop (its ink box with a white pixel around it) as a 1-bit image of
// its ink box, ink 1; null for a crop without ink.
inline std::unique_ptr<CImage> InkImageOfCrop(const morvane::Image& crop) {
  if (crop.width < 3 || crop.height < 3) return nullptr;
  auto image = std::make_unique<CImage>(crop.width - 2, crop.height - 2);
  image->Fill(0);
  for (int y = 1; y < crop.height - 1; ++y)
    for (int x = 1; x < crop.width - 1; ++x)
      if (crop.At(x, y) == 0) image->SetPixel(x - 1, y - 1, 1);
  return image;
}

// A music glyph drawn with an em of that many pixels (four line spacings),
// degraded as the generator picks, at its ink box.
inline std::unique_ptr<CImage> DrawMusicGlyphImage(char32_t codePoint, int em, std::mt19937& random) {
  RegisterMusicFont();
  TGfxFontSpec spec;
  spec.face = kMusicFaceName;
  spec.height = -em;
  return InkImageOfCrop(DrawTextCrop(Utf8Of(codePoint), spec, random));
}
