// Draws the faces of the symbol palettes' buttons into a folder as ID.png:
// for every tool (16400 to 16567), the nudge-mode button and the rehearsal
// marks in both styles, four faces (normal, hot, disabled, pressed) of the
// size of the palette that shows it. The symbols are glyphs of the music font
// in black on magenta, the program's transparent colour; words are drawn in
// a serif face. Run by tools/make-palette-faces.sh.

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/ToolTable.h"

namespace {

// Each tool takes four numbers in a row from here, counted from tool 16400: tool 16401 has 42004
// to 42007. The last tool, 16567, ends at 42671.
constexpr int kFirstToolFace = 42000;
// 42800, beyond the last tool's faces, so the two groups cannot overlap.
constexpr int kNudgeFace = kFirstToolFace + 4 * 200;
// Ten pairs of marks with four faces each take 80 numbers, 41577 to 41656, which stay below the
// tools' faces.
constexpr int kFirstRehearsalFace = 41577;

// A face's width and height in pixels.
struct TSize {
  int width, height;
};

// The palettes' button sizes.
constexpr TSize kPaletteSizes[] = {{23, 23}, {23, 36}, {23, 36}, {23, 23}, {47, 21}, {69, 21}, {23, 23}};

// The state of the button a face is drawn for. It changes the ground, the frame, the ink and the
// offset, never the symbol itself.
enum class EFace { kNormal, kHot, kDisabled, kPressed };

// What a face shows: a string of music-font glyphs (lines split by '\n'),
// words, or a drawing of its own.
enum class EKind { kGlyphs, kWords, kDrawing };

// The kind decides how the text is read: as encoded glyphs, as plain words, or as the name of a
// shape that DrawShape compares with its own list.
struct TFaceArt {
  EKind kind;
  std::string text;
};

// Encodes each code as three UTF-8 bytes, which is right for U+0800 to U+FFFF only; the music
// glyphs' codes lie in that range. 0xE050 becomes EE 81 90. A line break passes through as a
// single byte, since Centred splits the text there.
std::string Utf8(std::initializer_list<unsigned> codes) {
  std::string out;
  for (unsigned c : codes) {
    if (c == '\n') {
      out += '\n';
      continue;
    }
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// These three short makers keep the table below readable: glyph codes, words, or the name of a
// drawing.
TFaceArt G(std::initializer_list<unsigned> codes) { return {EKind::kGlyphs, Utf8(codes)}; }
TFaceArt W(const char* words) { return {EKind::kWords, words}; }
TFaceArt D(const char* drawing) { return {EKind::kDrawing, drawing}; }

// Finds the art for a tool: first the runs whose codes or names follow from the id, then the
// single cases. An id in neither shows a question mark.
TFaceArt ToolArt(int id) {
  // The glyphs lie two codes apart except between the second and third, which are neighbours; the
  // subtraction of 1 from 16402 on makes up for that. 16401 gives 0xE1D2, 16402 gives 0xE1D3,
  // 16403 gives 0xE1D5 and 16408 gives 0xE1DF.
  if (id >= 16400 && id <= 16408) return G({0xE1D0u + (id == 16400 ? 0u : 2u * static_cast<unsigned>(id - 16400) - (id >= 16402 ? 1u : 0u))});
  if (id >= 16422 && id <= 16430) return G({0xE4E2u + static_cast<unsigned>(id - 16422)});
  if (id >= 16443 && id <= 16446) return G({0xE220u + static_cast<unsigned>(id - 16443)});
  if (id >= 16564 && id <= 16567) return G({0xE225u + static_cast<unsigned>(id - 16564)});
  if (id >= 16498 && id <= 16502) return G({0xE882u + static_cast<unsigned>(id - 16498)});
  static const char* const kKeys[] = {"0", "1", "2", "3", "4", "5", "6", "7"};
  // The name carries the sign and the count for DrawShape: 16482 is "key#0" and 16489 is "key#7".
  // The flats below start at one, so 16490 is "keyb1"; the key without signs is drawn once, among
  // the sharps.
  if (id >= 16482 && id <= 16489) return {EKind::kDrawing, std::string("key#") + kKeys[id - 16482]};
  if (id >= 16490 && id <= 16496) return {EKind::kDrawing, std::string("keyb") + kKeys[id - 16489]};
  switch (id) {
    case 16409: return D("cluster");
    case 16410: return D("beam-right");
    case 16411: return D("beam-middle");
    case 16412: return D("beam-left");
    case 16413: return G({0xE560});
    case 16414: return D("tie");
    case 16415: return D("ties");
    case 16416: return G({0xE262});
    case 16417: return G({0xE263});
    case 16418: return G({0xE260});
    case 16419: return G({0xE264});
    case 16420: return G({0xE261});
    case 16421: return G({0xE26A, 0xE26B});
    case 16431: return G({0xE4EE});
    case 16432: return G({0xE1E7});
    case 16433: return G({0xE1E7, 0xE1E7});
    case 16434: return G({0xE4A2});
    case 16435: return G({0xE4A4});
    case 16436: return G({0xE4B2});
    case 16437: return G({0xE4A0});
    case 16438: return G({0xE4B6});
    case 16439: return G({0xE4C0});
    case 16440: return G({0xE566});
    case 16441: return G({0xE56D});
    case 16442: return G({0xE56C});
    case 16447: return G({0xE050});
    case 16448: return G({0xE062});
    case 16449: return D("clef-c-low");
    case 16450: return G({0xE05C});
    case 16451: return D("clef-c-high");
    case 16452: return G({0xE053});
    case 16453: return G({0xE052});
    case 16454: return G({0xE065});
    case 16455: return G({0xE064});
    case 16456: return G({0xE030});
    case 16457: return G({0xE031});
    case 16458: return G({0xE032});
    case 16459: return G({0xE040});
    case 16460: return G({0xE041});
    case 16461: return G({0xE042});
    case 16462: return W("D.C.\nCoda");
    case 16463: return W("D.C.\nFine");
    case 16464: return W("D.S.\nCoda");
    case 16465: return W("D.C.\nSgn");
    case 16466: return W("Fine");
    case 16467: return G({0xE047});
    case 16468: return D("ending-start");
    case 16469: return D("ending-end");
    case 16470: return W("D.S.\nFine");
    case 16471: return G({0xE048});
    case 16472: return W("To\nCoda");
    case 16473: return G({0xE500});
    case 16474: return G({0xE082, '\n', 0xE084});
    case 16475: return G({0xE083, '\n', 0xE084});
    case 16476: return G({0xE084, '\n', 0xE084});
    case 16477: return G({0xE08A});
    case 16478: return G({0xE08B});
    case 16479: return G({0xE083, '\n', 0xE088});
    case 16480: return G({0xE086, '\n', 0xE088});
    case 16481: return G({0xE082, '\n', 0xE082});
    case 16497: return W("n\nm");
    case 16503: return W("n:m");
    case 16504: return G({0xE53E});
    case 16505: return G({0xE53F});
    case 16506: return W("cresc.");
    case 16507: return W("decr.");
    case 16508: return G({0xE52A});
    case 16509: return G({0xE52B});
    case 16510: return G({0xE520});
    case 16511: return G({0xE52C});
    case 16512: return G({0xE52D});
    case 16513: return G({0xE522});
    case 16514: return G({0xE52F});
    case 16515: return G({0xE530});
    case 16516: return G({0xE539});
    case 16517: return G({0xE536});
    case 16518: return W("Lento");
    case 16519: return W("Largo");
    case 16520: return W("Adagio");
    case 16521: return W("Andante");
    case 16522: return W("Allegro");
    case 16523: return W("Allegretto");
    case 16524: return W("Presto");
    // Never reached from main before 16546 for the gap in the ids, so the pedal drawings above are
    // the last before it.
    case 16525: return W("Prestissimo");
    case 16526: return W("rit.");
    case 16527: return W("accel.");
    case 16528: return D("metronome");
    case 16529: return W("T");
    case 16530: return W("Ly");
    case 16531: return W("C7");
    case 16532: return G({0xE650});
    case 16533: return G({0xE655});
    case 16534: return D("pedal-start");
    case 16535: return D("pedal-end");
    case 16546: return G({0xE511});
    case 16547: return G({0xE51C});
    case 16548: return G({0xE567});
    case 16549: return G({0xE610});
    case 16550: return G({0xE612});
    case 16551: return G({0xE4CE});
    case 16552: return W("decel.");
    case 16553: return G({0xE069});
    case 16554: return G({0xE529});
    case 16555: return G({0xE531});
    case 16556: return G({0xE63C});
    case 16557: return D("glissando");
    case 16558: return G({0xE534});
    case 16559: return W("D.C.");
    case 16560: return W("D.S.");
    case 16561: return G({0xE887});
    case 16562: return W("a tempo");
    case 16563: return W("espr.");
    default: return W("?");
  }
}

// Draws one face at a time and keeps nothing between faces but the font. It borrows the FreeType
// face, which must stay open for as long as the painter lives, and owns the cairo font made from
// it; copying is barred because two copies would both release that font.
class CFacePainter {
 public:
  explicit CFacePainter(FT_Face face) : m_ftFace(face) {
    m_music = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
  }
  ~CFacePainter() { cairo_font_face_destroy(m_music); }
  CFacePainter(const CFacePainter&) = delete;
  CFacePainter& operator=(const CFacePainter&) = delete;

  // Draws from the back to the front: magenta ground, pressed ground and frame, then the symbol in
  // the state's ink. Returns whether the PNG was written.
  bool Write(const std::string& path, TSize size, const TFaceArt& art, EFace face) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
    cairo_t* cr = cairo_create(surface);
    // Hard edges: a blended edge would keep a trace of the magenta ground.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Text takes its smoothing from the font options and not from the setting for shapes above, so
    // it has to be turned off separately.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_paint(cr);
    // The symbol of a pressed button moves one pixel right and down. The shift is applied only
    // after the frame is drawn, so the frame stays at the edge.
    const int shift = face == EFace::kPressed ? 1 : 0;
    if (face == EFace::kPressed) {
      // A checked or pressed button: sunken, on a lighter ground.
      cairo_set_source_rgb(cr, 0.86, 0.9, 0.98);
      cairo_rectangle(cr, 1, 1, size.width - 2, size.height - 2);
      cairo_fill(cr);
      // Dark at the top left and white at the bottom right looks sunken. The hot face below swaps
      // light and dark and so looks raised.
      Frame(cr, size, 0.35, 1.0);
    } else if (face == EFace::kHot) {
      Frame(cr, size, 1.0, 0.45);
    }
    // A disabled symbol is grey. DrawShape inherits this colour and replaces it only for the red
    // line of the C clefs.
    const double ink = face == EFace::kDisabled ? 0.6 : 0.0;
    cairo_set_source_rgb(cr, ink, ink, ink);
    cairo_translate(cr, shift, shift);
    Draw(cr, size, art);
    // The surface has its own reference, so it outlives the context and can still be written.
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
  }

 private:
  // Draws the left and top edges in one shade of grey, then the right and bottom edges in the
  // other. The half-pixel coordinates put a line of width 1 on exactly one row or column; on whole
  // coordinates it would straddle two.
  static void Frame(cairo_t* cr, TSize size, double topLeft, double bottomRight) {
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, topLeft, topLeft, topLeft);
    cairo_move_to(cr, 0.5, size.height - 0.5);
    cairo_line_to(cr, 0.5, 0.5);
    cairo_line_to(cr, size.width - 0.5, 0.5);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, bottomRight, bottomRight, bottomRight);
    cairo_move_to(cr, size.width - 0.5, 0.5);
    cairo_line_to(cr, size.width - 0.5, size.height - 0.5);
    cairo_line_to(cr, 0.5, size.height - 0.5);
    cairo_stroke(cr);
  }

