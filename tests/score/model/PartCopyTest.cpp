// Copying a whole part into an empty one: the copy holds the same music as
// the source and saves as it does apart from the ids, and undo takes it away
// again exactly. A paste of a part's columns leaves the target's staff groups
// whole.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/file/ZidWriter.h"
#include "score/layout/TextMeasure.h"
#include "score/model/LoadedObjects.h"
#include "score/model/BracketLayout.h"
#include "score/model/PasteOptions.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {

// Copies the part into a new last part of the score, as a cloned part is
// made (or, with a copy that is not whole, as its columns are pasted);
// answers the new part.
CPart* CopyIntoNewPart(FileDocument& d, CPart& source, bool wholeCopy = true) {
  CEditTransaction& transaction = d.Transaction();
  CPart* target = nullptr;
  CEditLevel level(transaction, 1);
  target = d.score->InsertPart(transaction, d.score->GetPartCount());
  if (!target) return nullptr;
  CPasteAssociationsMap map;
  TPasteOptions options;
  options.wholeCopy = wholeCopy ? 1 : 0;
  options.includeHidden = 1;
  source.SetCopyMark(true);
  source.CopyInto(*target->GetGrid(), 0, transaction, map, &options);
  source.SetCopyMark(false);
  return target;
}

// The music of a described part: its columns' rests, chords and heads, its
// clefs and the kinds of spans each staff holds, in order.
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
    } else if (text.starts_with("span ")) {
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
    const ScoreState copied = StateOf(d);
    ASSERT_TRUE(d.History().Undo()) << which;
    EXPECT_TRUE(StateOf(d) == before) << which;
    ASSERT_TRUE(d.History().Redo()) << which;
    EXPECT_TRUE(StateOf(d) == copied) << which;
  }
}

// No text takes room.
struct NoTexts : ITextMeasure {
  int32_t MeasureLyricText(const std::string&) const override { return 0; }
  void MeasureTextBlock(const CTextData&, int32_t& width, int32_t& height) const override { width = height = 0; }
};

// The part's records as saved once its objects carry the ids a load would
// give them, counted from one value for every part: two parts that hold the
// same objects in the same order save the same bytes whatever their ids were.
std::vector<uint8_t> SavedWithModelIds(CPart& part) {
  uint32_t counter = 1000000;
  NumberHeldObjects({&part}, &counter);
  CZidWriter writer;
  part.Save(writer, false);
  return writer.GetBytes();
}

// The records of a save, one a line in hex after their tag (header: tag, u16
// length, id), so that a failure shows the records where two saves part.
std::string Records(const std::vector<uint8_t>& bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  size_t at = 0;
  while (at + 10 <= bytes.size()) {
    const uint32_t tag = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
                         bytes[at + 3];
    const size_t length = size_t{bytes[at + 4]} << 8 | bytes[at + 5];
    if (length < 10 || at + length > bytes.size()) break;
    out += TagToString(tag) + ":";
    for (size_t i = at + 10; i < at + length; ++i) {
      out += kDigits[bytes[i] >> 4];
      out += kDigits[bytes[i] & 15];
    }
    out += "\n";
    at += length;
  }
  if (at != bytes.size()) out += "(unframed tail)\n";
  return out;
}

// The piano's two hand staves named and joined by a brace, as a user leaves
// them: the staff the copy finds standing in the new part must take them too.
void BraceAndNameHands(CPart& piano) {
  piano.GetGrid()->GetStaff(0)->SetNames(DirectTransaction(), "right hand", "r.h.");
  // Through the part's groups, so that the pedal marks reach both hands.
  TBracketLayout groups(&piano);
  const uint32_t ownBarlines = kBarlineGroupBits.member | kBarlineGroupBits.first | kBarlineGroupBits.last;
  groups.RowAt(0).flags = ownBarlines | kBraceBits.member | kBraceBits.first;
  groups.RowAt(1).flags = ownBarlines | kBraceBits.member | kBraceBits.last;
  groups.Apply(DirectTransaction());
}

TEST(PartCopy, CopyOfEachSamplePartSavesAsTheSourceApartFromIds) {
  for (int which = 0; which < 4; ++which) {
    FileDocument d;
    RichSample s = BuildRichSampleScore(d);
    if (which == 3) BraceAndNameHands(*s.piano);
    CPart* source = which == 1 ? s.violin : which == 2 ? s.drums : s.piano;
    CPart* target = CopyIntoNewPart(d, *source);
    ASSERT_NE(target, nullptr) << which;
    // What the file keeps of the layout (the shape of a tie) comes from the
    // same layout of both.
    d.score->PrepareAndRebuild(NoTexts());
    source->GetGrid()->FixAllSpanLinks();
    target->GetGrid()->FixAllSpanLinks();
    const std::string expected = Records(SavedWithModelIds(*source));
    EXPECT_EQ(Records(SavedWithModelIds(*target)), expected) << which;
  }
}

TEST(PartCopy, PastedColumnsLeaveEveryStaffGroupWithItsEnds) {
  FileDocument d;
  RichSample s = BuildRichSampleScore(d);
  BraceAndNameHands(*s.piano);
  // Not a whole copy: the new part's standing staff keeps its own groups, and
  // the left hand, made anew with its flags, would end a brace that begins
  // nowhere.
  CPart* target = CopyIntoNewPart(d, *s.piano, false);
  ASSERT_NE(target, nullptr);
  const CSystemManager& grid = *target->GetGrid();
  ASSERT_EQ(grid.GetStaffCount(), 3);
  EXPECT_EQ(grid.GetStaff(0)->GetBracketFlags(), 0x7u);
  EXPECT_EQ(grid.GetStaff(1)->GetBracketFlags(), 0x707u);
  EXPECT_EQ(grid.GetStaff(2)->GetBracketFlags(), s.piano->GetGrid()->GetStaff(2)->GetBracketFlags());
}

}  // namespace
