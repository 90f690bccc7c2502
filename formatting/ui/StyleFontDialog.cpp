#include "formatting/ui/StyleFontDialog.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/fontdata.h>
#include <wx/fontdlg.h>

#include <cmath>

namespace {

constexpr int kDefaultPixels = 12;
constexpr int32_t kNormalWeight = 400;
// A style's heights are pixels of a 96 dpi screen; the toolkit's fonts are
// sized in points. Converting by the ratio keeps a height through the
// toolkit unchanged, where the toolkit's own pixel sizes are measured and
// only near.
constexpr double kPointsPerPixel = 72.0 / 96.0;

wxColour StyleColour(uint32_t color) {
  return wxColour(static_cast<unsigned char>(color & 0xff), static_cast<unsigned char>((color >> 8) & 0xff),
                  static_cast<unsigned char>((color >> 16) & 0xff));
}

uint32_t StyleColorRef(const wxColour& colour) {
  return static_cast<uint32_t>(colour.Red()) | (static_cast<uint32_t>(colour.Green()) << 8) |
         (static_cast<uint32_t>(colour.Blue()) << 16);
}

}  // namespace

wxFont StyleFont(const TFontRecord& record) {
  const int32_t height = record.GetHeight();
  const int32_t pixels = height < 0 ? -height : (height > 0 ? height : kDefaultPixels);
  wxFontInfo info(pixels * kPointsPerPixel);
  info.FaceName(wxString::FromUTF8(record.GetFaceName()))
      .Italic(record.IsItalic())
      .Underlined(record.IsUnderline())
      .Strikethrough(record.GetByte(TFontRecord::kStrikeOut) != 0)
      .Weight(record.GetWeight() > 0 ? record.GetWeight() : kNormalWeight);
  return wxFont(info);
}

TFontRecord StyleFontRecord(const wxFont& font, TFontRecord record) {
  record.SetFaceName(font.GetFaceName().utf8_string());
  // A negative height is the character height in pixels.
  const double points = font.GetFractionalPointSize();
  const int32_t pixels =
      points > 0 ? static_cast<int32_t>(std::lround(points / kPointsPerPixel)) : font.GetPixelSize().y;
  record.SetNumber(TFontRecord::kHeight, -pixels);
  record.SetNumber(TFontRecord::kWeight, font.GetNumericWeight());
  record.SetByte(TFontRecord::kItalic, font.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0);
  record.SetByte(TFontRecord::kUnderline, font.GetUnderlined() ? 1 : 0);
  record.SetByte(TFontRecord::kStrikeOut, font.GetStrikethrough() ? 1 : 0);
  return record;
}

bool ChooseStyleFont(wxWindow* parent, TFontRecord& font, uint32_t& color) {
  wxFontData data;
  data.SetInitialFont(StyleFont(font));
  data.SetColour(StyleColour(color));
  data.EnableEffects(true);
  data.SetShowHelp(false);
  data.RestrictSelection(wxFONTRESTRICT_SCALABLE);
  wxFontDialog dialog(parent, data);
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxFont chosen = dialog.GetFontData().GetChosenFont();
  // A dialog that ended without a font chose nothing.
  if (!chosen.IsOk()) return false;
  font = StyleFontRecord(chosen, font);
  color = StyleColorRef(dialog.GetFontData().GetColour());
  return true;
}