  // Tells whether the font has a glyph for every three-byte character of the text. Other bytes,
  // such as a line break, are passed over.
  bool HasGlyphs(const std::string& text) const {
    for (size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if ((byte & 0xF0) != 0xE0 || i + 2 >= text.size()) continue;
      const unsigned code = ((byte & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      // FreeType gives index 0 for a character the font lacks. One missing glyph is enough to
      // refuse the whole text, and Draw then shows a question mark in its place.
      if (FT_Get_Char_Index(m_ftFace, code) == 0) return false;
      // The loop adds the third step, which takes it to the next character.
      i += 2;
    }
    return true;
  }

  // Splits at line breaks and gives at least one line, even for an empty text, so Centred has an
  // extent to work with.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
      const size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) return lines;
      start = end + 1;
    }
  }

  // The lines centred in the box, at the size given or smaller to fit.
  static void Centred(cairo_t* cr, double boxLeft, double boxTop, double boxWidth, double boxHeight,
                      const std::string& text, double fontSize) {
    const std::vector<std::string> lines = Lines(text);
    double size = fontSize;
    std::vector<cairo_text_extents_t> extents(lines.size());
    double width = 0;
    double height = 0;
    // Shrinks the font by 8 percent at a time until the lines fit, or until it falls below 4,
    // where they are drawn even if too large. Starting from 20 that takes 20 steps, so the limit
    // of 40 is only a stop for larger sizes. The loop leaves with the font size and the extents of
    // the same attempt, which the drawing below relies on.
    for (int attempt = 0; attempt < 40; ++attempt) {
      cairo_set_font_size(cr, size);
      width = 0;
      height = 0;
      for (size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents(cr, lines[i].c_str(), &extents[i]);
        width = std::max(width, extents[i].width);
        // One pixel is kept between two lines; the drawing loop adds the same pixel when it moves
        // down.
        height += extents[i].height + (i ? 1 : 0);
      }
      if ((width <= boxWidth && height <= boxHeight) || size < 4) break;
      size *= 0.92;
    }
    // The top of the ink, not the baseline. Taking off the bearing, which is negative for ink
    // above the baseline, gives the baseline: ink that starts 10 above it is drawn at y + 10.
    double y = boxTop + (boxHeight - height) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
      const cairo_text_extents_t& e = extents[i];
      // Music glyphs may start away from their origin. Taking off the bearing centres the visible
      // ink instead of the origin.
      const double x = boxLeft + (boxWidth - e.width) / 2 - e.x_bearing;
      cairo_move_to(cr, std::round(x), std::round(y - e.y_bearing));
      cairo_show_text(cr, lines[i].c_str());
      y += e.height + 1;
    }
  }

  // Draws glyphs of the music font centred with a margin of 3 pixels. The left and width arguments
  // confine them to a part of the face; a negative width means all of it.
  void Music(cairo_t* cr, TSize size, const std::string& glyphs, double left = 0, double width = -1) {
    cairo_set_font_face(cr, m_music);
    // About four pixels a staff space: a note fits a small button.
    const double base = size.height >= 30 ? 20 : 16;
    Centred(cr, 3 + left, 3, (width < 0 ? size.width : width) - 6, size.height - 6, glyphs, base);
  }

  // The margin is 2 pixels and the size starts at 12; longer words such as "Prestissimo" are
  // shrunk by Centred as far as their button needs.
  static void Words(cairo_t* cr, TSize size, const std::string& words) {
    cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    Centred(cr, 2, 2, size.width - 4, size.height - 4, words, 12);
  }

  // Chooses the way to draw by the kind. Glyphs the font lacks turn into a question mark, so a
  // font without a symbol still gives a complete set of files.
  void Draw(cairo_t* cr, TSize size, const TFaceArt& art) {
    if (art.kind == EKind::kGlyphs && HasGlyphs(art.text)) return Music(cr, size, art.text);
    if (art.kind != EKind::kDrawing) return Words(cr, size, art.kind == EKind::kGlyphs ? "?" : art.text);
    DrawShape(cr, size, art.text);
  }

  // Draws the shape of that name in the ink set by Write, with coordinates taken from the edges or
  // the centre so that it suits each button size. A name that is not listed leaves the face empty,
  // so names here and in ToolArt must agree.
  void DrawShape(cairo_t* cr, TSize size, const std::string& what) {
    const double w = size.width;
    const double h = size.height;
    const double cx = w / 2;
    const double cy = h / 2;
    cairo_set_line_width(cr, 1);
    const auto line = [&](double x0, double y0, double x1, double y1) {
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y1);
      cairo_stroke(cr);
    };
    const auto box = [&](double x0, double y0, double x1, double y1) {
      cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
      cairo_fill(cr);
    };
    if (what == "cluster") {
      box(cx - 3, cy - 4, cx + 3, cy + 5);
      line(cx + 3.5, cy - 8, cx + 3.5, cy + 3);
    } else if (what.rfind("beam-", 0) == 0) {
      line(cx - 5.5, 5, cx - 5.5, h - 4);
      line(cx + 5.5, 5, cx + 5.5, h - 4);
      // The beam runs past a stem only on the side where it goes on. On a face 23 wide, with the
      // centre at 11.5, "beam-left" spans 2.5 to 17, "beam-right" 6 to 20.5 and "beam-middle" 2.5
      // to 20.5.
      const double from = what == "beam-left" ? cx - 1 : cx - 5.5;
      const double to = what == "beam-right" ? cx + 1 : cx + 5.5;
      const double left = what == "beam-left" ? cx - 9 : from;
      const double right = what == "beam-right" ? cx + 9 : to;
      box(what == "beam-middle" ? cx - 9 : left, 5, what == "beam-middle" ? cx + 9 : right, 8);
    } else if (what == "tie" || what == "ties") {
      const int count = what == "tie" ? 1 : 2;
      for (int i = 0; i < count; ++i) {
        // A single tie starts 2 above the centre; of two, the first starts 4 above it and the
        // second 1 below, five pixels apart.
        const double y = cy - 2 + i * 5 - (count - 1) * 2;
        cairo_move_to(cr, 3, y);
        // The outline goes out along a deeper curve and comes back along a shallower one. Filling
        // between them gives a tie that is thick in the middle and pointed at the ends.
        cairo_curve_to(cr, 7, y + 5, w - 7, y + 5, w - 3, y);
        cairo_curve_to(cr, w - 7, y + 3, 7, y + 3, 3, y);
        cairo_fill(cr);
      }
    } else if (what == "clef-c-low" || what == "clef-c-high") {
      // The C clef with the line it marks.
      Music(cr, size, Utf8({0xE05C}));
      cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
      const double y = what == "clef-c-low" ? h - 8.5 : 8.5;
      line(1, y, w - 1, y);
    } else if (what == "ending-start" || what == "ending-end") {
      const bool start = what == "ending-start";
      line(3, 6.5, w - 3, 6.5);
      line(start ? 3.5 : w - 3.5, 6, start ? 3.5 : w - 3.5, h - 6);
      cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      // The box leaves more room on the side of the hook, so that the number does not touch it.
      Centred(cr, start ? 5 : 2, 9, w - 8, 10, start ? "1." : "2.", 10);
    } else if (what == "metronome") {
      // The note is kept in the first 22 pixels; with the margin its box ends at 19, just before
      // the text at 20.
      Music(cr, size, Utf8({0xE1D5}), 0, 22);
      cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      Centred(cr, 20, 2, w - 22, h - 4, "= 120", 11);
    } else if (what == "pedal-start" || what == "pedal-end") {
      const bool start = what == "pedal-start";
      line(start ? 4.5 : w - 4.5, 6, start ? 4.5 : w - 4.5, h - 5.5);
      line(4, h - 5.5, w - 4, h - 5.5);
      if (!start) line(w - 8, h - 5.5, w - 4.5, h - 10);
    } else if (what == "glissando") {
      cairo_set_line_width(cr, 1.5);
      cairo_move_to(cr, 3, h - 4);
      // Climbs from the lower left to the upper right in eight pieces. Odd points are pushed 1.5
      // to the right and even ones 1.5 to the left, which makes the line wavy.
      for (int i = 1; i <= 8; ++i) {
        const double t = i / 8.0;
        cairo_line_to(cr, 3 + t * (w - 6) + (i % 2 ? 1.5 : -1.5), h - 4 - t * (h - 8));
      }
      cairo_stroke(cr);
    } else if (what.rfind("key", 0) == 0) {
      // The name has a fixed layout: the sign is at index 3 and a single digit at index 4, so
      // "keyb2" means two flats.
      const bool sharps = what[3] == '#';
      const int count = what[4] - '0';
      // A single sign is drawn, a natural for no signs, and the number below tells the count. The
      // height is cut by 10 to leave room for that number.
      Music(cr, TSize{size.width, size.height - 10}, Utf8({count == 0 ? 0xE261u : sharps ? 0xE262u : 0xE260u}));
      cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      Centred(cr, 2, h - 12, w - 4, 9, std::to_string(count), 10);
    } else if (what == "nudge") {
      // Four arrows: the selection moves a step each way.
      line(cx, 3, cx, h - 3);
      line(3, cy, w - 3, cy);
      line(cx, 3, cx - 3, 6);
      line(cx, 3, cx + 3, 6);
      line(cx, h - 3, cx - 3, h - 6);
      line(cx, h - 3, cx + 3, h - 6);
      line(3, cy, 6, cy - 3);
      line(3, cy, 6, cy + 3);
      line(w - 3, cy, w - 6, cy - 3);
      line(w - 3, cy, w - 6, cy + 3);
    } else if (what.rfind("rehearsal:", 0) == 0) {
      cairo_rectangle(cr, 3.5, 3.5, w - 7, h - 7);
      cairo_stroke(cr);
      cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
      // Skips the ten characters of "rehearsal:" and leaves the label.
      Centred(cr, 5, 5, w - 10, h - 10, what.substr(10), 11);
    }
  }

  FT_Face m_ftFace;
  cairo_font_face_t* m_music;
};

