// What a guitar chord covers on the page, and the font of its name.

#include <algorithm>
#include <cmath>

#include "app/settings/PropertiesOwner.h"
#include "notation/GuitarChordChunk.h"
#include "score/layout/DisplayItem.h"

namespace {

// Layout units of a point.
constexpr double kUnitsPerPoint = 28.346456692913385;
constexpr int32_t kDefaultSizePercent = 100;
// Per cent of the size: the string spacing and the name's font heights.
constexpr int32_t kStringSpacing = 18;
// Used when a diagram is shown with the name; the larger height below applies to the name alone.
constexpr int32_t kNameHeight = 10;
constexpr int32_t kNameOnlyHeight = 14;
constexpr int32_t kBoldWeight = 700;
// Turns heights in staff steps into position codes, 256 to a step.
constexpr int32_t kCodeStep = 256;

// Horizontal values are in layout units measured from the left string, not from the chord's
// centre.
struct TReach {
  double left = 0;
  double right = 0;
  double height = 0;
};

// The reach left and right of the diagram's left string and the height in
// staff steps; d is the diagram size, f the name font's height, n the name's
// length.
TReach ReachOf(const TChordDiagram& record, int mode, double d, double f, size_t n, int32_t unit) {
  const int strings = record.GetStringCount();
  const double spacing = kStringSpacing * d / 100 * kUnitsPerPoint;
  // This is one spacing wider than the strings themselves, which leaves a margin beyond the last
  // string. At size 100 with six strings the spacing is 510.2, diagram 3061.4 and outer 2551.2.
  double diagram = strings * spacing;
  const double outer = (strings - 1) * spacing;
  // Integer halving turns a unit of 0 or 1 into 0, so the minimum of 1 prevents a division by zero
  // below.
  const double halfStep = std::max(unit / 2, 1);
  const double name = static_cast<double>(n) * std::ceil(f) * 1.9;
  TReach reach;
  if (mode == CGuitarChordChunk::kNameOnly) {
    // Four characters at height 14 give 4 * 14 * 1.9 = 106.4 points, or 3016 units. With the six
    // strings above, the reach is 252 to the left and 3039 to the right of the left string.
    const double wide = name * kUnitsPerPoint;
    reach.left = wide / 2 - outer / 2 + 20;
    reach.right = wide / 2 + diagram / 2;
    reach.height = std::ceil(f) * 2.7 / halfStep;
    return reach;
  }
  // Room for the first-fret label, which is drawn right of the last string from fret 2 on. A
  // two-digit number needs more: first fret 10 adds 60 in all.
  if (record.GetFirstFret() > 1) diagram += 40;
  if (record.GetFirstFret() > 9) diagram += 20;
  const double drawnName = static_cast<double>(n) * std::floor(std::ceil(f) * 1.9);
  const bool named = mode == CGuitarChordChunk::kNameAndDiagram;
  reach.left = named ? std::max(spacing, drawnName / 2 - outer / 2) : spacing;
  reach.right = named ? std::max(diagram, drawnName / 2 + diagram / 2) : diagram;
  // With size 100, five rows and a unit of 600, this is 2834.6 / 300 + 1 = 10.45 steps.
  reach.height = d / 100 * kUnitsPerPoint * record.GetRowCount() * 20 / halfStep + 1;
  if (named) reach.height += std::ceil(f) * 3.7 / halfStep;
  return reach;
}

}  // namespace

void CGuitarChordChunk::MakeFont(TFontRecord& font, const std::string& face, bool bold, bool italic, int32_t size,
                                 int mode) {
  // The height is stored as a negative number and integer division drops the fraction: 10 at 125
  // per cent gives -12. RegisterExtent takes the absolute value.
  font = TFontRecord(face, -(mode == kNameOnly ? kNameOnlyHeight : kNameHeight) * size / 100);
  font.SetNumber(TFontRecord::kWeight, bold ? kBoldWeight : 0);
  font.SetByte(TFontRecord::kItalic, italic ? 1 : 0);
}

int32_t CGuitarChordChunk::GetDiagramSize() const {
  const IPropertiesOwner* options = GetDocumentProperties();
  const int32_t size = options ? options->GetPropInt(kOptionDiagramSize) : 0;
  // An unset option, a negative one and missing document properties all come out as 100.
  return size > 0 ? size : kDefaultSizePercent;
}

TFontRecord CGuitarChordChunk::MakeNameFont(int mode) const {
  const IPropertiesOwner* options = GetDocumentProperties();
  TFontRecord font;
  if (!options) {
    MakeFont(font, std::string(), false, false, kDefaultSizePercent, mode);
    return font;
  }
  const int32_t size = options->GetPropInt(kOptionFontSize);
  MakeFont(font, options->GetPropString(kOptionFontFace), options->GetPropBool(kOptionBold),
           options->GetPropBool(kOptionItalic), size > 0 ? size : kDefaultSizePercent, mode);
  return font;
}

void CGuitarChordChunk::RegisterExtent(TDisplayItemPool& pool, int32_t xOffset, int32_t unit,
                                       std::vector<int32_t>& newItems) {
  const IPropertiesOwner* options = GetDocumentProperties();
  const int mode = GetDisplayMode();
  const double d = GetDiagramSize();
  const double f = std::abs(MakeNameFont(mode).GetHeight());
  const size_t n = GetName(options && options->GetPropBool(kOptionLongNames)).size();
  const TReach reach = ReachOf(m_record, mode, d, f, n, unit);
  // The chord's x is the centre of the strings, while ReachOf measures from the left string, so
  // half the string width is taken off first. For six strings at size 100 that is 1275.6.
  const double halfOuter = (m_record.GetStringCount() - 1) * kStringSpacing * d / 100 * kUnitsPerPoint / 2;
  const double x = GetX() + xOffset - halfOuter;
  const int32_t code = GetPitchPosition();
  const int32_t index = pool.Take();
  // The item starts at the pitch position and grows upward in code, with two extra steps: a height
  // of 10.45 adds 3186.
  pool.Get(index)->Set(this, static_cast<int32_t>(x - reach.left), code, static_cast<int32_t>(x + reach.right),
                       code + static_cast<int32_t>((2 + reach.height) * kCodeStep), 0);
  newItems.push_back(index);
}
