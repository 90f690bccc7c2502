// The words of pages printed by another notation program, read through the
// whole recogniser: each page NAME.tif of the folder in VARENTOLIO_WORD_PAGES
// comes with NAME.words, one word a line after its kind (title, composer,
// lyric, words), as bench/recognition/printed-words.sh makes them. A word
// counts as read right when the score holds it, spelled the same, among the
// texts of its kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "notation/TextChunk.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Score.h"
#include "score/model/TagCast.h"

namespace {

// Stands in for whoever would answer the run's questions: each message box gets 1 at once, so the
// run never waits for a person, and the busy state is ignored.
struct TWordsAnswers : IWorkerRequests {
  int WorkerMessageBox(const std::string&, const std::string&) override { return 1; }
  void SetBusy(bool) override {}
};

using TWordsByKind = std::map<std::string, std::vector<std::string>>;

// Splits at white space only, so punctuation and capitals stay part of the word: "Ave  Maria,"
// adds "Ave" and "Maria,". Blank text adds nothing, not even an empty entry for its kind.
void AddWords(TWordsByKind& words, const std::string& kind, const std::string& text) {
  std::istringstream in(text);
  for (std::string word; in >> word;) words[kind].push_back(word);
}

TWordsByKind RecognisedWords(const std::string& page) {
  TWordsAnswers answers;
  IWorkerRequests* previous = SetWorkerRequests(&answers);
  CRecogList list;
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>(page, 1));
  TWordsByKind words;
  if (!item->LoadImages(true)) return words;
  CVarentolio4Doc document;
  document.SetScore(std::make_unique<CScore>());
  CMultiProgressTask task(1, 1, nullptr, nullptr);
  CRecognitionDriver driver(document.GetScore(), &list, task.GetExtra());
  (void)driver.RunWorkers(&task);
  SetWorkerRequests(previous);
  const CScore& score = *document.GetScore();
  AddWords(words, "title", score.GetTitle());
  AddWords(words, "composer", score.GetComposer());
  CScoreObjectList objects;
  document.GetScore()->Collect(objects);
  for (CScoreObject* object : objects) {
    if (const auto* column = DynCast<CVerticalEventChunk>(object)) {
      // Each verse's lyric under a column is added by itself, so text spread over two columns
      // makes at least two entries and is never joined into one word.
      for (int verse = 0; verse < column->GetLyricCount(); ++verse) {
        AddWords(words, "lyric", column->GetLyric(verse).text);
      }
    } else if (const auto* text = DynCast<CTextChunk>(object)) {
      for (const std::string& line : text->GetText().GetLines()) AddWords(words, "words", line);
    }
  }
  return words;
}

// The first token of a line is the kind and the rest its text: "lyric glo" files "glo" under
// "lyric". The kind must be spelled as RecognisedWords spells it, or its words all count as
// missed. A file that can't be opened gives an empty map.
TWordsByKind TruthWords(const std::string& path) {
  std::ifstream in(path);
  TWordsByKind words;
  for (std::string kind, rest; in >> kind && std::getline(in, rest);) AddWords(words, kind, rest);
  return words;
}

// Each truth word taken once from the recognised words of its kind.
int WordsReadRight(const std::vector<std::string>& truth, std::vector<std::string> read,
                   std::vector<std::string>& missed) {
  // The list of read words is the function's own copy, so it can be used up here while the caller
  // still prints it whole. Order plays no part, and read words left over cost nothing.
  int right = 0;
  for (const std::string& word : truth) {
    auto found = std::find(read.begin(), read.end(), word);
    if (found == read.end()) {
      missed.push_back(word);
      continue;
    }
    // Without this one read word could answer for several: truth "la la" against a single read
    // "la" gives 1 right and one "la" missed.
    read.erase(found);
    ++right;
  }
  return right;
}

}  // namespace

TEST(PrintedWords, WordsReadRightOnPrintedPages) {
  const char* folder = std::getenv("VARENTOLIO_WORD_PAGES");
  if (!folder) GTEST_SKIP() << "no VARENTOLIO_WORD_PAGES (bench/recognition/printed-words.sh sets it)";
  std::map<std::string, std::pair<int, int>> tally;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".tif") continue;
    std::filesystem::path truthPath = entry.path();
    truthPath.replace_extension(".words");
    const TWordsByKind truth = TruthWords(truthPath.string());
    const TWordsByKind read = RecognisedWords(entry.path().string());
    // Only kinds the truth names are counted, so words read under another kind are neither tallied
    // nor printed.
    for (const auto& [kind, words] : truth) {
      std::vector<std::string> missed;
      const auto it = read.find(kind);
      // A kind with nothing read is matched against an empty list, so its words still enter the
      // total as missed.
      const int right = WordsReadRight(words, it == read.end() ? std::vector<std::string>{} : it->second, missed);
      tally[kind].first += right;
      tally[kind].second += static_cast<int>(words.size());
      std::string list;
      for (const std::string& m : missed) list += " " + m;
      std::string got;
      if (it != read.end()) {
        for (const std::string& w : it->second) got += " " + w;
      }
      std::printf("%s %-8s %2d of %2d; missed:%s; read:%s\n", entry.path().filename().c_str(), kind.c_str(), right,
                  static_cast<int>(words.size()), list.c_str(), got.c_str());
    }
  }
  int right = 0;
  int all = 0;
  for (const auto& [kind, counts] : tally) {
    std::printf("%-8s %3d of %3d words read right\n", kind.c_str(), counts.first, counts.second);
    right += counts.first;
    all += counts.second;
  }
  // Stops the test before the division below when no truth word was counted. The rate itself is
  // only printed, with no limit to meet: 45 of 60 prints 75.0 % and passes, as would 0 of 60.
  ASSERT_GT(all, 0) << "no page with its words in " << folder;
  std::printf("all      %3d of %3d words read right (%.1f %%)\n", right, all, 100.0 * right / all);
}
