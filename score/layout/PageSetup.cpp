/*
 * Builds, changes, describes and stores the paper and margins of one page, with every length held
 * as an integer in layout units. A set-up starts as US Letter and is then reshaped by paper kind,
 * preset row, image size, percentage or a change of width or height that leaves the content area
 * alone. The two text methods turn the result into labels, choosing millimetres or inches from an
 * application option. Write emits one fixed field order, which Read follows while adapting to
 * older versions; ReadOldForm converts a separate pixel-based record.
 */
#include "score/layout/PageSetup.h"

#include <cstdio>

#include "app/settings/AppSettings.h"
#include "platform/strings/StringTable.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

// Inch papers are exact multiples of 9144: 8.5 in is 77724, 11 in is 100584 and 14 in is 128016.
// A4 uses 360 per mm, so 210 mm is 75600 and 297 mm is 106920.
constexpr int32_t kLetterWidth = 77724;
constexpr int32_t kLetterHeight = 100584;
constexpr int32_t kLegalHeight = 128016;
constexpr int32_t kA4Width = 75600;
constexpr int32_t kA4Height = 106920;
constexpr int32_t kHalfInch = 4572;
constexpr int32_t kUnitsPerInch = 9144;
constexpr int32_t kUnitsPerMm = 360;

// In inches these are 0.75 for the plain margin, 2.5 for the header top and 1.5 for the inner
// margin.
constexpr int32_t kMargin = 6858;
constexpr int32_t kHeaderTop = 22860;
constexpr int32_t kInnerMargin = 13716;

constexpr long kStringPortrait = 46005;
constexpr long kStringLandscape = 46006;
constexpr long kPresetNames[4] = {46028, 46029, 46030, 46031};

// Groups of the preset table, four rows (header, centred, left, right) each.
struct TPaperGroup {
  // Sizes are stored already turned, so a landscape group has its long side as width and nothing
  // swaps them later.
  int32_t width;
  int32_t height;
  int32_t kind;
  int32_t orientation;
  bool innerOnLeftOfLeftPage;  // the Legal groups bind on the other side
};

constexpr TPaperGroup kGroups[6] = {
    {kA4Width, kA4Height, kPaperA4, kPortrait, false},
    {kLetterWidth, kLetterHeight, kPaperLetter, kPortrait, false},
    {kLetterWidth, kLegalHeight, kPaperLegal, kPortrait, true},
    {kA4Height, kA4Width, kPaperA4, kLandscape, false},
    {kLetterHeight, kLetterWidth, kPaperLetter, kLandscape, false},
    {kLegalHeight, kLetterWidth, kPaperLegal, kLandscape, true},
};

// The product is formed in 64 bits because a length times a percentage can pass 32 bits; the
// division drops any fraction.
int32_t Scaled(int32_t value, int32_t percent) {
  return static_cast<int32_t>(static_cast<int64_t>(value) * percent / 100);
}

// dpi must not be zero, which both callers check first. For example 2550 pixels at 300 dpi give
// 2550 * 9144 / 300 = 77724, the Letter width.
int32_t PixelsToUnits(int32_t pixels, int32_t dpi) {
  return static_cast<int32_t>(static_cast<int64_t>(pixels) * kUnitsPerInch / dpi);
}

// The new margin on each side when a length changes and the content keeps
// its size: (new length + both margins - old length) / 2.
int32_t CentredMargin(int32_t newLength, int32_t marginA, int32_t marginB, int32_t oldLength) {
  // Going from Letter to A4 width with two margins of 4572 gives (75600 + 9144 - 77724) / 2 =
  // 3510, and the content stays 68580 wide. The result is negative when the new length is smaller
  // than the content.
  return static_cast<int32_t>((static_cast<int64_t>(newLength) + marginA + marginB - oldLength) / 2);
}

bool ShowsMillimetres() { return GetAppPropInt(48) > 0; }

std::string Format(const char* format, double a, double b) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

}  // namespace

// The constructor relies on this for the first value of every field, since the members have no
// initialisers; a new field must be set here or in ResetToLetter.
void TPageSetup::InitLetter() {
  ResetToLetter();
  TopExtra = BottomExtra = LeftExtra = RightExtra = 0;
  Name.clear();
}

void TPageSetup::ResetToLetter() {
  Width = kLetterWidth;
  Height = kLetterHeight;
  TopMargin = BottomMargin = LeftMargin = RightMargin = kHalfInch;
  // The size is Letter but the kind and orientation stay unset, so GetSizeText shows the bare
  // measurements.
  PaperKind = kPaperNone;
  Orientation = kOrientationNone;
  Role = kRoleNone;
}

