/*
 * Checks the list of text styles, which starts with five standard styles at indexes 0 to 4 and
 * takes further ones behind them. Other code refers to styles by index, so the tests fix where a
 * style is found or appended and how merging maps the indexes of one list to another. Finding,
 * adding from another list and merging all rest on one equality that leaves out some font fields.
 * Styles for recognised text follow their own rule, matching by height and italic beyond the
 * standard five.
 */
#include "formatting/styles/ETextStyleMgr.h"

#include <gtest/gtest.h>

namespace {

tagETextStyle MakeStyle(const char* name, int height, bool italic) {
  tagETextStyle s;
  s.SetName(name);
  s.lf.SetNumber(TFontRecord::kHeight, height);
  s.lf.SetByte(TFontRecord::kItalic, italic ? 1 : 0);
  s.lf.SetFaceNameBytes("Arial");
  return s;
}

}  // namespace

// Heights are negative, and the leading space of the last three names belongs to the name, so a
// search without it would not match.
TEST(ETextStyleMgr, StartsWithTheFiveStandardStyles) {
  CETextStyleMgr mgr;
  ASSERT_EQ(mgr.GetSize(), 5);
  const struct {
    const char* name;
    int height;
    int weight;
    bool italic;
    uint32_t color;
  } expected[] = {
      {"Default", -16, 0, false, 0x000000},   {"Lyric", -13, 0, false, 0xFF0000},
      {" Title", -32, 700, true, 0x000000},   {" Composer", -18, 700, true, 0x000000},
      {" Part names", -12, 700, true, 0x000000},
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const tagETextStyle& s = mgr.GetAt(i);
    EXPECT_EQ(s.GetName(), expected[i].name);
    EXPECT_EQ(s.lf.GetHeight(), expected[i].height);
    EXPECT_EQ(s.lf.GetWeight(), expected[i].weight);
    EXPECT_EQ(s.lf.IsItalic(), expected[i].italic);
    EXPECT_EQ(s.crColor, expected[i].color);
    EXPECT_EQ(s.lf.GetFaceNameBytes(), "Times New Roman");
    EXPECT_EQ(s.lf.GetCharSet(), 1);
    EXPECT_EQ(s.lf.GetNumber(TFontRecord::kWidth), 0);
    EXPECT_EQ(s.lf.GetByte(TFontRecord::kUnderline), 0);
    EXPECT_EQ(s.dwExtra, 0);
  }
}

TEST(ETextStyleMgr, SetDefaultStylesRewritesOnlyItsFields) {
  CETextStyleMgr mgr;
  // The width is not among the fields that the defaults set, so this 9 has to survive, while the
  // changed name is put back.
  mgr.ElementAt(2).lf.SetNumber(TFontRecord::kWidth, 9);
  mgr.ElementAt(2).SetName("Changed");
  mgr.Add(MakeStyle("Mine", -20, false));
  EXPECT_TRUE(mgr.SetDefaultStyles());
  EXPECT_EQ(mgr.GetSize(), 6);
  EXPECT_EQ(mgr.GetAt(2).GetName(), " Title");
  EXPECT_EQ(mgr.GetAt(2).lf.GetNumber(TFontRecord::kWidth), 9);
  EXPECT_EQ(mgr.GetAt(5).GetName(), "Mine");

  // With fewer than five styles the call fails before it changes anything, as the name set below
  // shows.
  ASSERT_TRUE(mgr.SetSize(4));
  mgr.ElementAt(0).SetName("Kept");
  EXPECT_FALSE(mgr.SetDefaultStyles());
  EXPECT_EQ(mgr.GetAt(0).GetName(), "Kept");
}

TEST(ETextStyleMgr, SetSizeGrowsWithEmptyStylesAndShrinks) {
  CETextStyleMgr mgr;
  ASSERT_TRUE(mgr.SetSize(8));
  ASSERT_EQ(mgr.GetSize(), 8);
  EXPECT_EQ(mgr.GetAt(7).GetName(), "");
  EXPECT_EQ(mgr.GetAt(7).lf, TFontRecord());
  EXPECT_EQ(mgr.GetAt(7).crColor, 0u);
  EXPECT_EQ(mgr.GetAt(0).GetName(), "Default");
  ASSERT_TRUE(mgr.SetSize(2));
  EXPECT_EQ(mgr.GetSize(), 2);
  EXPECT_FALSE(mgr.SetSize(-1));
  EXPECT_EQ(mgr.GetSize(), 2);
  // Index 2 is the first one past the end after shrinking to two styles.
  for (int outside : {2, -1}) {
    EXPECT_FALSE(mgr.SetAt(outside, MakeStyle("X", -10, false))) << outside;
    EXPECT_FALSE(mgr.RemoveAt(outside)) << outside;
  }
  EXPECT_EQ(mgr.GetSize(), 2);
  EXPECT_TRUE(mgr.RemoveAt(0));
  // Removing a style moves the later ones down, so indexes held elsewhere no longer fit.
  EXPECT_EQ(mgr.GetAt(0).GetName(), "Lyric");
}

