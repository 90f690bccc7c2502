/*
 * Checks text blocks as plain data and as chunks in a measure, plus the merging of lyric
 * syllables. The chunk tests insert a text into a one-measure document through its transaction,
 * then read the result from the chunk, from the measure's lookup by id, or from a painter that
 * records its calls as strings. Measuring goes through a stub with fixed character sizes, so the
 * expected sizes can be worked out by hand.
 */
#include "notation/TextChunk.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../score/RecordingScorePainter.h"
#include "../score/model/GridTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "score/chunks/VerticalText.h"
#include "score/layout/TextMeasure.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

struct OneMeasure : GridDocument {
  OneMeasure() { Shape(1, 1); }
  CMeasure* Measure() { return grid->GetStaff(0)->GetMeasure(0); }
};

}  // namespace

TEST(TextData, LineEditing) {
  // After Init a block holds one empty line, not zero lines, and IsEmpty still answers true.
  CTextData fresh;
  fresh.Init();
  EXPECT_EQ(fresh, CTextData(std::vector<std::string>{""}, 0));
  EXPECT_TRUE(fresh.IsEmpty());

  CTextData split(std::vector<std::string>{"abcde"}, 1);
  // The column comes first here and the line second, whereas InsertChar and DeleteChar below take
  // the line first.
  split.SplitLine(2, 0);
  EXPECT_EQ(split.GetLines(), (std::vector<std::string>{"ab", "cde"}));
  EXPECT_EQ(split.GetStyleIndex(), 1);

  CTextData joined(std::vector<std::string>{"one", "two", "three"}, 0);
  joined.JoinLines(0);
  EXPECT_EQ(joined.GetLines(), (std::vector<std::string>{"onetwo", "three"}));
  joined.JoinLines(1);  // no line after the last: unchanged
  EXPECT_EQ(joined.GetLines().size(), 2u);

  CTextData typed(std::vector<std::string>{"ac"}, 0);
  typed.InsertChar(0, 1, 'b');
  typed.DeleteChar(0, 0);
  typed.DeleteChar(0, 9);
  typed.InsertChar(3, 0, 'x');
  EXPECT_EQ(typed.GetLines(), (std::vector<std::string>{"bc"}));
  EXPECT_FALSE(typed.IsEmpty());
}

TEST(TextChunk, NewTextIsOneEmptyLineOfUnmeasuredSize) {
  OneMeasure d;
  CTextChunk* text = InsertText(d.Transaction(), d.Measure(), 0x2000);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), CTextData(std::vector<std::string>{""}, 0));
  // -1 marks a size not yet measured; MeasureTexts replaces it.
  EXPECT_EQ(text->GetWidth(), -1);
  EXPECT_EQ(text->GetHeight(), -1);
  EXPECT_EQ(text->GetPitchPosition(), CTextChunk::kDefaultCode);
  EXPECT_EQ(text->GetPosition(), 0x2000);
}

TEST(TextChunk, ChangesAndDeletionUndo) {
  OneMeasure d;
  CTextChunk* text = InsertText(d.Transaction(), d.Measure(), 0);
  ASSERT_NE(text, nullptr);
  // The id is kept because the chunk is looked up by it after the deletion and again after the
  // undo.
  const uint32_t id = text->GetId();
  text->ChangeText(d.Transaction(), CTextData(std::vector<std::string>{"a", "b"}, 2));
  text->SetStyle(d.Transaction(), 3);
  EXPECT_EQ(text->GetText(), CTextData(std::vector<std::string>{"a", "b"}, 3));
  text->ResetStyle(d.Transaction(), 1);  // another style: unchanged
  EXPECT_EQ(text->GetText().GetStyleIndex(), 3);
  // The style named matches the current one, so the index falls to 0. The Undo below takes back
  // this step alone and returns to 3, not to the 2 set by ChangeText.
  text->ResetStyle(d.Transaction(), 3);
  EXPECT_EQ(text->GetText().GetStyleIndex(), 0);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(text->GetText().GetStyleIndex(), 3);

  EXPECT_TRUE(text->Delete(d.Transaction(), 0));
  EXPECT_EQ(d.Measure()->FindChunkById(id), nullptr);
  ASSERT_TRUE(d.History().Undo());
  auto* restored = dynamic_cast<CTextChunk*>(d.Measure()->FindChunkById(id));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetText(), CTextData(std::vector<std::string>{"a", "b"}, 3));
}

