/*
 * Turns toolbar commands into pictures, names the pictures and draws them as vector shapes with
 * cairo. DrawButtonArt picks the shapes for a picture; they go through CArtPainter, whose Source
 * sets the colour and greys it for a disabled button. Coordinates are units of a 28-unit square,
 * and scaling to pixels is left to the caller's context. Notes and signs come from the music font
 * when it is there and from plain shapes otherwise. Cairo keeps one current path per context, so
 * each shape has to use up its path before the next one begins.
 */
#include "app/ui/bars/ButtonArt.h"

#include <cairo.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <numbers>
#include <utility>

#include "display/painter/MusicGlyphs.h"
#include "platform/gfx/GfxFont.h"

namespace {

// Components run from 0 to 255; Source divides them by 255 for cairo.
struct TArtRgb {
  int r, g, b;
};

constexpr TArtRgb kArtInk{40, 40, 40};
constexpr TArtRgb kArtPaper{255, 255, 255};
constexpr TArtRgb kArtRule{150, 150, 150};
constexpr TArtRgb kArtFold{215, 215, 215};
constexpr TArtRgb kArtFolder{242, 198, 86};
constexpr TArtRgb kArtFolderBack{214, 160, 50};
constexpr TArtRgb kArtFolderEdge{150, 105, 25};
constexpr TArtRgb kArtBlue{40, 90, 180};
constexpr TArtRgb kArtDarkBlue{25, 55, 120};
constexpr TArtRgb kArtGreen{30, 140, 60};
constexpr TArtRgb kArtRed{205, 35, 35};
constexpr TArtRgb kArtOrange{215, 145, 0};
constexpr TArtRgb kArtSteel{180, 185, 195};
constexpr TArtRgb kArtDarkSteel{90, 95, 105};
constexpr TArtRgb kArtSkin{250, 214, 172};
constexpr TArtRgb kArtWood{150, 95, 45};
constexpr TArtRgb kArtGold{245, 195, 30};
constexpr TArtRgb kArtGlass{205, 228, 250};
constexpr TArtRgb kArtSky{110, 165, 230};

constexpr double kPi = std::numbers::pi;

// The music font at the size asked, through the program's face of it; null
// when the font file is missing, and the pictures draw their notes with
// shapes then.
const CGfxFont* ArtMusicFont() {
  // Made at the first call and kept for the rest of the run. A failure is kept too, so a missing
  // font is not looked for again at each drawing.
  static const std::shared_ptr<const CGfxFont> font = [] {
    std::shared_ptr<const CGfxFont> made;
    // The face has to be registered before a font can be made by its name. The size given here
    // does not matter to the pictures, as Glyph takes just the face and sets its own size.
    if (RegisterMusicFont()) made = CGfxFont::Create(TGfxFontSpec{-20, 0, 0, false, false, kMusicFaceName});
    return made;
  }();
  return font.get();
}

// Encodes one code point for cairo's text calls, which take UTF-8. It writes up to three bytes and
// so covers codes up to 0xFFFF; U+E1D5 becomes EE 87 95.
std::string ArtUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Shapes in the units of the picture's square; every colour passes through
// the greying of a disabled face.
class CArtPainter {
 public:
  // The context is borrowed and must outlive the painter. The drawing methods can be const because
  // they change the context and not the painter.
  CArtPainter(cairo_t* cr, bool greyed) : m_cr(cr), m_greyed(greyed) {}

  cairo_t* Cr() const { return m_cr; }

