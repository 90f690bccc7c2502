// The shipped system templates: every entry of resources/SysTempl.dat but
// the custom one has a score file in resources/Templates, and a new score
// from it has the template's staves, clefs, instruments and groups.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/application/SystemTemplates.h"
#include "app/document/Varentolio4Doc.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "notation/ClefChunk.h"
#include "notation/ClefKinds.h"
#include "score/layout/Page.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageSetup.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "score/RecordingScorePainter.h"
#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

namespace {

// What a score made from one template must look like. The length of clefs is also the expected
// number of staves, and instruments needs one name for each letter, since both are indexed by
// staff.
struct TTemplateScore {
  const char* name;
  int columns;
  // One letter a staff: t treble, b bass, a alto, 8 treble an octave down,
  // p percussion, T tablature.
  const char* clefs;
  std::vector<const char*> instruments;
  // The staves that open a brace.
  std::vector<int> braces;
};

// The rows stand in the order of the template file, because a row's index is also the template
// index the test asks for. The custom template comes last there and has no row here.
const std::vector<TTemplateScore>& TemplateTable() {
  static const std::vector<TTemplateScore> kTable = {
      {"IDR_ST_SYSTEM_SOLO", 32, "t", {"Flute"}, {}},
      {"IDR_ST_SYSTEM_PIANO", 20, "tb", {"PianoR", "PianoL"}, {0}},
      {"IDR_ST_SYSTEM_VOCAL_PIANO", 12, "ttb", {"Soprano", "PianoR", "PianoL"}, {1}},
      {"IDR_ST_SYSTEM_SOLO_PIANO", 12, "ttb", {"Violin I", "PianoR", "PianoL"}, {1}},
      {"IDR_ST_SYSTEM_TAB", 32, "T", {"Nylon Guitar"}, {}},
      {"IDR_ST_SYSTEM_GUITAR_TAB", 20, "8T", {"Nylon Guitar", "Nylon Guitar"}, {}},
      {"IDR_ST_SYSTEM_SA_TB", 20, "tb", {"Womens Voices", "Mens Voices"}, {}},
      {"IDR_ST_SYSTEM_SA_TB_PIANO", 8, "tbtb", {"Womens Voices", "Mens Voices", "PianoR", "PianoL"}, {2}},
      {"IDR_ST_SYSTEM_SATB", 8, "tt8b", {"Soprano", "Alto", "Tenor", "Bass"}, {}},
      {"IDR_ST_SYSTEM_SATB_PIANO", 4, "tt8btb", {"Soprano", "Alto", "Tenor", "Bass", "PianoR", "PianoL"}, {4}},
      {"IDR_ST_SYSTEM_DUET", 20, "tt", {"Violin I", "Violin II"}, {}},
      {"IDR_ST_SYSTEM_ORGAN", 12, "tbb", {"OrganR", "OrganL", "Pedal"}, {0}},
      {"IDR_ST_SYSTEM_QUARTET", 8, "ttab", {"Violin I", "Violin II", "Viola", "Cello"}, {}},
      {"IDR_ST_SYSTEM_QUINTET", 8, "tttab", {"Flute", "Violin I", "Violin II", "Viola", "Cello"}, {}},
      {"IDR_ST_SYSTEM_SMALL_ORCHESTRA",
       4,
       "tttbttbttab",
       {"Flute", "Oboe", "Clarinet (Bb)", "Bassoon", "Horn (F)", "Trumpet (Bb)", "Timpani", "Violin I", "Violin II",
        "Viola", "Cello"},
       {}},
      {"IDR_ST_SYSTEM_ORCHESTRA",
       4,
       "ttttbttbbbtttabb",
       {"Piccolo", "Flute", "Oboe", "Clarinet (Bb)", "Bassoon", "Horn (F)", "Trumpet (Bb)", "Trombone", "Bass Tuba",
        "Timpani", "Harp", "Violin I", "Violin II", "Viola", "Cello", "Contrabass"},
       {}},
      {"IDR_ST_SYSTEM_DRUM", 32, "p", {"Drum"}, {}},
  };
  return kTable;
}

// Reads the clef in force at the start of the staff's first measure. A kind the table has no
// letter for gives '?', which matches no row and so shows up as a failed comparison instead of
// being passed over.
char ClefLetter(const CStaff& staff) {
  const CMeasure* first = staff.GetFirstMeasure();
  const CClefChunk* clef = first ? first->GetStartClef() : nullptr;
  switch (clef ? clef->GetKind() : 0) {
    case kClefTreble: return 't';
    case kClefBass: return 'b';
    case kClefAlto: return 'a';
    case kClefTrebleOctaveDown: return '8';
    case kClefPercussion: return 'p';
    case kClefTablature: return 'T';
    default: return '?';
  }
}

class SystemTemplateScores : public ::testing::Test {
 protected:
  // Starts from an empty list and reads the real template file into it. The checks here are EXPECT
  // because a constructor cannot return early from an ASSERT.
  SystemTemplateScores() : m_templates(CSystemTemplates::TEmpty{}) {
    const fs::path resources = TEST_RESOURCE_DIR;
    EXPECT_TRUE(m_templates.ReadFile((resources / CSystemTemplates::kFileName).string()).Ok());
    // The score files are reached through a link in the scratch program folder. A test can take
    // the folder away by removing the link, which leaves the real resources untouched.
    fs::create_directory_symlink(resources / "Templates", m_folders.Root() / "program" / "Templates");
  }

