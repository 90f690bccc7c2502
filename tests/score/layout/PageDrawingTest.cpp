// Drawing pages, lines and staff rows through a recording painter, and the
// display lists of the rows: items of the measures, the tempo and velocity
// lines, ossia rows, pages with their numbers, titles and staff names.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/EditLevel.h"
#include "notation/BarlineChunk.h"
#include "notation/DynamicsChunkData.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/TempoChunkData.h"
#include "notation/TempoMarkChunk.h"
#include "score/MeasureTestSupport.h"
#include "score/RecordingScorePainter.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/ScoreEditController.h"
#include "score/layout/StaffRow.h"
#include "score/model/GridTestSupport.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

// A tempo or velocity maps linearly to a y coordinate, larger values giving larger y. A tempo of
// 120 lies 3960 above the base and 60 lies 1980 above it, so equal tempo steps are equal steps in
// y.
constexpr int32_t kTempoBase = 0x7ff522;
constexpr int32_t TempoY(int32_t tempo) { return kTempoBase + 33 * tempo; }
constexpr int32_t DrawnVelocityY(int32_t velocity) { return 0x7ff900 + 44 * velocity; }

// A part laid out on pages of the given content width, every measure shown,
// with the drawing options declared.
struct DrawnPart : GridDocument {
  // Options are declared before SetOption touches them, and Shape runs before the loop because it
  // makes the columns whose widths are set. The page is 2000 wider than contentWidth to make room
  // for two side margins of 1000.
  explicit DrawnPart(int columns, int32_t contentWidth, int staves = 1) {
    IPropertiesOwner* options = doc.GetProperties();
    for (int id : {8240, 8244, 8245, 8246, 8247, 8254, 8300}) options->DeclareInt(id, false, 0);
    options->DeclareBool(8252, false, false);
    SetOption(8244, 2);
    Shape(staves, columns);
    for (int c = 0; c < columns; ++c) {
      CSystem* column = grid->GetSystem(c);
      // With this fixed width the content width decides the breaks: 10000 holds one bar column a
      // line, 25000 holds two, and 30000 would be needed for a third.
      column->SetWidth(10000);
      for (int32_t s = 0; s < column->GetMeasureCount(); ++s) column->GetMeasure(s)->SetVisibleDirect(true);
    }
    TPageLayout layout;
    layout.Mode = kLayoutFromRecognition;
    TPageSetup setup;
    setup.Width = contentWidth + 2000;
    setup.Height = 100000;
    setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 1000;
    layout.Setups = {setup};
    part->SetLayoutDirect(layout);
    // Drops the undo steps left by the setup, so a test starts with an empty history.
    History().DeleteAll();
  }
  CMeasure* Measure(int staff, int column) const { return grid->GetSystem(column)->GetMeasure(staff); }
  // Line, Row and Built read the pages made here, so tests call this after changing anything that
  // affects the breaks and then fetch their rows again.
  void Paginate() { part->RebuildPagesOf(false); }
  CPageLine* Line(int page, int line) const { return part->GetPage(page)->GetLine(line); }
  CStaffRow* Row(int page, int line, int row = 0) const { return Line(page, line)->GetRow(row); }
  // Builds the lists anew on each call, so a changed option or symbol shows in the next result.
  // The false asks for the symbol items as well; RowLists shows that with true their number stays
  // as it was.
  CStaffRow* Built(int page, int line, int row = 0) const {
    CStaffRow* r = Row(page, line, row);
    r->BuildDisplayLists(Line(page, line)->GetColumns(), false);
    return r;
  }
  uint32_t Id() { return doc.NewObjectId(); }
};

// Returns the first item of the chunk in list order, or null when the row has none. Tests read
// null as "this row does not draw the symbol". A chunk with several items needs a count over the
// list instead.
const TDisplayItem* ItemOf(CStaffRow& row, const CChunk* chunk) {
  for (int32_t index : row.GetSymbolItems()) {
    const TDisplayItem* item = row.GetDisplayPool()->Get(index);
    if (item && item->chunk == chunk) return item;
  }
  return nullptr;
}

std::vector<std::string> Matching(const RecordingScorePainter& painter, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& call : painter.calls) {
    // rfind with position 0 can match at the start of the call only, so this is a prefix test. A
    // short prefix also takes in any longer call name that begins with it.
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  }
  return out;
}

