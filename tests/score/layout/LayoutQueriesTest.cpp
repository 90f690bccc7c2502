// What the editor asks of the laid-out pages: lines before and after, rows
// and measures under the mouse, nudge handles, velocity ramps and drags.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/settings/PropertiesOwner.h"
#include "editing/undo/DirectTransaction.h"
#include "notation/NoteChunk.h"
#include "notation/TempoMarkChunk.h"
#include "platform/gfx/GfxTypes.h"
#include "score/MeasureTestSupport.h"
#include "score/RecordingScorePainter.h"
#include "score/chunks/Chunk.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/GridTestSupport.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Tags.h"

namespace {

// The fine y value that stands for a velocity: 44 steps each above the foot of the band, so
// velocity 20 lies 880 steps up at 0x7ffc70. Values outside 0 to 127 are allowed here, which lets
// tests aim above or below the band.
constexpr int32_t VelocityY(int32_t velocity) { return 0x7ff900 + 44 * velocity; }

// A part of one-staff bar columns laid out on pages of the given content
// size, every measure shown.
struct LaidOutPart : GridDocument {
  // Builds the score in the order the layout needs: options are declared and set first, then the
  // grid is shaped, columns get their widths and measures are shown, and the pages are rebuilt
  // last from all of it. Columns are 10000 wide, so a content width of 10000 puts one on a line
  // and 30000 puts three.
  LaidOutPart(int columns, int32_t contentWidth, int32_t pageHeight = 100000, int staves = 1) {
    IPropertiesOwner* options = doc.GetProperties();
    for (int id : {8240, 8244, 8245, 8246, 8247, 8254, 8300}) options->DeclareInt(id, false, 0);
    options->DeclareBool(8252, false, false);
    SetOption(8244, 2);
    Shape(staves, columns);
    for (int c = 0; c < columns; ++c) {
      CSystem* column = grid->GetSystem(c);
      column->SetWidth(10000);
      for (int32_t s = 0; s < column->GetMeasureCount(); ++s) column->GetMeasure(s)->SetVisibleDirect(true);
    }
    TPageLayout layout;
    layout.Mode = kLayoutFromRecognition;
    TPageSetup setup;
    // The two side margins of 1000 are added back, so the lines get exactly contentWidth.
    setup.Width = contentWidth + 2000;
    setup.Height = pageHeight;
    setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 1000;
    layout.Setups = {setup};
    part->SetLayoutDirect(layout);
    // Drops the undo steps of the setup, so a test starts with an empty history.
    History().DeleteAll();
    part->RebuildPagesOf(false);
  }
  // Takes the staff first and the column second, while the grid is asked for the column first.
  CMeasure* Measure(int staff, int column) const { return grid->GetSystem(column)->GetMeasure(staff); }
  CPageLine* Line(int page, int line) const { return part->GetPage(page)->GetLine(line); }
  CStaffRow* Row(int page, int line, int row = 0) const { return Line(page, line)->GetRow(row); }
  uint32_t Id() { return doc.NewObjectId(); }
};

// A painter whose rows stand at their own screen heights: the bottom line of
// a five-line staff at the row's base, higher positions further up.
struct PlacedRowsPainter : RecordingScorePainter {
  std::map<const void*, int32_t> base;
  // The base is looked up by the painter's current object, so the code under test must make a row
  // current before it converts a y value. An object without an entry gets base 0.
  int32_t Base() const {
    auto it = base.find(GetCurrentObject());
    return it == base.end() ? 0 : it->second;
  }
  // Despite the X in both names these convert heights. With base 0x90000, position 0x88008 lies at
  // y 0x7FF8, and the second function turns that back; a higher position gives a smaller y.
  int32_t PositionToX(int32_t code) const override { return Base() - code; }
  int32_t XToPosition(int32_t y) const override { return Base() - y; }
};

// ---- lines of a page and of the part ----

TEST(PageLineOrder, PreviousAndNextLinesCrossPagesOnlyWhenAsked) {
  LaidOutPart one(3, 10000);  // one bar column a line, all on one page
  ASSERT_EQ(one.part->GetPageCount(), 1);
  CPage* page = one.part->GetPage(0);
  ASSERT_EQ(page->GetLineCount(), 3);
  CPageLine* first = page->GetLine(0);
  CPageLine* last = page->GetLine(2);
  // Asking to cross pages makes no difference at the ends of a part that has a single page.
  EXPECT_EQ(page->GetPrevLine(first, true), nullptr);
  EXPECT_EQ(page->GetNextLine(last, true), nullptr);
  // A null line stands for a place outside the page: the line before it is the last, the line
  // after it the first. This lets a walk start from null in either direction.
  EXPECT_EQ(page->GetPrevLine(nullptr, false), last);
  EXPECT_EQ(page->GetNextLine(nullptr, false), first);
  EXPECT_EQ(page->GetNextLine(first, false), page->GetLine(1));
  EXPECT_EQ(page->GetLineIndex(last), 2);
  EXPECT_TRUE(first->IsFirstLineOfScore());
  EXPECT_FALSE(page->GetLine(1)->IsFirstLineOfScore());
  EXPECT_TRUE(last->IsLastLineOfPage());
  EXPECT_FALSE(first->IsLastLineOfPage());

  // The page height of 3000 loses 2000 to the margins, which leaves too little for a second line.
  LaidOutPart paged(3, 10000, 3000);  // every page takes one line
  ASSERT_EQ(paged.part->GetPageCount(), 3);
  CPage* p0 = paged.part->GetPage(0);
  CPage* p1 = paged.part->GetPage(1);
  EXPECT_EQ(p0->GetNextLine(paged.Line(0, 0), true), paged.Line(1, 0));
  EXPECT_EQ(p0->GetNextLine(paged.Line(0, 0), false), nullptr);
  EXPECT_EQ(p1->GetPrevLine(paged.Line(1, 0), true), paged.Line(0, 0));
  EXPECT_EQ(p1->GetPrevLine(paged.Line(1, 0), false), nullptr);
  EXPECT_EQ(p0->GetPrevLine(paged.Line(0, 0), true), nullptr);
  // A line that belongs to another page has no index here.
  EXPECT_EQ(p0->GetLineIndex(paged.Line(1, 0)), -1);
  EXPECT_TRUE(paged.Line(1, 0)->IsFirstLineOfPage());
  EXPECT_FALSE(paged.Line(1, 0)->IsFirstLineOfScore());
}

TEST(PageLineOrder, LinesAndRowsStackDownThePage) {
  LaidOutPart d(2, 10000, 100000, 2);
  CPage* page = d.part->GetPage(0);
  CPageLine* first = d.Line(0, 0);
  CPageLine* second = d.Line(0, 1);
  // The first line starts below the top margin and the title and composer areas, whose heights
  // come from the page.
  const int32_t top = page->GetSetup().TopMargin + page->GetTitleHeight() + page->GetComposerHeight();
  EXPECT_EQ(first->GetY(), top);
  EXPECT_EQ(second->GetY(), top + first->GetHeight());
  EXPECT_EQ(second->GetContentY(), second->GetY() + second->GetExtraTop());
  ASSERT_EQ(first->GetRowCount(), 2);
  CStaffRow* upper = first->GetRow(0);
  CStaffRow* lower = first->GetRow(1);
  // A row's y leaves out the space above it, so the way down to a row counts the line's content
  // start, its vertical gap and that row's own space above.
  const int32_t upperY = first->GetContentY() + first->GetVerticalGap() + upper->GetSpaceAbove();
  EXPECT_EQ(first->GetRowY(upper), upperY);
  // Between two rows lie the upper one's staff height and space below and the lower one's space
  // above; a change to any of them moves the lower row.
  EXPECT_EQ(first->GetRowY(lower),
            upperY + upper->GetStaffHeight() + upper->GetSpaceBelow() + lower->GetSpaceAbove());
  EXPECT_EQ(first->CountRegularRows(), 2);
  EXPECT_EQ(first->GetRegularRow(1), lower);
  EXPECT_EQ(first->GetRegularRow(2), nullptr);
  EXPECT_TRUE(first->HasStaff(d.grid->GetStaff(1)));
  // The slots are built before they are looked up. The rectangle is then filled in by hand, as the
  // test needs known edges.
  first->BuildStaffSlots();
  TStaffSlot* slot = first->FindStaffSlot(d.grid->GetStaff(1));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->staff, d.grid->GetStaff(1));
  slot->left = 10;
  slot->top = 20;
  slot->right = 30;
  slot->bottom = 40;
  // The right and top edges belong to the slot: x 30 with y 20 still hits, and x 31 does not.
  EXPECT_EQ(first->FindStaffSlotAt({30, 20}), slot);
  EXPECT_EQ(first->FindStaffSlotAt({31, 20}), nullptr);
}

