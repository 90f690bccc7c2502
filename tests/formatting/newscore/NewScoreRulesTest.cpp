// The New Score dialog's rules: the kinds of system each mode offers, what a
// chosen kind fills in, the custom kind's numbers kept in the settings, the
// ranges and what OK hands over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application/SystemTemplates.h"
#include "app/application/Varentolio4App.h"
#include "formatting/newscore/NewScoreRules.h"
#include "formatting/newscore/SystemTypes.h"
#include "notation/ClefChunk.h"

namespace {

// Starts from an empty table and fills it from the shipped file. A failed read only marks the test
// as failed and the table is still returned, so the number checks that follow can fail for the
// same cause.
CSystemTemplates ShippedTemplates() {
  CSystemTemplates table{CSystemTemplates::TEmpty{}};
  EXPECT_TRUE(table.ReadFile(std::string(TEST_RESOURCE_DIR) + "/SysTempl.dat").Ok());
  return table;
}

// Members are initialised in the order of their declaration, and m_rules is built from the other
// two. It therefore has to stay the last member.
class NewScoreRulesTest : public ::testing::Test {
 protected:
  // The settings are declared in the body, after m_rules has been constructed but before a test
  // body runs. The tests can then store into them straight away.
  NewScoreRulesTest() : m_settings(nullptr), m_templates(ShippedTemplates()), m_rules(m_templates, &m_settings) {
    m_settings.DeclareSettings();
  }
  // The setting ids do not follow the order of the parameters: measures go to 230, while the three
  // spacings use 227 to 229. An ASSERT in here leaves only this helper, so the calling test goes
  // on after a failure.
  void SetCustomNumbers(int32_t staves, int32_t systems, int32_t measures, int32_t staff, int32_t system,
                        int32_t line) {
    ASSERT_TRUE(m_settings.SetSettingInt(225, staves));
    ASSERT_TRUE(m_settings.SetSettingInt(226, systems));
    ASSERT_TRUE(m_settings.SetSettingInt(230, measures));
    ASSERT_TRUE(m_settings.SetSettingInt(227, staff));
    ASSERT_TRUE(m_settings.SetSettingInt(228, system));
    ASSERT_TRUE(m_settings.SetSettingInt(229, line));
  }
  // Lists the numbers in the parameter order of SetCustomNumbers, so one vector comparison covers
  // all six.
  std::vector<int32_t> Numbers() const {
    const TPartInfo& p = m_rules.Info().part;
    return {p.staffCount, p.lineCount, p.barsPerLine, p.staffSpacing, p.systemSpacing, p.lineSpacing};
  }

  CVarentolio4App m_settings;
  CSystemTemplates m_templates;
  CNewScoreRules m_rules;
};

}  // namespace

TEST(SystemTypes, TheCodedEntriesGiveNamesAndMarks) {
  const auto& codes = SystemTypeCodes();
  // An ASSERT, because the loop below indexes the codes up to 17.
  ASSERT_EQ(codes.size(), 18u);
  const struct {
    int index;
    const char* name;
    bool forParts;
    int staves;
    bool tablature;
    bool percussion;
  } cases[] = {
      {0, "Solo / Part", true, 1, false, false}, {1, "Piano", true, 2, false, false},
      {4, "TAB only", false, 1, true, false},    {7, "SA, TB, Piano", false, 4, false, false},
      {11, "Organ", true, 3, false, false},      {15, "Orchestra", false, 16, false, false},
      {16, "Drum", true, 1, false, true},        {17, "Custom", false, 1, false, false},
  };
  for (const auto& c : cases) {
    const TSystemTypeEntry entry = ParseSystemTypeCode(codes[static_cast<size_t>(c.index)]);
    EXPECT_EQ(entry.name, c.name) << c.index;
    EXPECT_EQ(entry.forParts, c.forParts) << c.index;
    EXPECT_EQ(entry.staves, c.staves) << c.index;
    EXPECT_EQ(entry.tablature, c.tablature) << c.index;
    EXPECT_EQ(entry.percussion, c.percussion) << c.index;
  }
  // Damaged codes: too short, or a staff count that is no number.
  EXPECT_EQ(ParseSystemTypeCode("+01").name, "");
  // A bad count costs only the count, which becomes 0. The name is still read from behind the
  // first five characters.
  EXPECT_EQ(ParseSystemTypeCode("+x1--Odd").staves, 0);
  EXPECT_EQ(ParseSystemTypeCode("+x1--Odd").name, "Odd");
}

