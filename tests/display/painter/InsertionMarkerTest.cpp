/*
 * Checks the insertion marker and the painter's frames and handles by comparing page bytes before
 * and after drawing. A staff with one note head is painted first, then marks are inverted over it;
 * inverting the same pixels twice gives the page back, so equality with the saved image shows that
 * nothing was left behind. The marker keeps its old point from one call to the next, which makes
 * the order of reset, draw and erase matter.
 */
#include <gtest/gtest.h>

#include "display/painter/InsertionMarker.h"
#include "support/PaintedPage.h"

namespace {

class InsertionMarkerTest : public PaintedPageTest {
 protected:
  InsertionMarkerTest() : m_marker(&m_painter) {
    // Gives the same staff for whatever is looked up: five lines two half-spaces apart, so 0x8000
    // to 0x8008. The range test counts its distances from these two ends.
    m_marker.SetStaffLookup([](const void*, int32_t, CInsertionMarker::TStaffAt& staff) {
      staff.firstLine = 0x8000;
      staff.lineCount = 5;
      return true;
    });
  }

  // A staff with a chord's worth of notation on it, so that inverting shows
  // on black and white alike.
  void DrawStaff(CDeviceContext& dc) {
    Begin(dc);
    m_painter.PushSolidColor(0);
    m_painter.DrawMeasureStaff(5, kFirstLine, 0, 12000, false, false, false, false);
    // The head sits at x 3000, where the tests first put the marker, so at 0x8003 the inversion
    // crosses black ink as well as white paper.
    m_painter.DrawNoteHeadAt(3000, 4, 0x8003 | CScorePainter::kCurrentRow, false, 0);
    End();
  }
  // Device y of a half-space position on row 0.
  int32_t YOf(int32_t position) {
    // The row is chosen first because the kCurrentRow flag makes the position relative to it.
    Row(0);
    return m_painter.PositionToY(position | CScorePainter::kCurrentRow);
  }