// The column gets a position but no time here; a test that depends on times calls
// UpdateColumnTimes once its chords are in place.
CStemChunk* Chord(DrawnPart& d, CMeasure& measure, int32_t position, int32_t velocity) {
  CVerticalEventChunk* column = AddColumn(measure, d.Id(), position);
  CStemChunk* chord = AddChord(*column, d.Id(), 0);
  auto head = std::make_unique<CNoteChunk>(d.Id(), 0x8004, 0);
  head->SetVelocity(velocity);
  // The chord takes a new head; it is found again through the chord.
  (void)chord->AttachHead(std::move(head));
  return chord;
}

// Answers the drawing code from plain fields. By default nothing is current and the modes are off,
// so a test sets just the fields it is about. A row counts as active when it is the one stored in
// row.
struct FakeController : CScoreEditController {
  const CPage* page = nullptr;
  const CPageLine* line = nullptr;
  const CStaffRow* row = nullptr;
  bool tempo = false;
  bool velocity = false;
  bool spacing = false;
  const CPage* GetCurrentPage() const override { return page; }
  const CPageLine* GetCurrentLine() const override { return line; }
  const CStaffRow* GetCurrentRow() const override { return row; }
  bool IsPageFormatMode() const override { return false; }
  bool IsNudgeMode() const override { return false; }
  bool IsHiddenSymbolsMode() const override { return false; }
  bool IsPropertiesTool() const override { return false; }
  bool ShowsVelocityLine() const override { return velocity; }
  bool ShowsTempoLine() const override { return tempo; }
  bool IsPartLinkingOpen() const override { return false; }
  bool IsSpacingOpen() const override { return spacing; }
  bool IsRowActive(const CStaffRow* r) const override { return r == row; }
};

// ---- items of the measures ----

TEST(MeasureItems, AnInheritedClefAtALineStartFollowsTheShowClefsOption) {
  DrawnPart d(2, 10000);  // one bar column a line
  CClefChunk* clef = AddClef(*d.Measure(0, 0), d.Id(), 0);
  // The first measure is settled before the second, because the second takes over the end clef of
  // the first. Both then point to the same clef object, and the asserts below check that before
  // any item is looked up.
  d.Measure(0, 0)->SetStartClef(nullptr);
  d.Measure(0, 1)->SetStartClef(d.Measure(0, 0)->GetEndClef());
  d.Paginate();
  ASSERT_EQ(d.Measure(0, 0)->GetStartClef(), clef);
  ASSERT_EQ(d.Measure(0, 1)->GetStartClef(), clef);
  const TDisplayItem* own = ItemOf(*d.Built(0, 0), clef);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->value, 1);

  // The option takes effect when the lists are built, so the row is built again after each change
  // instead of reusing the earlier lists.
  d.SetOption(8254, 1);
  EXPECT_EQ(ItemOf(*d.Built(0, 1), clef), nullptr);
  d.SetOption(8254, 0);
  const TDisplayItem* inherited = ItemOf(*d.Built(0, 1), clef);
  ASSERT_NE(inherited, nullptr);
  // The clef's item in its own measure has the value 1; the inherited one has 128 added to it,
  // which lets the two be told apart although they share one chunk.
  EXPECT_EQ(inherited->value, 129);
}

TEST(MeasureItems, KeysShowWhereOwnedOrAtALineStartAndCourtesyKeysAtALineEnd) {
  DrawnPart d(3, 25000);  // two bar columns a line
  CKeySignatureChunk* key = d.Measure(0, 0)->SetKeySignature(d.Transaction(), 2, 0, false);
  ASSERT_NE(key, nullptr);
  // The key set in the first measure must have been carried on to the third as the same object.
  // The searches by chunk pointer below depend on that.
  ASSERT_EQ(d.Measure(0, 2)->GetKeySignature(), key);
  d.Paginate();
  ASSERT_EQ(d.Line(0, 0)->GetColumnCount(), 2);
  CStaffRow& first = *d.Built(0, 0);
  ASSERT_NE(ItemOf(first, key), nullptr);
  // Measure 1 keeps the key of measure 0: one item only, measure 0's.
  EXPECT_EQ(std::count_if(first.GetSymbolItems().begin(), first.GetSymbolItems().end(),
                          [&first, key](int32_t i) { return first.GetDisplayPool()->Get(i)->chunk == key; }),
            1);
  // At the next line start it shows again, without naturals; no courtesy
  // key before it since the key stays.
  const TDisplayItem* again = ItemOf(*d.Built(0, 1), key);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->value, 1);

  // A different key in the third measure makes a chunk of its own there, and the asserts make sure
  // that it is new and has its courtesy display on. Without that, no item would be due on the line
  // before.
  CKeySignatureChunk* change = d.Measure(0, 2)->SetKeySignature(d.Transaction(), 3, 0, false);
  ASSERT_NE(change, key);
  ASSERT_NE(change->GetCourtesy(), 0);
  d.Paginate();
  // The first line is built again although its own measures kept their key: the courtesy item
  // belongs to the chunk of the measure that starts the next line.
  CStaffRow& before = *d.Built(0, 0);
  const TDisplayItem* courtesy = ItemOf(before, change);
  ASSERT_NE(courtesy, nullptr);
  // A left edge beyond the width of the first bar column places the courtesy key towards the end
  // of the line, not at its start.
  EXPECT_GT(courtesy->left, d.grid->GetSystem(0)->GetLayoutWidth());
}

