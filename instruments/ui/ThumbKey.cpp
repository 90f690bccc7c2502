/*
 * Paints a small staff with a clef and a key signature, straight from the state of the
 * transposition page around it. Each paint looks up that page, reads its kind, clef and key
 * together with the system colours, and passes them to Draw, so the control keeps no copy that
 * could go stale. Draw works from plain values on a cairo context and places glyphs through
 * DrawCode, with distances counted from the top staff line. The page has to refresh the control
 * when its choice changes.
 */
#include "instruments/ui/ThumbKey.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "display/painter/MusicGlyphs.h"
#include "instruments/ui/TransposePages.h"
#include "notation/KeySignatureTables.h"
#include "platform/gfx/GfxFont.h"
#include "platform/text/Utf8.h"
#include "platform/ui/CairoPaint.h"

namespace {

// Staff lines 10 pixels apart: the music font's em is four of them.
constexpr int kLineGap = 10;
constexpr double kThumbEm = 4.0 * kLineGap;
// The glyphs stand on their staff line this far below the top of the cell
// the coordinates give: clefs and accidentals.
constexpr int kClefLine = 38;
constexpr int kAccidentalLine = 40;
constexpr uint8_t kSharpCode = 0x72;
constexpr uint8_t kFlatCode = 0x74;
constexpr uint8_t kOctaveCode = 0x2E;
constexpr int kSharpAdvance = 12;
constexpr int kFlatAdvance = 10;
// Half the staff's height of four gaps of 10 pixels, so the middle line falls on half the
// control's height.
constexpr int kTopLineAboveMiddle = 20;
constexpr int kThumbMargin = 2;
constexpr int kClefLeft = 4;
constexpr int kTopLinePosition = 8;

// By clef kind 0 to 9.
constexpr std::array<char, 10> kClefCodes = {'o', 'o', 'p', 'q', 'q', 'q', 'o', 'o', 'p', 'p'};
// With kClefLine added, this is the baseline's distance below the top line: kind 1 gives -8 + 38 =
// 30, the fourth line down.
constexpr std::array<int, 10> kClefShifts = {-8, -8, -28, -8, -18, -28, -8, -8, -28, -28};
constexpr std::array<int, 10> kKeyOffsets = {32, 32, 38, 36, 36, 36, 32, 32, 38, 38};
// The octave figure of kinds 6 to 9 from the clef's own point.
constexpr std::array<int, 4> kOctaveX = {2, 22, 2, 18};
constexpr std::array<int, 4> kOctaveY = {-30, 28, -14, 23};

void Source(cairo_t* cr, uint32_t colour) {
  cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
}

// Made on first use and kept for the process, failure included: if the music font cannot be
// registered this stays null and DrawCode draws nothing, leaving bare staff lines.
const CGfxFont* ThumbFont() {
  static const std::shared_ptr<const CGfxFont> font = [] {
    std::shared_ptr<const CGfxFont> made;
    if (RegisterMusicFont()) made = CGfxFont::Create(TGfxFontSpec{-static_cast<int32_t>(kThumbEm), 0, 0, false, false, kMusicFaceName});
    return made;
  }();
  return font.get();
}

// One code of the music font with its baseline on lineY.
void DrawCode(cairo_t* cr, uint8_t code, double x, double lineY, uint32_t colour) {
  const CGfxFont* font = ThumbFont();
  const TMusicGlyph* glyph = FindMusicGlyph(code);
  if (!font || !glyph) return;
  cairo_save(cr);
  cairo_set_font_face(cr, static_cast<cairo_font_face_t*>(font->GetCairoFace()));
  cairo_set_font_size(cr, kThumbEm * glyph->scale);
  Source(cr, colour);
  cairo_move_to(cr, x, lineY - glyph->shift * kLineGap);
  cairo_show_text(cr, EncodeUtf8(MusicGlyphText(*glyph)).c_str());
  // Showing text leaves a current point behind, and cairo_restore does not undo the path.
  cairo_new_path(cr);
  cairo_restore(cr);
}

uint32_t FromWx(const wxColour& colour) {
  return (static_cast<uint32_t>(colour.Red()) << 16) | (static_cast<uint32_t>(colour.Green()) << 8) | colour.Blue();
}

}  // namespace