// Writes the four states of one symbol, ids[i] being the file number for the state faces[i]. The
// states have a fixed order, so a caller whose numbering differs reorders the ids instead. Stops
// at the first file that fails.
bool WriteFour(CFacePainter& painter, const std::filesystem::path& folder, const std::array<int, 4>& ids,
               TSize size, const TFaceArt& art) {
  const EFace faces[] = {EFace::kNormal, EFace::kHot, EFace::kDisabled, EFace::kPressed};
  for (size_t i = 0; i < 4; ++i) {
    if (!painter.Write((folder / (std::to_string(ids[i]) + ".png")).string(), size, art, faces[i])) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: palettefaces MUSIC-FONT FOLDER\n");
    return 2;
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
    std::fprintf(stderr, "palettefaces: cannot load %s\n", argv[1]);
    return 1;
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  int written = 0;
  bool ok = true;
  {
    // The block ends the painter's life, and with it the cairo font, before the FreeType face
    // under it is closed.
    CFacePainter painter(face);
    for (int id = 16400; id <= 16567 && ok; ++id) {
      // These ten ids get no faces, but their numbers stay free because the count goes by the id:
      // 16546 still starts at 42584.
      if (id >= 16536 && id <= 16545) continue;
      // Used directly as an index into the seven sizes, so it has to be 0 to 6 for each id drawn
      // here.
      const int palette = CToolTable::GetPaletteIndex(id);
      const int first = kFirstToolFace + 4 * (id - 16400);
      ok = WriteFour(painter, folder, {first, first + 1, first + 2, first + 3},
                     kPaletteSizes[palette], ToolArt(id));
      written += 4;
    }
    ok = ok && WriteFour(painter, folder, {kNudgeFace, kNudgeFace + 1, kNudgeFace + 2, kNudgeFace + 3},
                         kPaletteSizes[6], D("nudge"));
    // Counted even after a failure, which does no harm: the count is printed only when everything
    // was written.
    written += 4;
    // The rehearsal marks: letters, then numbers; normal, pressed,
    // disabled, hot as the palettes take them.
    for (int k = 0; k < 10 && ok; ++k) {
      for (int numbers = 0; numbers < 2 && ok; ++numbers) {
        // Eight numbers for each k, the letter first and then the number: "B" starts at 41585 and
        // "2" at 41589.
        const int b = kFirstRehearsalFace + 8 * k + 4 * numbers;
        const std::string label = numbers ? std::to_string(k + 1) : std::string(1, static_cast<char>('A' + k));
        // WriteFour goes through normal, hot, disabled and pressed, so the second and fourth ids
        // are swapped to put pressed at b + 1 and hot at b + 3.
        ok = WriteFour(painter, folder, {b, b + 3, b + 2, b + 1}, kPaletteSizes[6], D(("rehearsal:" + label).c_str()));
        written += 4;
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!ok) {
    std::fprintf(stderr, "palettefaces: cannot write into %s\n", argv[2]);
    return 1;
  }
  std::printf("%d faces\n", written);
  return 0;
}