// ---- measures under x ----

TEST(StaffRowQueries, FindMeasureAtWalksTheLayoutWidths) {
  LaidOutPart d(3, 30000);  // three bar columns on one line
  CStaffRow* row = d.Row(0, 0);
  ASSERT_EQ(row->GetMeasures().size(), 3u);
  const int32_t w0 = d.Measure(0, 0)->GetSystem()->GetLayoutWidth();
  const int32_t w1 = d.Measure(0, 1)->GetSystem()->GetLayoutWidth();
  const int32_t w2 = d.Measure(0, 2)->GetSystem()->GetLayoutWidth();
  ASSERT_GT(w0, 0);
  const int32_t end = w0 + w1 + w2;
  struct Case {
    int32_t x;
    bool clamp;
    int column;  // -1: none
    int32_t offset;
  };
  // The x where two measures meet belongs to the later one, with offset 0. Outside the row a
  // measure is found only with clamping, and the offset keeps the overshoot: -5 in the first
  // measure, or w2 + 7 in the last.
  const Case cases[] = {
      {w0, false, 1, 0},           {0, true, 0, 0},         {w0 - 1, false, 0, w0 - 1},
      {-5, true, 0, -5},           {-5, false, -1, 0},      {end, false, -1, 0},
      {end + 7, true, 2, w2 + 7},  {end - 1, false, 2, w2 - 1},
  };
  for (const Case& c : cases) {
    // An unlikely start value, so an offset that was not written makes the comparison fail.
    int32_t offset = -12345;
    CMeasure* found = row->FindMeasureAt(c.x, offset, c.clamp);
    if (c.column < 0) {
      EXPECT_EQ(found, nullptr) << c.x;
      // The offset has no expected value when no measure is found.
      continue;
    }
    EXPECT_EQ(found, d.Measure(0, c.column)) << c.x;
    EXPECT_EQ(offset, c.offset) << c.x;
  }

  // Moves the row's start to screen x 500, which the hit test takes off again: 500 + w0 + 3 is
  // offset 3 in the second measure, and 499 lies before the row.
  row->SetScreenPlace(500, 500 + end, 0, 0);
  CMeasure* measure = nullptr;
  int32_t offset = 0;
  EXPECT_TRUE(HitTestRowAtX(*row, 500 + w0 + 3, measure, offset, false));
  EXPECT_EQ(measure, d.Measure(0, 1));
  EXPECT_EQ(offset, 3);
  EXPECT_FALSE(HitTestRowAtX(*row, 499, measure, offset, false));
  // Here the measure is given and its own start is subtracted, so w0 + w1 falls away and 10
  // remains.
  EXPECT_TRUE(row->OffsetInMeasure(d.Measure(0, 2), 500 + w0 + w1 + 10, offset));
  EXPECT_EQ(offset, 10);
  // A row without measures cannot place any measure and answers false.
  CStaffRow outside;
  EXPECT_FALSE(outside.OffsetInMeasure(d.Measure(0, 0), 0, offset));
}