TEST(MeasureItems, AJumpAtALineBreakIsDrawnOnceOnTheSideItBelongsTo) {
  DrawnPart d(2, 10000);  // one bar column a line
  CBarlineChunk* seam = d.grid->GetSystem(0)->GetRightBarline();
  ASSERT_NE(seam, nullptr);
  // Both columns share one barline object at the break, so a jump on it could be drawn by either
  // line. The cases below expect it on exactly one.
  ASSERT_EQ(d.grid->GetSystem(1)->GetLeftBarline(), seam);
  CBarlineChunk* first = d.grid->GetSystem(0)->GetLeftBarline();
  CBarlineChunk* last = d.grid->GetSystem(1)->GetRightBarline();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  // Each case names the barline that takes the jump and the lines that must show it. A Coda
  // appears twice: at the break it moves to the following line, while on the final barline no line
  // follows and it stays where it is.
  struct TCase {
    const char* what;
    CBarlineChunk* barline;
    int32_t kind;
    bool onFirstLine, onSecondLine;
  };
  const TCase cases[] = {
      {"a Segno at the break starts the next line", seam, kJumpSegno, false, true},
      {"a Coda at the break starts the next line", seam, kJumpCoda, false, true},
      {"a D.S. at the break ends its line", seam, kJumpDalSegno, true, false},
      {"a Fine at the break ends its line", seam, kJumpFine, true, false},
      {"a Segno before the first bar", first, kJumpSegno, true, false},
      {"a D.C. on the final barline", last, kJumpDaCapo, false, true},
      {"a Coda on the final barline", last, kJumpCoda, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    CJumpChunk* jump = c.barline->AttachJump(std::make_unique<CJumpChunk>(d.Id(), c.kind));
    ASSERT_NE(jump, nullptr);
    d.Paginate();
    ASSERT_EQ(d.part->GetPage(0)->GetLineCount(), 2);
    EXPECT_EQ(ItemOf(*d.Built(0, 0), jump) != nullptr, c.onFirstLine);
    EXPECT_EQ(ItemOf(*d.Built(0, 1), jump) != nullptr, c.onSecondLine);
    // The jump is taken off before the next case so that a barline never carries two. Removing it
    // hands it back to the caller, hence the delete.
    ASSERT_TRUE(c.barline->RemoveJump(jump));
    delete jump;
  }
}

TEST(MeasureItems, TheRhythmErrorMarkFollowsItsOption) {
  // The lower staff holds less than the bar column's longest measure.
  DrawnPart d(1, 20000, 2);
  CMeasure* full = d.Measure(0, 0);
  AddRest(*AddColumn(*full, d.Id(), 0x1000), d.Id(), 0);
  AddRest(*AddColumn(*full, d.Id(), 0x4000), d.Id(), 0);
  CMeasure* measure = d.Measure(1, 0);
  AddRest(*AddColumn(*measure, d.Id(), 0x1000), d.Id(), 0);
  // The error is judged from the column times, so these are computed for both staves first. The
  // upper staff has two rests and the lower one, which leaves the lower staff short.
  full->UpdateColumnTimes(false);
  measure->UpdateColumnTimes(false);
  ASSERT_TRUE(measure->HasRhythmError());
  for (bool on : {false, true}) {
    ASSERT_TRUE(d.doc.GetProperties()->SetPropBool(8252, on));
    RecordingScorePainter painter;
    measure->DrawStaff(painter, 0, 0);
    ASSERT_EQ(Matching(painter, "StaffLines").size(), 1u);
    EXPECT_EQ(Matching(painter, "StaffLines")[0].back(), '0');  // extra
    // The flag for the error is the last but one field of the call. Cutting two characters removes
    // the final digit and its space: a call ending in "1 0" then ends in "1". This holds while the
    // last field is one digit.
    EXPECT_EQ(painter.calls[0].substr(0, painter.calls[0].size() - 2).back(), on ? '1' : '0');
    // Printing never shows it.
    RecordingScorePainter printed;
    // Repeated with the option on as well as off, so the printing flag has to win over the option.
    measure->DrawStaff(printed, 0x80, 0);
    EXPECT_EQ(printed.calls[0].substr(0, printed.calls[0].size() - 2).back(), '0');
  }
}

// ---- lists ----

TEST(RowLists, SymbolItemsGoSmallestFirstAndReleasedItemsLeaveTheirRowAndSymbol) {
  DrawnPart d(2, 30000);
  CMeasure* measure = d.Measure(0, 0);
  AddClef(*measure, d.Id(), 0);
  measure->SetStartClef(nullptr);
  AddRest(*AddColumn(*measure, d.Id(), 0x1000), d.Id(), 0);
  AddRest(*AddColumn(*measure, d.Id(), 0x3000, true), d.Id(), 0);
  d.Paginate();
  CStaffRow& row = *d.Built(0, 0);
  const TDisplayItemPool& pool = *row.GetDisplayPool();
  ASSERT_GE(row.GetSymbolItems().size(), 3u);
  // Mirrors the order of the list: each side is capped at 65535 before multiplying. Two capped
  // sides give 4294836225, more than a 32-bit int holds, hence the int64_t. Items with equal areas
  // may stand in either order.
  const auto area = [&pool](int32_t i) {
    const TDisplayItem& item = *pool.Get(i);
    return int64_t{std::min(item.right - item.left, 65535)} * std::min(item.bottom - item.top, 65535);
  };
  EXPECT_TRUE(std::is_sorted(row.GetSymbolItems().begin(), row.GetSymbolItems().end(),
                             [&area](int32_t a, int32_t b) { return area(a) < area(b); }));
  EXPECT_EQ(row.GetTimeColumnItems().size(), 2u);
  EXPECT_FALSE(row.GetBarlineItems().empty());
  for (int32_t i : row.GetSymbolItems()) EXPECT_EQ(pool.Get(i)->row, &row);

  // The symbol is read from the item before Release, since afterwards the item is no longer tied
  // to it. The index must then be gone from the row's list and from the symbol's own list, or
  // either would lead to a freed slot.
  const int32_t index = row.GetSymbolItems().front();
  CChunk* symbol = pool.Get(index)->chunk;
  ASSERT_NE(symbol, nullptr);
  row.GetDisplayPool()->Get(index)->Release();
  row.GetDisplayPool()->Free(index);
  EXPECT_EQ(std::count(row.GetSymbolItems().begin(), row.GetSymbolItems().end(), index), 0);
  EXPECT_EQ(std::count(symbol->GetDrawItemIndices().begin(), symbol->GetDrawItemIndices().end(), index), 0);

  // With lyrics hidden, rebuilding the time columns makes none.
  d.SetOption(8247, 1);
  // Counted after the release above, so the comparison covers the rebuild alone. Passing true
  // renews the time columns and leaves the symbol items in place.
  const size_t symbols = row.GetSymbolItems().size();
  row.BuildDisplayLists(d.Line(0, 0)->GetColumns(), true);
  EXPECT_TRUE(row.GetTimeColumnItems().empty());
  EXPECT_EQ(row.GetSymbolItems().size(), symbols);
  row.ClearDisplayLists(false);
  EXPECT_TRUE(row.GetSymbolItems().empty());
  EXPECT_FALSE(row.IsListsBuilt());
}

// The rectangle starting at 200 meets the item that ends at 200, so edges count as inside. The
// misses keep a distance of two units (202 against 200, 98 against 100); what happens at one unit
// is not pinned down here.
TEST(RowLists, MeetsRectCountsTouchingRectangles) {
  TDisplayItem item;
  item.left = 100, item.top = 100, item.right = 200, item.bottom = 200;
  EXPECT_TRUE(item.MeetsRect(150, 150, 160, 160));  // inside
  EXPECT_TRUE(item.MeetsRect(200, 150, 220, 170));  // touching the right side
  EXPECT_TRUE(item.MeetsRect(0, 0, 400, 400));      // covering
  EXPECT_FALSE(item.MeetsRect(202, 150, 220, 170));
  EXPECT_FALSE(item.MeetsRect(150, 0, 160, 98));
}

// A symbol of an ossia line: an item over a range of the row.
class OssiaSegment : public CMeasureChunk {
 public:
  OssiaSegment(uint32_t id, int32_t from, int32_t to) : CMeasureChunk(id, MakeTag("oss~")), m_from(from), m_to(to) {}
  // Takes a slot from the pool, fills it and reports its index through items, which is how the row
  // learns of it. The bounds are shifted by the x of the measure, and the height is a fixed 2048
  // units, as the test looks at horizontal overlap.
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t x, int32_t space, std::vector<int32_t>& items) override {
    (void)space;
    const int32_t index = pool.Take();
    pool.Get(index)->Set(this, x + m_from, 0x8800000, x + m_to, 0x8800800, 0);
    items.push_back(index);
  }
  void Draw(IScorePainter&, const TDisplayItem*, uint32_t, int32_t) override {}

 private:
  int32_t m_from, m_to;
};

