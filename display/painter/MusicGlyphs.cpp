#include "display/painter/MusicGlyphs.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>

#include "platform/gfx/GfxFont.h"
#include "platform/paths/Paths.h"

namespace {

// Shifts cancel the offsets the drawing code adds for its glyphs: note heads
// are drawn a half space below their line, flags three spaces below the stem
// end, quarter rests a space and a half below their point, and so on, while
// SMuFL glyphs stand on their point.
constexpr double kHead = 0.55;
constexpr double kSmall = 0.65;
// Grace heads and flags at seven tenths of their full size, as the chords
// place their stems.
constexpr double kGrace = 0.7;

constexpr TMusicGlyph kGlyphs[] = {
    {0x20, U' ', 0},
    {0x21, U'\uE4CE', 0},  // breath mark
    {0x24, U'\uE003', 0},  // bracket, top end
    {0x25, U'\uE004', 0},  // bracket, bottom end
    {0x2e, U'\uE07D', 1},  // octave figure of the octave clefs
    {0x30, U'\uE080', 1}, {0x31, U'\uE081', 1}, {0x32, U'\uE082', 1}, {0x33, U'\uE083', 1},
    {0x34, U'\uE084', 1}, {0x35, U'\uE085', 1}, {0x36, U'\uE086', 1}, {0x37, U'\uE087', 1},
    {0x38, U'\uE088', 1}, {0x39, U'\uE089', 1},  // time signature figures
    {0x3a, U'\uE240', 0, kGrace}, {0x3b, U'\uE241', 0, kGrace},  // grace flags
    {0x3e, U'\uE1D5', 0},  // quarter note (metronome)
    {0x40, U'\uE1D3', 0},  // half note (metronome)
    {0x42, U'\uE1E7', 1.0 / 3},  // dot
    {0x44, U'\uE0A2', kHead},  // whole note head
    {0x45, U'\uE0A0', 0.8},  // breve
    {0x46, U'\uE240', 3}, {0x47, U'\uE242', 3}, {0x48, U'\uE244', 3}, {0x49, U'\uE246', 3},
    {0x4a, U'\uE248', 3},  // flags, stem up
    {0x4b, U'\uE655', 1},  // pedal up
    {0x4d, U'\uE0A4', kHead},  // black head
    {0x4f, U'\uE0A3', kHead},  // hollow head
    {0x50, U'\uE4A4', 0},  // tenuto
    {0x51, U'\uE4AC', 0}, {0x52, U'\uE4AD', 0},  // soft accent above, below
    {0x53, U'\uE4A0', 0},  // accent
    {0x54, U'\uE241', 1.4}, {0x55, U'\uE243', 1.4}, {0x56, U'\uE245', 1.4}, {0x57, U'\uE247', 1.4},
    {0x58, U'\uE249', 1.4},  // flags, stem down (bottom-aligned)
    {0x59, U'\uE650', 1},  // pedal down
    {0x5b, U'\uE0A4', 0.25, kGrace},  // grace head
    {0x5e, U'\uEAA4', 0},  // trill line segment
    {0x60, U'\uEAA9', 0, 1.0, true},  // arpeggio segment, turned upwards
    {0x61, U'\uE4E3', 0}, {0x62, U'\uE4E2', 0}, {0x63, U'\uE4E4', 0}, {0x64, U'\uE4E5', 1.5},
    {0x65, U'\uE4E6', 1}, {0x66, U'\uE4E7', 1.5}, {0x67, U'\uE4E8', 1.5}, {0x68, U'\uE4E9', 1.5},
    {0x69, U'\uE4EA', 2},  // rests
    {0x6a, U'\uE08A', 1}, {0x6b, U'\uE08B', 1},  // common and cut time
    {0x6c, U'\uE07A', 0}, {0x6d, U'\uE07C', 0}, {0x6e, U'\uE07B', 0},  // small clefs
    {0x6f, U'\uE050', 0}, {0x70, U'\uE062', 0}, {0x71, U'\uE05C', 0},  // clefs
    {0x72, U'\uE262', 0}, {0x73, U'\uE263', 0}, {0x74, U'\uE260', 0}, {0x75, U'\uE264', 0},
    {0x76, U'\uE261', 0},  // accidentals
    {0x77, U'\uE56D', 0}, {0x78, U'\uE56C', 0},  // mordent, inverted mordent
    {0x79, U'\uE567', 0},  // turn
    {0x7a, U'\uE4C1', 0},  // fermata below
    {0x7b, U'\uE4EE', 0.75},  // multimeasure rest
    {0x7c, U'\uE4C0', 0},  // fermata above
    {0x7d, U'\uE048', 0}, {0x7e, U'\uE047', 0},  // coda, segno
    {0x81, U'\uED10', 0}, {0x82, U'\uED11', 0}, {0x83, U'\uED12', 0}, {0x84, U'\uED13', 0},
    {0x85, U'\uED14', 0}, {0x86, U'\uED15', 0}, {0x87, U'\uED16', 0}, {0x88, U'\uED17', 0},
    {0x89, U'\uED18', 0}, {0x8a, U'\uED19', 0},  // rehearsal and fingering numbers
    {0x8b, U'\uE500', 0},  // measure repeat
    {0x8f, U'\uE220', 1}, {0x90, U'\uE221', 1}, {0x91, U'\uE222', 1}, {0x92, U'\uE223', 1},  // tremolo
    {0x9b, U'\uE566', 0.5}, {0x9c, U'\uE566', 0.5}, {0x9d, U'\uE566', 0.5}, {0x9e, U'\uE566', 0.5},  // trill
    // Accidentals in parentheses.
    {0xa0, U'\uE262', 0, 1.0, false, true}, {0xa1, U'\uE263', 0, 1.0, false, true},
    {0xa2, U'\uE260', 0, 1.0, false, true}, {0xa3, U'\uE264', 0, 1.0, false, true},
    {0xa4, U'\uE261', 0, 1.0, false, true},
    {0xa5, U'\uE262', 0, kSmall}, {0xa6, U'\uE263', 0, kSmall}, {0xa7, U'\uE260', 0, kSmall},
    {0xa8, U'\uE264', 0, kSmall}, {0xa9, U'\uE261', 0, kSmall},
    {0xaa, U'\uE262', 0, kSmall, false, true}, {0xab, U'\uE263', 0, kSmall, false, true},
    {0xac, U'\uE260', 0, kSmall, false, true}, {0xad, U'\uE264', 0, kSmall, false, true},
    {0xae, U'\uE261', 0, kSmall, false, true},
    {0xb1, U'\uE610', 0},  // down bow
    // The small percussion clef shares this code with the up bow; the bow wins.
    {0xb2, U'\uE612', 0},
    {0xb3, U'\uE069', 0},  // percussion clef
    {0xb4, U'\uE242', 0, kGrace}, {0xb5, U'\uE243', 0, kGrace}, {0xb6, U'\uE244', 0, kGrace},
    {0xb7, U'\uE245', 0, kGrace},  // grace flags
    {0xc4, U'\uE0A9', kHead}, {0xc5, U'\uE0DB', kHead}, {0xc6, U'\uE0BE', kHead}, {0xc7, U'\uE101', kHead},
    {0xc8, U'\uE0B9', kHead},  // head shapes
};

constexpr std::array<uint8_t, kGlyphStringLength> kGlyphString = {
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x45, 0x44, 0x4f, 0x4d, 0x46, 0x47,
    0x48, 0x49, 0x4a, 0x54, 0x55, 0x56, 0x57, 0x58, 0x6f, 0x70, 0x71, 0x6c, 0x6d, 0x6e, 0x43, 0x72,
    0xa0, 0x73, 0xa1, 0x74, 0xa2, 0x75, 0xa3, 0x76, 0xa4, 0x6a, 0x6b, 0x62, 0x61, 0x63, 0x64, 0x65,
    0x66, 0x67, 0x68, 0x69, 0x42, 0x50, 0x51, 0x52, 0x53, 0x77, 0x78, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9a, 0x7e, 0x7c, 0x7a, 0x9b, 0x9c, 0x9d, 0x9e, 0x8f, 0x90, 0x91, 0x92, 0x26, 0x27,
    0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x2e, 0x2f, 0x5b, 0x3a, 0x3b, 0x7b, 0x24, 0x25, 0x5e, 0xa5,
    0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xab, 0xac, 0xad, 0xae, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8a, 0x4b, 0x59, 0x7d, 0x8b, 0xb3, 0x79, 0xb1, 0xb2, 0x21, 0xb4, 0xb5, 0xb6, 0xb7,
    0x60, 0xba, 0xbb, 0xbc, 0xbd, 0xbe, 0xbf, 0xc0, 0xc1, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8,
};

}  // namespace