  CInsertionMarker m_marker;
};

TEST_F(InsertionMarkerTest, FirstEraseAfterResetIsIgnored) {
  CDeviceContext dc(900, 800);
  DrawStaff(dc);
  const auto before = ImageBytes(dc);
  m_marker.Reset();
  m_marker.SetEnabled(true);
  m_marker.SetNewPoint(3000, YOf(0x8005));
  m_marker.DrawOnly(&dc, 0, &m_rows[0], false);  // sets the old point
  const auto marked = ImageBytes(dc);
  EXPECT_NE(marked, before);
  m_marker.Reset();
  m_marker.SetEnabled(true);
  // Reset drops neither the pixels nor the old point; it only makes the next erase do nothing.
  // Inverting here would have taken the marker off one call too early.
  m_marker.EraseOnly(&dc, 0, &m_rows[0], false);
  EXPECT_EQ(ImageBytes(dc), marked);  // nothing inverted away
  m_marker.EraseOnly(&dc, 0, &m_rows[0], false);
  EXPECT_EQ(ImageBytes(dc), before);  // the next erase removes it
}

TEST_F(InsertionMarkerTest, MarkerFarFromTheStaffIsNotShown) {
  CDeviceContext dc(900, 800);
  DrawStaff(dc);
  const auto before = ImageBytes(dc);
  m_marker.Reset();
  m_marker.SetEnabled(true);
  // Twelve half-spaces beyond either outer line is too far, while eleven below 0x8000 still shows.
  m_marker.SetNewPoint(3000, YOf(0x8000 - 12));
  m_marker.DrawOnly(&dc, 0, &m_rows[0], false);
  EXPECT_EQ(ImageBytes(dc), before);
  m_marker.SetNewPoint(3000, YOf(0x8008 + 12));
  m_marker.DrawOnly(&dc, 0, &m_rows[0], false);
  EXPECT_EQ(ImageBytes(dc), before);
  m_marker.SetNewPoint(3000, YOf(0x8000 - 11));
  m_marker.DrawOnly(&dc, 0, &m_rows[0], false);
  EXPECT_NE(ImageBytes(dc), before);
  // The device y given to SetNewPoint is turned back into the same half-space position, with the
  // row flag set.
  EXPECT_EQ(m_marker.GetPosition(), (0x8000 - 11) | CScorePainter::kCurrentRow);
}

TEST_F(InsertionMarkerTest, MarkerDrawnTwiceRestoresEveryPixel) {
  CDeviceContext dc(900, 800);
  DrawStaff(dc);
  const auto before = ImageBytes(dc);
  m_marker.SetEnabled(true);
  // One position on the note head and one beyond each end of the staff, both within reach. Each
  // pass draws twice at one point, so the next starts from an untouched page.
  for (int32_t position : {0x8003, 0x8000 - 6, 0x8008 + 5}) {
    m_marker.SetNewPoint(3000, YOf(position));
    m_marker.DrawOnly(&dc, 0, &m_rows[0], false);
    EXPECT_NE(ImageBytes(dc), before) << position;
    SavePng(dc, "marker");
    m_marker.DrawOnly(&dc, 0, &m_rows[0], false);
    EXPECT_EQ(ImageBytes(dc), before) << position;
  }
  // Following the mouse: the first update after a reset only draws, each
  // later one erases the old marker and draws the new.
  m_marker.Reset();
  m_marker.SetEnabled(true);
  m_marker.SetNewPoint(3000, YOf(0x8002));
  m_marker.Update(&dc, 0, &m_rows[0], true);
  m_marker.SetNewPoint(4000, YOf(0x8009));
  m_marker.Update(&dc, 0, &m_rows[0], true);
  // Only the marker at 4000 is left to erase. The page matches only if the second update had
  // already removed the one at 3000.
  m_marker.EraseOnly(&dc, 0, &m_rows[0], true);
  EXPECT_EQ(ImageBytes(dc), before);
}

TEST_F(InsertionMarkerTest, FrameInvertedTwiceRestoresAndEqualFramesInvertNothing) {
  CDeviceContext dc(900, 800);
  DrawStaff(dc);
  const auto before = ImageBytes(dc);
  const TGfxRect frame{150, 200, 400, 320};
  m_painter.BeginPaint(&dc, false, false);
  m_painter.InvertFrameChange(frame, 2, 2, nullptr, 0, 0, nullptr, nullptr);
  m_painter.EndPaint();
  const auto inverted = ImageBytes(dc);
  EXPECT_NE(inverted, before);
  EXPECT_EQ(dc.GetPixel(150, 250), 0x7f7f7fu);  // white under the frame
  // The left edge is two pixels wide and covers x 150 and 151, so 152 is the first pixel inside
  // it.
  EXPECT_EQ(dc.GetPixel(152, 250), 0xffffffu);  // inside the frame
  m_painter.BeginPaint(&dc, false, false);
  m_painter.InvertFrameChange(frame, 2, 2, &frame, 2, 2, nullptr, nullptr);  // no change
  m_painter.EndPaint();
  EXPECT_EQ(ImageBytes(dc), inverted);
  // Moving the frame inverts only what differs.
  const TGfxRect moved{160, 200, 400, 320};
  m_painter.BeginPaint(&dc, false, false);
  // Takes the old frame off and leaves the moved one inverted. The next call has no previous
  // frame, so it inverts the moved one again and clears the page.
  m_painter.InvertFrameChange(moved, 2, 2, &frame, 2, 2, nullptr, nullptr);
  m_painter.InvertFrameChange(moved, 2, 2, nullptr, 0, 0, nullptr, nullptr);
  m_painter.EndPaint();
  EXPECT_EQ(ImageBytes(dc), before);
}

TEST_F(InsertionMarkerTest, HandlesKeepTheirDevicePointAndRowHandlesTheirBox) {
  CDeviceContext dc(900, 800);
  Begin(dc);
  TPainterHandle a{2000, 0x8800400, 0, 0, nullptr};
  TPainterHandle b{5000, 0x8800800, 0, 0, &a};
  m_painter.DrawHandle(a);
  m_painter.DrawHandle(b);
  // Only b is passed; its last field points to a, so a has to stay alive until the link is drawn.
  m_painter.DrawHandleLink(b);
  const TGfxRect box = m_painter.DrawRowHandle(0, 0);
  End();
  // Drawing writes the device point back into the handle, so these fields are read after the
  // calls.
  EXPECT_EQ(a.deviceX, m_painter.DeviceX(2000));
  EXPECT_EQ(a.deviceY, RowTop(0) + 2 * S);
  EXPECT_EQ(dc.GetPixel(a.deviceX - 2, a.deviceY - 2), 0x555555u);
  EXPECT_EQ(dc.GetPixel(a.deviceX + 3, a.deviceY), 0xffffffu);
  // The box is 7 pixels wide and 14 high, centred on the row's top and ending 3 pixels left of the
  // row.
  EXPECT_EQ(box, (TGfxRect{RowLeft() - 10, RowTop(0) - 7, RowLeft() - 3, RowTop(0) + 7}));
  EXPECT_TRUE(IsInk(dc.GetPixel(RowLeft() - 8, RowTop(0))));
}

}  // namespace