TEST(RowLists, AnOssiaRowKeepsOnlyItemsOverlappingItsSegments) {
  DrawnPart d(1, 10000, 2);  // the bar column keeps its width of 10000
  // The staff becomes an ossia before the pages are built, so that its row is laid out as one.
  d.grid->GetStaff(1)->SetOssiaKind(kOssiaAbove);
  CMeasure* ossia = d.Measure(1, 0);
  ossia->AddChunk(new OssiaSegment(d.Id(), 2000, 6000));
  // One rest is placed to fall between the 2000 and 6000 of the segment and the other to the right
  // of it, so one column must survive the filter and the other must not.
  CVerticalEventChunk* inside = AddColumn(*ossia, d.Id(), 0x3000);
  CVerticalEventChunk* outside = AddColumn(*ossia, d.Id(), 0x7800);
  AddRest(*inside, d.Id(), 0);
  AddRest(*outside, d.Id(), 0);
  d.Paginate();
  // Looked up by staff, so the test does not depend on where the ossia row stands among the rows
  // of the line.
  CStaffRow* row = d.Line(0, 0)->FindRowOfStaff(d.grid->GetStaff(1));
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->IsOssia());
  row->BuildDisplayLists(d.Line(0, 0)->GetColumns(), false);
  ASSERT_EQ(row->GetOssiaRanges().size(), 1u);
  const TOssiaRange range = row->GetOssiaRanges()[0];
  for (int32_t i : row->GetSymbolItems()) {
    const TDisplayItem& item = *row->GetDisplayPool()->Get(i);
    // An item that ends exactly at range.from, or starts exactly at range.to, still counts as
    // overlapping.
    const bool overlaps = !(item.right < range.from || item.left > range.to);
    EXPECT_TRUE(overlaps) << item.left << ".." << item.right;
  }
  EXPECT_NE(ItemOf(*row, inside), nullptr);
  EXPECT_EQ(ItemOf(*row, outside), nullptr);
}