TEST(StaffRowQueries, LayoutXToPositionCountsFromTheContentStart) {
  LaidOutPart d(1, 20000);
  CMeasure* measure = d.Measure(0, 0);
  const int32_t inset = measure->GetColumnInset();
  const int32_t width = measure->GetColumnContentWidth();
  ASSERT_GT(width, 0);
  EXPECT_EQ(measure->LayoutXToPosition(inset), 0);
  // The content width is mapped onto 0x8000 position units, so the end of the content gives
  // exactly 0x8000 whatever the width is.
  EXPECT_EQ(measure->LayoutXToPosition(inset + width), 0x8000);
  // Multiplying before dividing keeps the precision, and the 64-bit operand is needed because half
  // the width times 0x8000 overflows 32 bits once that half reaches 65536.
  EXPECT_EQ(measure->LayoutXToPosition(inset + width / 2), static_cast<int32_t>(int64_t{width / 2} * 0x8000 / width));
}

// ---- rows under the mouse ----

TEST(RowHitTests, APointHitsOnOrBetweenTheLinesOfAFiveLineStaff) {
  LaidOutPart d(1, 10000, 100000, 2);
  CPageLine* line = d.Line(0, 0);
  CStaffRow* upper = line->GetRow(0);
  CStaffRow* lower = line->GetRow(1);
  upper->SetScreenPlace(0, 100, 0, 0);
  lower->SetScreenPlace(200, 300, 0, 0);
  PlacedRowsPainter painter;
  // Both rows share one base, so a y value fits both alike and x alone decides between them.
  painter.base[upper] = 0x90000;
  painter.base[lower] = 0x90000;
  struct Case {
    int32_t x;
    int32_t position;  // the staff position the point's y stands for
    const CStaffRow* expected;
  };
  // The staff runs from 0x88000 to 0x88008 with both ends included, and 0x87FFF and 0x88009 are
  // the first misses. In x the row's end is included as well: 100 hits the upper row, 301 misses
  // the lower.
  const Case cases[] = {
      {50, 0x87FFF, nullptr}, {50, 0x88000, upper}, {50, 0x88008, upper},  {50, 0x88009, nullptr},
      {250, 0x88004, lower},  {150, 0x88004, nullptr}, {100, 0x88004, upper}, {301, 0x88004, nullptr},
  };
  for (const Case& c : cases) {
    CStaffRow* row = nullptr;
    // Inverts the painter's conversion: position 0x88004 becomes y 0x7FFC.
    const TGfxPoint point{c.x, 0x90000 - c.position};
    EXPECT_EQ(line->HitTestRows(point, painter, row), c.expected != nullptr) << c.x << " " << c.position;
    EXPECT_EQ(row, c.expected) << c.x << " " << c.position;
    CPageLine* hitLine = nullptr;
    // Cleared so the page's answer is not mistaken for the one the line gave before.
    row = nullptr;
    EXPECT_EQ(d.part->GetPage(0)->HitTestLines(point, painter, row, hitLine), c.expected != nullptr);
    EXPECT_EQ(hitLine, c.expected ? line : nullptr);
  }
}

