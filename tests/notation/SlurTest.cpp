// Slurs: their defaults and record, their control heights and handles, the
// chords under them, their copy and deletion, and their drawing.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/settings/AppSettings.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/ArcChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/SlurChunkData.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/StaffRow.h"
#include "../score/RecordingScorePainter.h"
#include "NoteTestSupport.h"
#include "midi/MidiSlur.h"

namespace {

// The edit level stays open until the slur has been created and closes on return, so a test can
// undo its own later edits apart from the creation.
CSlurChunkData* MakeSlur(MeasureDocument& d, CMeasure* from, int32_t fromPosition, CMeasure* to, int32_t toPosition) {
  CEditLevel level(d.Transaction(), 1);
  return CreateSlur(d.Transaction(), from, fromPosition, to, toPosition);
}

// Builds four x and y pairs. The end heights y0 and y3 are absolute, while dy1 and dy2 are offsets
// from the nearer end; both control points keep the default horizontal distance of 600.
TArcPoints Points(int32_t y0, int32_t dy1, int32_t dy2, int32_t y3) {
  TArcPoints p;
  p.values = {0, y0, 600, dy1, 600, dy2, 0, y3};
  return p;
}

}  // namespace

TEST(Slur, ANewSlurHasItsDefaultsAndItsRecordGivesThemBack) {
  CSlurChunkData slur(5);
  EXPECT_EQ(slur.GetPoints().values, (std::array<int32_t, 8>{0, 0x8800a00, 600, 375, 600, 375, 0, 0x8800a00}));
  // The default extension comes from the application settings, so the test compares with the
  // setting, cut to a byte, instead of a fixed number.
  EXPECT_EQ(slur.GetExtension(), static_cast<uint8_t>(GetAppSettingInt(CSlurChunkData::kExtensionOption)));
  EXPECT_EQ(slur.GetVoice(), -1);

  MeasureDocument d;
  auto* saved = d.grid->GetStaff(0)->AddSpan(std::make_unique<CSlurChunkData>(6));
  saved->SetPoints(Points(0x8800400, -900, 500, 0x8800200));
  saved->SetVoice(3);
  // The second argument says whether the extension is on: false keeps the value 60 but reports the
  // extension as off.
  saved->SetExtend(60, false);
  saved->SetSpareFlag(true);
  CZidWriter w;
  saved->SaveRecord(w);
  ReadBack read(w);
  ASSERT_TRUE(read.ok);
  auto* back = read.Get<CSlurChunkData>(0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPoints(), saved->GetPoints());
  EXPECT_EQ(back->GetVoice(), 3);
  EXPECT_EQ(back->GetExtendValue(), 60);
  EXPECT_TRUE(back->IsExtendOff());
  EXPECT_EQ(back->GetSpareFlag(), 1);
  // Comparing a second save byte for byte also covers stored values that have no check of their
  // own above.
  CZidWriter again;
  back->SaveRecord(again);
  EXPECT_EQ(again.GetBytes(), w.GetBytes());
}

