// The words of small printed pages (tests/data/recognition/words, printed
// by another notation program at 300 dpi and cut to their systems), read
// through the driver as Begin Recognition reads them: music signs near the
// staff give no words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notation/TextChunk.h"
#include "score/model/Score.h"
#include "score/model/TagCast.h"
#include "support/EngravedPage.h"

namespace {

// Every line of every free text of the page's recognised score.
std::vector<std::string> PageTexts(const std::string& name) {
  std::vector<std::string> texts;
  RecogniseEngravedPage(std::string(TEST_DATA_DIR) + "/recognition/words/" + name, [&texts](const CScore& score) {
    // Collecting changes nothing; the helper hands the score over as const.
    CScoreObjectList objects;
    const_cast<CScore&>(score).Collect(objects);
    for (CScoreObject* object : objects) {
      if (const auto* text = DynCast<CTextChunk>(object)) {
        for (const std::string& line : text->GetText().GetLines()) texts.push_back(line);
      }
    }
  });
  return texts;
}

}  // namespace

// Four whole notes, each under a fermata, which the character tree reads
// as "Z.N" where nothing else takes it.
TEST(PrintedWords, FermatasOverWholeNotesGiveNoWords) {
  EXPECT_EQ(PageTexts("fermatas-staff.tif"), std::vector<std::string>{});
}