bool TPageSetup::operator==(const TPageSetup& o) const {
  return Width == o.Width && Height == o.Height && TopMargin == o.TopMargin && BottomMargin == o.BottomMargin &&
         LeftMargin == o.LeftMargin && RightMargin == o.RightMargin && TopExtra == o.TopExtra &&
         BottomExtra == o.BottomExtra && LeftExtra == o.LeftExtra && RightExtra == o.RightExtra &&
         PaperKind == o.PaperKind && Orientation == o.Orientation && Name == o.Name;
}

void TPageSetup::SetPaper(int32_t kind, int32_t orientation) {
  PaperKind = kind;
  Orientation = orientation;
  // Kinds other than A4 and Legal take the Letter measurements. With an orientation that is
  // neither portrait nor landscape, the old width and height remain.
  const int32_t shortSide = kind == kPaperA4 ? kA4Width : kLetterWidth;
  const int32_t longSide = kind == kPaperA4 ? kA4Height : kind == kPaperLegal ? kLegalHeight : kLetterHeight;
  if (orientation == kPortrait) {
    Width = shortSide;
    Height = longSide;
  } else if (orientation == kLandscape) {
    Width = longSide;
    Height = shortSide;
  }
}

void TPageSetup::SetWidthKeepContent(int32_t width) {
  // The margin must be worked out before Width is overwritten, as the formula needs the old width.
  // Unequal margins come out equal.
  const int32_t margin = CentredMargin(width, LeftMargin, RightMargin, Width);
  Width = width;
  LeftMargin = RightMargin = margin;
}

void TPageSetup::SetHeightKeepContent(int32_t height) {
  const int32_t margin = CentredMargin(height, TopMargin, BottomMargin, Height);
  Height = height;
  TopMargin = BottomMargin = margin;
}

// The extras keep their values, so a second call would add them again.
void TPageSetup::ApplyExtraMargins() {
  TopMargin += TopExtra;
  BottomMargin += BottomExtra;
  LeftMargin += LeftExtra;
  RightMargin += RightExtra;
}

void TPageSetup::ScalePercent(int32_t percent) {
  for (int32_t* v : {&Width, &Height, &TopMargin, &BottomMargin, &LeftMargin, &RightMargin, &TopExtra,
                     &BottomExtra, &LeftExtra, &RightExtra}) {
    *v = Scaled(*v, percent);
  }
  // The scaled size no longer matches a named paper, so the labels must print measurements; the
  // orientation is kept.
  PaperKind = kPaperCustom;
}

void TPageSetup::SetFromPreset(int row) {
  if (row < 0 || row >= kPresetRows) return;
  // Row 13, for instance, is group 3 (A4 landscape) and role 1 (centred).
  const TPaperGroup& g = kGroups[row / 4];
  // These numbers follow the table's row order, where 0 is the header and 1 centred, the reverse
  // of EPageRole; they must not be stored in Role.
  const int role = row % 4;
  Width = g.width;
  Height = g.height;
  TopMargin = role == 0 ? kHeaderTop : kMargin;
  BottomMargin = LeftMargin = RightMargin = kMargin;
  // The conditional selects which margin field is assigned. Row 6 (Letter, left) widens the right
  // margin to 13716, while row 10 (Legal, left) widens the left one.
  if (role == 2) (g.innerOnLeftOfLeftPage ? LeftMargin : RightMargin) = kInnerMargin;
  if (role == 3) (g.innerOnLeftOfLeftPage ? RightMargin : LeftMargin) = kInnerMargin;
  PaperKind = g.kind;
  Orientation = g.orientation;
  Name = LoadString(kPresetNames[role]);
}

void TPageSetup::SetSizeFromPixels(int32_t w, int32_t h, int32_t dpi) {
  if (dpi <= 0) return;
  Width = PixelsToUnits(w, dpi);
  Height = PixelsToUnits(h, dpi);
}

std::string TPageSetup::GetDescription() const {
  std::string text = Name;
  switch (PaperKind) {
    case kPaperA4: text += " (A4"; break;
    case kPaperLetter: text += " (Letter"; break;
    case kPaperLegal: text += " (Legal"; break;
    case kPaperCustom:
      text += " (";
      if (ShowsMillimetres()) {
        // Integer division drops part millimetres, so a width of 77724 shows as 215, where
        // GetSizeText shows 215.9.
        text += std::to_string(Width / kUnitsPerMm) + " x " + std::to_string(Height / kUnitsPerMm) + " mm";
      } else {
        text += Format("%.1lf x %.1lf in.", Width / double(kUnitsPerInch), Height / double(kUnitsPerInch));
      }
      break;
    default: break;
  }
  // Every description ends alike, so the lists line up, whether or not the
  // paper has a label.
  if (Orientation == kPortrait) {
    text += ", " + LoadString(kStringPortrait);
  } else if (Orientation == kLandscape) {
    text += ", " + LoadString(kStringLandscape);
  }
  return text + ")";
}