  // A new score from the template at index, on A4 landscape paper.
  std::unique_ptr<CVarentolio4Doc> NewScore(int index) {
    TNewScoreInfo info;
    info.title = "From a template";
    info.composer = "Anon.";
    info.templateIndex = index;
    info.pageLayout.PaperKind = kPaperA4;
    info.pageLayout.Orientation = kLandscape;
    for (int role = 0; role < 4; ++role) {
      // This is a copy of the role's setup, so the paper and the name take effect only once it is
      // put back with SetFixedSetup.
      TPageSetup setup = info.pageLayout.GetFixedSetup(role);
      setup.SetPaper(kPaperA4, kLandscape);
      setup.Name = "Role " + std::to_string(role);
      info.pageLayout.SetFixedSetup(role, setup);
    }
    auto doc = std::make_unique<CVarentolio4Doc>();
    doc->SetScore(std::make_unique<CScore>());
    // A failed creation drops the half-made document and returns null. Tests rely on that to tell
    // a missing template file from a usable score, so they must check the pointer before using it.
    if (!doc->GetScore()->CreateFromNewScoreInfo(doc.get(), info, m_templates)) return nullptr;
    return doc;
  }

  ScratchUserFolders m_folders;
  CSystemTemplates m_templates;
};

TEST_F(SystemTemplateScores, EveryTemplateMakesAScoreOfItsStavesClefsInstrumentsAndGroups) {
  // Seventeen templates with a score file and the custom one. Both counts are asserted before the
  // loop, so that every index in it is valid in the table and in the list.
  ASSERT_EQ(m_templates.GetCount(), 18);
  ASSERT_EQ(TemplateTable().size(), 17u);
  for (size_t index = 0; index < TemplateTable().size(); ++index) {
    const TTemplateScore& expected = TemplateTable()[index];
    SCOPED_TRACE(expected.name);
    const TSystemTemplate& entry = m_templates.GetTemplate(static_cast<int>(index));
    // Confirms that row and entry are the same template. If the file's order changed, everything
    // checked after this would be compared with the wrong row.
    ASSERT_EQ(entry.name, expected.name);
    const std::string clefs = expected.clefs;
    // The staff count stored in the list must agree with the score file too: "tt8btb" has six
    // letters, so six staves are expected here and again in the grid below.
    ASSERT_EQ(entry.staffCount, static_cast<int32_t>(clefs.size()));

    const std::unique_ptr<CVarentolio4Doc> doc = NewScore(static_cast<int>(index));
    ASSERT_NE(doc, nullptr);
    const CScore& score = *doc->GetScore();
    EXPECT_EQ(score.GetTitle(), "From a template");
    ASSERT_EQ(score.GetPartCount(), 1);
    const CPart& part = *score.GetPartAt(0);
    const CSystemManager& grid = *part.GetGrid();
    EXPECT_EQ(grid.GetSystemCount(), expected.columns);
    ASSERT_EQ(grid.GetStaffCount(), static_cast<int32_t>(clefs.size()));
    for (int i = 0; i < grid.GetStaffCount(); ++i) {
      const CStaff& staff = *grid.GetStaff(i);
      EXPECT_EQ(ClefLetter(staff), clefs[static_cast<size_t>(i)]) << "staff " << i;
      EXPECT_EQ(score.GetInstrumentTable().GetName(staff.GetInstrumentIndex()),
                expected.instruments[static_cast<size_t>(i)])
          << "staff " << i;
      // Only the opening staff of a brace is compared, so a piano under a solo voice expects the
      // flag on staff 1 and on neither staff 0 nor staff 2.
      const bool braceStart = (staff.GetBracketFlags() & CStaffRow::kBraceStart) != 0;
      const bool expectBrace = std::find(expected.braces.begin(), expected.braces.end(), i) != expected.braces.end();
      EXPECT_EQ(braceStart, expectBrace) << "staff " << i;
    }
    if (clefs.find('T') != std::string::npos) {
      // The letter's place in the string is the staff's index: in "8T" the tablature is staff 1.
      // It has a line for each of the six strings.
      EXPECT_EQ(grid.GetStaff(static_cast<int>(clefs.find('T')))->GetFirstMeasure()->GetLineCount(), 6);
    }
    // The template's margins stay; the paper and the roles' names are the
    // description's.
    const TPageLayout& layout = part.GetLayout();
    EXPECT_EQ(layout.Orientation, kLandscape);
    // Lengths here are 360 to the millimetre, and A4 on its side is 297 mm wide: 297 * 360 =
    // 106920.
    EXPECT_EQ(layout.GetFixedSetup(0).Width, 106920);
    EXPECT_EQ(layout.GetFixedSetup(1).Name, "Role 1");
    // The two orchestras, with 11 and 16 staves, have a top margin of 13 mm, the smaller scores
    // one of 19 mm.
    EXPECT_EQ(layout.GetFixedSetup(0).TopMargin, clefs.size() > 10 ? 13 * 360 : 19 * 360);
    EXPECT_GT(part.GetPageCount(), 0);
  }
}

// The order matters: the choir is made while its file can still be reached, and asked for again
// after the folder is gone.
TEST_F(SystemTemplateScores, OnlyTheTemplateNamedCustomIsBuiltFromTheDescription) {
  // Entry 7 is the choir with piano, read from its file.
  const std::unique_ptr<CVarentolio4Doc> choir = NewScore(7);
  ASSERT_NE(choir, nullptr);
  EXPECT_EQ(choir->GetScore()->GetPartAt(0)->GetGrid()->GetStaffCount(), 4);
  // The last entry reads no file: without the folder it still makes a score
  // of the description's one staff.
  fs::remove(m_folders.Root() / "program" / "Templates");
  EXPECT_EQ(m_templates.GetTemplate(TNewScoreInfo::kCustomTemplate).name, "IDR_ST_SYSTEM_CUSTOM");
  const std::unique_ptr<CVarentolio4Doc> custom = NewScore(TNewScoreInfo::kCustomTemplate);
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->GetScore()->GetPartAt(0)->GetGrid()->GetStaffCount(), 1);
  // The same index that worked above now fails, which proves that the choir really came from its
  // file and that a missing file gives no score instead of an empty one.
  EXPECT_EQ(NewScore(7), nullptr);
}

