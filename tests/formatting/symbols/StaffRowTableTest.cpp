// The System Manager's rules on a score of the program's own: the scope
// codes of its combos, the abbreviation of a typed name, the flags of its
// table lines, and the names, voices and visibility it writes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "formatting/symbols/StaffRowTable.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "support/LongScore.h"
#include "support/RichSampleScore.h"

namespace {

TEST(SystemScopeCodes, PositionsAndApplyToEntriesShareOneTable) {
  const int32_t codes[] = {128, 8, 128, 4, 32, 8, 16};
  for (int p = 0; p < 7; ++p) EXPECT_EQ(GetSystemScopeCode(p), codes[p]) << p;
  EXPECT_EQ(GetSystemScopeCode(-1), -1);
  EXPECT_EQ(GetSystemScopeCode(7), -1);
  const struct {
    int32_t code;
    int index;
  } entries[] = {{128, 0}, {4, 1}, {32, 2}, {8, 3}, {16, 4}, {0, -1}, {64, -1}};
  for (const auto& entry : entries) EXPECT_EQ(FindApplyToIndex(entry.code), entry.index) << entry.code;
}

TEST(SystemManagerRules, ATypedNameGetsItsAbbreviationOrTakesARowOrTemplate) {
  EXPECT_EQ(MakeStaffAbbreviation("Violoncello"), "Violoncello");
  EXPECT_EQ(MakeStaffAbbreviation("Fifteen letters"), "Fifteen letters");
  EXPECT_EQ(MakeStaffAbbreviation("Sixteen letters!"), "Sixteen letter.");
  EXPECT_EQ(MakeStaffAbbreviation("Twenty characters ok"), "Twenty charact.");

  FileDocument file;
  CVarentolio4Doc& doc = file.doc;
  CPart* part = BuildLongScore(doc, {.staves = 3, .bars = 1});
  ASSERT_NE(part, nullptr);
  CStaffRowTable rows;
  rows.LoadPart(*part);
  ASSERT_EQ(rows.GetSize(), 3);
  const CInstrumentTemplates& templates = doc.GetScore()->GetInstrumentTable();
  ASSERT_GT(templates.GetCount(), 0);

  rows.TakeTypedName(0, "  Twenty characters ok ", templates);
  EXPECT_EQ(rows.GetName(0), "Twenty characters ok");
  EXPECT_EQ(rows.GetAbbreviation(0), "Twenty charact.");
  // Another row of that name, whatever its case, is copied.
  rows.SetVoice(0, 2, 41);
  rows.TakeTypedName(1, "TWENTY characters OK", templates);
  EXPECT_EQ(rows.GetName(1), "Twenty characters ok");
  EXPECT_EQ(rows.GetVoice(1, 2), 41);
  // A template's name fills the row from the template.
  const std::string templateName = templates.GetName(templates.GetCount() - 1);
  rows.TakeTypedName(2, templateName, templates);
  EXPECT_EQ(rows.GetRow(2).templateIndex, templates.GetCount() - 1);
  EXPECT_EQ(rows.GetAbbreviation(2), templates.GetInstrumentShortName(templates.GetCount() - 1));
  EXPECT_EQ(rows.GetVoice(2, 3), templates.GetRecord(templates.GetCount() - 1).program);
}

TEST(SystemManagerRules, EveryLineOfALargeScoreGetsItsFlags) {
  // More lines than a fixed table of 3200 would hold, the current part last.
  std::vector<uint8_t> inSystem(1300, 0);
  inSystem[1250] = 1;
  const std::vector<uint8_t> flags = BuildLineFlags({2000, 2, 1300}, 2, inSystem, true);
  ASSERT_EQ(flags.size(), 3302u);
  EXPECT_EQ(flags[0], kLineVisible | kLineOtherPart);
  EXPECT_EQ(flags[2001], kLineVisible | kLineOtherPart);
  EXPECT_EQ(flags[2002], kLineFixed);
  EXPECT_EQ(flags[2002 + 1250], kLineVisible | kLineFixed);
  EXPECT_EQ(flags[3301], kLineFixed);
  // A part without a row of the current part's flags shows nothing visible.
  EXPECT_EQ(BuildLineFlags({3}, 0, {}, false), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(SystemManagerRules, DrumMakesAPercussionStaffAndVisibilityFollowsTheScope) {
  FileDocument file;
  CVarentolio4Doc& doc = file.doc;
  CPart* part = BuildLongScore(doc, {.staves = 3, .bars = 4});
  ASSERT_NE(part, nullptr);
  doc.GetUndoHistory().DeleteAll();
  CEditTransaction& transaction = doc.GetTransaction();
  CStaffRowTable rows;
  rows.LoadPart(*part);
  rows.SetName(1, "Drum");
  rows.SetAbbreviation(1, "Dr.");
  rows.SetVoice(2, 0, 73);
  const bool wasVisible = part->GetGrid()->GetStaff(1)->GetMeasure(0)->IsVisible();
  {
    CEditLevel level(transaction, 44113);
    ApplyNamesAndVoices(transaction, rows, true, true);
    // The whole of the second staff hidden, the others shown.
    ApplyStaffVisibility(transaction, rows, {1, 0, 1}, nullptr, kScopeScorePart);
  }
  CStaff* drum = part->GetGrid()->GetStaff(1);
  EXPECT_TRUE(drum->IsPercussionStaff());
  EXPECT_EQ(drum->GetShortName(), "Dr.");
  EXPECT_EQ(part->GetGrid()->GetStaff(2)->GetVoiceProgram(0), 73);
  for (int32_t c = 0; c < 4; ++c) EXPECT_FALSE(drum->GetMeasure(c)->IsVisible()) << c;
  EXPECT_TRUE(part->GetGrid()->GetStaff(0)->GetMeasure(3)->IsVisible());
  ASSERT_EQ(doc.GetUndoHistory().GetUndoCount(), 1u);
  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  doc.GetScore()->UpdateAllSystemManagers();
  EXPECT_FALSE(part->GetGrid()->GetStaff(1)->IsPercussionStaff());
  EXPECT_EQ(part->GetGrid()->GetStaff(1)->GetMeasure(0)->IsVisible(), wasVisible);

  // "All": the hidden staff goes.
  rows.LoadPart(*part);
  {
    CEditLevel level(transaction, 44113);
    ApplyStaffVisibility(transaction, rows, {1, 1, 0}, nullptr, kScopeAll);
  }
  EXPECT_EQ(part->GetGrid()->CountRegularStaves(), 2);
}

}  // namespace