const TMusicGlyph* FindMusicGlyph(uint8_t code) {
  auto it = std::lower_bound(std::begin(kGlyphs), std::end(kGlyphs), code,
                             [](const TMusicGlyph& g, uint8_t c) { return g.code < c; });
  return it != std::end(kGlyphs) && it->code == code ? &*it : nullptr;
}

const TMusicGlyph* GetMusicGlyphs(size_t& count) {
  count = std::size(kGlyphs);
  return kGlyphs;
}

std::u32string MusicGlyphText(const TMusicGlyph& glyph) {
  if (!glyph.parenthesised) return std::u32string(1, glyph.codePoint);
  return {kParenthesisLeft, glyph.codePoint, kParenthesisRight};
}

uint8_t GetGlyphStringCode(size_t index) { return index < kGlyphString.size() ? kGlyphString[index] : 0; }

std::string FindMusicFontFile() {
  namespace fs = std::filesystem;
  const fs::path relative = fs::path("resources") / "fonts" / "bravura.otf";
  std::error_code error;
  const fs::path installed = fs::path(GetProgramFolder()) / relative;
  if (fs::is_regular_file(installed, error)) return installed.string();
#ifdef VARENTOLIO_SOURCE_DIR
  const fs::path source = fs::path(VARENTOLIO_SOURCE_DIR) / relative;
  if (fs::is_regular_file(source, error)) return source.string();
#endif
  return {};
}

bool RegisterMusicFont() {
  static std::once_flag once;
  static bool registered = false;
  std::call_once(once, [] {
    const std::string path = FindMusicFontFile();
    // A cell of 1.6 em: a positive height of 6.4 staff spaces gives an em of
    // four spaces, the size the drawing code chooses its heights for.
    registered = !path.empty() && CGfxFont::RegisterFace(kMusicFaceName, path, 1.2, 0.4);
  });
  return registered;
}