// ---- tempo and velocity lines ----

TEST(ControllerLines, AnAccelerandoRampsFromTheTempoInForceAndMarksAreNotClamped) {
  DrawnPart d(1, 30000);
  CMeasure* measure = d.Measure(0, 0);
  CVerticalEventChunk* start = AddColumn(*measure, d.Id(), 0x1000);
  AddRest(*start, d.Id(), 0);
  CVerticalEventChunk* end = AddColumn(*measure, d.Id(), 0x6000);
  AddRest(*end, d.Id(), 0);
  CAccelerandoChunkData* accel = nullptr;
  {
    // The braces end the edit level as soon as the span exists; its values are set and the pages
    // built outside it.
    CEditLevel level(d.Transaction(), 1);
    // The span runs from 0x0800 to 0x7000 and so encloses the columns at 0x1000 and 0x6000, which
    // become its first and last columns.
    accel = CreateAccelerandoSpan(d.Transaction(), measure, 0x0800, measure, 0x7000,
                                  CAccelerandoChunkData::kAccelerando);
  }
  ASSERT_NE(accel, nullptr);
  // Both values are percentages of the tempo in force. No mark is set, so that is 120: 100 begins
  // the ramp at 120 and 50 ends it at 60.
  accel->SetBeginValue(100);
  accel->SetEndValue(50);
  ASSERT_EQ(accel->GetFirstColumn(), start);
  ASSERT_EQ(accel->GetLastColumn(), end);
  d.Paginate();
  CStaffRow& row = *d.Built(0, 0);
  row.BuildTempoLine();
  const TTempoPointPool& pool = *row.GetTempoPool();
  // Eleven points make up the ramp, from k = 0 to 10, and a twelfth returns to the tempo before
  // it. The drop of 60 over ten steps is 6 a step, or 6 * 33 = 198 in y.
  ASSERT_EQ(row.GetTempoPoints().size(), 12u);
  for (int k = 0; k <= 10; ++k) {
    EXPECT_EQ(pool.Get(row.GetTempoPoints()[static_cast<size_t>(k)])->y, TempoY(120) - 198 * k) << k;
  }
  EXPECT_EQ(pool.Get(row.GetTempoPoints()[10])->y, TempoY(60));
  const TTempoPoint& back = *pool.Get(row.GetTempoPoints()[11]);
  EXPECT_EQ(back.y, TempoY(120));
  EXPECT_GT(back.x, end->GetX());
  EXPECT_EQ(pool.Get(row.GetTempoPoints()[0])->x, start->GetX());

  // A mark of 250 after the ramp; a new ramp from it stays within 200.
  auto ownedMark = std::make_unique<CTempoMarkChunk>(d.Id());
  ownedMark->SetPosition(0x7800);
  ownedMark->SetTempo(4, 0, 250, true);
  auto* mark = measure->AddChunk(std::move(ownedMark));
  // 150 percent of 120 starts the ramp at 180, within the bound of 200 checked in the loop below.
  // The mark's point is left out of that check and compared with the mark's own tempo instead.
  accel->SetBeginValue(150);
  // The points are built again because the new mark and begin value are not in the earlier ones.
  // The list is then read afresh, as its indices may differ.
  row.BuildTempoLine();
  const TTempoPoint& last = *pool.Get(row.GetTempoPoints().back());
  EXPECT_EQ(last.chunk, mark);
  EXPECT_EQ(last.y, TempoY(mark->GetTempo()));
  for (int32_t i : row.GetTempoPoints()) {
    if (pool.Get(i)->chunk != mark) {
      EXPECT_LE(pool.Get(i)->y, TempoY(200));
    }
  }

  RecordingScorePainter painter;
  row.DrawTempoLine(painter, d.Line(0, 0)->GetColumns(), d.grid->GetSystem(0));
  // Each point is a step in the line and gives one vertical segment. With n points there are n + 1
  // level stretches: before the first, between neighbours and after the last.
  EXPECT_EQ(Matching(painter, "VerticalSegment").size(), row.GetTempoPoints().size());
  EXPECT_EQ(Matching(painter, "HorizontalSegment").size(), row.GetTempoPoints().size() + 1);
}

