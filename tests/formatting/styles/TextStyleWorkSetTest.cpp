// The text-styles dialog's working set and its outcome: deleted styles stay
// in the score while their texts fall back to style 0, standard styles are
// kept, new names are checked and cut, imports add only what is missing, and
// the whole outcome is one undo step.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "formatting/styles/TextStyleWorkSet.h"
#include "notation/TextChunk.h"
#include "score/MeasureTestSupport.h"

namespace {

// Copies style 0 and replaces only its name and height, so every other field matches that style.
tagETextStyle StyleNamed(const std::string& name, int32_t height) {
  tagETextStyle style = CETextStyleMgr().GetAt(0);
  style.SetName(name);
  style.lf.SetNumber(TFontRecord::kHeight, height);
  return style;
}

// The score brings styles 0 to 4, so "Five", "Six" and "Seven" land at the indices they are named
// after. The four texts use styles 5, 6, 7 and 2 in that order, so a result such as {0, 0, 7, 2}
// shows which texts moved.
struct StyledTextsDocument : MeasureDocument {
  StyledTextsDocument() {
    // The height is worked out before the style is added, so it follows the growing count: -25,
    // -26, -27.
    for (const char* name : {"Five", "Six", "Seven"}) {
      (void)score->GetTextStyles().Add(StyleNamed(name, -20 - score->GetTextStyles().GetSize()));
    }
    for (int style : {5, 6, 7, 2}) texts.push_back(AddText(style));
  }
  CTextChunk* AddText(int style) {
    auto text = std::make_unique<CTextChunk>(doc.NewObjectId());
    // texts grows only after AddText returns, so the four texts sit at 0x1000, 0x2000, 0x3000 and
    // 0x4000.
    text->SetPosition(0x1000 * static_cast<int32_t>(texts.size() + 1));
    text->SetTextData(CTextData({"t"}, style));
    // The pointer is taken before the move, which leaves text null; the measure owns the chunk
    // from then on.
    CTextChunk* kept = text.get();
    Measure(0, 0)->AddChunk(std::move(text));
    return kept;
  }
  std::vector<int> Styles() const {
    std::vector<int> styles;
    for (const CTextChunk* text : texts) styles.push_back(text->GetText().GetStyleIndex());
    return styles;
  }
  std::vector<CTextChunk*> texts;
};

TEST(TextStyleWorkSet, DeletingTwoExistingStylesMovesOnlyTheirTextsAndKeepsTheStyles) {
  StyledTextsDocument d;
  const CETextStyleMgr before = d.score->GetTextStyles();
  CTextStyleWorkSet work(before, 0, false);
  // Delete takes an index of the working list, which closes up after each deletion, while
  // GetDeleted gives the score's own indices. Deleting 5 twice therefore records 5 and 6.
  ASSERT_TRUE(work.Delete(5));
  ASSERT_TRUE(work.Delete(5));  // "Six" moved up to 5
  EXPECT_EQ(work.GetDeleted(), (std::vector<int>{5, 6}));
  EXPECT_EQ(work.GetCount(), 6);
  EXPECT_EQ(work.GetStyles().GetAt(5).GetName(), "Seven");
  EXPECT_TRUE(work.IsModified());

  // WriteTo leaves deleted styles where they are, so the indices held by the other texts stay
  // valid and all eight styles compare equal.
  CETextStyleMgr edited = before;
  work.WriteTo(edited);
  ASSERT_EQ(edited.GetSize(), before.GetSize());
  for (int i = 0; i < before.GetSize(); ++i) EXPECT_TRUE(StylesEqual(edited.GetAt(i), before.GetAt(i))) << i;

  // With -1 for the target and no text selected, only the texts of the deleted styles change.
  ApplyTextStyleChanges(*d.score, d.Transaction(), edited, work.GetDeleted(), -1);
  EXPECT_EQ(d.Styles(), (std::vector<int>{0, 0, 7, 2}));
  EXPECT_EQ(d.score->GetTextStyles().GetSize(), 8);
  ASSERT_EQ(d.History().GetUndoCount(), 1u);
  std::vector<std::string> labels;
  d.History().FillList(labels, cmd::kUndo);
  EXPECT_EQ(labels.front(), "Change text styles");
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.Styles(), (std::vector<int>{5, 6, 7, 2}));
}