// A stored value from 0 to 17 is used as the position itself. Values outside the list, here 18, -1
// and 400, fall back to position 0, and the system type follows the position, not the stored
// value.
TEST_F(NewScoreRulesTest, EveryStoredKindTheComboHoldsStaysChosen) {
  const struct {
    int32_t stored;
    int position;
  } cases[] = {{0, 0}, {1, 1}, {7, 7}, {8, 8}, {12, 12}, {17, 17}, {18, 0}, {-1, 0}, {400, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(m_settings.SetSettingInt(224, c.stored));
    // The same rules object serves each case, so Start has to read setting 224 anew on each call.
    m_rules.Start(CNewScoreRules::kNewScore);
    EXPECT_EQ(m_rules.GetOfferedTypes().size(), 18u);
    EXPECT_EQ(m_rules.GetSelectedPosition(), c.position) << c.stored;
    EXPECT_EQ(m_rules.Info().part.systemType, c.position) << c.stored;
    EXPECT_EQ(m_rules.AreNumbersEditable(), c.position == kCustomSystemType) << c.stored;
  }
}

TEST_F(NewScoreRulesTest, TheCustomKindIsTheLastEntryAndKeepsItsNumbersInTheSettings) {
  // The numbers and the kind are stored before Start, which takes both from the settings.
  SetCustomNumbers(3, 5, 2, 300, 450, 60);
  ASSERT_TRUE(m_settings.SetSettingInt(224, 17));
  m_rules.Start(CNewScoreRules::kNewScore);
  EXPECT_EQ(m_rules.GetTypeName(17), "Custom");
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{3, 5, 2, 300, 450, 60}));

  // A template overwrites the numbers with its own...
  m_rules.ChangeSystemType(1);
  // The chosen kind is written to setting 224 at once, without waiting for Finish.
  EXPECT_EQ(m_settings.GetSettingInt(224), 1);
  EXPECT_FALSE(m_rules.AreNumbersEditable());
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{2, 5, 4, 200, 300, 50}));
  m_rules.ChangeSystemType(15);
  // A large template trades systems for staves: 16 staves leave one system on the page.
  EXPECT_EQ(m_rules.Info().part.staffCount, 16);
  EXPECT_EQ(m_rules.Info().part.lineCount, 1);
  // ... "SA, TB, Piano" is a template like the others ...
  m_rules.ChangeSystemType(7);
  EXPECT_FALSE(m_rules.AreNumbersEditable());
  EXPECT_EQ(m_rules.Info().part.staffCount, 4);
  // ... and choosing Custom again brings back the last custom numbers.
  m_rules.ChangeSystemType(17);
  EXPECT_TRUE(m_rules.AreNumbersEditable());
  // Finish was never called, so these numbers can only come from settings 225 to 230. Choosing a
  // template must therefore change the shown numbers without writing them to the custom settings.
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{3, 5, 2, 300, 450, 60}));
  EXPECT_EQ(m_settings.GetSettingInt(224), 17);
}

TEST_F(NewScoreRulesTest, OkGivesTheCustomLayoutAndKeepsItsNumbers) {
  ASSERT_TRUE(m_settings.SetSettingInt(224, 17));
  m_rules.Start(CNewScoreRules::kNewScore);
  // A reference into the rules' own info: the edits below act like typed numbers, and what Finish
  // corrects can be read back through it.
  TPartInfo& part = m_rules.Info().part;
  part.staffCount = 3;
  part.lineCount = 6;
  part.barsPerLine = 5;
  part.staffSpacing = 300;
  part.systemSpacing = 200;
  part.lineSpacing = 40;
  // The system spacing of 200 lies within its own range of 120 to 1200, so the range check lets it
  // pass although it is below the staff spacing of 300. Only Finish compares the two.
  ASSERT_FALSE(m_rules.FindOutOfRange());
  m_rules.Finish();
  // A system spacing below the staff spacing becomes the staff spacing.
  EXPECT_EQ(part.systemSpacing, 300);
  const TSystemLayout& layout = m_rules.Choice().systemLayout;
  // The layout's firstValue receives the number of systems, here 6.
  EXPECT_EQ(layout.firstValue, 6);
  EXPECT_EQ(layout.staffCount, 3);
  for (int i = 0; i < 3; ++i) {
    // Each staff entry gets the common staff spacing in c and its own index in b.
    EXPECT_EQ(layout.staves[static_cast<size_t>(i)].c, 300) << i;
    EXPECT_EQ(layout.staves[static_cast<size_t>(i)].b, i) << i;
  }
  EXPECT_EQ(m_rules.Info().templateIndex, 17);
  // Setting 228 is expected to hold 300, not the 200 entered above, so the numbers must be stored
  // after the spacing has been corrected.
  const std::vector<std::pair<int32_t, int32_t>> kept = {{225, 3}, {226, 6}, {230, 5}, {227, 300}, {228, 300}, {229, 40}};
  for (auto [id, value] : kept) EXPECT_EQ(m_settings.GetSettingInt(id), value) << id;
}