std::string TPageSetup::GetSizeText() const {
  std::string text = ShowsMillimetres()
                         ? Format("%.1lf x %.1lf mm", Width / double(kUnitsPerMm), Height / double(kUnitsPerMm))
                         : Format("%.1lf x %.1lf in.", Width / double(kUnitsPerInch), Height / double(kUnitsPerInch));
  std::string suffix;
  switch (PaperKind) {
    case kPaperA4: suffix = " (A4, "; break;
    case kPaperLetter: suffix = " (Letter, "; break;
    case kPaperLegal: suffix = " (Legal, "; break;
    default: suffix = " ("; break;
  }
  if (Orientation == kLandscape) {
    suffix += LoadString(kStringLandscape);
  } else if (Orientation == kPortrait) {
    suffix += LoadString(kStringPortrait);
  }
  suffix += ")";
  // With neither a paper label nor an orientation the suffix is an empty pair of brackets, which
  // is left off.
  if (suffix != " ()") text += suffix;
  return text;
}

// The order and widths here must match Read for current versions: four-byte lengths, single bytes
// for kind, orientation and role, and the extras last.
void TPageSetup::Write(CZidWriter& writer) const {
  writer.WriteI32(Width);
  writer.WriteI32(Height);
  writer.WriteI32(TopMargin);
  writer.WriteI32(BottomMargin);
  writer.WriteI32(LeftMargin);
  writer.WriteI32(RightMargin);
  writer.WriteU8(static_cast<uint8_t>(PaperKind));
  writer.WriteU8(static_cast<uint8_t>(Orientation));
  writer.WriteStdString(Name, kEncodingWestern);
  writer.WriteU8(static_cast<uint8_t>(Role));
  writer.WriteI32(TopExtra);
  writer.WriteI32(BottomExtra);
  writer.WriteI32(LeftExtra);
  writer.WriteI32(RightExtra);
}

void TPageSetup::Read(CZidReader& reader, bool inRecord) {
  const int version = reader.GetVersion();
  // Part records before version 518 hold two-byte margins and no extras; the preset form has
  // four-byte margins at any version.
  const bool wideMargins = !inRecord || version >= 518;
  Width = reader.ReadI32();
  Height = reader.ReadI32();
  for (int32_t* margin : {&TopMargin, &BottomMargin, &LeftMargin, &RightMargin}) {
    *margin = wideMargins ? reader.ReadI32() : static_cast<int32_t>(reader.ReadU16());
  }
  PaperKind = reader.ReadU8();
  Orientation = reader.ReadU8();
  Name = reader.ReadStdString(kEncodingWestern);
  Role = reader.ReadU8();
  TopExtra = wideMargins ? reader.ReadI32() : 0;
  BottomExtra = wideMargins ? reader.ReadI32() : 0;
  // Side extras came later than the top and bottom ones, and this limit applies to the preset form
  // too. An absent field must not be read, or everything after it would shift.
  const bool sideExtras = wideMargins && version >= 578;
  LeftExtra = sideExtras ? reader.ReadI32() : 0;
  RightExtra = sideExtras ? reader.ReadI32() : 0;
}

void TPageSetup::ReadOldForm(CZidReader& reader, int32_t& dpi) {
  // The unused words are still read to keep the reader in step with the record.
  reader.ReadU16();
  Orientation = reader.ReadU16();
  reader.ReadU16();
  dpi = reader.ReadU16();
  reader.ReadU16();
  int32_t lengths[6];
  // All six lengths are consumed before the resolution is tested, so the reader ends past the
  // record even when they are discarded.
  for (int32_t& v : lengths) v = reader.ReadU16();
  // A file without a resolution cannot give its lengths a size.
  if (dpi == 0) return;
  // The order of these targets is the order of the lengths in the file.
  int32_t* targets[6] = {&Width, &Height, &TopMargin, &BottomMargin, &LeftMargin, &RightMargin};
  for (int i = 0; i < 6; ++i) *targets[i] = PixelsToUnits(lengths[i], dpi);
}
