#include <gtest/gtest.h>

#include "notation/DynaSymbolChunk.h"
#include "support/SettingsScope.h"

TEST(DynamicsSymbol, LevelsAreBroughtIntoRangeAndTakeTheirOptionsVolume) {
  SettingsScope options{{1031, 0}, {1036, 66}, {1046, 81}};
  struct Case {
    int32_t level, kept, volume;
  };
  const Case cases[] = {{-3, 0, 0}, {5, 5, 66}, {15, 15, 81}, {20, 15, 81}};
  for (const Case& c : cases) {
    CDynaSymbolChunk symbol(1, c.level);
    EXPECT_EQ(symbol.GetKind(), c.kept) << c.level;
    EXPECT_EQ(symbol.GetVolume(), c.volume) << c.level;
  }
}