TEST(RowHitTests, NearestRowMeasuresUnzoomedAndKeepsTheEarlierOnATie) {
  LaidOutPart d(2, 10000, 100000, 2);  // two lines of two rows
  PlacedRowsPainter painter;
  painter.zoom = 200;
  int32_t base = 10000;
  for (int l = 0; l < 2; ++l) {
    for (int r = 0; r < 2; ++r) {
      CStaffRow* row = d.Row(0, l, r);
      row->SetScreenPlace(100, 200, 0, 0);
      painter.base[row] = base;  // every row at the same height: all tie
      ASSERT_EQ(row->GetTopLine(), CStaffRow::kFiveLineTop);
      ASSERT_EQ(row->GetBottomLine(), CStaffRow::kFiveLineBottom);
    }
  }
  // Screen y of the top line for rows at the common base.
  const int32_t topY = base - CStaffRow::kFiveLineTop;
  CStaffRow* row = nullptr;
  // 30 left of the row and 40 screen units above its top line at 200 per
  // cent: 30² + 20².
  EXPECT_EQ(d.Line(0, 0)->DistanceToRows({70, topY - 40}, painter, row), 900 + 400);
  EXPECT_EQ(row, d.Row(0, 0, 0));
  CPageLine* line = nullptr;
  row = nullptr;
  // All four rows are equally far away. The first one found stays, so a later row has to be
  // strictly nearer to replace it.
  EXPECT_TRUE(d.part->GetPage(0)->FindNearestRow({70, topY - 40}, painter, row, line));
  EXPECT_EQ(row, d.Row(0, 0, 0));
  EXPECT_EQ(line, d.Line(0, 0));
  // The lower row of the second line moves nearer: it wins.
  painter.base[d.Row(0, 1, 1)] = base - 20;
  // The changed base lifts this row's top line by 20 on the screen, so the point is 20 above it
  // instead of 40, or 10 after the zoom. At x 150 it is within the row's width and x adds nothing,
  // which gives 100 against 400 for the others.
  EXPECT_TRUE(d.part->GetPage(0)->FindNearestRow({150, topY - 40}, painter, row, line));
  EXPECT_EQ(row, d.Row(0, 1, 1));
  EXPECT_EQ(line, d.Line(0, 1));
  CStaffRow* none = nullptr;
  CPageLine empty;
  // A line without rows answers with the largest 32-bit value, so it cannot beat a line that has a
  // nearer row, and it leaves the row pointer untouched.
  EXPECT_EQ(empty.DistanceToRows({0, 0}, painter, none), 2147483647);
  EXPECT_EQ(none, nullptr);
}

// ---- nudge handles ----

