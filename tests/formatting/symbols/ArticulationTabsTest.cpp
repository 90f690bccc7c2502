/*
 * Checks the conversions between an articulation's stored byte, the percentage shown for it and
 * its slider position, and then its defaults in the application settings. The low bits of the byte
 * hold the value and 0x80 means "Don't use". Resetting a default changes only the setting; a tab
 * takes it over when ArticulationTabBackToDefault is called.
 */
#include "formatting/symbols/ArticulationTabs.h"

#include <gtest/gtest.h>

#include "app/settings/AppSettings.h"
#include "support/SettingsScope.h"

namespace {

TEST(ArticulationTabs, BytesShowAsPercentagesAndBack) {
  // Tenuto and accents store the part above 100 %, so 30 means 130 % and 25 means 125 %, while
  // staccato and fermata store the percentage itself. Tenuto's 158 is 0x80 plus 30.
  const struct {
    EArticulationTab type;
    int32_t byte, percent;
    bool dontUse;
  } cases[] = {
      {EArticulationTab::kStaccato, 50, 50, false}, {EArticulationTab::kTenuto, 30, 130, false},
      {EArticulationTab::kTenuto, 158, 130, true},  {EArticulationTab::kAccents, 25, 125, false},
      {EArticulationTab::kFermata, 0x80 | 40, 40, true},
  };
  for (const auto& c : cases) {
    const TArticulationTab tab = ArticulationTabOfByte(c.type, c.byte, true);
    EXPECT_EQ(tab.percent, c.percent) << c.byte;
    EXPECT_EQ(tab.dontUse, c.dontUse) << c.byte;
    EXPECT_EQ(ArticulationTabByte(tab), c.byte) << c.byte;
  }
  // Tenuto at 130 % stores 30, with "Don't use" 158.
  TArticulationTab tenuto{EArticulationTab::kTenuto, 130, false, false, false, true};
  EXPECT_EQ(ArticulationTabByte(tenuto), 30);
  tenuto.dontUse = true;
  EXPECT_EQ(ArticulationTabByte(tenuto), 158);
}

// Fermata positions mirror the percentage, so 25 % sits at position 90. In the last check 90 is a
// stored byte, not a percentage: for tenuto it means 190 %, which is held at 150.
TEST(ArticulationTabs, TheFermataSliderRunsFromRightToLeft) {
  const TArticulationTabInfo& fermata = GetArticulationTab(EArticulationTab::kFermata);
  EXPECT_EQ(ArticulationPercentOfSlider(EArticulationTab::kFermata, fermata.maximum), 25);
  EXPECT_EQ(ArticulationPercentOfSlider(EArticulationTab::kFermata, fermata.minimum), 90);
  EXPECT_EQ(ArticulationSliderPosition(ArticulationTabOfByte(EArticulationTab::kFermata, 25, true)), 90);
  EXPECT_EQ(ArticulationPercentOfSlider(EArticulationTab::kStaccato, 90), 90);
  // A percentage outside the range sits at the slider's end.
  EXPECT_EQ(ArticulationSliderPosition(ArticulationTabOfByte(EArticulationTab::kTenuto, 90, true)), 150);
}

TEST(ArticulationTabs, ResetThenBackToDefaultShowsTheFactoryValue) {
  // These defaults give 70, 110, 60 and 140 %, each different from its factory value, so the check
  // before the reset cannot pass by chance.
  SettingsScope settings{{1068, 70}, {1064, 0x80 | 10}, {1066, 60}, {1065, 40}};
  const struct {
    EArticulationTab type;
    int32_t setting, factoryPercent;
  } cases[] = {{EArticulationTab::kStaccato, 1068, 50},
               {EArticulationTab::kTenuto, 1064, 130},
               {EArticulationTab::kFermata, 1066, 50},
               {EArticulationTab::kAccents, 1065, 125}};
  for (const auto& c : cases) {
    TArticulationTab tab = ArticulationTabOfByte(c.type, 0x80 | 33, true);
    ArticulationTabBackToDefault(tab);
    EXPECT_NE(tab.percent, c.factoryPercent) << c.setting;
    // Puts the factory byte into the setting; the tab must be set back once more before it shows
    // that value.
    ResetArticulationTabDefault(c.type);
    ArticulationTabBackToDefault(tab);
    EXPECT_EQ(tab.percent, c.factoryPercent) << c.setting;
    EXPECT_FALSE(tab.dontUse) << c.setting;
    EXPECT_EQ(GetAppSettingInt(c.setting), GetArticulationTab(c.type).factory) << c.setting;
  }
  // 140 % with "Don't use" is stored as 40 plus 0x80, which is 168.
  TArticulationTab kept{EArticulationTab::kTenuto, 140, true, false, true, true};
  SaveArticulationTabDefault(kept);
  EXPECT_EQ(GetAppSettingInt(1064), 0x80 | 40);
}

}  // namespace