  void Source(TArtRgb c) const {
    if (m_greyed) {
      // Light greys that keep the picture's shading: dark ink stays darker
      // than paper.
      const double lightness = (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) / 255.0;
      // Maps lightness 0 to 1 onto greys 150 to 250. Paper becomes 250, and ink of 40, 40, 40 has
      // lightness 0.157 and becomes about 166, so a disabled picture is pale but readable.
      const double grey = (150 + lightness * 100) / 255.0;
      cairo_set_source_rgb(m_cr, grey, grey, grey);
      return;
    }
    cairo_set_source_rgb(m_cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
  }

  void Fill(TArtRgb fill) const {
    Source(fill);
    cairo_fill(m_cr);
  }
  void FillAndEdge(TArtRgb fill, TArtRgb edge, double width = 1) const {
    Source(fill);
    // The path is kept so that the edge follows the same outline; the stroke then clears it.
    cairo_fill_preserve(m_cr);
    Stroke(edge, width);
  }
  void Stroke(TArtRgb edge, double width) const {
    Source(edge);
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
  }

  // The edge is one unit wide and centred on the outline, so corners at half units fill whole
  // units: x = 2.5 inks 2 to 3. That is why so many coordinates end in .5.
  void Box(double x, double y, double w, double h, TArtRgb fill, TArtRgb edge) const {
    cairo_rectangle(m_cr, x, y, w, h);
    FillAndEdge(fill, edge);
  }
  void Solid(double x, double y, double w, double h, TArtRgb fill) const {
    cairo_rectangle(m_cr, x, y, w, h);
    Fill(fill);
  }
  void Line(double x0, double y0, double x1, double y1, double width, TArtRgb c) const {
    cairo_move_to(m_cr, x0, y0);
    cairo_line_to(m_cr, x1, y1);
    // Round caps reach half the width past both ends, so a line of width 2 is 2 units longer than
    // its points say. The flat cap is set again afterwards, because the cap stays in the context
    // and other strokes expect it.
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    Stroke(c, width);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
  }
  // Builds the outline without painting it; a fill or stroke has to follow. Closing adds the last
  // edge and joins its corner, while an open path keeps two loose ends.
  void Path(std::initializer_list<std::pair<double, double>> points, bool close) const {
    bool first = true;
    for (const auto& [x, y] : points) {
      if (first) cairo_move_to(m_cr, x, y);
      else cairo_line_to(m_cr, x, y);
      first = false;
    }
    if (close) cairo_close_path(m_cr);
  }
  void Polygon(std::initializer_list<std::pair<double, double>> points, TArtRgb fill) const {
    Path(points, true);
    Fill(fill);
  }
  void Disc(double cx, double cy, double r, TArtRgb fill) const {
    // Without a new sub-path cairo would draw a line from the current point to the start of the
    // arc.
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, cx, cy, r, 0, 2 * kPi);
    Fill(fill);
  }
  // The radius is that of the middle of the stroke: radius 3.6 and width 2 cover 2.6 to 4.6.
  void Ring(double cx, double cy, double r, double width, TArtRgb c) const {
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, cx, cy, r, 0, 2 * kPi);
    Stroke(c, width);
  }
  // Adds a closed outline, clockwise from the top right corner; cairo joins the four arcs with the
  // straight sides. The radius must not exceed half the shorter side. Several boxes can be
  // collected in one path before painting, as DrawArtHand does.
  void RoundBox(double x, double y, double w, double h, double r) const {
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(m_cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(m_cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(m_cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(m_cr);
  }

  // A sheet with its top right corner folded over.
  void Page(double x, double y, double w, double h) const {
    // The fold follows the shorter side, so it keeps its proportion on narrow sheets: 17 by 23
    // gives about 4.9 units.
    const double fold = std::min(w, h) / 3.5;
    Path({{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}}, true);
    FillAndEdge(kArtPaper, kArtInk);
    // The flap is drawn over the cut corner, and its edge also draws the crease.
    Path({{x + w - fold, y}, {x + w - fold, y + fold}, {x + w, y + fold}}, true);
    FillAndEdge(kArtFold, kArtInk);
  }
  // Ruled lines across a page, as the staves of a printed score.
  void Rules(double x0, double x1, std::initializer_list<double> ys, TArtRgb c = kArtRule) const {
    for (double y : ys) Line(x0, y, x1, y, 1, c);
  }

  // An arrow along an arc of the circle, from angle a0 to a1 (radians,
  // clockwise on the screen when a1 > a0), its head at a1.
  void ArcArrow(double cx, double cy, double r, double a0, double a1, double width, TArtRgb c) const {
    cairo_new_sub_path(m_cr);
    // cairo_arc adds full turns until the end angle is past the start, so an arc running backwards
    // needs the negative form or it would go the long way round.
    if (a1 > a0) cairo_arc(m_cr, cx, cy, r, a0, a1);
    else cairo_arc_negative(m_cr, cx, cy, r, a0, a1);
    Stroke(c, width);
    const double direction = a1 > a0 ? 1 : -1;
    const double ex = cx + r * std::cos(a1);
    const double ey = cy + r * std::sin(a1);
    // Along the tangent, the way the arc runs.
    const double tx = -std::sin(a1) * direction;
    const double ty = std::cos(a1) * direction;
    // The tip lies one head length past the end of the arc and the base 0.3 of it behind. With
    // width 2 the head is 3.8, so the tip is 3.8 ahead, the base 1.14 back and 7.6 wide.
    const double head = width * 1.9;
    Polygon({{ex + tx * head, ey + ty * head},
             {ex - tx * head * 0.3 + ty * head, ey - ty * head * 0.3 - tx * head},
             {ex - tx * head * 0.3 - ty * head, ey - ty * head * 0.3 + tx * head}},
            c);
  }
  // A straight arrow from (x0, y0) to (x1, y1), its head at the end.
  void Arrow(double x0, double y0, double x1, double y1, double width, TArtRgb c) const {
    const double length = std::hypot(x1 - x0, y1 - y0);
    // Two equal points have no direction, and the divisions below would be by zero.
    if (length <= 0) return;
    const double ux = (x1 - x0) / length;
    const double uy = (y1 - y0) / length;
    // The shaft ends short of the tip so that its round cap does not blunt the point, and the
    // triangle reaches back over it. With width 1.5 the shaft stops 3.3 before the tip, and the
    // head is 4.62 long and 6.6 wide.
    const double head = width * 2.2;
    Line(x0, y0, x1 - ux * head, y1 - uy * head, width, c);
    Polygon({{x1, y1},
             {x1 - ux * head * 1.4 - uy * head, y1 - uy * head * 1.4 + ux * head},
             {x1 - ux * head * 1.4 + uy * head, y1 - uy * head * 1.4 - ux * head}},
            c);
  }

  // A glyph of the music font centred on (cx, cy) by its ink; false when
  // the font or the glyph is missing.
  bool Glyph(char32_t code, double cx, double cy, double em, TArtRgb c) const {
    const CGfxFont* font = ArtMusicFont();
    // Returns before anything is drawn, so a caller can still draw its own shape instead.
    if (!font || !font->HasCodePoint(code)) return false;
    cairo_set_font_face(m_cr, static_cast<cairo_font_face_t*>(font->GetCairoFace()));
    cairo_set_font_size(m_cr, em);
    const std::string text = ArtUtf8(code);
    cairo_text_extents_t extents{};
    cairo_text_extents(m_cr, text.c_str(), &extents);
    // A glyph without ink counts as missing.
    if (extents.width <= 0 || extents.height <= 0) return false;
    // The ink starts at the text origin plus the bearing, so both the bearing and half the size
    // are taken off. For cx = 14, bearing 1 and width 6 the origin is 10 and the ink runs from 11
    // to 17.
    cairo_move_to(m_cr, cx - extents.x_bearing - extents.width / 2, cy - extents.y_bearing - extents.height / 2);
    Source(c);
    cairo_show_text(m_cr, text.c_str());
    // Showing text leaves a current point behind it, from which a following arc would draw a stray
    // line.
    cairo_new_path(m_cr);
    return true;
  }
  // A quarter note whose ink is about height units high.
  void QuarterNote(double cx, double cy, double height, TArtRgb c) const {
    if (Glyph(U'\uE1D5', cx, cy, height * 1.05, c)) return;
    // The fallback head sits near the foot of the note: height 20 around cy = 14 puts its centre
    // at 21.2.
    const double headY = cy + height / 2 - height * 0.14;
    cairo_save(m_cr);
    cairo_translate(m_cr, cx - height * 0.06, headY);
    cairo_rotate(m_cr, -0.35);
    // The unit circle becomes a tilted ellipse through the transform. Restoring brings back the
    // transform but keeps the path, since cairo does not save paths with the state, so it can be
    // filled afterwards.
    cairo_scale(m_cr, height * 0.17, height * 0.12);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(m_cr);
    Fill(c);
    // The stem rises from the right side of the head to the top of the note; for height 20 it
    // stands 2 units right of cx and is 1.4 wide.
    Line(cx + height * 0.1, headY - height * 0.05, cx + height * 0.1, cy - height / 2, height * 0.07, c);
  }
  void NoteHead(double cx, double cy, double width, TArtRgb c) const {
    // The em is a multiple of the head's width because a note head fills just a part of the em.
    if (Glyph(U'\uE0A4', cx, cy, width * 3.4, c)) return;
    cairo_save(m_cr);
    cairo_translate(m_cr, cx, cy);
    cairo_rotate(m_cr, -0.35);
    // Without the font the ellipse is as long as the width asked and 1/1.4 of it high, about 3.6
    // for a width of 5.
    cairo_scale(m_cr, width / 2, width / 2.8);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(m_cr);
    Fill(c);
  }
  void Word(const char* text, double cx, double cy, double size, TArtRgb c) const {
    // Takes the system's sans face, so it works without the music font. Glyph sets its own face on
    // each call and is not disturbed by this one.
    cairo_select_font_face(m_cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(m_cr, size);
    cairo_text_extents_t extents{};
    cairo_text_extents(m_cr, text, &extents);
    cairo_move_to(m_cr, cx - extents.x_bearing - extents.width / 2, cy - extents.y_bearing - extents.height / 2);
    Source(c);
    cairo_show_text(m_cr, text);
    cairo_new_path(m_cr);
  }

 private:
  cairo_t* m_cr;
  bool m_greyed;
};

// The pictures, each in the 28-unit square.

void DrawArtFolder(const CArtPainter& p, double scale) {
  // The scale also thins the edges, as they are stroked before the restore. Browse for Files uses
  // 0.9 to make room for its magnifier.
  cairo_save(p.Cr());
  cairo_scale(p.Cr(), scale, scale);
  p.Path({{2.5, 6.5}, {10, 6.5}, {12, 8.5}, {23.5, 8.5}, {23.5, 22.5}, {2.5, 22.5}}, true);
  p.FillAndEdge(kArtFolderBack, kArtFolderEdge);
  // Painted between back and front, so just the part of the sheet above y = 12.5 stays in sight.
  p.Solid(5, 10, 16, 6, kArtPaper);
  p.Path({{6.5, 12.5}, {26.5, 12.5}, {23.5, 22.5}, {2.5, 22.5}}, true);
  p.FillAndEdge(kArtFolder, kArtFolderEdge);
  cairo_restore(p.Cr());
}

void DrawArtMagnifier(const CArtPainter& p, double cx, double cy, double r) {
  cairo_new_sub_path(p.Cr());
  cairo_arc(p.Cr(), cx, cy, r, 0, 2 * kPi);
  // The rim grows with the radius: 2.5 units for 7.5, and 1.4 for 4.2.
  p.FillAndEdge(kArtGlass, kArtInk, r / 3);
  // About the cosine of 45 degrees, so the handle leaves on the diagonal. The extra 0.15 of the
  // radius starts it outside the rim; with radius 7.5 at 11.5 it runs from about 18 to 26.5 on
  // both axes.
  const double reach = r * 0.72;
  p.Line(cx + reach + r * 0.15, cy + reach + r * 0.15, cx + r * 2, cy + r * 2, r * 0.55, kArtWood);
}

// Three lines stand for a staff: five would run together at this size.
void DrawArtScoreLines(const CArtPainter& p, double x0, double x1, double top, double step) {
  p.Rules(x0, x1, {top, top + step, top + 2 * step});
}

void DrawArtStar(const CArtPainter& p, double cx, double cy, double r) {
  // The inner corners lie at 0.32 of the radius on both axes, which leaves four long thin points.
  const double in = r * 0.32;
  p.Path({{cx, cy - r}, {cx + in, cy - in}, {cx + r, cy}, {cx + in, cy + in}, {cx, cy + r}, {cx - in, cy + in},
          {cx - r, cy}, {cx - in, cy - in}},
         true);
  p.FillAndEdge(kArtGold, kArtFolderEdge, 0.8);
}

void DrawArtScanner(const CArtPainter& p) {
  // The lid, narrower at the top to look tilted back; the body, the scanning light and a lamp
  // follow below it.
  p.Path({{4.5, 6.5}, {23.5, 6.5}, {25.5, 12.5}, {2.5, 12.5}}, true);
  p.FillAndEdge(kArtDarkSteel, kArtInk);
  p.Box(2.5, 13.5, 23, 9, kArtSteel, kArtInk);
  p.Line(4.5, 17, 23.5, 17, 1.6, kArtGreen);
  p.Disc(21.5, 20.3, 1.1, kArtGreen);
}

void DrawArtRecognise(const CArtPainter& p) {
  p.Page(1.5, 5.5, 11, 16);
  // The scanned page's speckled lines.
  for (double y : {10.0, 13.0, 16.0}) {
    // Two short dashes in a row instead of a line, so the scan looks broken beside the clean note
    // at the right.
    p.Line(3.5, y, 6.5, y, 1.2, kArtRule);
    p.Line(7.5, y, 10.5, y, 1.2, kArtRule);
  }
  p.Arrow(13.5, 13.5, 18.5, 13.5, 1.5, kArtBlue);
  p.QuarterNote(23, 13.5, 17, kArtInk);
}

void DrawArtUndo(const CArtPainter& p, TArtRgb colour) {
  cairo_move_to(p.Cr(), 10, 9);
  cairo_line_to(p.Cr(), 15, 9);
  // The arc starts at (15, 9), where the upper line ends, and finishes at (15, 22), where the
  // lower one begins, so the shaft is one unbroken stroke.
  cairo_arc(p.Cr(), 15, 15.5, 6.5, -kPi / 2, kPi / 2);
  cairo_line_to(p.Cr(), 8, 22);
  p.Stroke(colour, 3);
  // Drawn last, so its base at x = 10.5 covers the blunt start of the shaft at x = 10. Redo uses
  // this same shape mirrored.
  p.Polygon({{3, 9}, {10.5, 3.5}, {10.5, 14.5}}, colour);
}

// A triangle pointing down, the usual sign of a button that drops a list.
void DrawArtListArrow(const CArtPainter& p, TArtRgb colour) {
  p.Polygon({{7, 9}, {21, 9}, {14, 20}}, colour);
}

void DrawArtHand(const CArtPainter& p) {
  cairo_t* cr = p.Cr();
  // The outline of the whole hand is each part drawn thick in ink, the
  // skin then filled over every part.
  const auto parts = [&] {
    p.RoundBox(8, 11, 13, 13, 4);
    p.RoundBox(8, 5, 3, 10, 1.5);
    p.RoundBox(11.4, 3, 3, 11, 1.5);
    p.RoundBox(14.8, 4, 3, 10, 1.5);
    p.RoundBox(18.2, 6.5, 2.8, 8, 1.4);
    // The thumb is a box turned about its root; the points are transformed as they are added, so
    // restoring the transform leaves it tilted.
    cairo_save(cr);
    cairo_translate(cr, 8.5, 19);
    cairo_rotate(cr, -0.9);
    p.RoundBox(-1.5, -8, 3, 9, 1.5);
    cairo_restore(cr);
  };
  parts();
  // Half of the two units lies inside the outline and is covered by the skin, which leaves an ink
  // edge of one unit and no lines between the fingers.
  p.Stroke(kArtInk, 2);
  parts();
  p.Fill(kArtSkin);
}

void DrawArtTile(const CArtPainter& p) {
  for (const auto& [x, y] : {std::pair{2.5, 3.5}, {15.5, 3.5}, {2.5, 15.5}, {15.5, 15.5}}) {
    p.Box(x, y, 10, 9, kArtPaper, kArtInk);
    // Inset by half a unit, so the title strip leaves the window's edge uncovered.
    p.Solid(x + 0.5, y + 0.5, 9, 2.5, kArtBlue);
  }
}

void DrawArtConsole(const CArtPainter& p) {
  p.Box(2.5, 3.5, 23, 21, kArtDarkSteel, kArtInk);
  // The heights of the three slider knobs, uneven so that they look set by hand; the slots stand
  // at x = 8, 14 and 20.
  const double knobs[3] = {16, 8, 12};
  for (int i = 0; i < 3; ++i) {
    const double x = 8 + 6 * i;
    p.Line(x, 6.5, x, 21.5, 1.2, kArtInk);
    p.Box(x - 2.5, knobs[i] - 0.5, 5, 3, kArtPaper, kArtInk);
  }
}

void DrawArtPluginEditor(const CArtPainter& p) {
  p.Box(1.5, 5.5, 25, 18, kArtDarkSteel, kArtInk);
  p.Disc(6, 9.5, 2, kArtPaper);
  p.Disc(12, 9.5, 2, kArtPaper);
  p.Solid(16, 7.5, 8, 4, kArtGreen);
  p.Box(2.5, 13.5, 23, 9, kArtPaper, kArtInk);
  // Six lines part the 23 units into seven white keys, the first at about 5.8.
  for (int key = 1; key < 7; ++key) p.Line(2.5 + key * 23.0 / 7, 13.5, 2.5 + key * 23.0 / 7, 22.5, 0.8, kArtInk);
  for (int key : {1, 2, 4, 5, 6}) p.Solid(2.5 + key * 23.0 / 7 - 1.2, 13.5, 2.4, 5, kArtInk);
}

void DrawArtMusicXml(const CArtPainter& p) {
  p.Page(4.5, 1.5, 19, 25);
  p.QuarterNote(14, 10.5, 12, kArtInk);
  // The two open chevrons and the slash make the sign of a markup tag under the note.
  p.Path({{10, 18}, {7.5, 20.5}, {10, 23}}, false);
  p.Stroke(kArtBlue, 1.4);
  p.Path({{18, 18}, {20.5, 20.5}, {18, 23}}, false);
  p.Stroke(kArtBlue, 1.4);
  p.Line(15.5, 17.5, 12.5, 23.5, 1.4, kArtBlue);
}

void DrawArtStore(const CArtPainter& p) {
  cairo_t* cr = p.Cr();
  cairo_new_sub_path(cr);
  cairo_arc(cr, 14, 14, 11, 0, 2 * kPi);
  p.FillAndEdge(kArtSky, kArtDarkBlue, 1.2);
  // The land on the globe, then its lines.
  p.Polygon({{7, 8}, {12, 6}, {14, 10}, {11, 14}, {12, 19}, {8, 17}, {5, 12}}, kArtGreen);
  p.Polygon({{16, 13}, {21, 11}, {23, 16}, {19, 21}, {16, 18}}, kArtGreen);
  cairo_save(cr);
  cairo_translate(cr, 14, 14);
  // Squeezes the circle to an ellipse 4.95 units to each side, the curved meridian. The stroke
  // comes after the restore, or its pen would be squeezed as well and the line uneven.
  cairo_scale(cr, 0.45, 1);
  cairo_arc(cr, 0, 0, 11, 0, 2 * kPi);
  cairo_restore(cr);
  p.Stroke(kArtPaper, 0.9);
  p.Line(3, 14, 25, 14, 0.9, kArtPaper);
  p.Line(14, 3, 14, 25, 0.9, kArtPaper);
}

void DrawArtProperties(const CArtPainter& p) {
  p.Box(3.5, 2.5, 21, 23, kArtPaper, kArtInk);
  p.Solid(4, 3, 20, 3, kArtBlue);
  // Three rows, each a check box with a line of text beside it.
  for (double y : {10.5, 15.5, 20.5}) {
    p.Box(6.5, y - 1.5, 3, 3, kArtGlass, kArtInk);
    p.Line(12, y, 21.5, y, 1.4, kArtRule);
  }
}

void DrawArtSelectArrow(const CArtPainter& p) {
  // The usual pointer with its tip at (9, 3); the points go down the left side, round the tail and
  // back along the right.
  p.Path({{9, 3}, {9, 22}, {13.2, 17.8}, {16.2, 24.6}, {19.4, 23.2}, {16.4, 16.6}, {22, 16.6}}, true);
  p.FillAndEdge(kArtPaper, kArtInk, 1.4);
}

// The radius is measured along each axis, so the strokes span twice that in width and height, plus
// their round ends.
void DrawArtCross(const CArtPainter& p, double cx, double cy, double r, TArtRgb c) {
  p.Line(cx - r, cy - r, cx + r, cy + r, 2.6, c);
  p.Line(cx + r, cy - r, cx - r, cy + r, 2.6, c);
}

void DrawArtEye(const CArtPainter& p, bool open) {
  cairo_move_to(p.Cr(), 2.5, 14);
  // A cubic curve with both control points at one height goes three quarters of the way to them:
  // from 14 towards 5 it reaches 7.25, and the lower lid 20.75. The iris of radius 4.6 fits
  // between.
  cairo_curve_to(p.Cr(), 8, 5, 20, 5, 25.5, 14);
  cairo_curve_to(p.Cr(), 20, 23, 8, 23, 2.5, 14);
  cairo_close_path(p.Cr());
  p.FillAndEdge(kArtPaper, kArtInk, 1.5);
  p.Disc(14, 14, 4.6, open ? kArtBlue : kArtRule);
  p.Disc(14, 14, 2, kArtInk);
  // The slash is drawn last to lie across the iris, which is also grey instead of blue when the
  // voice is hidden.
  if (!open) p.Line(4.5, 24, 23.5, 4, 2.8, kArtRed);
}

void DrawArtVoiceColours(const CArtPainter& p) {
  const TArtRgb colours[4] = {{200, 30, 30}, {30, 140, 30}, {40, 80, 200}, {200, 140, 0}};
  // The notes stand at x = 4, 10.7, 17.4 and 24.1, at the heights 10, 13, 12 and 13, so that they
  // look like separate voices and not a row.
  for (int i = 0; i < 4; ++i) p.QuarterNote(4 + 6.7 * i, 10 + 3 * (i % 2) + (i == 2 ? 2 : 0), 16, colours[i]);
}

void DrawArtTranspose(const CArtPainter& p) {
  p.QuarterNote(9.5, 14, 20, kArtInk);
  // Both arrows start 1.5 units from the middle at 14, which leaves a gap of 3 between them.
  p.Arrow(21, 12.5, 21, 2.5, 1.6, kArtBlue);
  p.Arrow(21, 15.5, 21, 25.5, 1.6, kArtBlue);
}

void DrawArtAutoSpacing(const CArtPainter& p) {
  // The notes are 9.5 units apart, the even spacing the picture is about.
  for (double x : {4.5, 14.0, 23.5}) {
    p.NoteHead(x, 22, 5, kArtInk);
    p.Line(x + 2.2, 21.5, x + 2.2, 12, 1, kArtInk);
  }
  // Two arrows from the same point look like one with a head at each end.
  p.Arrow(14, 6, 25.5, 6, 1.4, kArtBlue);
  p.Arrow(14, 6, 2.5, 6, 1.4, kArtBlue);
}

void DrawArtAutoBeaming(const CArtPainter& p) {
  p.NoteHead(7.5, 22, 6, kArtInk);
  p.NoteHead(19.5, 19, 6, kArtInk);
  // The stems end inside the beam drawn below, so no gap or overhang shows although the beam
  // slopes.
  p.Line(10.2, 21.3, 10.2, 6.5, 1.2, kArtInk);
  p.Line(22.2, 18.3, 22.2, 4, 1.2, kArtInk);
  p.Polygon({{9.6, 5.5}, {22.8, 3}, {22.8, 6.5}, {9.6, 9}}, kArtInk);
  DrawArtStar(p, 4.5, 5.5, 3.5);
}

void DrawArtHiddenSymbol(const CArtPainter& p) {
  const double dashes[] = {2, 2};
  cairo_set_dash(p.Cr(), dashes, 2, 0);
  cairo_rectangle(p.Cr(), 5.5, 2.5, 17, 23);
  p.Stroke(kArtInk, 1);
  // The dashes stay in the context until they are reset, and the note's stem, when drawn as a
  // line, would come out dashed.
  cairo_set_dash(p.Cr(), nullptr, 0, 0);
  p.QuarterNote(14, 14, 18, kArtRule);
}

void DrawArtDrum(const CArtPainter& p) {
  cairo_t* cr = p.Cr();
  // The shell is 21 units wide, twice the 10.5 used for the ellipses, so the sides meet their
  // ends.
  p.Path({{3.5, 14}, {3.5, 22}, {24.5, 22}, {24.5, 14}}, true);
  p.FillAndEdge(kArtRed, kArtInk);
  cairo_save(cr);
  cairo_translate(cr, 14, 22);
  cairo_scale(cr, 10.5, 3.5);
  // The lower half of an ellipse, since angles run clockwise on the screen; it rounds the bottom
  // down to y = 25.5.
  cairo_arc(cr, 0, 0, 1, 0, kPi);
  cairo_restore(cr);
  p.FillAndEdge(kArtRed, kArtInk);
  cairo_save(cr);
  cairo_translate(cr, 14, 14);
  cairo_scale(cr, 10.5, 3.5);
  // The skin is painted after the shell, as it covers the straight upper edge.
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  p.FillAndEdge(kArtPaper, kArtInk);
  for (double x : {8.0, 14.0, 20.0}) p.Line(x, 18, x, 24, 0.9, kArtGold);
  p.Line(5, 2.5, 13, 12, 1.8, kArtWood);
  p.Line(23, 2.5, 15, 12, 1.8, kArtWood);
}

void DrawArtVelocity(const CArtPainter& p) {
  for (int i = 0; i < 5; ++i) {
    const double x = 4.5 + 4.75 * i;
    // The bars grow by 3.8 units each: their tops are at 20, 16.2, 12.4, 8.6 and 4.8.
    const double top = 20 - 3.8 * i;
    p.Line(x, 24, x, top, 1.6, kArtBlue);
    p.Disc(x, top, 1.9, kArtBlue);
  }
  p.Line(2, 24.5, 26, 24.5, 1, kArtInk);
}

void DrawArtTempo(const CArtPainter& p) {
  p.Path({{7.5, 25.5}, {20.5, 25.5}, {17, 2.5}, {11, 2.5}}, true);
  p.FillAndEdge(kArtWood, kArtInk);
  p.Path({{10.2, 22.5}, {17.8, 22.5}, {15.6, 6}, {12.4, 6}}, true);
  p.Fill(kArtPaper);
  p.Line(14, 21.5, 19.5, 5, 1.4, kArtInk);
  // The weight sits on the pendulum: at y = 10.5 the rod is at about x = 17.7.
  p.Disc(17.6, 10.5, 1.8, kArtSteel);
}

void DrawArtCrop(const CArtPainter& p) {
  // Two angles that cross at (7, 7) and (21, 21) and frame a square, like the two halves of a
  // cropping tool.
  p.Path({{7, 1.5}, {7, 21}, {26.5, 21}}, false);
  p.Stroke(kArtInk, 2.6);
  p.Path({{1.5, 7}, {21, 7}, {21, 26.5}}, false);
  p.Stroke(kArtInk, 2.6);
}

void DrawArtRotatedPage(const CArtPainter& p, double angle) {
  cairo_save(p.Cr());
  // The origin is moved into the sheet, so the page turns about its middle and the rules are given
  // relative to it. A negative angle turns to the left.
  cairo_translate(p.Cr(), 14, 16);
  cairo_rotate(p.Cr(), angle);
  p.Page(-6, -9, 12, 17);
  p.Rules(-4, 4, {-4, -1, 2, 5});
  cairo_restore(p.Cr());
}

void DrawArtMarquee(const CArtPainter& p) {
  const double dashes[] = {2.5, 2};
  cairo_set_dash(p.Cr(), dashes, 2, 0);
  cairo_rectangle(p.Cr(), 3.5, 5.5, 21, 17);
  p.Stroke(kArtInk, 1.2);
  // Back to solid lines for whatever is drawn next.
  cairo_set_dash(p.Cr(), nullptr, 0, 0);
  // Handles centred on the top left and bottom right corners of the frame.
  p.Solid(2, 4, 3, 3, kArtBlue);
  p.Solid(23, 21, 3, 3, kArtBlue);
}

void DrawArtInvert(const CArtPainter& p) {
  p.Box(3.5, 3.5, 21, 21, kArtPaper, kArtInk);
  // Blackens the half below the diagonal from (24, 4) to (4, 24).
  p.Polygon({{24, 4}, {24, 24}, {4, 24}}, kArtInk);
  cairo_new_sub_path(p.Cr());
  // From 135 to 315 degrees is the upper left half of the disc. A fill closes the arc along its
  // chord, which lies on the same diagonal, so ink stands on paper here and paper on ink in the
  // other half.
  cairo_arc(p.Cr(), 14, 14, 5, kPi * 0.75, kPi * 1.75);
  p.Fill(kArtInk);
  cairo_new_sub_path(p.Cr());
  cairo_arc(p.Cr(), 14, 14, 5, -kPi * 0.25, kPi * 0.75);
  p.Fill(kArtPaper);
}

void DrawArtBrush(const CArtPainter& p) {
  // Handle, ferrule and bristles overlap in this order. DrawArtImageEditor moves the origin and
  // uses the brush again.
  p.Line(23.5, 3.5, 14.5, 13.5, 3.2, kArtWood);
  p.Line(14.5, 13.5, 11.5, 17, 4.2, kArtSteel);
  p.Polygon({{9.8, 15.2}, {13.3, 18.7}, {8, 24}, {3.5, 25}, {4.5, 20.5}}, kArtInk);
}

void DrawArtLine(const CArtPainter& p) {
  p.Line(5, 23, 23, 5, 2, kArtInk);
  // The handles come after the line, so they cover its ends.
  p.Box(2.5, 20.5, 4, 4, kArtPaper, kArtBlue);
  p.Box(21.5, 3.5, 4, 4, kArtPaper, kArtBlue);
}

void DrawArtLineWidth(const CArtPainter& p) {
  // Three bars of 1, 2.5 and 5 units, filled as boxes to keep their ends square.
  p.Solid(3, 5.5, 22, 1, kArtInk);
  p.Solid(3, 11, 22, 2.5, kArtInk);
  p.Solid(3, 18, 22, 5, kArtInk);
}

void DrawArtBlackWhite(const CArtPainter& p) {
  p.Box(2.5, 2.5, 14, 14, kArtPaper, kArtInk);
  p.Box(11.5, 11.5, 14, 14, kArtInk, kArtInk);
  // Two arcs on opposite sides of one circle, both clockwise, suggest that the two squares change
  // places.
  p.ArcArrow(14, 14, 9, -kPi * 0.15, kPi * 0.2, 1.3, kArtBlue);
  p.ArcArrow(14, 14, 9, kPi * 0.85, kPi * 1.2, 1.3, kArtBlue);
}

void DrawArtConvertBlackWhite(const CArtPainter& p) {
  const TArtRgb greys[4] = {{235, 235, 235}, {185, 185, 185}, {130, 130, 130}, {80, 80, 80}};
  // Four strips from light to dark, 10 units in all, stand for the grey image inside the frame.
  for (int i = 0; i < 4; ++i) p.Solid(2 + 2.5 * i, 8.5, 2.5, 11, greys[i]);
  cairo_rectangle(p.Cr(), 1.5, 8, 11, 12);
  p.Stroke(kArtInk, 1);
  p.Arrow(13, 14, 17, 14, 1.3, kArtBlue);
  p.Box(17.5, 8, 9, 12, kArtPaper, kArtInk);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      // Cells with an even sum of row and column are inked, a checkerboard with nothing but black
      // and white.
      if ((row + column) % 2 == 0) p.Solid(18 + column * 2.7, 8.5 + row * 2.75, 2.7, 2.75, kArtInk);
    }
  }
}

void DrawArtUnifySignatures(const CArtPainter& p) {
  // A full staff of five lines from 5.5 to 21.5; its middle is 13.5, so the two digits at 9.5 and
  // 17.5 fill the upper and lower half.
  for (int line = 0; line < 5; ++line) p.Line(1.5, 5.5 + 4 * line, 26.5, 5.5 + 4 * line, 0.9, kArtInk);
  // Glyph answers false before drawing anything, so the sign is never drawn twice.
  if (!p.Glyph(U'\uE262', 7, 11.5, 16, kArtInk)) p.Word("#", 7, 11.5, 12, kArtInk);
  for (double y : {9.5, 17.5}) {
    if (!p.Glyph(U'\uE084', 19.5, y, 16, kArtInk)) p.Word("4", 19.5, y, 9, kArtInk);
  }
}

void DrawArtSystem(const CArtPainter& p) {
  for (int line = 0; line < 5; ++line) {
    // Two staves, from 2.5 to 10.5 and from 16.5 to 24.5; the lines at x = 8 and 20 run through
    // both and bind them into one system.
    p.Line(8, 2.5 + 2 * line, 26.5, 2.5 + 2 * line, 1, kArtInk);
    p.Line(8, 16.5 + 2 * line, 26.5, 16.5 + 2 * line, 1, kArtInk);
  }
  p.Line(8, 2.5, 8, 24.5, 1, kArtInk);
  p.Line(20, 2.5, 20, 24.5, 1, kArtInk);
  const CGfxFont* font = ArtMusicFont();
  // Asked before the transform is changed, so the fallback below starts from an unaltered context.
  if (font && font->HasCodePoint(U'\uE000')) {
    // The brace is a slender glyph one em high: widened to be seen.
    cairo_save(p.Cr());
    cairo_translate(p.Cr(), 4, 13.5);
    // Just the width is stretched. The origin is moved first, so the brace widens about its own
    // centre and stays at x = 4.
    cairo_scale(p.Cr(), 2.2, 1);
    (void)p.Glyph(U'\uE000', 0, 0, 23, kArtInk);
    cairo_restore(p.Cr());
    return;
  }
  cairo_move_to(p.Cr(), 6, 2.5);
  // Two curves that meet in the brace's point at (2.5, 13.5), halfway between the staves.
  cairo_curve_to(p.Cr(), 2, 6, 6, 11, 2.5, 13.5);
  cairo_curve_to(p.Cr(), 6, 16, 2, 21, 6, 24.5);
  p.Stroke(kArtInk, 1.5);
}

void DrawArtScorePage(const CArtPainter& p) {
  p.Page(4.5, 1.5, 19, 25);
  // A short thick line for the title, above two staves. The print preview draws this page too and
  // lays its magnifier over it.
  p.Line(10, 5.5, 16, 5.5, 1.6, kArtInk);
  DrawArtScoreLines(p, 7, 21, 9.5, 2);
  DrawArtScoreLines(p, 7, 21, 17.5, 2);
}

void DrawArtCd(const CArtPainter& p) {
  cairo_t* cr = p.Cr();
  cairo_new_sub_path(cr);
  cairo_arc(cr, 14, 14, 11.5, 0, 2 * kPi);
  p.FillAndEdge({215, 220, 232}, kArtInk);
  const TArtRgb bands[3] = {{230, 120, 120}, {240, 220, 110}, {120, 190, 235}};
  for (int i = 0; i < 3; ++i) {
    cairo_new_sub_path(cr);
    // The bands have radii 9.5, 7.9 and 6.3. With a width of 1.5 and steps of 1.6 they leave a
    // thin gap, and they lie in the upper right quarter like a reflection.
    cairo_arc(cr, 14, 14, 9.5 - 1.6 * i, -kPi * 0.45, -kPi * 0.05);
    p.Stroke(bands[i], 1.5);
  }
  cairo_new_sub_path(cr);
  cairo_arc(cr, 14, 14, 3.5, 0, 2 * kPi);
  p.FillAndEdge(kArtPaper, kArtInk);
}

void DrawArtMainView(const CArtPainter& p) {
  // The shaft comes down, turns left and ends at x = 10 under the head, whose base is at 10.5.
  p.Path({{22.5, 5}, {22.5, 16}, {10, 16}}, false);
  p.Stroke(kArtBlue, 2.8);
  p.Polygon({{3, 16}, {10.5, 10}, {10.5, 22}}, kArtBlue);
}

void DrawArtClock(const CArtPainter& p, double cx, double cy, double r) {
  cairo_new_sub_path(p.Cr());
  cairo_arc(p.Cr(), cx, cy, r, 0, 2 * kPi);
  p.FillAndEdge(kArtPaper, kArtInk, 1.2);
  // The hands are fractions of the radius, so they stay inside at any size; they show about four
  // o'clock.
  p.Line(cx, cy, cx, cy - r * 0.65, 1.2, kArtInk);
  p.Line(cx, cy, cx + r * 0.5, cy + r * 0.25, 1.2, kArtInk);
}

void DrawArtMidiPlug(const CArtPainter& p) {
  p.Disc(8, 14, 6.8, kArtDarkSteel);
  p.Ring(8, 14, 6.8, 1, kArtInk);
  for (int pin = 0; pin < 5; ++pin) {
    // Five pins over the upper half circle in steps of 45 degrees, from 180 to 360, moved down one
    // unit to sit better in the plug.
    const double angle = kPi + pin * kPi / 4;
    p.Disc(8 + 4 * std::cos(angle), 14 + 4 * std::sin(angle) + 1, 0.9, kArtPaper);
  }
  p.Solid(6.8, 18.2, 2.4, 1.2, kArtPaper);
  p.Arrow(15.5, 14, 19.5, 14, 1.3, kArtBlue);
  p.QuarterNote(23.5, 14, 16, kArtInk);
}

void DrawArtRecord(const CArtPainter& p) {
  p.Box(1.5, 12.5, 25, 11, kArtPaper, kArtInk);
  for (int key = 1; key < 7; ++key) p.Line(1.5 + key * 25.0 / 7, 12.5, 1.5 + key * 25.0 / 7, 23.5, 0.8, kArtInk);
  // As on the plugin editor's keyboard, the third line has no black key.
  for (int key : {1, 2, 4, 5, 6}) p.Solid(1.5 + key * 25.0 / 7 - 1.2, 12.5, 2.4, 6, kArtInk);
  p.Disc(20, 6.5, 4.5, kArtRed);
}

void DrawArtImageEditor(const CArtPainter& p) {
  p.Page(2.5, 1.5, 17, 23);
  for (double y : {7.0, 10.0, 13.0, 16.0}) {
    p.Line(5, y, 9, y, 1.3, kArtRule);
    p.Line(10.5, y + 0.5, 15.5, y + 0.5, 1.3, kArtRule);
  }
  cairo_save(p.Cr());
  // Moves the brush right and down so that it lies across the corner of the page.
  cairo_translate(p.Cr(), 5, 3);
  DrawArtBrush(p);
  cairo_restore(p.Cr());
}

void DrawArtReset(const CArtPainter& p) {
  const TArtRgb squares[4] = {kArtRed, kArtGreen, kArtBlue, kArtGold};
  // The remainder gives the column and the quotient the row: square 2 goes to x = 9.5, y = 14.5.
  // Squares of 4 units at steps of 5 leave a gap between them.
  for (int i = 0; i < 4; ++i) p.Box(9.5 + (i % 2) * 5, 9.5 + (i / 2) * 5, 4, 4, squares[i], kArtInk);
  // The end angle is the smaller one, so the arrow runs anticlockwise, through 279 degrees from
  // lower right to lower left.
  p.ArcArrow(14, 14, 10.5, kPi * 0.3, -kPi * 1.25, 2, kArtBlue);
}

}  // namespace

// Looks the picture up in a table made at the first call; a command without a picture gives kNone.
// Several commands may share one, as 57601 and 32914 do. Some pictures, such as kVoiceHidden and
// kRecentScore, have no command here and have to be chosen by the caller.
EButtonArt ButtonArtOfCommand(int command) {
  static const std::map<int, EButtonArt> arts = {
      {57600, EButtonArt::kNewScore},        {57601, EButtonArt::kOpenFolder},     {32914, EButtonArt::kOpenFolder},
      {57603, EButtonArt::kSaveDisk},        {57635, EButtonArt::kCut},            {57634, EButtonArt::kCopy},
      {57637, EButtonArt::kPaste},           {57643, EButtonArt::kUndo},           {34110, EButtonArt::kUndoList},
      {57644, EButtonArt::kRedo},            {34111, EButtonArt::kRedoList},       {32867, EButtonArt::kScan},
      {32863, EButtonArt::kRecognise},       {375, EButtonArt::kZoom},             {33207, EButtonArt::kHand},
      {32928, EButtonArt::kResetBars},       {57651, EButtonArt::kTile},           {32807, EButtonArt::kPreviousPage},
      {32808, EButtonArt::kNextPage},        {32872, EButtonArt::kConsole},        {32809, EButtonArt::kPluginEditor},
      {32925, EButtonArt::kSaveMusicXml},    {32930, EButtonArt::kStore},          {33186, EButtonArt::kProperties},
      {32855, EButtonArt::kSelectArrow},     {32834, EButtonArt::kInsertNote},     {32836, EButtonArt::kDeleteNote},
      {33189, EButtonArt::kVoiceShown},      {32839, EButtonArt::kVoiceColours},   {32851, EButtonArt::kTranspose},
      {63505, EButtonArt::kAutoSpacing},     {63506, EButtonArt::kAutoBeaming},    {33159, EButtonArt::kHiddenSymbol},
      {33174, EButtonArt::kDrumPattern},     {32988, EButtonArt::kVelocity},       {32989, EButtonArt::kTempo},
      {32805, EButtonArt::kCrop},            {374, EButtonArt::kDeskew},           {371, EButtonArt::kMarquee},
      {32771, EButtonArt::kInvert},          {365, EButtonArt::kDeletePage},       {373, EButtonArt::kBrush},
      {372, EButtonArt::kLine},              {33194, EButtonArt::kLineWidth},      {33173, EButtonArt::kBlackWhiteToggle},
      {142, EButtonArt::kRotateLeft},        {143, EButtonArt::kRotateRight},      {34107, EButtonArt::kConvertBlackWhite},
      {32853, EButtonArt::kUnifySignatures}, {32819, EButtonArt::kSystemManager},  {32818, EButtonArt::kPage},
      {34109, EButtonArt::kPrintPreview},    {34103, EButtonArt::kCdWriter},       {33199, EButtonArt::kMainView},
  };
  const auto found = arts.find(command);
  return found == arts.end() ? EButtonArt::kNone : found->second;
}

// Names are not unique: both eye pictures share one, and kSelectArrow and kMarquee are both called
// Select, so a name cannot serve as a key.
std::string ButtonArtName(EButtonArt art) {
  // There is no default branch, so a compiler that checks switches can point out a new picture
  // without a name. The return at the end covers values outside the enumeration.
  switch (art) {
    case EButtonArt::kNone: return {};
    case EButtonArt::kNewScore: return "New";
    case EButtonArt::kOpenFolder: return "Open";
    case EButtonArt::kBrowseFolder: return "Browse for Files";
    case EButtonArt::kSaveDisk: return "Save";
    case EButtonArt::kCut: return "Cut";
    case EButtonArt::kCopy: return "Copy";
    case EButtonArt::kPaste: return "Paste";
    case EButtonArt::kUndo: return "Undo";
    case EButtonArt::kUndoList: return "Undo List";
    case EButtonArt::kRedo: return "Redo";
    case EButtonArt::kRedoList: return "Redo List";
    case EButtonArt::kScan: return "Scan";
    case EButtonArt::kRecognise: return "Recognition";
    case EButtonArt::kZoom: return "Zoom In/Out";
    case EButtonArt::kHand: return "Hand tool";
    case EButtonArt::kResetBars: return "Reset Tools and Palettes";
    case EButtonArt::kTile: return "Tile Windows";
    case EButtonArt::kPreviousPage: return "Previous page";
    case EButtonArt::kNextPage: return "Next page";
    case EButtonArt::kConsole: return "Playback Console";
    case EButtonArt::kPluginEditor: return "VST plugin editor";
    case EButtonArt::kSaveMusicXml: return "Save as MusicXML";
    case EButtonArt::kStore: return "Online Store";
    case EButtonArt::kProperties: return "Properties";
    case EButtonArt::kSelectArrow: return "Select";
    case EButtonArt::kInsertNote: return "Insert";
    case EButtonArt::kDeleteNote: return "Delete";
    case EButtonArt::kVoiceShown: return "Voice Visibility";
    case EButtonArt::kVoiceHidden: return "Voice Visibility";
    case EButtonArt::kVoiceColours: return "Voice Color";
    case EButtonArt::kTranspose: return "Transpose";
    case EButtonArt::kAutoSpacing: return "Auto-Spacing";
    case EButtonArt::kAutoBeaming: return "Auto-Beaming";
    case EButtonArt::kHiddenSymbol: return "Hide/Show Symbol";
    case EButtonArt::kDrumPattern: return "Drum Pattern";
    case EButtonArt::kVelocity: return "Velocity";
    case EButtonArt::kTempo: return "Tempo";
    case EButtonArt::kCrop: return "Crop";
    case EButtonArt::kDeskew: return "Deskew";
    case EButtonArt::kMarquee: return "Select";
    case EButtonArt::kInvert: return "Invert";
    case EButtonArt::kDeletePage: return "Delete page";
    case EButtonArt::kBrush: return "Brush";
    case EButtonArt::kLine: return "Line";
    case EButtonArt::kLineWidth: return "Line Width";
    case EButtonArt::kBlackWhiteToggle: return "Black / White Toggle";
    case EButtonArt::kRotateLeft: return "Rotate left";
    case EButtonArt::kRotateRight: return "Rotate right";
    case EButtonArt::kConvertBlackWhite: return "Convert to B/W";
    case EButtonArt::kUnifySignatures: return "Unify Signatures";
    case EButtonArt::kSystemManager: return "System Manager";
    case EButtonArt::kPage: return "Page";
    case EButtonArt::kPrintPreview: return "Print Preview";
    case EButtonArt::kCdWriter: return "CD Writer";
    case EButtonArt::kMainView: return "Main View";
    case EButtonArt::kRecentScore: return "Recent score";
    case EButtonArt::kMidiToScore: return "MIDI to ZID";
    case EButtonArt::kMidiRecord: return "MIDI Record";
    case EButtonArt::kImageEditor: return "Image Editor";
  }
  return {};
}

void DrawButtonArt(cairo_t* cr, EButtonArt art, bool greyed) {
  const CArtPainter p(cr, greyed);
  // The matching restore at the end gives the caller back its transform, colour, font, dashes and
  // line settings. Each case has to reach it, so leave the switch with break and not with return.
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  switch (art) {
    case EButtonArt::kNone: break;
    case EButtonArt::kNewScore:
      p.Page(6.5, 2.5, 17, 23);
      DrawArtScoreLines(p, 9, 21, 11.5, 2);
      DrawArtScoreLines(p, 9, 21, 18.5, 2);
      DrawArtStar(p, 6.5, 6.5, 5.5);
      break;
    case EButtonArt::kOpenFolder: DrawArtFolder(p, 1); break;
    case EButtonArt::kBrowseFolder:
      // The smaller folder comes first, then the magnifier over its lower right corner.
      DrawArtFolder(p, 0.9);
      DrawArtMagnifier(p, 18.5, 17, 4.2);
      break;
    case EButtonArt::kSaveDisk:
      p.Path({{3.5, 3.5}, {21.5, 3.5}, {24.5, 6.5}, {24.5, 24.5}, {3.5, 24.5}}, true);
      p.FillAndEdge(kArtBlue, kArtDarkBlue);
      p.Box(8.5, 3.5, 11, 7, kArtSteel, kArtDarkBlue);
      p.Solid(15, 4.5, 2.5, 5, kArtDarkBlue);
      p.Box(6.5, 14.5, 15, 10, kArtPaper, kArtDarkBlue);
      p.Rules(8.5, 19.5, {17.5, 20.5}, kArtRule);
      break;
    case EButtonArt::kCut:
      // The blades cross at x = 14, and the small disc drawn last covers the crossing as the
      // pivot.
      p.Line(10.5, 17.5, 18.5, 3, 2.2, kArtDarkSteel);
      p.Line(17.5, 17.5, 9.5, 3, 2.2, kArtDarkSteel);
      p.Ring(9, 21.5, 3.6, 2, kArtRed);
      p.Ring(19, 21.5, 3.6, 2, kArtRed);
      p.Disc(14, 10.3, 1.2, kArtInk);
      break;
    case EButtonArt::kCopy:
      p.Page(2.5, 2.5, 14, 18);
      p.Rules(4.5, 11.5, {9.5, 12.5, 15.5});
      // The second sheet is opaque and hides the corner of the first, which puts it in front.
      p.Page(11.5, 8.5, 14, 18);
      p.Rules(13.5, 20.5, {15.5, 18.5, 21.5});
      break;
    case EButtonArt::kPaste:
      p.Box(3.5, 4.5, 17, 21, kArtWood, kArtInk);
      p.Box(8.5, 2.5, 7, 4, kArtSteel, kArtInk);
      p.Page(11.5, 10.5, 14, 16);
      p.Rules(13.5, 21.5, {16.5, 19.5, 22.5});
      break;
    case EButtonArt::kUndo: DrawArtUndo(p, kArtBlue); break;
    case EButtonArt::kRedo:
      // Maps x to the square's width minus x, so the arrow points right. The restore at the end
      // takes the mirroring back.
      cairo_translate(cr, kButtonArtSize, 0);
      cairo_scale(cr, -1, 1);
      DrawArtUndo(p, kArtGreen);
      break;
    case EButtonArt::kUndoList: DrawArtListArrow(p, kArtBlue); break;
    case EButtonArt::kRedoList: DrawArtListArrow(p, kArtGreen); break;
    case EButtonArt::kScan: DrawArtScanner(p); break;
    case EButtonArt::kRecognise: DrawArtRecognise(p); break;
    case EButtonArt::kZoom:
      DrawArtMagnifier(p, 11.5, 11.5, 7.5);
      p.Line(8, 11.5, 15, 11.5, 2, kArtInk);
      p.Line(11.5, 8, 11.5, 15, 2, kArtInk);
      break;
    case EButtonArt::kHand: DrawArtHand(p); break;
    case EButtonArt::kResetBars: DrawArtReset(p); break;
    case EButtonArt::kTile: DrawArtTile(p); break;
    case EButtonArt::kPreviousPage:
      p.Page(9.5, 3.5, 15, 21);
      // The arrow is drawn after the sheet and overlaps its edge by 1.5 units; the next page
      // picture is the mirror image.
      p.Polygon({{2, 14}, {11, 7.5}, {11, 20.5}}, kArtBlue);
      break;
    case EButtonArt::kNextPage:
      p.Page(3.5, 3.5, 15, 21);
      p.Polygon({{26, 14}, {17, 7.5}, {17, 20.5}}, kArtBlue);
      break;
    case EButtonArt::kConsole: DrawArtConsole(p); break;
    case EButtonArt::kPluginEditor: DrawArtPluginEditor(p); break;
    case EButtonArt::kSaveMusicXml: DrawArtMusicXml(p); break;
    case EButtonArt::kStore: DrawArtStore(p); break;
    case EButtonArt::kProperties: DrawArtProperties(p); break;
    case EButtonArt::kSelectArrow: DrawArtSelectArrow(p); break;
    case EButtonArt::kInsertNote:
      p.QuarterNote(10, 15, 21, kArtInk);
      // Two strokes of equal length crossing at (21.25, 7.5) make the plus sign.
      p.Line(17, 7.5, 25.5, 7.5, 2.8, kArtGreen);
      p.Line(21.25, 3.25, 21.25, 11.75, 2.8, kArtGreen);
      break;
    case EButtonArt::kDeleteNote:
      p.QuarterNote(10, 15, 21, kArtInk);
      DrawArtCross(p, 21.5, 7.5, 3.8, kArtRed);
      break;
    case EButtonArt::kVoiceShown: DrawArtEye(p, true); break;
    case EButtonArt::kVoiceHidden: DrawArtEye(p, false); break;
    case EButtonArt::kVoiceColours: DrawArtVoiceColours(p); break;
    case EButtonArt::kTranspose: DrawArtTranspose(p); break;
    case EButtonArt::kAutoSpacing: DrawArtAutoSpacing(p); break;
    case EButtonArt::kAutoBeaming: DrawArtAutoBeaming(p); break;
    case EButtonArt::kHiddenSymbol: DrawArtHiddenSymbol(p); break;
    case EButtonArt::kDrumPattern: DrawArtDrum(p); break;
    case EButtonArt::kVelocity: DrawArtVelocity(p); break;
    case EButtonArt::kTempo: DrawArtTempo(p); break;
    case EButtonArt::kCrop: DrawArtCrop(p); break;
    case EButtonArt::kDeskew:
      // The page leans about 13 degrees to the left, and the arrow above it runs clockwise, the
      // way it has to turn to stand upright.
      DrawArtRotatedPage(p, -0.22);
      p.ArcArrow(14, 16, 12, -kPi * 0.78, -kPi * 0.3, 1.8, kArtBlue);
      break;
    case EButtonArt::kMarquee: DrawArtMarquee(p); break;
    case EButtonArt::kInvert: DrawArtInvert(p); break;
    case EButtonArt::kDeletePage:
      p.Page(3.5, 2.5, 16, 22);
      p.Rules(5.5, 15.5, {9.5, 12.5, 15.5});
      DrawArtCross(p, 20.5, 20.5, 4, kArtRed);
      break;
    case EButtonArt::kBrush: DrawArtBrush(p); break;
    case EButtonArt::kLine: DrawArtLine(p); break;
    case EButtonArt::kLineWidth: DrawArtLineWidth(p); break;
    case EButtonArt::kBlackWhiteToggle: DrawArtBlackWhite(p); break;
    case EButtonArt::kRotateLeft:
      p.Page(8.5, 10.5, 11, 15);
      // The end angle is below the start, so this arrow runs anticlockwise over the page; for the
      // right turn the order is reversed.
      p.ArcArrow(14, 14, 9.5, -kPi * 0.1, -kPi * 0.92, 2, kArtBlue);
      break;
    case EButtonArt::kRotateRight:
      p.Page(8.5, 10.5, 11, 15);
      p.ArcArrow(14, 14, 9.5, -kPi * 0.9, -kPi * 0.08, 2, kArtBlue);
      break;
    case EButtonArt::kConvertBlackWhite: DrawArtConvertBlackWhite(p); break;
    case EButtonArt::kUnifySignatures: DrawArtUnifySignatures(p); break;
    case EButtonArt::kSystemManager: DrawArtSystem(p); break;
    case EButtonArt::kPage: DrawArtScorePage(p); break;
    case EButtonArt::kPrintPreview:
      DrawArtScorePage(p);
      DrawArtMagnifier(p, 17, 16.5, 4.5);
      break;
    case EButtonArt::kCdWriter: DrawArtCd(p); break;
    case EButtonArt::kMainView: DrawArtMainView(p); break;
    case EButtonArt::kRecentScore:
      p.Page(3.5, 1.5, 17, 23);
      DrawArtScoreLines(p, 6, 18, 6.5, 2);
      DrawArtScoreLines(p, 6, 18, 13.5, 2);
      DrawArtClock(p, 20, 20, 6);
      break;
    case EButtonArt::kMidiToScore: DrawArtMidiPlug(p); break;
    case EButtonArt::kMidiRecord: DrawArtRecord(p); break;
    case EButtonArt::kImageEditor: DrawArtImageEditor(p); break;
  }
  cairo_restore(cr);
}