TEST_F(SystemTemplateScores, ATablaturesStringNamesStandAtTheClefsPlaceBeforeTheTime) {
  // Entry 5: a guitar's staff over its tablature, in common time.
  const std::unique_ptr<CVarentolio4Doc> doc = NewScore(5);
  ASSERT_NE(doc, nullptr);
  CPart& part = *doc->GetScore()->GetPartAt(0);
  ASSERT_GT(part.GetPageCount(), 0);
  // The painter keeps each drawing call as a line of text, so the test can read positions back out
  // of what the page drew.
  RecordingScorePainter painter;
  part.GetPage(0)->Draw(painter, nullptr);
  // The first line's: the staff's clef, the tablature's six string names
  // and the two time signatures.
  std::vector<int32_t> clefs, names, times;
  for (const std::string& call : painter.calls) {
    int glyph = 0, coarse = 0, small = 0, numerator = 0, denominator = 0;
    int32_t x = 0;
    char name[8] = {};
    // A call counts only if its word matches and all its numbers are read, so other calls add
    // nothing. A tablature name does not pass for a clef, because matching starts at the first
    // letter of the line.
    if (std::sscanf(call.c_str(), "Clef %d %d %d %d", &glyph, &x, &coarse, &small) == 4) clefs.push_back(x);
    // The width of 7 leaves room for the closing null in the eight bytes of name.
    if (std::sscanf(call.c_str(), "TabClefText %d %d %7s", &x, &coarse, name) == 3) names.push_back(x);
    if (std::sscanf(call.c_str(), "Time %d %d %d %d", &x, &numerator, &denominator, &small) == 4) times.push_back(x);
  }
  // The page may hold further lines with clefs and names of their own, so these are lower bounds,
  // and only the first entries of each list are used below.
  ASSERT_GE(clefs.size(), 1u);
  ASSERT_GE(names.size(), 6u);
  ASSERT_GE(times.size(), 2u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(names[i], clefs.front()) << i;
  // The time stands after the clef's room on both staves, clear of the
  // names (a name is a letter, half a space wide).
  const int32_t space = part.GetGrid()->GetStaff(1)->GetFirstMeasure()->GetLayoutLineDistance();
  EXPECT_EQ(times[0], times[1]);
  // With a line distance of 600 and names at 1000, the time signature must start beyond 2200.
  EXPECT_GT(times[1] - names.front(), 2 * space);
}

}  // namespace
