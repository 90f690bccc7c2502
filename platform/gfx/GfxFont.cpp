/*
 * Turns a font description into a FreeType face, a cairo face and metrics scaled to device units.
 * Create looks first among the registered files, then asks fontconfig for a family, and opens the
 * chosen file through one process-wide cache, so fonts of the same face share its FT_Face and
 * differ in their own em, ascent and width scale. RegisterFace, Create and HasCodePoint take the
 * cache's mutex; OpenFace expects it to be held already. Fontconfig has its own one-time setup and
 * exit handler, outside that mutex.
 */
#include "platform/gfx/GfxFont.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

namespace {

constexpr double kMaxEm = 4096.0;

struct TRegisteredFace {
  std::string path;
  double ascentEm = 0;
  double descentEm = 0;
};

// Faces are opened once and live as long as the process: cairo keeps glyph
// caches that refer to them.
struct TFaceCache {
  std::mutex mutex;
  FT_Library library = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces;
  // The flag is synthetic bold: cairo keeps it in the font face itself, so plain and emboldened
  // text need separate entries.
  std::map<std::pair<FT_Face, bool>, cairo_font_face_t*> cairoFaces;
  std::map<std::string, TRegisteredFace> registered;
};

TFaceCache& Cache() {
  static TFaceCache* cache = new TFaceCache;
  return *cache;
}

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values, which a plain char of a UTF-8 name may have,
  // hence the unsigned char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The faces that stored font records name, by the metric-compatible faces
// that stand in for them.
std::string SubstituteFamily(const std::string& face) {
  static const std::map<std::string, std::string> kMap = {{"times new roman", "Liberation Serif"},
                                                          {"times", "Liberation Serif"},
                                                          {"arial", "Liberation Sans"},
                                                          {"ms sans serif", "Liberation Sans"},
                                                          {"helvetica", "Liberation Sans"},
                                                          {"courier new", "Liberation Mono"},
                                                          {"", "Liberation Sans"}};
  auto it = kMap.find(Lower(face));
  return it == kMap.end() ? face : it->second;
}

// The caller holds the cache's mutex, which is not recursive. A file that fails to open is not
// remembered, so a later call tries it again.
FT_Face OpenFace(TFaceCache& cache, const std::string& path, int index) {
  auto key = std::make_pair(path, index);
  if (auto it = cache.faces.find(key); it != cache.faces.end()) return it->second;
  if (!cache.library && FT_Init_FreeType(&cache.library) != 0) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(cache.library, path.c_str(), index, &face) != 0) return nullptr;
  cache.faces[key] = face;
  return face;
}

std::atomic<bool>& KeepFontConfiguration() {
  static std::atomic<bool> keep{false};
  return keep;
}

void ReleaseFontConfiguration() {
  // The flag is read at exit, not when the handler is registered, so it may be set after
  // fontconfig is loaded.
  if (!KeepFontConfiguration()) FcFini();
}

bool FontConfigurationReady() {
  // The configuration is loaded once and released when the process ends.
  static const bool ready = FcInit() && std::atexit(ReleaseFontConfiguration) == 0;
  return ready;
}

struct TMatch {
  std::string path;
  int index = 0;
  bool bold = false;
};

bool MatchFamily(const std::string& family, bool bold, bool italic, TMatch& match) {
  if (!FontConfigurationReady()) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // FcFontMatch needs both substitutions done first: the configuration's own rules, then defaults
  // for whatever the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) return false;
  FcChar8* file = nullptr;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
    // The string belongs to the found pattern, so it is copied before that pattern is destroyed.
    match.path = reinterpret_cast<const char*>(file);
    match.index = index;
    match.bold = weight >= FC_WEIGHT_BOLD;
  }
  FcPatternDestroy(found);
  return ok;
}

}  // namespace

bool CGfxFont::RegisterFace(const std::string& face, const std::string& path, double ascentEm, double descentEm) {
  TFaceCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  // Opened before it is recorded, so a bad file leaves an earlier registration of the name in
  // place; a good one replaces it for fonts created later.
  if (!OpenFace(cache, path, 0)) return false;
  cache.registered[Lower(face)] = TRegisteredFace{path, ascentEm, descentEm};
  return true;
}