// A symbol that records the drags it is given.
struct DraggedSymbol : CChunk {
  explicit DraggedSymbol(uint32_t id) : CChunk(MakeTag("test"), id) {}
  std::vector<std::pair<int32_t, int32_t>> drags;
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override {
    (void)handle, (void)transaction;
    drags.emplace_back(x, value);
  }
};

TEST(NudgeHandles, AHandleIsFoundWithinThreeOnBothAxes) {
  TNudgeHandlePool handles;
  TDisplayItemPool items;
  TVelocityHandlePool velocities;
  TTempoPointPool tempo;
  // The row stands alone with no owner, and works on pools declared before it, which therefore
  // outlive it.
  CStaffRow row(nullptr, nullptr, &items, &handles, &velocities, &tempo);
  // Rows keep indices into the pool, not pointers; the handle itself is fetched through the index.
  const int32_t index = handles.Take();
  TNudgeHandle* handle = handles.Get(index);
  handle->shownX = 100;
  handle->shownY = 200;
  row.GetNudgeHandles().push_back(index);
  struct Case {
    int32_t dx, dy;
    bool hit;
  };
  // The reach is a square, not a circle: 3 off on both axes still hits, and 4 on either axis
  // misses whatever the other is.
  const Case cases[] = {{0, 0, true}, {3, 3, true}, {-3, -3, true}, {4, 0, false}, {0, -4, false}, {3, 4, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(row.FindNudgeHandleAt({100 + c.dx, 200 + c.dy}) != nullptr, c.hit) << c.dx << " " << c.dy;
  }
  // The row gives up its index before the pool takes the handle back, otherwise its list would
  // name a freed entry.
  row.GetNudgeHandles().clear();
  handles.Free(index);
}

TEST(NudgeHandles, DragsGoToTheRowOrToTheMeasureUnderX) {
  LaidOutPart d(2, 20000);
  CStaffRow* row = d.Row(0, 0);
  const int32_t w0 = d.Measure(0, 0)->GetSystem()->GetLayoutWidth();
  row->SetScreenPlace(1000, 1000 + 2 * w0, 0, 0);
  DraggedSymbol symbol(d.Id());
  TNudgeHandle handle;
  handle.row = row;
  handle.chunk = &symbol;
  // Placed 50 into the second measure. Moved by 10 and 4, it reports offset 60 in that measure and
  // value 0x8804.
  handle.originX = 1000 + w0 + 50;
  handle.originY = 0x8800;
  handle.key = 3;
  // In a measure's coordinates: the offset inside the measure under x.
  handle.MoveBy(10, 4, DirectTransaction());
  // In row coordinates: x from the row's start.
  handle.handleFlags = TNudgeHandle::kRowCoordinates;
  handle.DragTo(1000 + 77, 5, DirectTransaction());
  // Off the row in a measure's coordinates: nothing is dragged.
  handle.handleFlags = 0;
  // The row starts at 1000, so x 999 has no measure under it. The drag is dropped without a call,
  // and the list keeps two entries.
  handle.DragTo(999, 6, DirectTransaction());
  const std::vector<std::pair<int32_t, int32_t>> expected{{60, 0x8804}, {77, 5}};
  EXPECT_EQ(symbol.drags, expected);
  const TNudgeHandleInfo info = handle.GetInfo();
  EXPECT_EQ(info.chunkId, symbol.GetId());
  EXPECT_EQ(info.key, 3);
  EXPECT_FALSE(handle.IsSymbolSelected());
  symbol.Select();
  EXPECT_TRUE(handle.IsSymbolSelected());
}

TEST(NudgeHandles, ASelectedSymbolsHandleMovesEverySelectedHandleOfItsKey) {
  LaidOutPart d(1, 10000);
  CStaffRow* row = d.Row(0, 0);
  row->SetScreenPlace(1000, 2000, 0, 0);
  DraggedSymbol a(d.Id()), b(d.Id()), c(d.Id());
  a.Select();
  b.Select();
  struct Placed {
    DraggedSymbol* symbol;
    int32_t key, x, y;
  };
  // The pressed handle comes first. The second shares its key and has a selected symbol, the third
  // has the key but an unselected symbol, and the fourth belongs to a selected symbol under
  // another key.
  const Placed placed[] = {{&a, 1, 1100, 50}, {&b, 1, 1200, 60}, {&c, 1, 1300, 70}, {&a, 2, 1400, 80}};
  std::vector<int32_t> indices;
  for (const Placed& p : placed) {
    const int32_t index = row->GetHandlePool()->Take();
    TNudgeHandle* handle = row->GetHandlePool()->Get(index);
    handle->row = row;
    handle->chunk = p.symbol;
    handle->key = p.key;
    handle->originX = p.x;
    handle->originY = p.y;
    handle->handleFlags = TNudgeHandle::kRowCoordinates;
    row->GetNudgeHandles().push_back(index);
    indices.push_back(index);
  }
  TNudgeHandlePool& pool = *row->GetHandlePool();
  // The target is turned into a shift of 10 and 5 from the handle's origin, and the other handle
  // gets the same shift from its own origin: 1200 + 10 less the row start 1000 is 210, and 60 + 5
  // is 65. Symbol a is dragged once, as its key 2 handle stays.
  pool.Get(indices[0])->DragOrMoveSelection(1110, 55, DirectTransaction());
  EXPECT_EQ(a.drags, (std::vector<std::pair<int32_t, int32_t>>{{110, 55}}));
  EXPECT_EQ(b.drags, (std::vector<std::pair<int32_t, int32_t>>{{210, 65}}));
  EXPECT_TRUE(c.drags.empty());
  // An unselected symbol's handle moves alone.
  pool.Get(indices[2])->DragOrMoveSelection(1300, 7, DirectTransaction());
  EXPECT_EQ(c.drags, (std::vector<std::pair<int32_t, int32_t>>{{300, 7}}));
  EXPECT_EQ(b.drags.size(), 1u);
  EXPECT_EQ(row->FindNudgeHandle(a.GetId(), 0, 2), pool.Get(indices[3]));
  EXPECT_EQ(row->FindNudgeHandle(a.GetId(), 1, 2), nullptr);
  // The symbols are destroyed before the part and its pools, so the handles must let go of them
  // first.
  for (int32_t index : indices) pool.Get(index)->chunk = nullptr;
}

// ---- velocity ramps ----

struct RampedPart : LaidOutPart {
  // Puts four chords of one note each into a measure. Column times are updated before the rebuild,
  // the row is fetched after it because a rebuild may replace the rows, and the velocity handles
  // are made last, once the display lists exist.
  RampedPart() : LaidOutPart(1, 30000) {
    CMeasure& measure = *Measure(0, 0);
    for (auto [position, velocity] : {std::pair{0x1000, 85}, {0x3000, 85}, {0x5000, 70}, {0x7000, 60}}) {
      CVerticalEventChunk* column = AddColumn(measure, Id(), position);
      columns.push_back(column);
      CStemChunk* chord = AddChord(*column, Id(), 0);
      auto head = std::make_unique<CNoteChunk>(Id(), 0x8004, 0);
      head->SetVelocity(velocity);
      // The chord takes a new head; it is found again through the chord.
      (void)chord->AttachHead(std::move(head));
    }
    measure.UpdateColumnTimes(false);
    part->RebuildPagesOf(false);
    row = Row(0, 0);
    row->BuildDisplayLists(Line(0, 0)->GetColumns(), false);
    row->BuildVelocityHandles();
  }
  // The x the ramp reads for the handle of column i.
  int32_t HandleX(int i) const {
    for (int32_t index : row->GetVelocityHandles()) {
      const TVelocityHandle* handle = row->GetVelocityPool()->Get(index);
      if (handle->chunk == columns[static_cast<size_t>(i)]) return handle->x + 2;
    }
    // An ASSERT macro cannot be used in a function that returns a value, so the failure is
    // recorded and 0 returned.
    ADD_FAILURE() << "no handle for column " << i;
    return 0;
  }
  std::vector<int32_t> Velocities() const {
    std::vector<int32_t> out;
    // With a single head in each chord, the average is that note's velocity.
    for (const CVerticalEventChunk* column : columns) out.push_back(column->GetAverageVelocity());
    return out;
  }
  std::vector<CVerticalEventChunk*> columns;
  CStaffRow* row = nullptr;
};

TEST(VelocityRamp, SetsTheHandlesBetweenItsEndsInEitherDirection) {
  RampedPart forward;
  ASSERT_EQ(forward.row->GetVelocityHandles().size(), 4u);
  const int32_t x1 = forward.HandleX(1);
  const int32_t x2 = forward.HandleX(2);
  ASSERT_LT(x1, x2);
  // The ends lie exactly on the handles of columns 1 and 2 and are included, so these take 20 and
  // 100. Columns 0 and 3 are outside and keep 85 and 60.
  EXPECT_TRUE(forward.row->SetVelocityRamp(forward.Transaction(), x1, VelocityY(20), x2, VelocityY(100)));
  const std::vector<int32_t> expected{85, 20, 100, 60};
  EXPECT_EQ(forward.Velocities(), expected);

  RampedPart backward;
  // Both the x values and their velocities are swapped, which describes the same line and must
  // give the same result.
  EXPECT_TRUE(backward.row->SetVelocityRamp(backward.Transaction(), x2, VelocityY(100), x1, VelocityY(20)));
  EXPECT_EQ(backward.Velocities(), expected);
  // A vertical drag changes nothing.
  EXPECT_FALSE(backward.row->SetVelocityRamp(backward.Transaction(), x1, VelocityY(0), x1, VelocityY(120)));
  EXPECT_EQ(backward.Velocities(), expected);
}

TEST(VelocityRamp, KeepsVelocitiesWithinTheirSevenBitRange) {
  RampedPart d;
  const int32_t x0 = d.HandleX(0);
  const int32_t x3 = d.HandleX(3);
  // Flag bits on the y values are ignored; the band's top gives 127, not 128.
  const int32_t flagged = VelocityY(200) | 0x20000000;
  // The whole ramp lies above the band, so all four handles are held at 127 instead of wrapping
  // round.
  EXPECT_TRUE(d.row->SetVelocityRamp(d.Transaction(), x0, flagged, x3, VelocityY(500)));
  EXPECT_EQ(d.Velocities(), (std::vector<int32_t>{127, 127, 127, 127}));
  EXPECT_TRUE(d.row->SetVelocityRamp(d.Transaction(), x0, VelocityY(-10), x3, VelocityY(-3)));
  EXPECT_EQ(d.Velocities(), (std::vector<int32_t>{0, 0, 0, 0}));
  // The velocities are 0 already. The return value tells whether a velocity changed, not whether
  // the ramp met any handles.
  EXPECT_FALSE(d.row->SetVelocityRamp(d.Transaction(), x0, VelocityY(-10), x3, VelocityY(-3)));
}

// ---- items under the pointer ----

// A symbol that takes a hit only with the flag it is told to want.
struct HitSymbol : CChunk {
  HitSymbol(uint32_t id, uint32_t wanted) : CChunk(MakeTag("test"), id), wanted(wanted) {}
  uint32_t wanted;
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override {
    (void)item, (void)toolId, (void)mode;
    // The wanted value is a set of bits, and one shared bit is enough: a symbol wanting 3 takes a
    // hit with flag 1 or with flag 2.
    return (hitFlags & wanted) != 0;
  }
};

TEST(ItemHitTests, SymbolItemsComeBeforeBarlinesAndEachSymbolHasItsSay) {
  // Both symbols will cover the same area. Flag 1 suits both and shows that the symbol list is
  // asked first; flag 2 is refused by the note and passes on to the barline; flag 4 suits neither.
  HitSymbol note(1, 1);
  HitSymbol barline(2, 3);
  TNudgeHandlePool handles;
  TDisplayItemPool items;
  TVelocityHandlePool velocities;
  TTempoPointPool tempo;
  CStaffRow row(nullptr, nullptr, &items, &handles, &velocities, &tempo);
  row.SetScreenPlace(100, 400, 0, 0);
  for (auto [symbol, list] : {std::pair{&note, &row.GetSymbolItems()}, {&barline, &row.GetBarlineItems()}}) {
    const int32_t index = items.Take();
    TDisplayItem* item = items.Get(index);
    item->left = 10;
    item->right = 20;
    // Item heights are 256 times finer than the positions tested below: 0x8800000 is position
    // 0x88000 and 0x8800800 is 0x88008.
    item->top = 0x8800000;
    item->bottom = 0x8800800;
    item->chunk = symbol;
    list->push_back(index);
  }
  struct Case {
    int32_t x;
    int32_t position;
    uint32_t flags;
    const CChunk* expected;
  };
  // The row starts at 100, so x 110 and 120 are the item's left and right edges, both included.
  // The position 0x7F088004 carries high bits that are ignored and counts as 0x88004.
  const Case cases[] = {
      {110, 0x88000, 1, &note},   {120, 0x88008, 2, &barline}, {121, 0x88004, 1, nullptr},
      {110, 0x87FFF, 1, nullptr}, {110, 0x7F088004, 1, &note}, {115, 0x88004, 4, nullptr},
  };
  for (const Case& c : cases) {
    // A made-up pointer that is not null, so a miss passes only if the call sets it to null
    // itself.
    TDisplayItem* hit = reinterpret_cast<TDisplayItem*>(1);
    EXPECT_EQ(row.HitTestItems(c.x, c.position, c.flags, 0, 0, hit), c.expected != nullptr) << c.x;
    EXPECT_EQ(hit ? hit->chunk : nullptr, c.expected) << c.x << " " << c.position;
  }
  for (int32_t index : row.GetSymbolItems()) items.Get(index)->chunk = nullptr;
  for (int32_t index : row.GetBarlineItems()) items.Get(index)->chunk = nullptr;
}

TEST(ItemHitTests, RowsTakeTheirScreenPlaceFromThePainter) {
  LaidOutPart d(1, 10000);
  CStaffRow* row = d.Row(0, 0);
  RecordingScorePainter painter;
  painter.SetCurrentX(300);
  d.part->GetPage(0)->UpdateScreenPositions(painter);
  EXPECT_EQ(painter.GetCurrentObject(), row);
  EXPECT_EQ(row->GetStartX(), 300);
  // This painter's x stays at 300 while the row is visited, so the start and the end of the row
  // are equal.
  EXPECT_EQ(row->GetEndX(), 300);
  EXPECT_EQ(row->GetBottomY(), 0);
  // Half the staff's height measured from a bottom at 0.
  EXPECT_EQ(row->GetMiddleY(), (row->GetTopLine() - row->GetBottomLine()) / 2);
}

// ---- tempo marks along the row ----

TEST(TempoMarks, ALineDrawnAlongSetsTheTempoOfTheMarksItPasses) {
  struct Case {
    const char* name;
    bool fromFirstMark;  // the stretch starts at the first mark, which it leaves out
    int32_t above;       // fine steps above the band's foot (tempo 30)
    bool changed;
    std::vector<int32_t> tempos;  // of the two marks after
  };
  // A tempo step is 33 fine steps: 33 * 30 above the foot is 30 + 30 = 60, and 33 * 60 is the 90
  // the marks start with. The band is 5632 high, its last step gives 200, and 5633 is outside.
  const Case cases[] = {
      {"both marks take tempo 60", false, 33 * 30, true, {60, 60}},
      {"the start is left out", true, 33 * 30, true, {90, 60}},
      {"the top of the band is 200", false, 5632, true, {200, 200}},
      {"above the band nothing changes", false, 5633, false, {90, 90}},
      {"the tempo the marks have already changes nothing", false, 33 * 60, false, {90, 90}},
  };
  for (const Case& c : cases) {
    LaidOutPart d(2, 20000);
    std::vector<CTempoMarkChunk*> marks;
    for (int column = 0; column < 2; ++column) {
      auto ownedMark = std::make_unique<CTempoMarkChunk>(d.Id());
      ownedMark->SetPosition(0x2000);
      ownedMark->SetTempo(4, 0, 90, false);
      marks.push_back(d.Measure(0, column)->AddChunk(std::move(ownedMark)));
    }
    d.part->RebuildPagesOf(false);
    CStaffRow* row = d.Row(0, 0);
    row->BuildDisplayLists(d.Line(0, 0)->GetColumns(), false);
    // A mark's x counts from its measure, so the measure's place in the row is added to compare
    // marks of different measures.
    const auto lineX = [&](int column) { return d.Measure(0, column)->GetRowX() + marks[column]->GetX(); };
    ASSERT_LT(lineX(0), lineX(1));
    // The left end of the stretch is excluded: starting exactly on the first mark leaves it at 90,
    // and starting 10 earlier takes it in.
    const int32_t from = c.fromFirstMark ? lineX(0) : lineX(0) - 10;
    // Flag bits of the step do not count.
    const int32_t step = 0x87FF900 + c.above;
    EXPECT_EQ(row->ChangeTempoAlong(d.Transaction(), from, step, lineX(1) + 10), c.changed) << c.name;
    EXPECT_EQ(std::vector<int32_t>({marks[0]->GetTempo(), marks[1]->GetTempo()}), c.tempos) << c.name;
    // Drawn the other way, the same stretch.
    EXPECT_FALSE(row->ChangeTempoAlong(d.Transaction(), lineX(1) + 10, step, from)) << c.name;
  }
}

}  // namespace
