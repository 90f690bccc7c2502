// The words of printed song pages reach the recognised score: one-stave
// songs printed by another notation program at 300 dpi, each with its
// title centred over the stave, the composer at the right, verses of
// lyrics under the notes and italic words of expression over some bars.
//
// The first page has a second verse of one-letter syllables (the last under
// a whole note, which is found after the text is read), a dynamics sign
// under the first note and the serif e, which the character tree alone
// reads as a c or not at all, and the italic m, whose first stroke the
// bilevel page cuts off, in every line.
//
// The second is set in the other program's default text face (FreeSerif)
// throughout and has two systems: the bar number at the second system's
// start stands level with the words over its stave; the p of "whisper"
// and "empty" is what a dynamics p looks like; "dim." and "cresc." over
// one stave make a line whose full stops are its lowest glyphs; a high
// whole note with its ledger line stands under "poco rit."; and the italic
// o, l and m of that face are read by the tree's tables trained on it.
//
// The text options of the Begin Recognition dialog decide what of it is
// read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "notation/TextChunk.h"
#include "recognition/page/RecogJob.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/TagCast.h"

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

TSongTexts RecogniseSong(const std::string& page) {
  SongAnswers answers;
  IWorkerRequests* previous = SetWorkerRequests(&answers);
  CRecogList list;
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>(TEST_DATA_DIR "/recognition/" + page, 1));
  EXPECT_TRUE(item->LoadImages(true));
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

struct TSongPage {
  const char* file;
  const char* title;
  const char* composer;
  // Each syllable under its own note, in the order sung; a verse of
  // one-letter syllables is a verse too.
  std::vector<std::vector<std::string>> verses;
  // The words over the bars, each phrase a text of its own;
  // a dynamics sign is no word of text.
  std::vector<std::string> words;
};

const TSongPage kSongPages[] = {
    {"song-texts.tif", "Evening Song", "Emma Gold",
     {{"Come", "to", "me", "sweet", "evening", "dream", "home"}, {"O", "a", "I", "O", "a", "O", "I"}},
     {"dim."}},
    {"song-italic-words.tif", "Autumn Whisper", "Clara Penmore",
     {{"Gentle", "whisper", "empty", "meadows", "moment", "tender", "seven", "remember"}},
     {"dim.", "cresc.", "con moto", "poco rit."}},
};

class RecognisedText : public testing::TestWithParam<TSongPage> {};

// One recognition run a page, all of the page's texts checked on it.
TEST_P(RecognisedText, TitleComposerLyricsAndWordsReachTheScore) {
  const TSongPage& page = GetParam();
  const TSongTexts texts = RecogniseSong(page.file);
  EXPECT_EQ(texts.title, page.title);
  EXPECT_EQ(texts.composer, page.composer);
  EXPECT_TRUE(texts.titleShown);
  EXPECT_TRUE(texts.composerShown);
  EXPECT_EQ(texts.verses, page.verses);
  EXPECT_EQ(texts.words, page.words);
}

INSTANTIATE_TEST_SUITE_P(PrintedSongs, RecognisedText, testing::ValuesIn(kSongPages),
                         [](const testing::TestParamInfo<TSongPage>& info) {
                           std::string name;
                           for (const char* c = info.param.file; *c && *c != '.'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// A page printed by the other program with its texts in a face the
// character tree was not taught (TeX Gyre Termes), wedges over every other
// bar and fermatas over the fourth: the title in capitals, its number and
// dash, comes out whole, the lyricist's colon stays, and no wedge or
// fermata gives a word; what is read over the bars is some printed word or
// a piece of one where a pedal sign covers the rest.
TEST(RecognisedTitle, ATitleInAnotherFaceIsReadAndSignsGiveNoWords) {
  const TSongTexts texts = RecogniseSong("title-other-face.tif");
  EXPECT_EQ(texts.title, "29 - LA CUCARACHA");
  EXPECT_EQ(texts.composer, "Traditional");
  EXPECT_EQ(texts.verses,
            (std::vector<std::vector<std::string>>{{"La", "cu", "ca", "ra", "cha", "ya", "no", "pue"}}));
  EXPECT_NE(std::find(texts.words.begin(), texts.words.end(), "Words: anonymous"), texts.words.end());
  const std::vector<std::string> printed = {"Words:", "anonymous", "Allegro", "dolce", "a", "tempo"};
  for (const std::string& text : texts.words) {
    std::string word;
    for (const char c : text + ' ') {
      if (c != ' ') {
        word += c;
        continue;
      }
      EXPECT_TRUE(std::any_of(printed.begin(), printed.end(),
                              [&word](const std::string& p) { return p.find(word) != std::string::npos; }))
          << word << " in " << text;
      word.clear();
    }
  }
}