TEST(TextChunk, StyleOutsideTheScoreDrawsInStyleZero) {
  OneMeasure d;
  CTextChunk* text = InsertText(DirectTransaction(), d.Measure(), 0);
  ASSERT_EQ(text, nullptr);  // no transaction, no insertion
  text = InsertText(d.Transaction(), d.Measure(), 0);
  ASSERT_NE(text, nullptr);
  const int styles = d.score->GetTextStyles().GetSize();
  // The first index past the end, a large one and a negative one all have to end as style 0 in the
  // recorded call.
  for (int style : {styles, 0xFFFF, -1}) {
    text->SetTextData(CTextData(std::vector<std::string>{"f"}, style));
    RecordingScorePainter painter;
    EXPECT_NO_THROW(text->Draw(painter, nullptr, 0, 0));
    ASSERT_EQ(painter.calls.size(), 3u);  // colour pushed and popped around it
    EXPECT_EQ(painter.calls[1], "FreeText " + std::to_string(text->GetX()) + " " +
                                    std::to_string(CTextChunk::kDefaultCode) + " 0 f")
        << style;
  }
  // A text being edited draws nothing at all, not even the colour push and pop.
  text->SetEditing(true);
  RecordingScorePainter painter;
  text->Draw(painter, nullptr, 0, 0);
  EXPECT_TRUE(painter.calls.empty());
}

TEST(LyricSyllable, Merge) {
  auto syllable = [](const std::string& text, char separator) {
    TVerticalText entry;
    entry.Assign(text, separator, 1);
    return entry;
  };
  TVerticalText none;
  EXPECT_FALSE(none.Merge(TVerticalText{}));
  EXPECT_TRUE(none.empty);

  TVerticalText kept = syllable("la", '-');
  // Merging an empty entry changes nothing yet returns true: in these cases the answer tells
  // whether the entry holds text afterwards, not whether it changed.
  EXPECT_TRUE(kept.Merge(TVerticalText{}));
  EXPECT_EQ(kept.text, "la");
  EXPECT_EQ(kept.separator, '-');

  EXPECT_TRUE(none.Merge(syllable("mi", '_')));
  EXPECT_EQ(none.text, "mi");
  EXPECT_EQ(none.separator, '_');
  EXPECT_FALSE(none.empty);

  TVerticalText joined = syllable("Glo", '-');
  // The texts join without a gap, and the separator comes from the second syllable, since it now
  // follows the whole.
  EXPECT_TRUE(joined.Merge(syllable("ria", ' ')));
  EXPECT_EQ(joined.text, "Gloria");
  EXPECT_EQ(joined.separator, ' ');
}

namespace {

// Every character 10 wide, every line 30 high.
struct FixedWidthMeasure : ITextMeasure {
  int32_t MeasureLyricText(const std::string& text) const override { return 10 * static_cast<int32_t>(text.size()); }
  // The style index is added to the height so that a test can see which style was passed on:
  // 0x7fff unreplaced would give 60 + 32767.
  void MeasureTextBlock(const CTextData& text, int32_t& width, int32_t& height) const override {
    width = 0;
    for (const std::string& line : text.GetLines()) width = std::max(width, MeasureLyricText(line));
    height = 30 * static_cast<int32_t>(text.GetLines().size()) + text.GetStyleIndex();
  }
};

}  // namespace

TEST(TextChunk, MeasuringTheMeasureSizesItsTexts) {
  OneMeasure d;
  CTextChunk* text = InsertText(d.Transaction(), d.Measure(), 0);
  ASSERT_NE(text, nullptr);
  text->SetTextData(CTextData(std::vector<std::string>{"ab", "abcd"}, 0x7fff));  // a stale style measures as 0
  d.Measure()->MeasureTexts(FixedWidthMeasure());
  // The widest line counts, 4 * 10 = 40, and the two lines give 2 * 30 + 0 = 60.
  EXPECT_EQ(text->GetWidth(), 40);
  EXPECT_EQ(text->GetHeight(), 60);
}
