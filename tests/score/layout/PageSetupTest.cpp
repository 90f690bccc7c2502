/*
 * Checks the values of a page setup: defaults, scaling, presets, paper sizes, display texts and
 * the stored forms of several file versions. Lengths are whole numbers of 1/9144 inch, which is
 * also 1/360 mm, so 8.5 inches is 77724 and 210 mm is 75600. The reading tests build bytes with a
 * CZidWriter, hand them to a CZidReader and compare the fields that come out. Application settings
 * are shared by the whole program, so a test that changes them does so through a scoped object
 * that puts the earlier ones back.
 */
#include "score/layout/PageSetup.h"

#include <gtest/gtest.h>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

// Installs application options for the life of a test.
class PageAppOptions {
 public:
  explicit PageAppOptions(std::initializer_list<std::pair<int, int>> options) {
    m_owner.CreatePropertySet(false);
    for (auto [id, value] : options) m_owner.DeclareInt(id, false, value);
    // SetAppSettings hands back the settings in force until now. Nested objects must therefore end
    // in reverse order, or the later one would reinstall an owner that is already gone.
    m_before = SetAppSettings(&m_owner);
  }
  // The body runs before m_owner is destroyed, so the settings stop pointing at it in time.
  ~PageAppOptions() { SetAppSettings(m_before); }

 private:
  IPropertiesOwner m_owner;
  IPropertiesOwner* m_before;
};

// The version has to be set before Read, because it decides the width of the margins and which
// extras exist. inRecord chooses the form inside a record; false chooses the preset-file form.
TPageSetup ReadPageSetup(const CZidWriter& w, uint16_t version, bool inRecord, bool* consumed = nullptr) {
  CZidReader r;
  r.InitFromWriter(w);
  r.SetVersion(version);
  TPageSetup s;
  s.Read(r, inRecord);
  // AtEnd shows that no bytes were left over, HasOverrun that none were wanted past the end.
  if (consumed) *consumed = r.AtEnd() && !r.HasOverrun();
  return s;
}

// A text field as files before version 583 store it: no encoding byte.
void WriteOldText(CZidWriter& w, const std::string& text) {
  // The length has 16 bits, so the text must stay within 65535 bytes; a longer one would get a cut
  // length followed by all its bytes.
  w.WriteU16(static_cast<uint16_t>(text.size()));
  w.WriteBytes(text.data(), text.size());
}

}  // namespace

TEST(PageSetup, DefaultIsLetterWithHalfInchMargins) {
  TPageSetup s;
  EXPECT_EQ(s.Width, 77724);
  EXPECT_EQ(s.Height, 100584);
  EXPECT_EQ(s.LeftMargin, 4572);
  EXPECT_EQ(s.PaperKind, kPaperNone);
  EXPECT_EQ(s.Orientation, kOrientationNone);
  EXPECT_EQ(s.Role, kRoleNone);
  // Without a paper label only the size shows.
  EXPECT_EQ(s.GetSizeText(), "8.5 x 11.0 in.");
}

TEST(PageSetup, ScalePercentScalesEveryLengthAndMakesThePaperCustom) {
  TPageSetup s;
  s.TopExtra = 100;
  s.ScalePercent(50);
  EXPECT_EQ(s.Width, 38862);
  EXPECT_EQ(s.Height, 50292);
  for (int32_t m : {s.TopMargin, s.BottomMargin, s.LeftMargin, s.RightMargin}) EXPECT_EQ(m, 2286);
  EXPECT_EQ(s.TopExtra, 50);
  EXPECT_EQ(s.PaperKind, kPaperCustom);
}

