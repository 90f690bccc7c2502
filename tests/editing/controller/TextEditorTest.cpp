/*
 * Drives the in-place text editor with keys, typed characters, clicks and drags, and checks its
 * lines, caret, selection and clipboard. The fixture supplies a test view and two text styles, and
 * the editors work on text of their own without a score. The last test joins the two sides: it
 * takes text from a sample score, edits it, writes it back through an undoable operation and
 * compares the score's states around undo and redo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestViewServices.h"
#include "editing/controller/TextEditor.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/TextOperations.h"
#include "editing/undo/UndoHistory.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "notation/TextChunk.h"
#include "platform/gfx/DeviceContext.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "support/RichSampleScore.h"

namespace {

// These are the Windows virtual-key codes; 0x21 for Page Up and 0x23 for End are written out where
// they are used.
constexpr int kEditorBackspace = 8, kEditorReturn = 13, kEditorPageDown = 0x22, kEditorLeft = 0x25, kEditorRight = 0x27, kEditorDelete = 0x2E;

using TestView = TestViewServices;

class TextEditorTest : public ::testing::Test {
 protected:
  TextEditorTest() {
    for (int i = 0; i < 2; ++i) {
      tagETextStyle style = m_styles.GetAt(i);
      // Styles 0 and 1 get the same height, so a difference between them in a test does not come
      // from the font size.
      style.lf.SetNumber(TFontRecord::kHeight, -20);
      EXPECT_TRUE(m_styles.SetAt(i, style));
    }
  }
  // The text goes in before the caret, whose column and line refer to it. The editor is given
  // pointers to the fixture's view and styles, so it must not outlive the fixture.
  std::unique_ptr<CTextEditor> Editor(std::vector<std::string> lines, int column, int line) {
    auto editor = std::make_unique<CTextEditor>(200, 50, 1.0, &m_view, &m_styles);
    editor->SetText(CTextData(std::move(lines), 0));
    editor->SetCaret(column, line);
    return editor;
  }
  CETextStyleMgr m_styles;
  TestView m_view;
};

// Each key is paired with its shift state. Columns count bytes, not characters: in "a\xc3\xa9z"
// the z is at column 3, and one step left goes to column 1, over both bytes of the accented
// letter.
struct KeyCase {
  const char* name;
  std::vector<std::string> lines;
  int column, line;
  std::vector<std::pair<int, bool>> keys;
  std::vector<std::string> after;
  int caretColumn, caretLine;
  bool selection;
};

// Two results are easy to get wrong. Left after a selection from 2 to 5 goes to 4, one step from
// the caret, and not to the selection's start. Page Down from column 5 ends on the last line,
// where "abc" holds the caret at column 3.
TEST_F(TextEditorTest, KeysEditAndMoveWithinTheText) {
  const std::vector<KeyCase> cases = {
      {"backspace joins", {"abc", "de"}, 0, 1, {{kEditorBackspace, false}}, {"abcde"}, 3, 0, false},
      {"backspace at start", {"abc"}, 0, 0, {{kEditorBackspace, false}}, {"abc"}, 0, 0, false},
      {"delete at end", {"ab", "cd"}, 2, 1, {{kEditorDelete, false}}, {"ab", "cd"}, 2, 1, false},
      {"delete joins", {"ab", "cd"}, 2, 0, {{kEditorDelete, false}}, {"abcd"}, 2, 0, false},
      {"shift right x3", {"abcdefg"}, 2, 0, {{kEditorRight, true}, {kEditorRight, true}, {kEditorRight, true}}, {"abcdefg"}, 5, 0, true},
      {"then left", {"abcdefg"}, 2, 0, {{kEditorRight, true}, {kEditorRight, true}, {kEditorRight, true}, {kEditorLeft, false}}, {"abcdefg"},
       4, 0, false},
      {"page down clamps", {"abcdef", "ab", "abc"}, 5, 0, {{kEditorPageDown, false}}, {"abcdef", "ab", "abc"}, 3, 2, false},
      {"left wraps", {"ab", "cd"}, 0, 1, {{kEditorLeft, false}}, {"ab", "cd"}, 2, 0, false},
      {"right wraps", {"ab", "cd"}, 2, 0, {{kEditorRight, false}}, {"ab", "cd"}, 0, 1, false},
      {"right stops at end", {"ab"}, 2, 0, {{kEditorRight, false}}, {"ab"}, 2, 0, false},
      {"return splits", {"abcd"}, 1, 0, {{kEditorReturn, false}}, {"a", "bcd"}, 0, 1, false},
      {"utf-8 left", {"a\xc3\xa9z"}, 3, 0, {{kEditorLeft, false}}, {"a\xc3\xa9z"}, 1, 0, false},
      {"utf-8 backspace", {"a\xc3\xa9z"}, 3, 0, {{kEditorBackspace, false}}, {"az"}, 1, 0, false},
      {"utf-8 delete", {"a\xc3\xa9z"}, 1, 0, {{kEditorDelete, false}}, {"az"}, 1, 0, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto owned = Editor(c.lines, c.column, c.line);
    CTextEditor& editor = *owned;
    // A key that has nothing to do, such as Backspace at the very start or Right at the very end,
    // must still be reported as handled.
    for (auto [key, shift] : c.keys) EXPECT_TRUE(editor.OnKey(key, shift));
    EXPECT_EQ(editor.GetText().GetLines(), c.after);
    EXPECT_EQ(editor.GetCaretColumn(), c.caretColumn);
    EXPECT_EQ(editor.GetCaretLine(), c.caretLine);
    EXPECT_EQ(editor.HasSelection(), c.selection);
  }
}

TEST_F(TextEditorTest, BackspaceAtTheStartOnlySetsModified) {
  auto owned = Editor({"abc"}, 0, 0);
    CTextEditor& editor = *owned;
  EXPECT_FALSE(editor.IsModified());
  EXPECT_TRUE(editor.IsAtStart());
  EXPECT_TRUE(editor.OnKey(kEditorBackspace, false));
  // The flag tells that an editing key was handled, not that the text differs, so it cannot serve
  // as a comparison with the original.
  EXPECT_TRUE(editor.IsModified());
  EXPECT_EQ(editor.GetText().GetLines(), std::vector<std::string>{"abc"});
}

TEST_F(TextEditorTest, TypingOverASelectionAcrossLinesReplacesIt) {
  auto owned = Editor({"hello", "big", "world"}, 3, 0);
    CTextEditor& editor = *owned;
  // Right wraps at each line end: nine steps reach column 2 of line 2.
  for (int i = 0; i < 9; ++i) (void)editor.OnKey(kEditorRight, true);
  // The steps are two to the end of "hello", one over the break, three through "big", one over the
  // break and two into "world". Line breaks come out as CR LF.
  EXPECT_EQ(editor.GetSelectedText(), "lo\r\nbig\r\nwo");
  EXPECT_TRUE(editor.InsertChar('X', false));
  // What is left is "hel" before the selection and "rld" after it, with the X between them and the
  // caret behind it at column 4.
  EXPECT_EQ(editor.GetText().GetLines(), std::vector<std::string>{"helXrld"});
  EXPECT_EQ(editor.GetCaretColumn(), 4);
  EXPECT_FALSE(editor.HasSelection());
  // Control characters are refused as typed text, the DEL code 127 included.
  EXPECT_FALSE(editor.InsertChar(7, false));
  EXPECT_FALSE(editor.InsertChar(127, false));
}

TEST_F(TextEditorTest, SelectedTextOfSeveralLinesAndReversedSelections) {
  auto owned = Editor({"abcdef", "middle", "xyz"}, 2, 2);
    CTextEditor& editor = *owned;
  // A selection made backwards reads in text order.
  (void)editor.OnKey(0x21, true);  // Page Up: to line 0, column 2
  (void)editor.OnKey(kEditorRight, true);
  int sc = 0, sl = 0, ec = 0, el = 0;
  editor.GetSelection(sc, sl, ec, el);
  EXPECT_EQ(std::vector<int>({sc, sl, ec, el}), std::vector<int>({3, 0, 2, 2}));
  EXPECT_EQ(editor.GetSelectedText(), "def\r\nmiddle\r\nxy");
  editor.CopySelection();
  EXPECT_EQ(m_view.clipboard, std::vector<std::string>{"def\r\nmiddle\r\nxy"});
  (void)editor.OnKey(kEditorDelete, false);
  EXPECT_EQ(editor.GetText().GetLines(), std::vector<std::string>{"abcz"});
  EXPECT_EQ(editor.GetCaretColumn(), 3);
  editor.CopySelection();
  // With nothing selected a copy leaves the clipboard alone, so the first text is still the single
  // entry.
  EXPECT_EQ(m_view.clipboard.size(), 1u);
}

// The editor is placed at x 200. Style 1 must spread to both sides of it, while style 0 keeps its
// left edge there and grows to the right.
TEST_F(TextEditorTest, ALyricGrowsToBothSidesAndOtherTextsToTheRight) {
  for (int style : {0, 1}) {
    SCOPED_TRACE(style);
    CTextEditor editor(200, 50, 1.0, &m_view, &m_styles);
    editor.SetStyleIndex(style);
    (void)editor.InsertChar('m', false);
    // The rectangle is read after a drawing both times, so that it belongs to the text typed so
    // far.
    editor.Draw(&m_view.dc, false);
    const TGfxRect one = editor.GetRect();
    for (char c : std::string("mmmm")) (void)editor.InsertChar(c, false);
    editor.Draw(&m_view.dc, true);
    const TGfxRect five = editor.GetRect();
    EXPECT_GT(five.right, one.right);
    if (style == 1) {
      EXPECT_LT(five.left, one.left);
      // The right edge has 5 more than the left, which is taken off before comparing. With a left
      // edge of 180, a right edge from 224 to 226 passes.
      EXPECT_NEAR(200 - five.left, five.right - 5 - 200, 1);
    } else {
      EXPECT_EQ(five.left, 200);
    }
    EXPECT_GT(five.bottom, 50);
  }
}

TEST_F(TextEditorTest, ClicksPlaceTheCaretAndDragsSelect) {
  auto owned = Editor({"abcdefgh", "ij"}, 0, 0);
    CTextEditor& editor = *owned;
  editor.Draw(&m_view.dc, false);
  const TGfxRect rect = editor.GetRect();
  EXPECT_FALSE(editor.ClickAt({rect.left - 10, rect.top + 2}, true));
  // The first line is the longer one, so a point just inside the right edge falls at its end,
  // column 8.
  ASSERT_TRUE(editor.ClickAt({rect.right - 3, rect.top + 2}, true));
  EXPECT_EQ(editor.GetCaretLine(), 0);
  EXPECT_EQ(editor.GetCaretColumn(), 8);
  // Moving to the lower left corner carries the caret to the second line, while the place clicked
  // before stays as the other end of the selection.
  editor.MouseMove({rect.left + 1, rect.bottom - 2}, 1);
  EXPECT_EQ(editor.GetCaretLine(), 1);
  EXPECT_TRUE(editor.HasSelection());
}

TEST_F(TextEditorTest, TheCaretBlinksOnTimerThreeRestartedByKeys) {
  auto owned = Editor({"a"}, 0, 0);
    CTextEditor& editor = *owned;
  ASSERT_FALSE(m_view.timers.empty());
  EXPECT_EQ(m_view.timers.back(), std::make_pair(3, 500));
  // Clearing the log leaves the key's own entry to be compared. The exact match also shows that
  // the key logs no separate stop, which would appear as {3, -1}.
  m_view.timers.clear();
  (void)editor.OnKey(kEditorRight, false);
  EXPECT_EQ(m_view.timers, (std::vector<std::pair<int, int>>{{3, 500}}));
}

// Searches parts, then staves, then measures, and skips empty measure slots; null means the score
// has no text chunk.
CTextChunk* FirstText(const CScore& score) {
  for (int p = 0; p < score.GetPartCount(); ++p) {
    CSystemManager* grid = score.GetPartAt(p)->GetGrid();
    for (int s = 0; s < grid->GetStaffCount(); ++s) {
      CStaff* staff = grid->GetStaff(s);
      for (int m = 0; m < staff->GetMeasureCount(); ++m)
        if (CMeasure* measure = staff->GetMeasure(m))
          for (CMeasureChunk* chunk : measure->GetChunks())
            if (auto* text = dynamic_cast<CTextChunk*>(chunk)) return text;
    }
  }
  return nullptr;
}

TEST_F(TextEditorTest, TextEditedInPlaceEndsAsOneExactlyUndoneChange) {
  FileDocument d;
  (void)BuildRichSampleScore(d);
  // Building the sample may leave undo entries; with them gone, the one Undo below can concern
  // nothing but the text change.
  d.doc.GetUndoHistory().DeleteAll();
  CTextChunk* text = FirstText(*d.score);
  ASSERT_NE(text, nullptr);
  const ScoreState before = StateOf(d);

  CTextEditor editor(0, 0, 1.0, &m_view, &m_styles);
  editor.SetText(text->GetText());
  (void)editor.OnKey(0x23, false);  // End
  (void)editor.OnKey(kEditorReturn, false);
  // The accented letter arrives as two separate bytes. Where char is signed, 0xc3 would be -61
  // without the cast.
  for (char c : std::string("dolce \xc3\xa9")) (void)editor.InsertChar(static_cast<unsigned char>(c), false);
  ASSERT_TRUE(editor.IsModified());
  const CTextData edited = editor.GetText();
  {
    // The braces end the level before the state is read and Undo is called, so the change is
    // complete by then.
    CEditLevel level(d.Transaction(), 1);
    ASSERT_TRUE(d.Transaction().Execute(std::make_unique<COpTextChangeData>(text, edited)));
  }
  const ScoreState after = StateOf(d);
  EXPECT_NE(after, before);
  EXPECT_EQ(FirstText(*d.score)->GetText(), edited);

  ASSERT_TRUE(d.doc.GetUndoHistory().Undo());
  EXPECT_EQ(StateOf(d), before);
  ASSERT_TRUE(d.doc.GetUndoHistory().Redo());
  // Redo has to give the very state seen after the edit, not just the same text.
  EXPECT_EQ(StateOf(d), after);
}

}  // namespace