CThumbKey::CThumbKey(wxWindow* parent, int id) : wxWindow(parent, id, wxDefaultPosition, wxSize(kWidth, kHeight)) {
  SetMinSize(wxSize(kWidth, kHeight));
  // The system no longer erases the background, so Draw has to fill the whole area in both of its
  // branches.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CThumbKey::OnPaint, this);
}

TThumbColours CThumbKey::SystemColours() {
  TThumbColours colours;
  colours.window = FromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
  colours.text = FromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  colours.grey = FromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  colours.face = FromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  return colours;
}

void CThumbKey::OnPaint(wxPaintEvent& /*event*/) {
  wxPaintDC dc(this);
  // The page it sits on says what to draw.
  const auto* page = dynamic_cast<const CTransposeTypePage*>(GetParent());
  // The control may sit in a static box on the page, which makes the page its grandparent. With no
  // page found, the kind falls back to pitch and the control stays blank.
  if (!page && GetParent()) page = dynamic_cast<const CTransposeTypePage*>(GetParent()->GetParent());
  const int32_t kind = page ? page->m_kind : CTransposeTypePage::kPitch;
  const int32_t clef = page ? page->m_clefKind : 1;
  const int32_t key = page ? page->m_key : 0;
  const wxSize size = GetClientSize();
  const TThumbColours colours = SystemColours();
  (void)PaintWithCairo(dc, [&](cairo_t* cr) { Draw(cr, size.x, size.y, kind, clef, key, colours); });
}

void CThumbKey::Draw(cairo_t* cr, int width, int height, int32_t kind, int32_t clefKind, int32_t key,
                     const TThumbColours& colours) {
  if (kind == CTransposeTypePage::kPitch) {
    Source(cr, colours.face);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    return;
  }
  Source(cr, colours.window);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  const int left = kThumbMargin;
  const int right = width - kThumbMargin;
  const int top = height / 2 - kTopLineAboveMiddle;
  Source(cr, colours.text);
  cairo_set_line_width(cr, 1);
  for (int line = 0; line < 5; ++line) {
    // The half pixel centres a line of width 1 on a pixel row; on whole coordinates it would smear
    // over two.
    cairo_move_to(cr, left, top + line * kLineGap + 0.5);
    cairo_line_to(cr, right, top + line * kLineGap + 0.5);
  }
  cairo_stroke(cr);

  // The kind indexes the tables below, so anything outside 0 to 9 is drawn as kind 1.
  const size_t clef = static_cast<size_t>(clefKind >= 0 && clefKind <= 9 ? clefKind : 1);
  const uint32_t clefColour = kind == CTransposeTypePage::kClef ? colours.text : colours.grey;
  const uint32_t keyColour = kind == CTransposeTypePage::kClef ? colours.grey : colours.text;
  const int clefX = left + kClefLeft;
  const int clefY = top + kClefShifts[clef];
  DrawCode(cr, static_cast<uint8_t>(kClefCodes[clef]), clefX, clefY + kClefLine, clefColour);
  if (clef >= 6) {
    const size_t octave = clef - 6;
    DrawCode(cr, kOctaveCode, clefX + kOctaveX[octave], clefY + kOctaveY[octave] + kClefLine, clefColour);
  }
  const bool sharps = key > 0;
  const int32_t count = std::min(std::abs(key), kMaxKeyAccidentals);
  int x = left + 2 + kKeyOffsets[clef];
  for (int32_t i = 0; i < count; ++i) {
    // Offsets count half gaps of 5 pixels up from the bottom line: 8 lands on the top line, 0 on
    // the bottom one. A clef that shows no key gets 0 throughout.
    const int32_t offset = ClefShowsKey(static_cast<int32_t>(clef)) ? KeyAccidentalOffset(static_cast<int32_t>(clef), sharps ? 0x80 : 0x20, i) : 0;
    const int y = top - kAccidentalLine + 5 * (kTopLinePosition - offset);
    DrawCode(cr, sharps ? kSharpCode : kFlatCode, x, y + kAccidentalLine, keyColour);
    x += sharps ? kSharpAdvance : kFlatAdvance;
  }
}
