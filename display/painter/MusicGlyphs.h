#pragma once
// The music font. The drawing code addresses music symbols by single-byte
// codes of the face "Lorvex11"; that face is the SMuFL font Bravura, and this
// table gives each code its SMuFL code point, a vertical shift in staff spaces
// (upwards) that puts the symbol where the drawing code expects the glyph of
// that code, a scale for the small forms that SMuFL lacks, and a quarter turn
// for the arpeggio segment. One staff space is a quarter em.

#include <cstdint>
#include <string>

inline constexpr const char* kMusicFaceName = "Lorvex11";

struct TMusicGlyph {
  uint8_t code = 0;
  char32_t codePoint = 0;
  double shift = 0;
  double scale = 1.0;
  bool quarterTurn = false;
  bool parenthesised = false;  // drawn between the SMuFL accidental parentheses
};

inline constexpr char32_t kParenthesisLeft = U'\uE26A';
inline constexpr char32_t kParenthesisRight = U'\uE26B';

// The code points a glyph is drawn with.
std::u32string MusicGlyphText(const TMusicGlyph& glyph);

// Null for a code that stands for no symbol.
const TMusicGlyph* FindMusicGlyph(uint8_t code);
// Every code of the table, in code order.
const TMusicGlyph* GetMusicGlyphs(size_t& count);

// The 144 codes of the glyph string, addressed by index.
inline constexpr size_t kGlyphStringLength = 144;
uint8_t GetGlyphStringCode(size_t index);

// The font file of the music face: the program's resources, else the source
// tree's; empty when neither holds it.
std::string FindMusicFontFile();
// Makes the music face name draw with the music font file; false when the
// file is missing or unreadable. Cheap after the first call.
bool RegisterMusicFont();