// The rows used here fit orientation x 12 + paper x 4 + margin style, with A4, Letter and Legal as
// papers 0 to 2. Row 23 is 12 + 2 x 4 + 3: landscape, Legal, right.
TEST(PageSetup, PresetRowsGiveSizeMarginsAndName) {
  struct Case {
    int row;
    int32_t width, height, top, bottom, left, right, kind, orientation;
    const char* name;
  } cases[] = {
      {0, 75600, 106920, 22860, 6858, 6858, 6858, 1, 0, "Default Header Page"},
      {1, 75600, 106920, 6858, 6858, 6858, 6858, 1, 0, "Default Centered"},
      {2, 75600, 106920, 6858, 6858, 6858, 13716, 1, 0, "Default Left"},
      {7, 77724, 100584, 6858, 6858, 13716, 6858, 0, 0, "Default Right"},
      {10, 77724, 128016, 6858, 6858, 13716, 6858, 2, 0, "Default Left"},
      {23, 128016, 77724, 6858, 6858, 6858, 13716, 2, 1, "Default Right"},
      {17, 100584, 77724, 6858, 6858, 6858, 6858, 0, 1, "Default Centered"},
  };
  for (const Case& c : cases) {
    TPageSetup s;
    // A preset leaves the extras alone, so this value must survive it.
    s.TopExtra = 7;
    s.SetFromPreset(c.row);
    EXPECT_EQ(s.Width, c.width) << c.row;
    EXPECT_EQ(s.Height, c.height) << c.row;
    EXPECT_EQ(s.TopMargin, c.top) << c.row;
    EXPECT_EQ(s.BottomMargin, c.bottom) << c.row;
    EXPECT_EQ(s.LeftMargin, c.left) << c.row;
    EXPECT_EQ(s.RightMargin, c.right) << c.row;
    EXPECT_EQ(s.PaperKind, c.kind) << c.row;
    EXPECT_EQ(s.Orientation, c.orientation) << c.row;
    EXPECT_EQ(s.Name, c.name) << c.row;
    EXPECT_EQ(s.TopExtra, 7) << c.row;
    EXPECT_EQ(s.Role, kRoleNone) << c.row;
  }
  TPageSetup untouched;
  // Row 23 is the last one; a row past either end changes nothing.
  untouched.SetFromPreset(24);
  untouched.SetFromPreset(-1);
  EXPECT_EQ(untouched, TPageSetup());
}

TEST(PageSetup, KeepContentCentresTheContentArea) {
  TPageSetup s;
  s.LeftMargin = 1000;
  s.RightMargin = 3000;
  s.SetWidthKeepContent(75600);
  // Content 77724 - 4000 = 73724 wide stays so: (75600 - 73724) / 2 on each side.
  EXPECT_EQ(s.LeftMargin, 938);
  EXPECT_EQ(s.RightMargin, 938);
  // The content is 100584 - 2 x 4572 = 91440 high, so each margin becomes (102584 - 91440) / 2 =
  // 5572.
  s.SetHeightKeepContent(100584 + 2000);
  EXPECT_EQ(s.TopMargin, 4572 + 1000);
  EXPECT_EQ(s.BottomMargin, 4572 + 1000);
}

TEST(PageSetup, SetPaperSizesByKindAndOrientation) {
  TPageSetup s;
  s.SetPaper(kPaperLegal, kLandscape);
  EXPECT_EQ(s.Width, 128016);
  EXPECT_EQ(s.Height, 77724);
  s.SetPaper(kPaperA4, 7);
  EXPECT_EQ(s.Width, 128016);  // no orientation, no new size
  EXPECT_EQ(s.PaperKind, kPaperA4);
  EXPECT_EQ(s.Orientation, 7);
}

TEST(PageSetup, SizeTextAndDescription) {
  TPageSetup a4;
  a4.SetPaper(kPaperA4, kLandscape);
  {
    // Option 48 at 1 gives millimetres until the closing brace; after it the same page reads in
    // inches.
    PageAppOptions mm({{48, 1}});
    EXPECT_EQ(a4.GetSizeText(), "297.0 x 210.0 mm (A4, Landscape)");
    TPageSetup custom;
    custom.Name = "Mine";
    // 36359 / 360 is 100.997, yet the description shows 100: it cuts to whole millimetres and does
    // not round.
    custom.Width = 36000 + 359;
    custom.Height = 72000;
    custom.PaperKind = kPaperCustom;
    custom.Orientation = kPortrait;
    EXPECT_EQ(custom.GetDescription(), "Mine (100 x 200 mm, Portrait)");
  }
  EXPECT_EQ(a4.GetSizeText(), "11.7 x 8.3 in. (A4, Landscape)");
  // Every description ends with the orientation and the closing
  // parenthesis, whether or not the paper has a label.
  const struct {
    int32_t kind, orientation;
    const char* text;
  } cases[] = {
      {kPaperLetter, kPortrait, "Page (Letter, Portrait)"},
      {kPaperLegal, kLandscape, "Page (Legal, Landscape)"},
      {kPaperLetter, kOrientationNone, "Page (Letter)"},
      {kPaperNone, kPortrait, "Page, Portrait)"},
      {kPaperNone, kLandscape, "Page, Landscape)"},
      {kPaperNone, kOrientationNone, "Page)"},
  };
  for (const auto& c : cases) {
    TPageSetup page;
    page.Name = "Page";
    page.PaperKind = c.kind;
    page.Orientation = c.orientation;
    EXPECT_EQ(page.GetDescription(), c.text);
  }
}

