/*
 * Exercises a font table that takes its scale and device context in Prepare and builds a font when
 * SelectFont first asks for its kind. The tests read back heights and font specifications, see
 * when built fonts are dropped, and run the table without an owner document or without a context.
 */
#include <gtest/gtest.h>

#include "app/settings/PropertiesOwner.h"
#include "display/painter/ScoreFontTable.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"

namespace {

class ScoreFontTableTest : public ::testing::Test {
 protected:
  ScoreFontTableTest() : m_dc(10, 10) {
    m_document.CreatePropertySet(false);
    m_document.DeclareInt(8214, false, 100);
    m_document.DeclareString(8213, false, "Times New Roman", true);
  }
  // Declared before the table, the context and the document are destroyed after it, so the
  // pointers handed to the table stay valid for its whole life.
  CDeviceContext m_dc;
  IPropertiesOwner m_document;
  CScoreFontTable m_table;
};

TEST_F(ScoreFontTableTest, HeightsFollowTheStaffSize) {
  m_table.SetOwner(&m_document);
  m_table.Prepare(&m_dc, 15, 15, 100.0);
  for (int kind : {CScoreFontTable::kMusic, CScoreFontTable::kOctaveFigure, CScoreFontTable::kOctaveText}) {
    m_table.SelectFont(kind);
  }
  EXPECT_EQ(m_table.GetFontHeight(CScoreFontTable::kMusic), 96);
  EXPECT_EQ(m_table.GetFontHeight(CScoreFontTable::kOctaveFigure), 32);
  EXPECT_EQ(m_table.GetFontHeight(CScoreFontTable::kOctaveText), 36);
  // One staff space, a quarter em of the music font, is the staff size.
  ASSERT_TRUE(m_table.GetBuiltFont(CScoreFontTable::kMusic));
  EXPECT_NEAR(m_table.GetBuiltFont(CScoreFontTable::kMusic)->GetEmSize(), 60.0, 1e-9);
  const TGfxFontSpec& figure = m_table.GetBuiltFont(CScoreFontTable::kOctaveFigure)->GetSpec();
  EXPECT_EQ(figure.weight, 700);
  EXPECT_TRUE(figure.italic);
  // SelectFont also puts the font into the context. kOctaveText was the last kind in the loop, so
  // its font is the one left there.
  EXPECT_EQ(m_dc.GetFont(), m_table.GetBuiltFont(CScoreFontTable::kOctaveText));
}

TEST_F(ScoreFontTableTest, PrepareKeepsFontsUntilTheScaleChanges) {
  m_table.SetOwner(&m_document);
  m_table.Prepare(&m_dc, 15, 20, 100.0);
  m_table.SelectFont(CScoreFontTable::kMusic);
  const auto music = m_table.GetBuiltFont(CScoreFontTable::kMusic);
  m_table.Prepare(&m_dc, 15, 20, 100.0);
  EXPECT_EQ(m_table.GetBuiltFont(CScoreFontTable::kMusic), music);
  m_table.Prepare(&m_dc, 15, 21, 100.0);
  // Changing only the third argument from 20 to 21 drops the built fonts, and Prepare builds none
  // in their place; the next SelectFont has to do that.
  for (int kind = 0; kind < CScoreFontTable::kFontCount; ++kind) EXPECT_FALSE(m_table.IsBuilt(kind)) << kind;
  EXPECT_EQ(m_table.GetChordSize(), 666);
  // A prepared table draws transparently from the baseline.
  EXPECT_EQ(m_dc.GetTextAlign(), TA_BASELINE);
}

TEST_F(ScoreFontTableTest, WithoutOwnerDocumentKindsFallBackToFixedFaces) {
  m_table.Prepare(&m_dc, 15, 15, 100.0);
  m_table.SelectFont(CScoreFontTable::kDynamics);
  // The expected height checked below works out as 15 * 120 / 75 = 24.
  m_table.SelectFont(CScoreFontTable::kTupletNumbers);
  EXPECT_EQ(m_table.GetFontHeight(CScoreFontTable::kDynamics), 32);
  const TGfxFontSpec& dynamics = m_table.GetBuiltFont(CScoreFontTable::kDynamics)->GetSpec();
  EXPECT_EQ(dynamics.face, "Times New Roman");
  EXPECT_EQ(dynamics.weight, 700);
  EXPECT_TRUE(dynamics.italic);
  // Tuplet numbers take the measure-number font, here at its full size.
  EXPECT_EQ(m_table.GetFontHeight(CScoreFontTable::kTupletNumbers), 15 * 120 / 75);
}

TEST_F(ScoreFontTableTest, WithoutDeviceContextNothingIsBuilt) {
  // A null context is allowed: selecting and drawing return without effect.
  m_table.Prepare(nullptr, 15, 15, 100.0);
  m_table.SelectFont(CScoreFontTable::kMusic);
  m_table.DrawNoteHead(5, 5, 0, false, false, 0);
  EXPECT_FALSE(m_table.IsBuilt(CScoreFontTable::kMusic));
}

}  // namespace
