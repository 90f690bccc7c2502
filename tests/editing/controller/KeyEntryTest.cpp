// Keys and characters on the laid-out sample: fret digits of a tablature
// note, lyrics typed syllable by syllable with their separators and verse
// keys, and new and existing free texts, each edit one undo step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SampleClicks.h"
#include "editing/controller/TextEditor.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "notation/TextChunk.h"

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kEnd = 0x23;
constexpr int kLeft = 0x25;
constexpr int kRight = 0x27;
constexpr int kUp = 0x26;
constexpr int kDown = 0x28;

void Type(CEditController& c, const std::string& text) {
  for (char ch : text) EXPECT_TRUE(c.OnChar(static_cast<unsigned char>(ch))) << ch;
}

// The editor's syllable emptied: caret to the end, then back over it.
void Clear(CEditController& c) {
  ASSERT_NE(c.GetTextEditor(), nullptr);
  EXPECT_TRUE(c.OnKeyDown(kEnd));
  while (!c.GetTextEditor()->GetText().GetLines().front().empty()) EXPECT_TRUE(c.OnKeyDown(kBackspace));
}

std::string EditorText(const CEditController& c) {
  const CTextEditor* editor = c.GetTextEditor();
  return editor && !editor->GetText().GetLines().empty() ? editor->GetText().GetLines().front() : "<none>";
}

class KeyEntryTest : public ::testing::Test {
 protected:
  // The piano's treble time columns from the first, in order.
  std::vector<CVerticalEventChunk*> TrebleColumns() {
    std::vector<CVerticalEventChunk*> columns;
    CStaff* staff = s.Measure(s.r.piano, 0, 0)->GetStaff();
    for (CVerticalEventChunk* column = SampleClicks::FirstColumn(s.Measure(s.r.piano, 0, 0)); column;
         column = staff->GetNextColumn(column))
      columns.push_back(column);
    return columns;
  }
  void OpenLyric(CVerticalEventChunk* column, int kind) {
    TDisplayItem* item = column->GetFirstDrawItem();
    ASSERT_NE(item, nullptr);
    s.c->OpenLyricEditor(item, kind);
    ASSERT_NE(s.c->GetTextEditor(), nullptr);
  }
  CTabulatureNoteChunk* TabNote() {
    CMeasure* tab = s.Measure(s.r.piano, 2, 0);
    for (CMeasureChunk* chunk : tab->GetChunks()) {
      auto* column = DynCast<CVerticalEventChunk>(chunk);
      auto* chord = column ? DynCast<CTabulatureStemChunk>(column->GetVoiceChunk(0)) : nullptr;
      if (chord && !chord->GetNotes().empty()) return chord->GetNotes().front();
    }
    return nullptr;
  }

  SampleClicks s;
};

TEST_F(KeyEntryTest, FretDigitsReplaceThenAppendAndBackspaceDropsOne) {
  CTabulatureNoteChunk* note = TabNote();
  ASSERT_NE(note, nullptr);
  // A note just placed takes its first digit as a new fret.
  s.c->SelectTabNote(note, true);
  EXPECT_EQ(note->GetEntryState(), 1);
  EXPECT_TRUE(s.c->OnKeyDown('1'));  // the digit itself comes as a character
  Type(*s.c, "123");
  EXPECT_EQ(note->GetFret(), 23);
  EXPECT_EQ(note->GetEntryState(), 2);
  EXPECT_EQ(s.History().GetUndoCount(), 3u);
  s.c->SelectTabNote(note, true);
  Type(*s.c, "12");
  ASSERT_EQ(note->GetFret(), 12);
  EXPECT_TRUE(s.c->OnKeyDown(kBackspace));
  EXPECT_EQ(note->GetFret(), 1);
  ASSERT_TRUE(s.History().Undo());
  EXPECT_EQ(note->GetFret(), 12);
  // "Erase the selection" offers the Delete key to the fret first.
  s.c->EraseSelection();
  EXPECT_EQ(note->GetFret(), 1);
  ASSERT_TRUE(s.History().Undo());
  // Enter ends the entry and is left to the view; digits then go nowhere.
  EXPECT_FALSE(s.c->OnKeyDown(kEnter));
  EXPECT_EQ(s.c->GetSelectedTabNote(), nullptr);
  EXPECT_EQ(note->GetEntryState(), 0);
  EXPECT_FALSE(s.c->OnChar('4'));
  EXPECT_FALSE(s.c->OnKeyDown('4'));
  EXPECT_EQ(note->GetFret(), 12);
}

