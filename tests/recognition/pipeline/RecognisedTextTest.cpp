// The words of a printed song page reach the recognised score: a one-stave
// song printed by another notation program at 300 dpi, with its title
// centred over the stave, the composer at the right, a verse of lyrics
// under the notes and a second of one-letter syllables (the last under a
// whole note, which is found after the text is read), a dynamics sign
// under the first note and an italic word of expression over the second
// bar. The serif e, which the character tree alone reads as a c or not at
// all, and the italic m, whose first stroke the bilevel page cuts off,
// stand in every line. The text options of the Begin Recognition dialog
// decide what of it is read.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "notation/TextChunk.h"
#include "recognition/pipeline/RecogJob.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Part.h"
#include "score/model/TagCast.h"
#include "score/model/Score.h"

namespace {

struct SongAnswers : IWorkerRequests {
  int WorkerMessageBox(const std::string&, const std::string&) override { return 1; }
  void SetBusy(bool) override {}
};

// The texts of the recognised score, in score order.
struct TSongTexts {
  std::string title;
  std::string composer;
  bool titleShown = false;
  bool composerShown = false;
  std::vector<std::vector<std::string>> verses;
  std::vector<std::string> words;
};

TSongTexts RecogniseSong() {
  SongAnswers answers;
  IWorkerRequests* previous = SetWorkerRequests(&answers);
  CRecogList list;
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>(TEST_DATA_DIR "/recognition/song-texts.tif", 1));
  EXPECT_TRUE(item->Load(true));
  CVarentolio4Doc document;
  document.SetScore(std::make_unique<CScore>());
  CMultiProgressTask task(1, 1, nullptr, nullptr);
  CRecognitionDriver driver(document.GetScore(), &list, task.GetExtra());
  EXPECT_EQ(driver.RunWorkers(&task), EStepResult::kDone);
  SetWorkerRequests(previous);
  const CScore& score = *document.GetScore();
  TSongTexts texts;
  texts.title = score.GetTitle();
  texts.composer = score.GetComposer();
  if (score.GetPartCount() > 0) {
    texts.titleShown = score.GetPartAt(0)->GetParam(kPartShowTitle) != 0;
    texts.composerShown = score.GetPartAt(0)->GetParam(kPartShowComposer) != 0;
  }
  CScoreObjectList objects;
  document.GetScore()->Collect(objects);
  for (CScoreObject* object : objects) {
    if (const auto* column = DynCast<CVerticalEventChunk>(object)) {
      for (int verse = 0; verse < column->GetLyricCount(); ++verse) {
        if (texts.verses.size() <= static_cast<size_t>(verse)) texts.verses.resize(static_cast<size_t>(verse) + 1);
        texts.verses[static_cast<size_t>(verse)].push_back(column->GetLyric(verse).text);
      }
    } else if (const auto* text = DynCast<CTextChunk>(object)) {
      for (const std::string& line : text->GetText().GetLines()) texts.words.push_back(line);
    }
  }
  return texts;
}

}  // namespace

// One recognition run, all of the page's texts checked on it.
TEST(RecognisedText, TitleComposerLyricsAndWordsReachTheScore) {
  const TSongTexts texts = RecogniseSong();
  EXPECT_EQ(texts.title, "Evening Song");
  EXPECT_EQ(texts.composer, "Emma Gold");
  EXPECT_TRUE(texts.titleShown);
  EXPECT_TRUE(texts.composerShown);
  // Each syllable under its own note, in the order sung; the verse of
  // one-letter syllables is a verse too.
  const std::vector<std::vector<std::string>> verses{{"Come", "to", "me", "sweet", "evening", "dream", "home"},
                                                     {"O", "a", "I", "O", "a", "O", "I"}};
  EXPECT_EQ(texts.verses, verses);
  // The word over the second bar; the dynamics sign under the first note
  // is no word of text.
  EXPECT_EQ(texts.words, std::vector<std::string>{"dim."});
}