TEST(ControllerLines, DefaultVelocitiesInsideAHairpinFollowItsRampByTime) {
  DrawnPart d(1, 30000);
  CMeasure* measure = d.Measure(0, 0);
  // Three chords have the default velocity of 85 and take theirs from the hairpin. The third
  // chord's 70 is set on purpose and must be drawn unchanged, although it lies inside the span.
  Chord(d, *measure, 0x1000, 85);
  Chord(d, *measure, 0x3000, 85);
  Chord(d, *measure, 0x5000, 70);
  Chord(d, *measure, 0x7000, 85);
  // The ramp runs over time and not over position, so the column times must be known before they
  // are read below and before the line is drawn.
  measure->UpdateColumnTimes(false);
  CHairpinChunkData* hairpin = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    hairpin = CreateHairpinSpan(d.Transaction(), measure, 0x0800, measure, 0x7800, CDynamicsChunkData::kCrescendo);
  }
  ASSERT_NE(hairpin, nullptr);
  hairpin->SetBeginVelocity(40);
  hairpin->SetEndVelocity(100);
  std::vector<CStemChunk*> chords;
  hairpin->GetChords(chords);
  ASSERT_EQ(chords.size(), 4u);
  const int32_t t0 = chords[0]->GetColumn()->GetTime();
  const int32_t t1 = chords[3]->GetColumn()->GetTime();
  const int32_t t = chords[1]->GetColumn()->GetTime();
  // The second chord must lie strictly between the outer two. This also keeps t1 - t0 above zero
  // for the division in the expected value.
  ASSERT_LT(t0, t);
  ASSERT_LT(t, t1);
  d.Paginate();
  CStaffRow& row = *d.Built(0, 0);
  RecordingScorePainter painter;
  row.DrawVelocityLine(painter);
  std::vector<int32_t> ys;
  // The y is the last field of the call. The substring starts at the space before it, which stoi
  // skips.
  for (const std::string& call : Matching(painter, "VelocityMark")) ys.push_back(std::stoi(call.substr(call.rfind(' '))));
  std::sort(ys.begin(), ys.end());
  // The outer chords get the begin and end velocities, 40 and 100. The second is interpolated in
  // whole numbers: a third of the way through, it would be 40 + 60 / 3 = 60. Both lists are
  // sorted, so the order of drawing does not matter.
  std::vector<int32_t> expected{DrawnVelocityY(40), DrawnVelocityY(40 + 60 * (t - t0) / (t1 - t0)), DrawnVelocityY(70),
                                DrawnVelocityY(100)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ys, expected);
}

