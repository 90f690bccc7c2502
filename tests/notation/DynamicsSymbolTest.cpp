#include <gtest/gtest.h>

#include "../score/MeasureTestSupport.h"
#include "editing/undo/EditLevel.h"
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

TEST(DynamicsSymbol, UndoingADeletionBringsBackPlaceVolumeAndName) {
  MeasureDocument d(1, 1);
  CMeasure* measure = d.Measure(0, 0);
  auto ownedSymbol = std::make_unique<CDynaSymbolChunk>(d.doc.NewObjectId(), 7);
  ownedSymbol->SetPosition(0x3000);
  ownedSymbol->SetCode(0x8801400);
  ownedSymbol->SetHidden(true);
  ownedSymbol->SetVolume(77);
  ownedSymbol->SetUncommonName("mf espr.");
  auto* symbol = measure->AddChunk(std::move(ownedSymbol));
  const uint32_t id = symbol->GetId();
  {
    CEditLevel level(d.Transaction(), 44040);
    EXPECT_TRUE(symbol->Delete(d.Transaction(), 0));
  }
  EXPECT_EQ(measure->FindChunkById(id), nullptr);
  ASSERT_TRUE(d.History().Undo());
  auto* back = dynamic_cast<CDynaSymbolChunk*>(measure->FindChunkById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPosition(), 0x3000);
  EXPECT_EQ(back->GetPitchPosition(), 0x8801400);
  EXPECT_TRUE(back->IsHidden());
  EXPECT_EQ(back->GetVolume(), 77);
  EXPECT_EQ(back->GetUncommonName(), "mf espr.");
  EXPECT_EQ(back->GetKind(), 7);
}