// A damaged file cannot give a slur a voice slot that does not exist, and an
// end height without placement bits lies on the own staff.
TEST(Slur, AVoiceOutsideTheSlotsReadsAsEveryVoice) {
  // The list holds the valid range -1 to 3, the nearest values outside it and the lowest signed
  // byte. Whatever lies outside reads as -1, so 4 and -2 both become every voice.
  for (int32_t voice : {-1, 0, 3, 4, 100, -2, -128}) {
    MeasureDocument d;
    auto* slur = d.grid->GetStaff(0)->AddSpan(std::make_unique<CSlurChunkData>(6));
    // The first height lacks the placement bits and reads back as 0x8000400, with 0x8000000 added.
    // The last height already has them and must come through unchanged.
    slur->SetPoints(Points(0x400, 375, 375, 0x8800400));
    CZidWriter w;
    slur->SaveRecord(w);
    std::vector<uint8_t> bytes = w.GetBytes();
    // The voice byte follows the span part and the arc, three bytes from the end.
    bytes[bytes.size() - 3] = static_cast<uint8_t>(static_cast<int8_t>(voice));
    CScoreObjectList list;
    ReaderOver reader(bytes, kZidCurrentVersion);
    ASSERT_TRUE(ReadZidRecords(list, reader));
    auto* back = dynamic_cast<CSlurChunkData*>(list.at(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetVoice(), voice >= -1 && voice <= 3 ? voice : -1) << voice;
    EXPECT_EQ(back->GetPoint(0, true), 0x8000400);
    EXPECT_EQ(back->GetPoint(3, true), 0x8800400);
    // The list holds plain pointers, so the objects read in this round are deleted by hand.
    DeleteObjects(list);
  }
}

TEST(Slur, ControlHeightsFollowTheDifferenceOfTheEnds) {
  struct Case {
    int32_t y0, dy1, dy2, y3, wantDy1, wantDy2;
  };
  // When both controls bend the same way and the ends differ, one of them gets three quarters of
  // the difference: 0x400 is 1024 and gives 768, 0x300 is 768 and gives 576. For a bend upwards
  // this is the control at the lower end, for a bend downwards the one at the higher end; the
  // other stays at 375. Level ends, and controls that bend in opposite directions, get 768 each.
  // The signs never change.
  const Case cases[] = {
      {0x8800000, 300, 300, 0x8800000, 768, 768},     {0x8800000, -300, 300, 0x8800200, -768, 768},
      {0x8800400, 375, 375, 0x8800000, 375, 768},     {0x8800400, -375, -375, 0x8800000, -768, -375},
      {0x8800000, -375, -375, 0x8800400, -375, -768}, {0x8800000, 375, 375, 0x8800400, 768, 375},
      {0x8800000, 375, 375, 0x8800300, 576, 375},
  };
  for (const Case& c : cases) {
    CSlurChunkData slur(1);
    slur.SetPoints(Points(c.y0, c.dy1, c.dy2, c.y3));
    slur.AdjustControlHeights(DirectTransaction());
    EXPECT_EQ(slur.GetPoint(1, true), c.wantDy1) << std::hex << c.y0 << " " << c.y3;
    EXPECT_EQ(slur.GetPoint(2, true), c.wantDy2) << std::hex << c.y0 << " " << c.y3;
    // Only heights are adjusted; the horizontal distance stays as it was.
    EXPECT_EQ(slur.GetPoint(1, false), 600);
  }
  CSlurChunkData slur(1);
  slur.SetPoints(Points(0, 375, -500, 0));
  // Flipping changes the sign and keeps the size. The first call turns 375 into -375 and leaves
  // -500 alone, the second turns -500 into 500.
  slur.FlipControlHeights(DirectTransaction(), false);
  EXPECT_EQ(slur.GetPoint(1, true), -375);
  EXPECT_EQ(slur.GetPoint(2, true), -500);
  slur.FlipControlHeights(DirectTransaction(), true);
  EXPECT_EQ(slur.GetPoint(2, true), 500);
}

TEST(Slur, ControlHandlesKeepACurveNearTheirEnd) {
  struct Case {
    int handle;
    int32_t x, y, wantDx, wantDy;
  };
  const int32_t y0 = 0x8800000;
  const int32_t y3 = 0x8800400;
  // The drag starts at x 1000 with the control 600 away from its end. Handle 1 adds the movement,
  // so 1100 gives 700; handle 2 subtracts it, so 900 gives 700 as well. Results below zero are
  // held at 0: 1700 would give -100. The height is the distance to the handle's own end with a
  // size of at least 256, and a distance of exactly zero counts as downwards.
  const Case cases[] = {
      {1, 1100, y0 + 200, 700, 256},  {1, 1100, y0 - 255, 700, -256}, {1, 1100, y0, 700, -256},
      {1, 1400, y0 + 700, 1000, 700}, {1, 400, y0, 0, -256},          {2, 900, y3 + 100, 700, 256},
      {2, 900, y3 - 300, 700, -300}, {2, 1700, y3, 0, -256},
  };
  for (const Case& c : cases) {
    CSlurChunkData slur(1);
    slur.SetPoints(Points(y0, 375, 375, y3));
    slur.DragHandle(nullptr, c.handle, 1000, 0, c.x, c.y, DirectTransaction());
    EXPECT_EQ(slur.GetPoint(c.handle, false), c.wantDx) << c.handle << " " << c.x;
    EXPECT_EQ(slur.GetPoint(c.handle, true), c.wantDy) << c.handle << " " << c.y;
  }
}

TEST(Slur, ItAnchorsTheChordsOfItsVoiceBetweenItsMarkers) {
  ChordDocument d(2);
  // This chord lies ahead of the start marker at 0x1000, and the one at 0x6000 in the second bar
  // lies past the end marker at 0x4000. Neither may become an anchor.
  CStemChunk* before = d.Chord(d.Column(0, 0x0800), 4, {0x88004});
  CStemChunk* first = d.Chord(d.Column(0, 0x2000), 4, {0x88004});
  CVerticalEventChunk* shared = d.Column(1, 0x1000);
  CStemChunk* upper = d.Chord(shared, 4, {0x88006}, 0);
  CStemChunk* lower = d.Chord(shared, 4, {0x88002}, 1);
  CStemChunk* after = d.Chord(d.Column(1, 0x6000), 4, {0x88004});
  CSlurChunkData* slur = MakeSlur(d, d.Measure(0, 0), 0x1000, d.Measure(0, 1), 0x4000);
  ASSERT_NE(slur, nullptr);
  // Anchors come in time order, and within one column in the order of the voice slots.
  EXPECT_EQ(slur->CollectAnchors(), (std::vector<CStemChunk*>{first, upper, lower}));
  slur->SetVoice(1);
  EXPECT_EQ(slur->CollectAnchors(), (std::vector<CStemChunk*>{lower}));
  // This value selects no chord at all, unlike -1, which selects the chords of every voice.
  slur->SetVoice(CSlurChunkData::kNoVoice);
  EXPECT_TRUE(slur->CollectAnchors().empty());
  slur->SetVoice(-1);
  EXPECT_EQ(slur->GetFirstAnchor(), first);
  EXPECT_EQ(slur->GetLastAnchor(), lower);
  EXPECT_TRUE(slur->StartsAtColumn(first->GetColumn()));
  EXPECT_TRUE(slur->EndsAtColumn(shared));
  EXPECT_FALSE(slur->EndsAtColumn(after->GetColumn()));
  EXPECT_FALSE(slur->StartsAtColumn(before->GetColumn()));

  // Below: the ends two steps under the columns' lowest reach.
  slur->SetSide(DirectTransaction(), true);
  // A staff step is 256 units, so two steps are 512.
  EXPECT_EQ(slur->GetPoint(0, true), first->GetColumn()->GetBottomExtent() - 512);
  EXPECT_EQ(slur->GetPoint(3, true), shared->GetBottomExtent() - 512);
  EXPECT_LT(slur->GetPoint(1, true), 0);
  EXPECT_TRUE(slur->IsCurvedDown());
}

TEST(Slur, ACopyKeepsTheExtensionOffAndTheShape) {
  MeasureDocument d(1, 2);
  CSlurChunkData* model = MakeSlur(d, d.Measure(0, 0), 0x1000, d.Measure(0, 1), 0x2000);
  model->SetExtend(70, false);
  // These values differ from a new slur's defaults, so the equality below can only come from the
  // copying.
  model->SetPoints(Points(0x8800200, -600, -700, 0x8800600));
  CSlurChunkData* copy = MakeSlur(d, d.Measure(0, 0), 0x3000, d.Measure(0, 1), 0x4000);
  {
    // The level has to close before the undo below, so the copying sits in a block of its own.
    // That one undo restores all the copied values to the defaults.
    CEditLevel level(d.Transaction(), 1);
    copy->CopyFrom(d.Transaction(), *model);
  }
  EXPECT_TRUE(copy->IsExtendOff());
  EXPECT_EQ(copy->GetExtendValue(), 70);
  EXPECT_EQ(copy->GetPoints(), model->GetPoints());
  ASSERT_TRUE(d.History().Undo());
  EXPECT_FALSE(copy->IsExtendOff());
  EXPECT_EQ(copy->GetPoint(1, true), 375);
}

TEST(Slur, DeletingAndUndoingGivesBackTheSlurItsMarkersAndItsValues) {
  MeasureDocument d(1, 3);
  CSlurChunkData* slur = MakeSlur(d, d.Measure(0, 0), 0x1000, d.Measure(0, 2), 0x2000);
  // These setters bypass the history, so the deletion itself has to preserve the values for its
  // undo.
  slur->SetVoice(2);
  slur->SetExtend(12, true);
  slur->SetHidden(true);
  slur->SetPoints(Points(0x8800200, -600, -700, 0x8800600));
  // The ids and points are taken now because the slur pointer is not used again once the slur has
  // been deleted.
  const uint32_t id = slur->GetId();
  const uint32_t startId = slur->GetStartMarker()->GetId();
  const TArcPoints points = slur->GetPoints();
  CStaff* staff = d.grid->GetStaff(0);
  // Deleting any one segment is meant for the slur as a whole: the span leaves the staff, and the
  // markers and segments leave all three measures.
  ASSERT_TRUE(slur->GetSegments().front()->Delete(d.Transaction(), 0));
  EXPECT_EQ(staff->FindSpanById(id), nullptr);
  EXPECT_EQ(d.Measure(0, 0)->FindChunkById(startId), nullptr);
  for (int32_t c = 0; c < 3; ++c) EXPECT_TRUE(d.Measure(0, c)->GetChunks().empty());
  ASSERT_TRUE(d.History().Undo());
  // The slur is searched for by its id, as the undo need not bring back the same object. Its
  // markers keep their ids too.
  auto* back = dynamic_cast<CSlurChunkData*>(staff->FindSpanById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPoints(), points);
  EXPECT_EQ(back->GetVoice(), 2);
  EXPECT_EQ(back->GetExtendValue(), 12);
  EXPECT_FALSE(back->IsExtendOff());
  EXPECT_TRUE(back->IsHidden());
  ASSERT_NE(back->GetStartMarker(), nullptr);
  EXPECT_EQ(back->GetStartMarker()->GetId(), startId);
  EXPECT_EQ(back->GetStartMarker()->GetMeasure(), d.Measure(0, 0));
  EXPECT_EQ(back->GetEndMarker()->GetPosition(), 0x2000);
  EXPECT_EQ(back->GetSegments().size(), 3u);
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(staff->FindSpanById(id), nullptr);
}

TEST(Slur, ASegmentDrawsItsPartOfTheWholeCurveClippedToItself) {
  MeasureDocument d(1, 2);
  CSlurChunkData* slur = MakeSlur(d, d.Measure(0, 0), 0x4000, d.Measure(0, 1), 0x4000);
  ASSERT_EQ(slur->GetSegments().size(), 2u);
  const int32_t s = d.Measure(0, 0)->GetLayoutLineDistance();
  for (CLongChunk* segment : slur->GetSegments()) {
    RecordingScorePainter painter;
    // Without a display item there is no row to break the slur at, so both segments draw the whole
    // curve.
    segment->Draw(painter, nullptr, 0, 0);
    ASSERT_EQ(painter.calls.size(), 3u);
    EXPECT_EQ(painter.calls[0], "PushColor 256 -1 0");
    // Every segment draws the one curve from the first head's middle.
    const int32_t x0 = segment->GetLeftX() - segment->GetLengthBefore() - slur->GetStartOffset(s);
    const int32_t x3 = segment->GetRightX() + segment->GetLengthAfter() + slur->GetEndOffset(s);
    // The expected call lists the four curve points as x and y pairs, followed by the left and
    // right clip limits. The second control lies 600 before the end, the first 600 after the
    // start.
    const std::string want = "Bezier " + std::to_string(x0) + " " + std::to_string(0x8800a00) + " " +
                             std::to_string(x0 + 600) + " " + std::to_string(0x8800a00 + 375) + " " +
                             std::to_string(x3 - 600) + " " + std::to_string(0x8800a00 + 375) + " " +
                             std::to_string(x3) + " " + std::to_string(0x8800a00) + " " +
                             std::to_string(segment->GetLeftX()) + " " + std::to_string(segment->GetRightX());
    EXPECT_EQ(painter.calls[1], want);
  }
}

TEST(Slur, ASlurBrokenByALineBreakDrawsOneArcALineAtItsEndsHeights) {
  // From the middle of the first bar, on the first line, to the middle of the
  // third, on the second line; its end lies two steps lower than its start.
  MeasureDocument d(1, 3);
  CSlurChunkData* slur = MakeSlur(d, d.Measure(0, 0), 0x4000, d.Measure(0, 2), 0x4000);
  ASSERT_EQ(slur->GetSegments().size(), 3u);
  slur->SetPoints(Points(0x8800a00, 375, 375, 0x8800800));
  CStaffRow first;
  CStaffRow second;
  // The rows are filled by hand to put bars 0 and 1 on one line and bar 2 on the next; each
  // display item below tells its segment which row it is drawn in.
  first.GetMeasures() = {d.Measure(0, 0), d.Measure(0, 1)};
  second.GetMeasures() = {d.Measure(0, 2)};
  const int32_t s = d.Measure(0, 0)->GetLayoutLineDistance();
  std::vector<std::vector<int64_t>> arcs;
  for (CLongChunk* segment : slur->GetSegments()) {
    TDisplayItem item;
    item.row = segment->GetMeasure() == d.Measure(0, 2) ? &second : &first;
    RecordingScorePainter painter;
    segment->Draw(painter, &item, 0, 0);
    ASSERT_EQ(painter.calls.size(), 3u);
    // The text call is split back into numbers. Indices 0 to 7 are the four points as x and y
    // pairs, so 1 and 7 are the end heights and 3 and 5 the control heights; 8 and 9 are the clip
    // limits.
    std::istringstream in(painter.calls[1]);
    std::string name;
    in >> name;
    std::vector<int64_t> values;
    for (int64_t v = 0; in >> v;) values.push_back(v);
    arcs.push_back(values);
  }
  CLongChunk* start = slur->GetSegments()[0];
  CLongChunk* lineEnd = slur->GetSegments()[1];
  CLongChunk* end = slur->GetSegments()[2];
  // The first line's two segments draw one arc (each in its own measure's
  // x) from the start to the line's end, at the start's height, bent above;
  // clipped to each segment.
  const int32_t startWidth = start->GetRightX() - start->GetLeftX();
  const int32_t lineEndWidth = lineEnd->GetRightX() - lineEnd->GetLeftX();
  EXPECT_EQ(arcs[0][0], start->GetLeftX());
  // The arc runs on through the neighbouring segment, so that segment's width is added here and
  // the first one's is subtracted for the second segment below.
  EXPECT_EQ(arcs[0][6], start->GetRightX() + lineEndWidth);
  EXPECT_EQ(arcs[1][0], lineEnd->GetLeftX() - startWidth);
  EXPECT_EQ(arcs[1][6], lineEnd->GetRightX());
  for (int i : {0, 1}) {
    EXPECT_EQ(arcs[i][1], 0x8800a00) << i;
    EXPECT_EQ(arcs[i][7], 0x8800a00) << i;
    EXPECT_GT(arcs[i][3], arcs[i][1]) << i;
    EXPECT_GT(arcs[i][5], arcs[i][7]) << i;
  }
  EXPECT_EQ(arcs[0][8], start->GetLeftX());
  EXPECT_EQ(arcs[1][9], lineEnd->GetRightX());
  // The second line's arc starts at its line's start and ends at the end, at
  // the end's height: no part of it heads for the other line.
  EXPECT_EQ(arcs[2][0], end->GetLeftX() - s / 2 + d.Measure(0, 2)->GetColumnInset());
  EXPECT_EQ(arcs[2][6], end->GetRightX());
  EXPECT_EQ(arcs[2][1], 0x8800800);
  EXPECT_EQ(arcs[2][7], 0x8800800);
  EXPECT_GT(arcs[2][3], arcs[2][1]);
}

TEST(Slur, ItsHandlesBendTheCurveAndDragItsEndsAlong) {
  TNudgeHandlePool pool;
  MeasureDocument d(1, 2);
  CSlurChunkData* slur = MakeSlur(d, d.Measure(0, 1), 0x1000, d.Measure(0, 1), 0x4000);
  CLongChunk* segment = slur->GetSegments().at(0);
  std::vector<int32_t> taken;
  segment->CreateNudgeHandles(pool, taken, nullptr);
  ASSERT_EQ(taken.size(), 4u);
  std::vector<int32_t> keys, values;
  for (int32_t index : taken) keys.push_back(pool.Get(index)->key), values.push_back(pool.Get(index)->value);
  EXPECT_EQ(keys, (std::vector<int32_t>{0, 1, 2, 3}));
  // Handle values are absolute heights, so the stored control offset 375 is added to the height of
  // its end.
  EXPECT_EQ(values, (std::vector<int32_t>{0x8800a00, 0x8800a00 + 375, 0x8800a00 + 375, 0x8800a00}));

  // The end handle dragged to the middle of the bar, two steps higher; the
  // marker stands the span's reach past its end before it.
  const int32_t w = d.Measure(0, 1)->GetColumnContentWidth();
  const int32_t reach = slur->GetEndOffset(d.Measure(0, 1)->GetLayoutLineDistance());
  {
    // Each drag has an edit level of its own and becomes one undo step, which is why two undos
    // follow at the end.
    CEditLevel level(d.Transaction(), 1);
    segment->Drag(*pool.Get(taken[3]), w / 2, 0x8800c00, d.Transaction());
  }
  EXPECT_EQ(slur->GetPoint(3, true), 0x8800c00);
  // Converts an x within the bar into a position, with 0x8000 for the full content width. The
  // product is formed in 64 bits so that it cannot overflow before the division.
  EXPECT_EQ(slur->GetEndMarker()->GetPosition(), static_cast<int32_t>(int64_t{w / 2 - reach} * 0x8000 / w));
  // The first control handle dragged 100 to the right and next to its end.
  const int32_t handleX = segment->GetLeftX() + 600;
  {
    CEditLevel level(d.Transaction(), 1);
    segment->Drag(*pool.Get(taken[1]), handleX + 100, 0x8800a00 + 10, d.Transaction());
  }
  // 600 + 100 gives 700. The height of 10 above the end is too small and is raised to the minimum
  // of 256.
  EXPECT_EQ(slur->GetPoint(1, false), 700);
  EXPECT_EQ(slur->GetPoint(1, true), 256);
  ASSERT_TRUE(d.History().Undo());
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(slur->GetPoint(3, true), 0x8800a00);
  EXPECT_EQ(slur->GetEndMarker()->GetPosition(), 0x4000);
  EXPECT_EQ(slur->GetPoint(1, true), 375);
}

TEST(Slur, APastedCopyLandsInTheMappedMeasuresMovedOnByTheShift) {
  MeasureDocument d(1, 3);
  CSlurChunkData* slur = MakeSlur(d, d.Measure(0, 0), 0x1000, d.Measure(0, 0), 0x3000);
  slur->SetExtend(50, false);
  CPasteAssociationsMap map;
  map.AssociatePosition(d.Measure(0, 0)->GetId(), 0, d.Measure(0, 1));
  CSlurChunkData* copy = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    // Bar 0 maps to bar 1, and the shift pushes both ends beyond it: 0x1000 + 0x7800 = 0x8800
    // leaves 0x0800 in bar 2, and 0x3000 + 0x7800 = 0xa800 leaves 0x2800 there.
    copy = slur->CreateFromSelection(d.grid->GetStaff(0), d.Transaction(), map, 0x7800);
  }
  ASSERT_NE(copy, nullptr);
  // The copy is entered in the map under the source slur's id.
  EXPECT_EQ(map.Find(slur->GetId()), copy);
  EXPECT_EQ(copy->GetStartMarker()->GetMeasure(), d.Measure(0, 2));
  EXPECT_EQ(copy->GetStartMarker()->GetPosition(), 0x0800);
  EXPECT_EQ(copy->GetEndMarker()->GetPosition(), 0x2800);
  EXPECT_TRUE(copy->IsExtendOff());
  EXPECT_EQ(copy->GetExtendValue(), 50);
  // A measure the paste did not map makes nothing.
  CPasteAssociationsMap empty;
  CEditLevel level(d.Transaction(), 1);
  EXPECT_EQ(slur->CreateFromSelection(d.grid->GetStaff(0), d.Transaction(), empty, 0), nullptr);
}

TEST(Slur, ItsMidiTwinIsLinkedAndFollowsTheExtension) {
  CSlurChunkData slur(3);
  ASSERT_NE(slur.GetMidiSlur(), nullptr);
  EXPECT_EQ(slur.GetMidiObject(), slur.GetMidiSlur());
  EXPECT_EQ(slur.GetMidiSlur()->GetKind(), CMidiSlur::kKind);
  slur.SetExtend(44, false);
  // The twin packs value and state into one number: the value 44 with the off flag set on top.
  EXPECT_EQ(slur.GetMidiSlur()->GetExtension(), 44 | CSlurChunkData::kExtensionOff);
  // Without chords under it the twin holds no notes.
  slur.UpdateMidiTwin();
  EXPECT_TRUE(slur.GetMidiSlur()->GetNotes().empty());
}
