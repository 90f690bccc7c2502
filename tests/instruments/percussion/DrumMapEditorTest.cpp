/*
 * Exercises the drum map editor with simulated mouse events at field centres, then checks the
 * edited map, the field geometry and the drawn pixels. Names of keys stand in columns on both
 * sides of 25 staff positions, and a drag between a name and a position links the two. The editor
 * works on its own copy of the map chosen by line count, so the set given to Init stays as it was.
 * A link is made on the left button's release, not while the mouse moves.
 */
#include "instruments/percussion/DrumMapEditor.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <algorithm>

#include "instruments/percussion/DrumMapPicture.h"
#include "platform/gfx/DeviceContext.h"

namespace {

// The centre of a field's rectangle.
void FieldCentre(const CDrumField& field, int32_t& x, int32_t& y) {
  x = (field.rect.left + field.rect.right) / 2;
  y = (field.rect.top + field.rect.bottom) / 2;
}

class DrumMapEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The link has to be in the set before Init, because the editor copies the map there. Key 38
    // on position 14 is the starting state that the linking and unlinking tests rely on.
    m_maps.Map(5)[14] = 38;
    m_editor.Init(&m_maps, 5);
  }
  // Presses on one field and moves to the other, but leaves the button down, so a test can look at
  // the hover and drag state before it calls LeftUp or RightDown.
  void Drag(const CDrumField& from, const CDrumField& to) {
    int32_t x = 0;
    int32_t y = 0;
    FieldCentre(from, x, y);
    m_editor.LeftDown(x, y);
    FieldCentre(to, x, y);
    (void)m_editor.MouseMove(x, y);
  }
  const CDrumField& Position(int32_t i) const { return m_editor.GetPositions()[static_cast<std::size_t>(i)]; }

  TPercussionMaps m_maps;
  CDrumMapEditor m_editor;
};

TEST_F(DrumMapEditorTest, LinkingAKeyClearsItsFormerPosition) {
  ASSERT_EQ(m_editor.GetCurrentMap()[14], 38);
  Drag(*m_editor.FindName(38), Position(10));
  EXPECT_TRUE(m_editor.HasHover());
  EXPECT_TRUE(m_editor.IsHighlighted(Position(10)));
  EXPECT_TRUE(m_editor.LeftUp());
  EXPECT_EQ(m_editor.GetCurrentMap()[10], 38);
  EXPECT_EQ(m_editor.GetCurrentMap()[14], 0);
  EXPECT_EQ(Position(10).value, 38);
  EXPECT_EQ(Position(14).value, 0);
  // A key may sit on one position at a time: moving 38 to position 10 has to empty 14, or the
  // count would be 2.
  EXPECT_EQ(std::count(m_editor.GetCurrentMap().begin(), m_editor.GetCurrentMap().end(), 38), 1);
  // The set itself is the dialog's to change.
  EXPECT_EQ(m_maps.Map(5)[14], 38);

  // From a position to a name links the same way.
  Drag(Position(3), *m_editor.FindName(60));
  EXPECT_TRUE(m_editor.LeftUp());
  EXPECT_EQ(m_editor.GetCurrentMap()[3], 60);
}

TEST_F(DrumMapEditorTest, NameOntoNameShowsNoHoverAndLinksNothing) {
  const TPercussionMap before = m_editor.GetCurrentMap();
  Drag(*m_editor.FindName(38), *m_editor.FindName(42));
  EXPECT_TRUE(m_editor.IsDragging());
  EXPECT_FALSE(m_editor.HasHover());
  // LeftUp returns whether a link was made, and it ends the drag even when none was.
  EXPECT_FALSE(m_editor.LeftUp());
  EXPECT_EQ(m_editor.GetCurrentMap(), before);
  EXPECT_FALSE(m_editor.IsDragging());
}

TEST_F(DrumMapEditorTest, RightClickUnlinksPositionsOnly) {
  int32_t x = 0;
  int32_t y = 0;
  FieldCentre(*m_editor.FindName(38), x, y);
  EXPECT_FALSE(m_editor.RightDown(x, y));
  EXPECT_EQ(m_editor.GetCurrentMap()[14], 38);

  FieldCentre(Position(14), x, y);
  EXPECT_TRUE(m_editor.RightDown(x, y));
  EXPECT_EQ(m_editor.GetCurrentMap()[14], 0);
  // An unlinked position still tells the parent.
  EXPECT_TRUE(m_editor.RightDown(x, y));
  // During a drag the right button only cancels it.
  Drag(*m_editor.FindName(38), Position(14));
  EXPECT_FALSE(m_editor.RightDown(x, y));
  EXPECT_FALSE(m_editor.IsDragging());
  EXPECT_EQ(m_editor.GetCurrentMap()[14], 0);
}