TEST(PageSetup, RecordRoundTripAtTheCurrentVersion) {
  TPageSetup s;
  s.SetFromPreset(2);
  s.Name = "Caf\xE9";  // code page 1252
  s.Role = kRoleLeft;
  // Four different extras, one of them negative, would reveal swapped fields or a lost sign.
  s.TopExtra = 1;
  s.BottomExtra = -2;
  s.LeftExtra = 3;
  s.RightExtra = 4;
  CZidWriter w;
  s.Write(w);
  bool consumed = false;
  TPageSetup back = ReadPageSetup(w, 585, true, &consumed);
  EXPECT_TRUE(consumed);
  EXPECT_EQ(back, s);
  EXPECT_EQ(back.Role, kRoleLeft);
}

TEST(PageSetup, OlderVersionsHaveNarrowMarginsAndFewerExtras) {
  // Version 515: u16 margins and the record ends after the role.
  CZidWriter old;
  old.WriteU32(75600);
  old.WriteU32(106920);
  for (uint16_t m : {1, 2, 3, 4}) old.WriteU16(m);
  old.WriteU8(1);
  old.WriteU8(0);
  WriteOldText(old, "Old");
  old.WriteU8(2);
  bool consumed = false;
  TPageSetup s = ReadPageSetup(old, 515, true, &consumed);
  EXPECT_TRUE(consumed);
  EXPECT_EQ(s.RightMargin, 4);
  EXPECT_EQ(s.Name, "Old");
  EXPECT_EQ(s.Role, 2);
  EXPECT_EQ(s.TopExtra, 0);

  // Version 520: u32 margins, top and bottom extras only.
  CZidWriter mid;
  for (int32_t v : {75600, 106920, 1, 2, 3, 4}) mid.WriteI32(v);
  mid.WriteU8(1);
  mid.WriteU8(0);
  WriteOldText(mid, "");
  mid.WriteU8(5);
  mid.WriteI32(10);
  mid.WriteI32(20);
  s = ReadPageSetup(mid, 520, true, &consumed);
  EXPECT_TRUE(consumed);
  EXPECT_EQ(s.TopExtra, 10);
  EXPECT_EQ(s.BottomExtra, 20);
  EXPECT_EQ(s.LeftExtra, 0);
  EXPECT_EQ(s.RightExtra, 0);

  // The preset-file form has wide margins and two extras whatever the version.
  s = ReadPageSetup(mid, 515, false, &consumed);
  // These are the bytes of version 520 again. Margins of 16 bits would take 8 bytes instead of 16,
  // and the reader would not finish exactly at the end.
  EXPECT_TRUE(consumed);
  EXPECT_EQ(s.BottomExtra, 20);
}

TEST(PageSetup, PixelSizesNeedAResolution) {
  TPageSetup s;
  // 2550 / 300 is 8.5 inches and 3300 / 300 is 11, which is Letter.
  s.SetSizeFromPixels(2550, 3300, 300);
  EXPECT_EQ(s.Width, 77724);
  EXPECT_EQ(s.Height, 100584);
  s.SetSizeFromPixels(100, 100, 0);
  EXPECT_EQ(s.Width, 77724);

  CZidWriter w;
  // The second word is the orientation and the fourth the resolution; width, height and margins in
  // pixels start at the sixth. The 9s fill places that no check looks at.
  for (uint16_t v : {9, 1, 9, 0, 9, 2550, 3300, 150, 150, 150, 150}) w.WriteU16(v);
  CZidReader r;
  r.InitFromWriter(w);
  TPageSetup old;
  // Starting from -1 proves that the 0 below was stored by ReadOldForm.
  int32_t dpi = -1;
  old.ReadOldForm(r, dpi);
  EXPECT_EQ(dpi, 0);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(old.Width, 77724);  // a file without a resolution keeps the defaults
  EXPECT_EQ(old.Orientation, 1);

  CZidWriter w300;
  for (uint16_t v : {9, 0, 9, 300, 9, 2550, 3300, 150, 150, 150, 150}) w300.WriteU16(v);
  CZidReader r300;
  r300.InitFromWriter(w300);
  // With a resolution the pixels count: 150 / 300 is half an inch, or 4572.
  old.ReadOldForm(r300, dpi);
  EXPECT_EQ(dpi, 300);
  EXPECT_EQ(old.Height, 100584);
  EXPECT_EQ(old.TopMargin, 4572);
}