TEST_F(KeyEntryTest, SeparatorsStoreTheSyllableAndMoveOn) {
  const std::vector<CVerticalEventChunk*> columns = TrebleColumns();
  ASSERT_GE(columns.size(), 6u);
  OpenLyric(columns[0], CEditController::kFirstLyricEditor);
  EXPECT_EQ(EditorText(*s.c), "la");
  EXPECT_EQ(columns[0]->GetEditedVerse(), 0);
  Clear(*s.c);
  Type(*s.c, "do ");
  // Space: "do" is stored with a plain separator, one step, and the editor
  // stands on the next note's syllable of the same verse.
  EXPECT_EQ(columns[0]->GetLyric(0).text, "do");
  EXPECT_EQ(columns[0]->GetLyric(0).separator, ' ');
  EXPECT_EQ(columns[0]->GetEditedVerse(), -1);
  EXPECT_EQ(s.Labels(), std::vector<std::string>{"Set lyric"});
  ASSERT_EQ(s.c->GetTouchedItem(), columns[1]->GetFirstDrawItem());
  EXPECT_EQ(s.c->GetTextEditorKind(), CEditController::kFirstLyricEditor);
  Type(*s.c, "re-");
  EXPECT_EQ(columns[1]->GetLyric(0).text, "re");
  EXPECT_EQ(columns[1]->GetLyric(0).separator, '-');
  // '-' on an empty syllable types a lone hyphen first.
  ASSERT_EQ(s.c->GetTouchedItem(), columns[2]->GetFirstDrawItem());
  Clear(*s.c);
  Type(*s.c, "-");
  EXPECT_EQ(columns[2]->GetLyric(0).text, "-");
  // '_' writes the extender into the next syllable and skips it.
  Clear(*s.c);
  Type(*s.c, "mi_");
  EXPECT_EQ(columns[3]->GetLyric(0).text, "mi");
  EXPECT_EQ(columns[3]->GetLyric(0).separator, '_');
  EXPECT_EQ(columns[4]->GetLyric(0).text, "_");
  EXPECT_EQ(columns[4]->GetLyric(0).separator, '_');
  EXPECT_EQ(s.c->GetTouchedItem(), columns[5]->GetFirstDrawItem());
  EXPECT_EQ(s.History().GetUndoCount(), 4u);
  // Each separator was one step: undo takes the extender and "mi" back.
  ASSERT_TRUE(s.History().Undo());
  EXPECT_TRUE(columns[4]->GetLyric(0).text != "_");
  EXPECT_NE(columns[3]->GetLyric(0).text, "mi");
  EXPECT_EQ(columns[2]->GetLyric(0).text, "-");
}

TEST_F(KeyEntryTest, ArrowsAndBackspaceAtTheSyllablesEdgesMoveAlong) {
  const std::vector<CVerticalEventChunk*> columns = TrebleColumns();
  ASSERT_GE(columns.size(), 2u);
  // Left with the caret at the start goes to the syllable before, caret at
  // its end; Right at the end comes back. Inside the syllable they move
  // the caret.
  OpenLyric(columns[1], CEditController::kFirstLyricEditor);
  Type(*s.c, "ti");
  EXPECT_TRUE(s.c->OnKeyDown(kLeft));
  EXPECT_EQ(s.c->GetTextEditor()->GetCaretColumn(), 1);
  EXPECT_TRUE(s.c->OnKeyDown(kLeft));
  EXPECT_TRUE(s.c->OnKeyDown(kLeft));
  EXPECT_EQ(columns[1]->GetLyric(0).text, "ti");
  ASSERT_EQ(s.c->GetTouchedItem(), columns[0]->GetFirstDrawItem());
  EXPECT_EQ(EditorText(*s.c), "la");
  EXPECT_TRUE(s.c->GetTextEditor()->IsAtEnd());
  EXPECT_TRUE(s.c->OnKeyDown(kRight));
  ASSERT_EQ(s.c->GetTouchedItem(), columns[1]->GetFirstDrawItem());
  EXPECT_EQ(EditorText(*s.c), "ti");
  // Backspace at the start: the syllable before loses its hyphen, and the
  // editor goes back to it.
  ASSERT_EQ(columns[0]->GetLyric(0).separator, '-');
  const size_t steps = s.History().GetUndoCount();
  EXPECT_TRUE(s.c->OnKeyDown(kBackspace));
  EXPECT_EQ(columns[0]->GetLyric(0).separator, ' ');
  EXPECT_EQ(columns[0]->GetLyric(0).text, "la");
  EXPECT_EQ(s.History().GetUndoCount(), steps + 1);
  EXPECT_EQ(s.c->GetTouchedItem(), columns[0]->GetFirstDrawItem());
  // At the part's first syllable Left commits and stays closed.
  EXPECT_TRUE(s.c->OnKeyDown(kEnd));
  EXPECT_TRUE(s.c->OnKeyDown(0x24));
  EXPECT_TRUE(s.c->OnKeyDown(kLeft));
  EXPECT_EQ(s.c->GetTextEditor(), nullptr);
  EXPECT_EQ(columns[0]->GetEditedVerse(), -1);
}