TEST(ETextStyleMgr, EqualityIgnoresWeightButNotTheCaseOfTheName) {
  tagETextStyle base = MakeStyle("Verse", -14, true);
  // Differs in weight, strikeout and character set, the three fields that the comparison passes
  // over.
  tagETextStyle heavier = base;
  heavier.lf.SetNumber(TFontRecord::kWeight, 700);
  heavier.lf.SetByte(TFontRecord::kStrikeOut, 1);
  heavier.lf.SetByte(TFontRecord::kCharSet, 2);
  EXPECT_TRUE(StylesEqual(base, heavier));

  // Each entry changes one field that does count. The lambdas capture nothing, which lets them
  // convert to plain function pointers.
  const struct {
    const char* what;
    void (*change)(tagETextStyle&);
  } differences[] = {
      {"name case", [](tagETextStyle& s) { s.SetName("verse"); }},
      {"face", [](tagETextStyle& s) { s.lf.SetFaceNameBytes("arial"); }},
      {"colour", [](tagETextStyle& s) { s.crColor = 1; }},
      {"extra", [](tagETextStyle& s) { s.dwExtra = 1; }},
      {"height", [](tagETextStyle& s) { s.lf.SetNumber(TFontRecord::kHeight, -15); }},
      {"width", [](tagETextStyle& s) { s.lf.SetNumber(TFontRecord::kWidth, 3); }},
      {"italic", [](tagETextStyle& s) { s.lf.SetByte(TFontRecord::kItalic, 0); }},
      {"underline", [](tagETextStyle& s) { s.lf.SetByte(TFontRecord::kUnderline, 1); }},
  };
  for (const auto& d : differences) {
    // A fresh copy for each entry, so that exactly one field differs.
    tagETextStyle other = base;
    d.change(other);
    EXPECT_FALSE(StylesEqual(base, other)) << d.what;
  }

  CETextStyleMgr mgr;
  int at = mgr.Add(base);
  EXPECT_EQ(mgr.FindStyle(heavier), at);
  CETextStyleMgr other;
  other.Add(heavier);
  tagETextStyle lower = base;
  lower.SetName("verse");
  other.Add(lower);
  // Entry 5 of the other list equals the style already here, so its index is returned and the list
  // does not grow. The style that is already present keeps its own weight.
  EXPECT_EQ(mgr.FindOrAddFrom(other, 5), at);
  EXPECT_EQ(mgr.GetSize(), 6);
  // Entry 6 differs in the case of its name and is appended.
  EXPECT_EQ(mgr.FindOrAddFrom(other, 6), 6);
  EXPECT_EQ(mgr.GetSize(), 7);
  // An index outside the other list gives -1 and adds nothing.
  EXPECT_EQ(mgr.FindOrAddFrom(other, 7), -1);
  EXPECT_EQ(mgr.FindOrAddFrom(other, -1), -1);
  EXPECT_EQ(mgr.GetSize(), 7);
}

TEST(ETextStyleMgr, MergeFromMapsEveryStyleAndKeepsExistingKeys) {
  CETextStyleMgr target;
  target.Add(MakeStyle("A", -10, false));  // 5
  CETextStyleMgr source;
  source.Add(MakeStyle("B", -11, false));  // 5, new to target
  source.Add(MakeStyle("A", -10, false));  // 6, found at 5
  source.ElementAt(1).lf.SetNumber(TFontRecord::kWeight, 400);  // still equal to target's 1

  // An index that is already mapped keeps its target, so 0 stays at 42 even though an equal style
  // exists at 0.
  std::map<int, int> map{{0, 42}};
  target.MergeFrom(source, map);
  // B is new and goes to 6, while A is found at 5, so the two change places. Equal standard styles
  // map to themselves.
  EXPECT_EQ(map, (std::map<int, int>{{0, 42}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 5}}));
  ASSERT_EQ(target.GetSize(), 7);
  EXPECT_EQ(target.GetAt(6).GetName(), "B");
}

TEST(ETextStyleMgr, RecognitionStylesLieBeyondTheStandardOnes) {
  CETextStyleMgr mgr;
  // An unusual colour marks style 0, so that a style copied from it can be told apart.
  mgr.ElementAt(0).crColor = 0x123456;
  // " Part names" has height -12, but the standard styles are never matched.
  EXPECT_EQ(mgr.FindRecognitionStyle(12, true), -1);
  EXPECT_EQ(mgr.FindRecognitionStyle(12, false), -1);

  // The size is given as 12 but stored as height -12, and the name is made from the same number.
  EXPECT_EQ(mgr.AddRecognitionStyle(12, false), 5);
  const tagETextStyle& s = mgr.GetAt(5);
  EXPECT_EQ(s.GetName(), "Recognition 12");
  EXPECT_EQ(s.lf.GetHeight(), -12);
  EXPECT_FALSE(s.lf.IsItalic());
  EXPECT_EQ(s.crColor, 0x123456u);  // a copy of style 0
  EXPECT_EQ(s.lf.GetFaceNameBytes(), "Times New Roman");

  EXPECT_EQ(mgr.FindRecognitionStyle(12, false), 5);
  // Height alone is not enough: the upright style at 5 does not answer a search for an italic one.
  EXPECT_EQ(mgr.FindRecognitionStyle(12, true), -1);
  EXPECT_EQ(mgr.FindOrAdd(12, false), 5);
  EXPECT_EQ(mgr.FindOrAdd(12, true), 6);
  EXPECT_TRUE(mgr.GetAt(6).lf.IsItalic());
  // A second request finds the style added by the first, so repeated calls do not pile up equal
  // styles.
  EXPECT_EQ(mgr.FindOrAdd(12, true), 6);
  EXPECT_EQ(mgr.GetSize(), 7);

  CETextStyleMgr empty;
  // This also removes the standard styles, leaving no style 0 to copy. Adding then returns -1, and
  // FindOrAdd passes that on, so callers must check before using the index.
  empty.RemoveAll();
  EXPECT_EQ(empty.AddRecognitionStyle(10, false), -1);
  EXPECT_EQ(empty.FindOrAdd(10, false), -1);
  EXPECT_EQ(empty.GetSize(), 0);
}
