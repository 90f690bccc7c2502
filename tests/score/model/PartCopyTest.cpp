// Copying a whole part into an empty one: the copy holds the same music as
// the source, and undo takes it away again exactly.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/PasteOptions.h"

namespace {

// Copies the part into a new last part of the score, as a cloned part is
// made; answers the new part.
CPart* CopyIntoNewPart(FileDocument& d, CPart& source) {
  CEditTransaction* transaction = &d.Transaction();
  CPart* target = nullptr;
  CEditLevel level(transaction, 1);
  target = d.score->InsertPart(transaction, d.score->GetPartCount());
  if (!target) return nullptr;
  CPasteAssociationsMap map;
  TPasteOptions whole;
  whole.wholeCopy = 1;
  source.SetCopyMark(true);
  source.CopyInto(*target->GetGrid(), 0, transaction, map, &whole);
  source.SetCopyMark(false);
  return target;
}

// The music of a described part: its columns' rests, chords and heads, its
// clefs and the kinds of spans each staff holds, in order. Pedal lines have
// no copy of their own yet and are left out.
std::string MusicOf(const std::string& description) {
  std::istringstream lines(description);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string text = line.substr(start);
    const bool voice = text.size() > 3 && text[0] == 'v' && text[2] == ':';
    if (text.starts_with("vert@") || text.starts_with("head ") || text.starts_with("clef@") || voice) {
      out += text + "\n";
    } else if (text.starts_with("span ") && !text.starts_with("span ped-")) {
      out += text.substr(0, 9) + "\n";
    } else if (text.starts_with("staff ")) {
      out += "staff\n";
    }
  }
  return out;
}

TEST(PartCopy, CopyOfEachSamplePartDescribesAsTheSourceAndUndoesExactly) {
  for (int which = 0; which < 3; ++which) {
    FileDocument d;
    RichSample s = BuildRichSampleScore(d);
    CPart* source = which == 0 ? s.piano : which == 1 ? s.violin : s.drums;
    const ScoreState before = StateOf(d);
    CPart* target = CopyIntoNewPart(d, *source);
    ASSERT_NE(target, nullptr) << which;
    EXPECT_EQ(MusicOf(DescribePart(*target)), MusicOf(DescribePart(*source))) << which;
    ASSERT_TRUE(d.History().Undo()) << which;
    EXPECT_TRUE(StateOf(d) == before) << which;
  }
}

}  // namespace