TEST(TextStyleWorkSet, ChangedAndNewStylesGoBackAndSelectedTextsTakeTheChosenOne) {
  StyledTextsDocument d;
  CTextStyleWorkSet work(d.score->GetTextStyles(), 6, false);
  TFontRecord font("Liberation Sans", -30);
  // Style 6 is current here, so the new font and colour go to "Six", not to a new style.
  work.SetCurrentFont(font, 0x0000ff);
  ASSERT_TRUE(work.Delete(5));
  EXPECT_EQ(work.GetCurrent(), 5);  // still "Six"
  // Seven styles are left after the deletion, so the new one becomes working index 7; its name of
  // 80 characters is cut to 63.
  const int added = work.AddNew(std::string(80, 'n'), TFontRecord("Liberation Mono", -11), 0x00ff00);
  EXPECT_EQ(added, 7);
  EXPECT_EQ(work.GetStyles().GetAt(added).GetName(), std::string(63, 'n'));
  EXPECT_EQ(work.GetStyles().GetAt(added).crColor, 0x00ff00u);

  // The selected text uses style 2, which is not deleted, so only the chosen target style can move
  // it.
  d.texts[3]->Select();
  CETextStyleMgr edited = d.score->GetTextStyles();
  work.WriteTo(edited);
  ASSERT_EQ(edited.GetSize(), 9);
  EXPECT_EQ(edited.GetAt(6).lf.GetFaceName(), "Liberation Sans");
  EXPECT_EQ(edited.GetAt(6).crColor, 0x0000ffu);
  EXPECT_EQ(edited.GetAt(8).lf.GetFaceName(), "Liberation Mono");
  // After the deletion "Six" is the working style 5 and still the score's 6.
  EXPECT_EQ(work.GetTargetIndex(5), 6);
  // The score still holds its eight styles, so the new one goes behind them at 8. Passing the
  // working index 7 instead would give the text "Seven".
  EXPECT_EQ(work.GetTargetIndex(added), 8);
  ApplyTextStyleChanges(*d.score, d.Transaction(), edited, work.GetDeleted(), work.GetTargetIndex(added));
  EXPECT_EQ(d.Styles(), (std::vector<int>{0, 6, 7, 8}));
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
}

TEST(TextStyleWorkSet, StandardStylesStayNamesAreCheckedAndImportsAddOnlyWhatIsMissing) {
  const CETextStyleMgr standard;
  CTextStyleWorkSet work(standard, 4, true);
  EXPECT_TRUE(work.IsFixed());
  EXPECT_FALSE(work.CanDeleteCurrent());
  for (int i = 0; i < CETextStyleMgr::kStandardStyleCount; ++i) EXPECT_FALSE(work.Delete(i)) << i;
  // Index 5 is one past the last of the five standard styles, and is refused like them.
  EXPECT_FALSE(work.Delete(5));
  EXPECT_TRUE(work.GetDeleted().empty());
  EXPECT_FALSE(work.IsModified());
  // Names are compared without regard to case, so "default" collides with "Default", while the
  // longer "Defaults" passes.
  EXPECT_FALSE(work.IsNewNameAllowed("default"));
  EXPECT_FALSE(work.IsNewNameAllowed(""));
  EXPECT_TRUE(work.IsNewNameAllowed("Defaults"));

  // Equal by weight alone is equal.
  tagETextStyle bolder = standard.GetAt(0);
  bolder.lf.SetNumber(TFontRecord::kWeight, 900);
  EXPECT_EQ(work.Import(bolder), -1);
  // Import returns the index of the added style, or -1 when an equal one is already there.
  EXPECT_EQ(work.Import(StyleNamed("Fresh", -9)), 5);
  EXPECT_EQ(work.GetCount(), 6);
  // A new style deleted before OK leaves no trace in the deleted list.
  work.SetCurrent(5);
  EXPECT_TRUE(work.CanDeleteCurrent());
  EXPECT_TRUE(work.Delete(5));
  EXPECT_TRUE(work.GetDeleted().empty());
  EXPECT_EQ(work.GetCurrent(), 4);
}

}  // namespace
