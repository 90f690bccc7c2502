// New scores: built from the description with the custom template, or read
// from a system template's score file, which the tests write themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/application/SystemTemplates.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/undo/UndoHistory.h"
#include "score/layout/PageLayout.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

namespace {

// Eight templates, so that index 7 is the custom one; the piano template
// has a score file of its own.
constexpr char kTemplates[] =
    "8\n"
    "IDR_ST_SYSTEM_SOLO Solo 8 9 1 4 - -  100 100 0 300 320 000000 1 0\n"
    "IDR_ST_SYSTEM_PIANO Piano 5 5 2 4 - -  100 100 0 200 210 000000 1 0  100 100 1 300 320 000000 1 0\n"
    "T2 A 1 1 1 4 - -  100 100 0 300 320 000000 1 0\n"
    "T3 A 1 1 1 4 - -  100 100 0 300 320 000000 1 0\n"
    "T4 A 1 1 1 4 - -  100 100 0 300 320 000000 1 0\n"
    "T5 A 1 1 1 4 - -  100 100 0 300 320 000000 1 0\n"
    "T6 A 1 1 1 4 - -  100 100 0 300 320 000000 1 0\n"
    "IDR_ST_SYSTEM_CUSTOM Custom 8 9 2 4 - -  100 100 0 300 320 000000 5 1  100 100 0 300 320 000000 6 2\n";

// The description that the tests start from and vary. It leaves templateIndex at its default, with
// which the first test reaches the custom template. Its 2 lines of 3 bars make 6 systems, and its
// tempo differs from that of a fresh score, so a header that was not taken over is noticed.
TNewScoreInfo Description() {
  TNewScoreInfo info;
  info.title = "Sonatina";
  info.composer = "Anon.";
  info.part.staffCount = 2;
  info.part.lineCount = 2;
  info.part.barsPerLine = 3;
  info.part.lineSpacing = 48;
  info.part.staffSpacing = 360;
  info.part.systemSpacing = 400;
  info.tempoBeatUnit = 8;
  info.tempoDots = 1;
  info.tempoBeatsPerMinute = 72;
  return info;
}

// The checks here are EXPECT and not ASSERT, because a gtest ASSERT returns without a value and
// cannot stand in a function that returns one.
CSystemTemplates Templates() {
  CSystemTemplates templates{CSystemTemplates::TEmpty{}};
  EXPECT_TRUE(templates.ReadText(kTemplates).Ok());
  EXPECT_EQ(templates.GetCount(), 8);
  return templates;
}

// The header has to come from the description on both ways of making a score, from the custom
// template and from a file.
void ExpectDescribedHeader(const CScore& score) {
  EXPECT_EQ(score.GetTitle(), "Sonatina");
  EXPECT_EQ(score.GetComposer(), "Anon.");
  int32_t noteValue = 0, dots = 0, bpm = 0;
  score.GetDefaultTempo(noteValue, dots, bpm);
  EXPECT_EQ(noteValue, 8);
  EXPECT_EQ(dots, 1);
  EXPECT_EQ(bpm, 72);
}

// The scratch folder holds no template files, so the score can be made only from the description
// and the template's list entry.
TEST(NewScore, TheCustomTemplateBuildsThePartAndReadsNoFile) {
  ScratchUserFolders folders;
  CVarentolio4Doc doc;
  doc.SetScore(std::make_unique<CScore>());
  ASSERT_TRUE(doc.GetScore()->CreateFromNewScoreInfo(&doc, Description(), Templates()));
  const CScore& score = *doc.GetScore();
  ExpectDescribedHeader(score);
  ASSERT_EQ(score.GetPartCount(), 1);
  const CPart& part = *score.GetPartAt(0);
  EXPECT_EQ(part.GetGrid()->GetStaffCount(), 2);
  // One system for each bar: 2 lines of 3 bars.
  EXPECT_EQ(part.GetGrid()->GetSystemCount(), 6);
  // The custom template's staves give the instruments and brackets.
  EXPECT_EQ(part.GetGrid()->GetStaff(0)->GetInstrumentIndex(), 5);
  // The custom entry's staves end in "5 1" and "6 2": the first number is the instrument, the
  // second the bracket flags. The first staff is checked for its instrument 5, the second for its
  // flags 2.
  EXPECT_EQ(part.GetGrid()->GetStaff(1)->GetBracketFlags(), 2);
  EXPECT_GT(part.GetPageCount(), 0);
  // Making the score is not an edit; an undo right after it must not take the score apart.
  EXPECT_EQ(doc.GetUndoHistory().GetUndoCount(), 0u);
  // Nothing was looked for in the program's folder.
  EXPECT_FALSE(fs::exists(folders.Root() / "program" / "Templates"));
}

// A template file is first made with the custom template and saved, then read back by its list
// index and by its kind.
TEST(NewScore, ATemplateFileIsReadAndTakesTheDescribedLayout) {
  ScratchUserFolders folders;
  const CSystemTemplates templates = Templates();
  // The piano template's score file, written as the program writes scores.
  {
    CVarentolio4Doc maker;
    maker.SetScore(std::make_unique<CScore>());
    TNewScoreInfo piano = Description();
    piano.title = "template";
    // 4 bars on 1 line make 4 systems, unlike the 6 of the plain description, so the system count
    // later tells that the grid came from the file.
    piano.part.barsPerLine = 4;
    piano.part.lineCount = 1;
    ASSERT_TRUE(maker.GetScore()->CreateFromNewScoreInfo(&maker, piano, templates));
    // The folder has to exist before the save, and the file name has to be the one listed for
    // entry 1, as the score is looked up there.
    fs::create_directories(folders.Root() / "program" / "Templates");
    ASSERT_TRUE(maker.OnSaveDocument((folders.Root() / "program" / "Templates" / templates.GetTemplate(1).fileName).string()));
  }
  TNewScoreInfo info = Description();
  info.templateIndex = 1;
  // The file was saved without this setting, so landscape on the new part shows that the described
  // layout replaces the file's.
  info.pageLayout.Orientation = kLandscape;
  CVarentolio4Doc doc;
  doc.SetScore(std::make_unique<CScore>());
  ASSERT_TRUE(doc.GetScore()->CreateFromNewScoreInfo(&doc, info, templates));
  ExpectDescribedHeader(*doc.GetScore());
  ASSERT_EQ(doc.GetScore()->GetPartCount(), 1);
  const CPart& part = *doc.GetScore()->GetPartAt(0);
  EXPECT_EQ(part.GetGrid()->GetSystemCount(), 4);
  EXPECT_EQ(part.GetLayout().Orientation, kLandscape);
  EXPECT_GT(part.GetPageCount(), 0);
  EXPECT_GT(doc.GetInstrumentSet().GetCount(), 0);
  // After the load no two objects may share an id, since references are resolved by id.
  EXPECT_EQ(SharedIds(doc), std::vector<uint32_t>{});

  // Past the end of the list, a piano kind is looked up by its name.
  info.templateIndex = 40;
  // The kind stands in the upper 16 bits of templateKind. Index 40 lies beyond the 8 entries, so
  // the kind decides, and it leads to the same file with its 4 systems.
  info.templateKind = TNewScoreInfo::kKindPiano << 16;
  CVarentolio4Doc byName;
  byName.SetScore(std::make_unique<CScore>());
  ASSERT_TRUE(byName.GetScore()->CreateFromNewScoreInfo(&byName, info, templates));
  EXPECT_EQ(byName.GetScore()->GetPartAt(0)->GetGrid()->GetSystemCount(), 4);
}

TEST(NewScore, AMissingTemplateFileOrANegativeIndexMakesNoScore) {
  ScratchUserFolders folders;
  const CSystemTemplates templates = Templates();
  // Entries 0 and 1 are in the list but their files were not written to this fresh folder; -1 is
  // refused, and 40 is past the end with the kind left at its default.
  const int32_t indexes[] = {0, 1, -1, 40};
  for (int32_t index : indexes) {
    TNewScoreInfo info = Description();
    info.templateIndex = index;
    CVarentolio4Doc doc;
    doc.SetScore(std::make_unique<CScore>());
    EXPECT_FALSE(doc.GetScore()->CreateFromNewScoreInfo(&doc, info, templates)) << index;
    // A failed call leaves the score without parts, not with a half-built one.
    EXPECT_EQ(doc.GetScore()->GetPartCount(), 0) << index;
  }
}

}  // namespace