TEST_F(KeyEntryTest, VerseKeysStayWithinTheTenVerses) {
  const std::vector<CVerticalEventChunk*> columns = TrebleColumns();
  ASSERT_FALSE(columns.empty());
  CVerticalEventChunk* first = columns[0];
  // Up at verse 0 and Down at verse 9 are taken and change nothing.
  OpenLyric(first, CEditController::kFirstLyricEditor);
  EXPECT_TRUE(s.c->OnKeyDown(kUp));
  EXPECT_EQ(s.c->GetTextEditorKind(), CEditController::kFirstLyricEditor);
  EXPECT_TRUE(s.c->OnKeyDown(kDown));
  EXPECT_EQ(s.c->GetTextEditorKind(), CEditController::kFirstLyricEditor + 1);
  EXPECT_EQ(EditorText(*s.c), "lu");
  s.c->CloseTextEditor();
  OpenLyric(first, CEditController::kLastLyricEditor);
  EXPECT_TRUE(s.c->OnKeyDown(kDown));
  EXPECT_EQ(s.c->GetTextEditorKind(), CEditController::kLastLyricEditor);
  s.c->CloseTextEditor();
  EXPECT_EQ(s.History().GetUndoCount(), 0u);

  // Shift+Enter opens a new verse line under the current one: "lu" moves
  // down to verse 2 and the editor stands on verse 1 of the row's first
  // note.
  s.view.shift = true;
  OpenLyric(first, CEditController::kFirstLyricEditor);
  EXPECT_TRUE(s.c->OnKeyDown(kEnter));
  EXPECT_EQ(s.c->GetTextEditorKind(), CEditController::kFirstLyricEditor + 1);
  EXPECT_EQ(first->GetLyric(2).text, "lu");
  EXPECT_TRUE(first->GetLyric(1).empty);
  s.c->CloseTextEditor();
  ASSERT_TRUE(s.History().Undo());
  ASSERT_EQ(first->GetLyric(1).text, "lu");

  // A row with ten verses gets no further line.
  for (int32_t verse = 2; verse < CEditController::kMaxVerses; ++verse)
    first->SetLyricText(s.d->doc.GetTransaction(), verse, "v" + std::to_string(verse), ' ');
  s.History().DeleteAll();
  ASSERT_EQ(first->GetLyricCount(), 10);
  OpenLyric(first, CEditController::kFirstLyricEditor);
  EXPECT_TRUE(s.c->OnKeyDown(kEnter));
  EXPECT_EQ(s.c->GetTextEditorKind(), CEditController::kFirstLyricEditor + 1);
  EXPECT_EQ(first->GetLyricCount(), 10);
  EXPECT_EQ(first->GetLyric(9).text, "v9");
  EXPECT_EQ(first->GetLyric(1).text, "lu");
}

TEST_F(KeyEntryTest, NewAndExistingTextsAreWrittenBackOnEscape) {
  CMeasure* measure = s.Measure(s.r.violin, 0, 0);
  const auto texts = [measure] {
    int count = 0;
    for (CMeasureChunk* chunk : measure->GetChunks()) count += chunk->GetTag() == tags::kText;
    return count;
  };
  const int before = texts();
  // An empty new text makes nothing.
  const TViewPoint point = s.EmptyAt(measure, 0.5, 0x8800A);
  s.c->OpenNewTextEditor(point, CEditController::kNewTextEditor);
  ASSERT_NE(s.c->GetTextEditor(), nullptr);
  EXPECT_TRUE(s.c->OnKeyDown(kEscape));
  EXPECT_EQ(s.c->GetTextEditor(), nullptr);
  EXPECT_EQ(s.History().GetUndoCount(), 0u);
  EXPECT_EQ(texts(), before);
  // Typed and ended: one step "Insert text" with the lines typed.
  s.c->OpenNewTextEditor(s.EmptyAt(measure, 0.5, 0x8800A), CEditController::kNewTextEditor);
  Type(*s.c, "Dolce");
  EXPECT_TRUE(s.c->OnKeyDown(kEnter));  // a text editor takes Enter as a new line
  Type(*s.c, "assai");
  EXPECT_TRUE(s.c->OnKeyDown(kEscape));
  ASSERT_EQ(texts(), before + 1);
  EXPECT_EQ(s.Labels(), std::vector<std::string>{"Insert text"});
  CTextChunk* text = nullptr;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    if (chunk->GetTag() == tags::kText) text = DynCast<CTextChunk>(chunk);
  }
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText().GetLines(), (std::vector<std::string>{"Dolce", "assai"}));

  // The text opened again and emptied goes away in one step.
  s.Draw();
  TDisplayItem* item = text->GetFirstDrawItem();
  ASSERT_NE(item, nullptr);
  const TViewPoint on = s.Hold(item);
  (void)s.c->OpenTextEditorOn(on, item, CEditController::kTextObjectEditor);
  ASSERT_NE(s.c->GetTextEditor(), nullptr);
  EXPECT_TRUE(text->IsEditing());
  EXPECT_EQ(s.c->GetTextEditor()->GetText().GetLines().size(), 2u);
  // Page Down and End: the caret after the last character.
  EXPECT_TRUE(s.c->OnKeyDown(0x22));
  EXPECT_TRUE(s.c->OnKeyDown(kEnd));
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(s.c->OnKeyDown(kBackspace));
  EXPECT_EQ(EditorText(*s.c), "");
  EXPECT_TRUE(s.c->OnKeyDown(kEscape));
  EXPECT_EQ(texts(), before);
  EXPECT_EQ(s.History().GetUndoCount(), 2u);
  ASSERT_TRUE(s.History().Undo());
  EXPECT_EQ(texts(), before + 1);
}

}  // namespace