std::shared_ptr<const CGfxFont> CGfxFont::Create(const TGfxFontSpec& spec) {
  TFaceCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  const bool bold = spec.weight >= 700;
  TMatch match;
  TRegisteredFace cell;
  // Tested before SubstituteFamily, so a registered "Arial" wins over Liberation Sans.
  if (auto it = cache.registered.find(Lower(spec.face)); it != cache.registered.end()) {
    match.path = it->second.path;
    match.bold = bold;  // a registered face is drawn as it is
    cell = it->second;
  } else if (!MatchFamily(SubstituteFamily(spec.face), bold, spec.italic, match)) {
    return nullptr;
  }
  FT_Face face = OpenFace(cache, match.path, match.index);
  if (!face) return nullptr;

  std::shared_ptr<CGfxFont> font(new CGfxFont);
  font->m_spec = spec;
  font->m_ftFace = face;
  font->m_synthBold = bold && !match.bold;
  auto cairoKey = std::make_pair(face, font->m_synthBold);
  // A reference into the map, so the assignment below fills the cache. The cache keeps that first
  // reference and each font adds its own; a font's destructor therefore gives up only its share.
  cairo_font_face_t*& cairoFace = cache.cairoFaces[cairoKey];
  if (!cairoFace) {
    cairoFace = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    if (font->m_synthBold) cairo_ft_font_face_set_synthesize(cairoFace, CAIRO_FT_SYNTHESIZE_BOLD);
  }
  font->m_cairoFace = cairo_font_face_reference(cairoFace);

  const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000.0;
  double ascentUnits = face->ascender;
  double descentUnits = -face->descender;
  double averageWidthUnits = 0;
  // FreeType marks an absent OS/2 table with version 0xffff; the face's general ascender and
  // descender then stay in use.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xffff) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      ascentUnits = os2->usWinAscent;
      descentUnits = os2->usWinDescent;
    }
    averageWidthUnits = os2->xAvgCharWidth;
  }
  if (cell.ascentEm > 0 && cell.descentEm > 0) {
    ascentUnits = cell.ascentEm * unitsPerEm;
    descentUnits = cell.descentEm * unitsPerEm;
  }
  const double cellUnits = std::max(1.0, ascentUnits + descentUnits);
  // Converted before abs, since the lowest int32_t has no positive counterpart.
  const double height = std::abs(static_cast<double>(spec.height));
  if (spec.height < 0) {
    font->m_em = height;
  } else if (spec.height > 0) {
    // With 1000 units per em, an ascent of 900 and a descent of 350, the cell is 1250 units:
    // height 25 gives an em of 25 * 1000 / 1250 = 20, then an ascent of 18 and a descent of 7,
    // which add up to 25 again.
    font->m_em = height * unitsPerEm / cellUnits;
  } else {
    font->m_em = 16.0;  // the size a zero height stands for
  }
  // Heights may come from damaged files; glyphs beyond this size would only
  // exhaust memory.
  font->m_em = std::min(font->m_em, kMaxEm);
  font->m_ascent = ascentUnits * font->m_em / unitsPerEm;
  font->m_descent = descentUnits * font->m_em / unitsPerEm;
  if (spec.width > 0 && averageWidthUnits > 0) {
    // An average width of 500 units in 1000 at an em of 20 is 10 device units, so a requested
    // width of 6 gives a scale of 0.6.
    font->m_widthScale = spec.width / (averageWidthUnits * font->m_em / unitsPerEm);
  }
  return font;
}

CGfxFont::~CGfxFont() {
  if (m_cairoFace) cairo_font_face_destroy(static_cast<cairo_font_face_t*>(m_cairoFace));
}

bool CGfxFont::HasCodePoint(char32_t c) const {
  TFaceCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  return FT_Get_Char_Index(static_cast<FT_Face>(m_ftFace), c) != 0;
}

void KeepFontConfigurationAtExit() { KeepFontConfiguration() = true; }

void EnumFontFaceNames(std::vector<std::string>& faces) {
  faces.clear();
  if (!FontConfigurationReady()) return;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  if (!fonts) return;
  // Each style of a family is a font of its own here; a face is listed once.
  std::set<std::string> seen;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
    std::string name(reinterpret_cast<const char*>(family));
    if (seen.insert(name).second) faces.push_back(std::move(name));
  }
  FcFontSetDestroy(fonts);
}