TEST_F(DrumMapEditorTest, FieldsAreLaidOutByLineCount) {
  struct Case {
    int32_t lines;
    int32_t firstOnStaff;
    int32_t lastOnStaff;
    int32_t staffLines;
  };
  // Each row gives the line count, the first and last position drawn on the staff, and the number
  // of lines. The ranges are centred on position 12: five lines reach from 8 to 16, one line
  // covers 12 alone.
  const Case cases[] = {{5, 8, 16, 5}, {4, 9, 15, 4}, {3, 10, 14, 3}, {2, 10, 14, 2}, {1, 12, 12, 1}};
  for (const Case& c : cases) {
    m_editor.Init(&m_maps, c.lines);
    ASSERT_EQ(m_editor.GetPositions().size(), 25u);
    for (int32_t i = 0; i < 25; ++i) {
      const bool onStaff = i >= c.firstOnStaff && i <= c.lastOnStaff;
      // Positions on the staff are wider, starting at 168 instead of 208, while the right edge is
      // the same for both.
      EXPECT_EQ(Position(i).rect.left, onStaff ? 168 : 208) << c.lines << " lines, position " << i;
      EXPECT_EQ(Position(i).rect.right, 291);
      // Positions count upwards from the bottom, 15 pixels apart, so position 12 has its top at
      // 373 - 180 = 193 and its anchor 7 pixels lower, at 200.
      EXPECT_EQ(Position(i).rect.top, 373 - 15 * i);
      EXPECT_EQ(Position(i).value, m_maps.Map(c.lines)[i]);
    }
    EXPECT_EQ(Position(12).anchorY, 200);
    std::vector<int32_t> lineYs;
    for (const TDrumBar& bar : m_editor.GetPictureBars()) {
      if (bar.kind == TDrumBar::kStaffLine) lineYs.push_back((bar.rect.top + bar.rect.bottom) / 2);
    }
    ASSERT_EQ(static_cast<int32_t>(lineYs.size()), c.staffLines) << c.lines;
    if (c.lines == 2) {
      // Two lines lie on positions 10 and 14, four steps of 15 pixels apart. The positive
      // difference also shows that the upper line comes first in the bars.
      EXPECT_EQ(lineYs[1] - lineYs[0], 60);
    }
    if (c.lines == 1) {
      EXPECT_EQ(lineYs[0], 200);
    }
  }
  // Keys 35 to 81 have names, which makes 47. Keys 35 to 59 climb the right column from 373 to 13
  // in 24 steps of 15 pixels; from 60 on they start again at the bottom of the left column.
  ASSERT_EQ(m_editor.GetNames().size(), 47u);
  EXPECT_EQ(m_editor.FindName(35)->rect.top, 373);
  EXPECT_EQ(m_editor.FindName(59)->rect.top, 13);
  EXPECT_EQ(m_editor.FindName(60)->rect.top, 351);
  EXPECT_EQ(m_editor.FindName(60)->rect.left, 2);
  EXPECT_EQ(m_editor.FindName(81)->anchorX, 102);
  EXPECT_EQ(m_editor.FindName(34), nullptr);
}

TEST_F(DrumMapEditorTest, HitTestsAndSoundedKeys) {
  EXPECT_EQ(m_editor.KeyAt(400, 380), 35);      // a right-column name
  EXPECT_EQ(m_editor.KeyAt(50, 357), 60);       // a left-column name
  EXPECT_EQ(m_editor.KeyAt(250, 373 - 15 * 14 + 7), 38);  // a linked position
  // This point lies between the left names, whose anchor is at 102, and the staff positions, which
  // begin at 168. KeyAt reports such a miss as 0.
  EXPECT_EQ(m_editor.HitTest(130, 200), nullptr);
  EXPECT_EQ(m_editor.KeyAt(130, 200), 0);
  // Link lines meet a position at the end nearer the name.
  int32_t x = 0;
  int32_t y = 0;
  // Key 35 is in the right column, so its line ends at the position's right edge, 291. Key 60 is
  // in the left column and gets the left edge, 168.
  CDrumMapEditor::LinkEnd(*m_editor.FindName(35), Position(14), x, y);
  EXPECT_EQ(x, 291);
  CDrumMapEditor::LinkEnd(*m_editor.FindName(60), Position(14), x, y);
  EXPECT_EQ(x, 168);
}

TEST_F(DrumMapEditorTest, PictureShowsStaffLinksAndTheDragOverlay) {
  m_editor.Init(&m_maps, 2);
  CDeviceContext dc(CDrumMapEditor::kWidth, CDrumMapEditor::kHeight);
  DrawDrumMapPicture(dc, m_editor, LoadDrumMapNames());
  // Two staff lines 60 pixels apart about the middle, none on it.
  EXPECT_EQ(dc.GetPixel(250, 170), 0x000000u);
  EXPECT_EQ(dc.GetPixel(250, 230), 0x000000u);
  EXPECT_EQ(dc.GetPixel(250, 200), 0xFFFFFFu);
  EXPECT_EQ(dc.GetPixel(175, 200), 0xDDDDDDu);  // the grey bar beside the staff
  // A preset key on the staff has a name for its link line.
  const CDrumField* name = m_editor.FindName(m_maps.Map(2)[10]);
  ASSERT_NE(name, nullptr);

  // While dragging onto a position the pair and its line are blue.
  Drag(*m_editor.FindName(81), Position(20));
  DrawDrumMapPicture(dc, m_editor, LoadDrumMapNames());
  const CDrumField& target = Position(20);
  // Colours hold blue in the high byte, so 0xFF0000 is blue here. The two samples are the line's
  // ends: the left edge of the position and the pixel just beyond the name's anchor.
  EXPECT_EQ(dc.GetPixel(target.rect.left, (target.rect.top + target.rect.bottom) / 2), 0xFF0000u);
  EXPECT_EQ(dc.GetPixel(m_editor.FindName(81)->anchorX + 1, m_editor.FindName(81)->anchorY), 0xFF0000u);
  // The picture is written out for viewing only when the environment variable names a file;
  // otherwise getenv returns null and the step is skipped.
  if (const char* out = std::getenv("VARENTOLIO_DRUM_MAP_PNG")) {
    EXPECT_TRUE(dc.WritePng(out));
  }
}

}  // namespace