TEST_F(NewScoreRulesTest, NumbersOutsideTheirRangesAreNamed) {
  ASSERT_TRUE(m_settings.SetSettingInt(224, 17));
  m_rules.Start(CNewScoreRules::kNewScore);
  SetCustomNumbers(2, 3, 4, 317, 400, 50);
  // Kind 17 is already selected, yet choosing it again has to reload the numbers just written to
  // the settings. The 317 shows that a spacing only needs to lie in its range, not on a round
  // step.
  m_rules.ChangeSystemType(17);
  ASSERT_FALSE(m_rules.FindOutOfRange());
  // Both ends of a range are allowed: 32 systems and 64 staves pass, 33 and 65 do not. The lowest
  // and highest of an accepted case are never compared, so they are left at 0.
  const struct {
    CNewScoreRules::EField field;
    int32_t value;
    bool refused;
    int32_t lowest;
    int32_t highest;
  } cases[] = {
      {CNewScoreRules::kSystems, 33, true, 1, 32},          {CNewScoreRules::kSystems, 32, false, 0, 0},
      {CNewScoreRules::kMeasures, 17, true, 1, 16},         {CNewScoreRules::kMeasures, 0, true, 1, 16},
      {CNewScoreRules::kStaves, 65, true, 1, 64},           {CNewScoreRules::kStaves, 64, false, 0, 0},
      {CNewScoreRules::kStaves, 0, true, 1, 64},            {CNewScoreRules::kStaffSpacing, 71, true, 72, 720},
      {CNewScoreRules::kSystemSpacing, 1201, true, 120, 1200}, {CNewScoreRules::kLineSpacing, 181, true, 18, 180},
  };
  for (const auto& c : cases) {
    TPartInfo& part = m_rules.Info().part;
    // Kept so that each case starts from valid numbers. Without restoring it, a bad value from an
    // earlier case could be the one reported.
    const TPartInfo before = part;
    // FieldValue returns a reference, so it both names the field and lets the test write it.
    CNewScoreRules::FieldValue(part, c.field) = c.value;
    const auto refused = m_rules.FindOutOfRange();
    ASSERT_EQ(refused.has_value(), c.refused) << c.field << " " << c.value;
    if (refused) {
      EXPECT_EQ(refused->field, c.field);
      EXPECT_EQ(refused->lowest, c.lowest);
      EXPECT_EQ(refused->highest, c.highest);
    }
    part = before;
  }
}

TEST_F(NewScoreRulesTest, ANewPartOffersTheKindsForPartsAndMapsThem) {
  // Kind 12 is not among those offered for a part, so the selection has to fall back to position
  // 0.
  ASSERT_TRUE(m_settings.SetSettingInt(224, 12));
  m_rules.Start(CNewScoreRules::kNewPart, "Sonata", "Anon");
  EXPECT_EQ(m_rules.GetOfferedTypes(), (std::vector<int>{0, 1}));
  EXPECT_EQ(m_rules.GetSelectedPosition(), 0);
  EXPECT_EQ(m_rules.Info().title, "Sonata");
  EXPECT_EQ(m_rules.Info().composer, "Anon");
  // MapTypeIndex turns a position in the shortened list into the index of a kind. For the two
  // offered entries both numbers happen to be the same.
  EXPECT_EQ(m_rules.MapTypeIndex(0), 0);
  EXPECT_EQ(m_rules.MapTypeIndex(1), 1);
  // Past the marked entries the position is its own index.
  EXPECT_EQ(m_rules.MapTypeIndex(5), 5);

  m_rules.ChangeSystemType(1);
  m_rules.Finish();
  const TNewScoreInfo& info = m_rules.Info();
  EXPECT_EQ(info.part.systemType, 1);
  EXPECT_EQ(info.templateIndex, 1);
  EXPECT_EQ(info.part.staffCount, 2);
  ASSERT_EQ(info.part.staves.size(), 2u);
  // A two-staff part gets its clefs from top to bottom, treble first and then bass.
  EXPECT_EQ(info.part.clefs[0], CClefChunk::kTreble);
  EXPECT_EQ(info.part.clefs[1], CClefChunk::kBass);
}

TEST_F(NewScoreRulesTest, WithoutTheTemplatesFileTheNumbersShownBuildTheScore) {
  const CSystemTemplates none{CSystemTemplates::TEmpty{}};
  // These rules share the fixture's settings, which are already declared, but have an empty
  // template table. The table is declared first and so outlives them.
  CNewScoreRules rules(none, &m_settings);
  SetCustomNumbers(2, 3, 4, 317, 400, 50);
  ASSERT_TRUE(m_settings.SetSettingInt(224, 1));
  rules.Start(CNewScoreRules::kNewScore);
  // The name comes from the coded entries, so it is there even without templates.
  EXPECT_EQ(rules.GetTypeName(1), "Piano");
  EXPECT_EQ(rules.Info().part.staffCount, 2);
  EXPECT_FALSE(rules.FindOutOfRange());
  rules.Finish();
  // With no template to point to, the template index says custom, while the system type still
  // records the chosen Piano.
  EXPECT_EQ(rules.Info().templateIndex, TNewScoreInfo::kCustomTemplate);
  EXPECT_EQ(rules.Info().part.systemType, 1);
}