// ---- pages ----

TEST(PageDrawing, PageNumbersFollowTheirOptions) {
  DrawnPart d(1, 20000);
  TPageSetup setup;
  setup.Width = 20000;
  setup.Height = 30000;
  setup.LeftMargin = 1000, setup.RightMargin = 2000, setup.TopMargin = 3000, setup.BottomMargin = 4000;
  d.SetOption(8244, 1);
  d.SetOption(8300, 4);
  d.SetOption(8246, 1);
  {
    // The pages are constructed directly from the setup, so no pagination is needed. The second
    // argument is the page index, counted from 0.
    CPage first(setup, 0, d.part);
    RecordingScorePainter painter;
    first.Draw(painter, nullptr);
    EXPECT_TRUE(Matching(painter, "PageNumber").empty());
  }
  d.SetOption(8245, 3);
  for (int32_t role : {kRoleLeft, kRoleRight, kRoleHeader}) {
    setup.Role = role;
    // The expected coordinates come from the setup: 26000 is the height of 30000 less the bottom
    // margin of 4000, 1000 is the left margin, and 18000 is the width of 20000 less the right
    // margin of 2000.
    CPage second(setup, 1, d.part);
    RecordingScorePainter painter;
    second.Draw(painter, nullptr);
    // Bottom line, right or left by the side of the page, number 4 + 1.
    EXPECT_EQ(Matching(painter, "PageNumber"),
              std::vector<std::string>{"PageNumber K0 0 26000 1000 18000 " +
                                       std::to_string(role == kRoleLeft ? 1 : 0) + " 5"});
  }
}

TEST(PageDrawing, TitlesNameThePartOnlyAmongSeveralParts) {
  DrawnPart d(1, 20000);
  d.score->SetTitle("Song");
  d.score->SetComposer("Writer");
  CPage page(TPageSetup(), 0, d.part);
  // The composer stands below the title, so the heights add up: the title is drawn at 500 and the
  // composer at 500 + 300 = 800.
  page.SetTitleHeight(500);
  page.SetComposerHeight(300);
  RecordingScorePainter alone;
  page.Draw(alone, nullptr);
  EXPECT_EQ(Matching(alone, "Title"), std::vector<std::string>{"Title 500 Song"});
  EXPECT_EQ(Matching(alone, "Composer"), std::vector<std::string>{"Composer 800 Writer"});

  // Lines the file broke are drawn as lines, not as a box for the break.
  d.score->SetComposer("Words: one\r\nMusic: two");
  RecordingScorePainter broken;
  page.Draw(broken, nullptr);
  EXPECT_EQ(Matching(broken, "Composer"), std::vector<std::string>{"Composer 800 Words: one|Music: two"});
  d.score->SetComposer("Writer");

  // The same page object is drawn again after the score gains a part. Its title changes, so the
  // number of parts is looked up while drawing and not kept from construction.
  CPart* second = d.AddPart("");
  RecordingScorePainter named;
  page.Draw(named, nullptr);
  EXPECT_EQ(Matching(named, "Title"), std::vector<std::string>{"Title 500 Song - Piano"});
  CPage unnamed(TPageSetup(), 0, second);
  unnamed.SetTitleHeight(500);
  RecordingScorePainter bare;
  unnamed.Draw(bare, nullptr);
  EXPECT_EQ(Matching(bare, "Title"), std::vector<std::string>{"Title 500 Song"});
}

TEST(PageDrawing, AnInstrumentsBracedStavesShowItsNameOnceAcrossThem) {
  // A piano of two staves under a brace, then a cello.
  DrawnPart d(4, 20000, 3);
  // Both piano staves carry 0x100, the upper with 0x200 and the lower with 0x400. The cello has
  // none of these three bits, which leaves it outside the brace.
  const uint32_t brace[] = {0x100 | 0x200 | 7, 0x100 | 0x400 | 7, 7};
  const char* names[] = {"Piano", "Piano", "Cello"};
  const char* shortNames[] = {"Pno.", "Pno.", "Vc."};
  for (int s = 0; s < 3; ++s) {
    d.grid->GetStaff(s)->SetBracketFlagsDirect(brace[s]);
    d.grid->GetStaff(s)->SetName(names[s]);
    d.grid->GetStaff(s)->SetAbbreviation(shortNames[s]);
  }
  d.SetOption(8240, 0);
  d.Paginate();
  CPageLine& first = *d.Line(0, 0);
  ASSERT_EQ(first.GetRowCount(), 3);
  RecordingScorePainter painter;
  first.Draw(painter, nullptr);
  const std::vector<std::string> drawn = Matching(painter, "StaffName");
  ASSERT_EQ(drawn.size(), 2u);
  // A hyphen in the recorded call stands for a range of rows. The test relies on neither name
  // containing one itself.
  EXPECT_NE(drawn[0].find("-"), std::string::npos) << drawn[0];  // from the first row to the second
  EXPECT_NE(drawn[0].find(" 0 Piano"), std::string::npos) << drawn[0];
  EXPECT_EQ(drawn[1].find("-"), std::string::npos) << drawn[1];
  EXPECT_NE(drawn[1].find(" 0 Cello"), std::string::npos) << drawn[1];

  // Names broken over lines in the file come as lines.
  d.grid->GetStaff(2)->SetName("Violon-\ncello");
  RecordingScorePainter broken;
  first.Draw(broken, nullptr);
  EXPECT_NE(Matching(broken, "StaffName")[1].find("Violon-|cello"), std::string::npos)
      << Matching(broken, "StaffName")[1];
}

TEST(PageDrawing, WithoutAControllerNoPaperMarginsOrMarkersAndOssiaRowsGetNoNames) {
  DrawnPart d(1, 20000, 2);
  IPropertiesOwner application;
  application.CreatePropertySet(false);
  application.DeclareBool(66, false, true);
  // The previous settings are kept and put back at the end, because application is a local object
  // and must not stay installed after the test.
  IPropertiesOwner* before = SetAppSettings(&application);
  d.grid->GetStaff(1)->SetOssiaKind(kOssiaAbove);
  d.SetOption(8240, 2);
  d.Paginate();
  CPage& page = *d.part->GetFirstPage();
  // The ossia staff has a row of its own. Two rows but a single StaffName call below therefore
  // show that the ossia row was passed over.
  ASSERT_EQ(page.GetLine(0)->GetRowCount(), 2);

  RecordingScorePainter printed;
  page.Draw(printed, nullptr);
  EXPECT_TRUE(Matching(printed, "Paper").empty());
  EXPECT_TRUE(Matching(printed, "Margins").empty());
  EXPECT_TRUE(Matching(printed, "LineMarker").empty());
  EXPECT_EQ(Matching(printed, "StaffName").size(), 1u);
  EXPECT_FALSE(Matching(printed, "StaffLines").empty());

  // The same page is drawn again with nothing changed but the controller, so the additional calls
  // come from it: paper, margins and line marker, and the row frames with the spacing tool open on
  // the current line.
  FakeController controller;
  controller.page = &page;
  controller.line = page.GetLine(0);
  controller.spacing = true;
  RecordingScorePainter shown;
  page.Draw(shown, &controller);
  EXPECT_EQ(Matching(shown, "Paper").size(), 1u);
  EXPECT_EQ(Matching(shown, "Margins").size(), 1u);
  EXPECT_EQ(Matching(shown, "LineMarker").size(), 1u);
  EXPECT_EQ(Matching(shown, "RowFrames").size(), 1u);
  SetAppSettings(before);
}

TEST(PageDrawing, PublishingHandsPagesAndRowsToThePainter) {
  DrawnPart d(1, 20000);
  d.Paginate();
  RecordingScorePainter painter;
  d.part->PublishLayout(painter);
  // Guards the indexed access below. The calls are compared by prefix only, so fields after the
  // listed ones are left open.
  ASSERT_GE(painter.calls.size(), 4u);
  // The page is 22000 wide: the content width of 20000 plus the two side margins of 1000 each.
  EXPECT_EQ(painter.calls[0].rfind("AddPage K0 22000 100000 1000 1000 1000 1000", 0), 0u);
  EXPECT_EQ(painter.calls[1].rfind("AdvanceY", 0), 0u);
  EXPECT_EQ(painter.calls[2].rfind("AddStaffRow K1 0", 0), 0u);
  EXPECT_EQ(painter.calls[3].rfind("AdvanceY", 0), 0u);
}

}  // namespace
