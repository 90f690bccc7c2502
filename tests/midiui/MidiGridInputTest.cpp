// The grid at run time: zooming, scrolling while dragging, borders dragged
// with the mouse, clicks and bands that move the resume point and select,
// the play cursor and the document's hints.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "midiui/MidiGridFixture.h"
#include "midiui/MidiSynchronizeHint.h"
#include "playback/RecordingPlaybackEngine.h"
#include "playback/PlayHints.h"

namespace {

// The window's answers, kept for the tests.
class CRecordingGrid : public CMidiOverGrid {
 public:
  CRecordingGrid() { SetShowMasterTrack(true); }
  bool zoomTool = false;
  bool syncScroll = false;
  int closed = 0;
  std::vector<std::pair<int, int32_t>> synchronized;

 protected:
  bool IsZoomToolOn() const override { return zoomTool; }
  bool IsSyncScrollOn() const override { return syncScroll; }
  void SendSynchronize(int partIndex, int32_t tick) override { synchronized.emplace_back(partIndex, tick); }
  void CloseFrame() override { ++closed; }
};

// Forty 4/4 bars at division 120 on four tracks: the grid scrolls both ways
// at a scale of a pixel a row unit.
struct LongGrid {
  explicit LongGrid(int bars = 40, int tracks = 4) : model({}) {
    model.root->SetDivision(120);
    for (int i = 1; i < tracks; ++i)
      (void)model.part->InsertTrack(i, std::make_unique<CMidiTrack>(model.root->NewObjectId()));
    for (int i = 0; i < bars; ++i) AppendBars(*model.part, {{4, 4}});
    grid.SetDocument(&model.doc);
    grid.SetClientSize({640, 400});
    grid.SetScales(0.25, 1.0);
  }
  ~LongGrid() { grid.SetPart(nullptr); }
  CMidiNote* AddNote(int track, int bar, int32_t tick, int32_t length, int32_t pitch = 60) {
    auto* note = new CMidiNote(model.root->NewObjectId(), pitch, 90, tick, length);
    model.part->GetSystem(bar)->GetTrackMeasureAt(track)->InsertEvent(note);
    return note;
  }
  void Show() { grid.SetPart(model.part); }
  // The middle of the note's rectangle in client pixels.
  TGfxPoint NoteMiddle(const CMidiNote* note) const {
    const TGfxRect r = grid.ModelToClientRect(grid.GetViewRect(note)->GetBounds());
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Drag(TGfxPoint from, TGfxPoint to) {
    (void)grid.OnSetCursor(from.x, from.y);
    grid.OnLButtonDown(from.x, from.y);
    grid.HandleMouseMove(0, to);
    grid.OnLButtonUp(to.x, to.y);
  }

  MidiDocumentModel model;
  CRecordingGrid grid;
};

constexpr int32_t kHeader = CMidiViewBase::kInitialHeaderWidth;
constexpr int32_t kRuler = CMidiViewBase::kInitialRulerHeight;

TEST(MidiGridZoom, ZoomingDoublesWithinTheLimitsAndKeepsTheMouseModelPointInTheMiddle) {
  LongGrid g;
  g.Show();
  g.grid.SetScales(0.175, 1.0);
  g.grid.ZoomIn();
  EXPECT_DOUBLE_EQ(g.grid.GetHScale(), 0.35);
  g.grid.ZoomIn();
  EXPECT_DOUBLE_EQ(g.grid.GetHScale(), 0.7);
  for (int i = 0; i < 20; ++i) g.grid.ZoomIn();
  EXPECT_DOUBLE_EQ(g.grid.GetHScale(), 400.0);
  EXPECT_DOUBLE_EQ(g.grid.GetVScale(), 100.0);

  g.grid.SetScales(0.25, 1.0);
  g.grid.ScrollTo(0, 0);
  // A model point under the mouse comes to the middle of the grid area.
  const TGfxPoint at{400, 300};
  const TGfxPoint model = g.grid.ClientToModel(at.x, at.y);
  g.grid.ZoomAbout(1.0, 2.0, at.x, at.y);
  const TGfxPoint middle = g.grid.ModelToClient(model.x, model.y);
  EXPECT_NEAR(middle.x, kHeader + (640 - kHeader) / 2, 1);
  EXPECT_NEAR(middle.y, kRuler + (400 - kRuler) / 2, 1);

  g.grid.ZoomToClientRect({300, 200, 300, 200});
  EXPECT_DOUBLE_EQ(g.grid.GetHScale(), 400.0);
  EXPECT_DOUBLE_EQ(g.grid.GetVScale(), 100.0);
}

TEST(MidiGridZoom, AZoomToolBandOfFivePixelsZoomsByHalfAgainAboutTheMouse) {
  LongGrid g;
  g.Show();
  g.grid.zoomTool = true;
  g.Drag({200, 100}, {205, 140});
  EXPECT_DOUBLE_EQ(g.grid.GetHScale(), 0.375);
  EXPECT_DOUBLE_EQ(g.grid.GetVScale(), 1.5);
  // A wide band fills the grid area.
  g.grid.SetScales(0.25, 1.0);
  g.Drag({100, 100}, {100 + 295, 100 + 190});
  EXPECT_NEAR(g.grid.GetHScale(), 0.25 * 2, 0.01);
  EXPECT_NEAR(g.grid.GetVScale(), 1.0 * 2, 0.02);
  // The right button zooms out; over the ruler the vertical scale stays.
  g.grid.SetScales(0.3, 1.5);
  g.grid.OnRButtonUp(300, 10);
  EXPECT_NEAR(g.grid.GetHScale(), 0.2, 1e-9);
  EXPECT_DOUBLE_EQ(g.grid.GetVScale(), 1.5);
}

TEST(MidiGridBorders, TheRulerKeepsFivePixelsAndRowsKeepTheirUnits) {
  LongGrid g;
  g.Show();
  EXPECT_EQ(g.grid.OnSetCursor(300, kRuler), CMidiViewBase::ECursor::kSizeNS);
  g.Drag({300, kRuler}, {300, 3});
  EXPECT_EQ(g.grid.GetRulerHeight(), 5);

  // The first row's lower border, dragged 32 pixels down, follows the mouse
  // while each row stays 256 units high.
  const int32_t border = 5 + 256;
  EXPECT_EQ(g.grid.OnSetCursor(20, border), CMidiViewBase::ECursor::kSizeNS);
  g.Drag({20, border}, {20, border + 32});
  EXPECT_DOUBLE_EQ(g.grid.GetVScale(), (256.0 + 32) / 256);
  EXPECT_EQ(g.grid.GetRowCells(1).front()->top, 256);
  EXPECT_EQ(g.grid.GetRowCells(1).front()->bottom, 512);

  // A bar's right edge in the ruler: the bar ends where it was let go.
  g.grid.SetScales(0.25, 1.0);
  const int32_t barEdge = kHeader + 120;
  EXPECT_EQ(g.grid.OnSetCursor(barEdge, 3), CMidiViewBase::ECursor::kSizeWE);
  g.Drag({barEdge, 3}, {barEdge + 60, 3});
  EXPECT_DOUBLE_EQ(g.grid.GetHScale(), 180.0 / 480);

  // The header column's border.
  EXPECT_EQ(g.grid.OnSetCursor(kHeader, 200), CMidiViewBase::ECursor::kSizeWE);
  g.Drag({kHeader, 200}, {kHeader + 30, 200});
  EXPECT_EQ(g.grid.GetHeaderWidth(), kHeader + 30);
  EXPECT_FALSE(g.grid.IsBusy());
}

TEST(MidiGridMouse, APlainClickInWrittenTimesMovesTheResumePointAndClearsTheSelection) {
  LongGrid g;
  CMidiNote* note = g.AddNote(0, 0, 0, 120);
  g.grid.SetTimeBase(0);
  g.Show();
  g.model.root->SetSnapMode(22406);  // quarter notes
  note->Mark();
  // 130 ticks lie nearer to 120 than to 240.
  const int32_t x = kHeader + TruncToInt(130 * 0.25);
  g.Drag({x, 200}, {x, 200});
  EXPECT_EQ(g.model.root->GetResumeTick(), 120);
  EXPECT_FALSE(note->IsMarked());
  // A drag draws no band in written times.
  (void)g.grid.OnSetCursor(200, 200);
  g.grid.OnLButtonDown(200, 200);
  g.grid.HandleMouseMove(0, {260, 260});
  EXPECT_FALSE(g.grid.IsRubberBand());
  EXPECT_EQ(g.grid.GetDragFeedback().Width(), 0);
  g.grid.OnLButtonUp(260, 260);
}

TEST(MidiGridMouse, ABandInPlayedTimesMarksTheNotesItTouchesAndResumesAtTheFirst) {
  LongGrid g;
  CMidiNote* before = g.AddNote(0, 0, 0, 60);
  CMidiNote* first = g.AddNote(0, 0, 250, 60);
  CMidiNote* second = g.AddNote(1, 0, 300, 60);
  g.Show();
  g.grid.SetScales(0.25, 0.25);
  g.model.root->SetSnapMode(22406);
  const TGfxPoint a = g.NoteMiddle(first);
  const TGfxPoint b = g.NoteMiddle(second);
  (void)g.grid.OnSetCursor(a.x - 2, a.y - 2);
  g.grid.OnLButtonDown(a.x - 2, a.y - 2);
  g.grid.HandleMouseMove(0, {b.x + 2, b.y + 2});
  EXPECT_TRUE(g.grid.IsRubberBand());
  EXPECT_GT(g.grid.GetDragFeedback().Width(), 0);
  // The band is drawn over the grid.
  auto dc = std::make_unique<CDeviceContext>(640, 400);
  g.grid.OnPrepareDC(*dc, false);
  g.grid.Paint(*dc, 96);
  EXPECT_EQ(dc->GetPixel(a.x - 2, (a.y + b.y) / 2), MakeRgb(128, 128, 128));
  g.grid.OnLButtonUp(b.x + 2, b.y + 2);
  EXPECT_TRUE(first->IsMarked());
  EXPECT_TRUE(second->IsMarked());
  EXPECT_FALSE(before->IsMarked());
  EXPECT_EQ(g.model.root->GetResumeTick(), 240);
}

TEST(MidiGridScroll, AutoScrollStepsHalveTheDistanceUpToTheEnds) {
  LongGrid g;
  g.Show();
  const int32_t lastX = g.grid.GetMaxScrollPos(CScrView::kHorzBar);
  const int32_t lastY = g.grid.GetMaxScrollPos(CScrView::kVertBar);
  ASSERT_GT(lastX, 100);
  ASSERT_GT(lastY, 100);
  struct TCase {
    TGfxPoint scroll;
    TGfxPoint mouse;
    TGfxPoint step;
  };
  const TCase cases[] = {
      {{30, 0}, {kHeader - 10, 200}, {-5, 0}},
      {{3, 0}, {kHeader - 10, 200}, {-3, 0}},
      {{0, 0}, {kHeader - 10, 200}, {0, 0}},
      {{lastX, 0}, {660, 200}, {0, 0}},
      {{lastX - 4, 0}, {660, 200}, {4, 0}},
      {{0, 0}, {660, 200}, {10, 0}},
      {{0, 30}, {300, kRuler - 10}, {0, -5}},
      {{0, 3}, {300, kRuler - 10}, {0, -3}},
      {{0, lastY}, {300, 420}, {0, 0}},
      {{0, 0}, {300, 420}, {0, 10}},
      {{30, 30}, {300, 200}, {0, 0}},
  };
  for (const TCase& c : cases) {
    g.grid.ScrollTo(c.scroll.x, c.scroll.y);
    ASSERT_EQ(g.grid.GetScrollPosition(), c.scroll);
    const TGfxPoint step = g.grid.AutoScrollStep(c.mouse.x, c.mouse.y);
    EXPECT_EQ(step, c.step) << c.scroll.x << "," << c.scroll.y << " mouse " << c.mouse.x << "," << c.mouse.y;
  }
}

TEST(MidiGridPlayCursor, FollowingPutsTheCursorAtTheLeftEdgeOtherwiseAtTheRight) {
  LongGrid g;
  g.Show();
  std::vector<int32_t> times{0};
  int32_t lastX = 0;
  // The cursor runs right without scrolling while it stays in view.
  for (int32_t tick = 0; tick < 3000; tick += 40) {
    CPlayTimeHint hint(g.model.root, {tick}, tick, true, true, true);
    g.grid.OnUpdate(nullptr, 2, &hint);
    const int32_t x = g.grid.ModelToClient(tick, 0).x;
    EXPECT_GE(x, kHeader);
    EXPECT_LT(x, 640);
    if (g.grid.GetScrollPosition().x == 0) {
      EXPECT_GT(x, lastX);
      lastX = x;
    }
  }
  // Past the right edge with follow on: the tick is at the grid's left edge.
  EXPECT_GT(g.grid.GetScrollPosition().x, 0);
  const int32_t jump = TruncToInt(2400 * 0.25) + 640;
  CPlayTimeHint follow(g.model.root, {jump * 4}, 0, true, true, true);
  g.grid.OnUpdate(nullptr, 2, &follow);
  EXPECT_EQ(g.grid.ModelToClient(jump * 4, 0).x, kHeader);
  EXPECT_EQ(g.grid.GetPlayCursorTick(), jump * 4);
  // Without follow: at the right edge.
  const int32_t later = jump * 4 + 4000;
  CPlayTimeHint plain(g.model.root, {later}, 0, true, false, true);
  g.grid.OnUpdate(nullptr, 2, &plain);
  EXPECT_EQ(g.grid.ModelToClient(later, 0).x, 640);
  // The cursor is painted once, however often it is set at one tick.
  g.grid.SetPlayCursor(later - 400, false, 1);
  g.grid.SetPlayCursor(later - 400, false, 1);
  auto dc = std::make_unique<CDeviceContext>(640, 400);
  g.grid.OnPrepareDC(*dc, false);
  g.grid.Paint(*dc, 96);
  const int32_t x = g.grid.ModelToClient(later - 400, 0).x;
  EXPECT_EQ(dc->GetPixel(x, 200), CMidiViewBase::kPlayCursorColor);
  g.grid.SetPlayCursor(-1, false, 1);
  g.grid.Paint(*dc, 96);
  EXPECT_NE(dc->GetPixel(x, 200), CMidiViewBase::kPlayCursorColor);
}

TEST(MidiGridHints, EachHintHasItsReaction) {
  LongGrid g;
  CMidiNote* note = g.AddNote(0, 0, 0, 120);
  g.Show();
  // 0: the hot note stays hot through a rebuild.
  const TGfxPoint middle = g.NoteMiddle(note);
  (void)g.grid.OnSetCursor(middle.x, middle.y);
  ASSERT_NE(g.grid.GetHotRect(), nullptr);
  g.grid.OnUpdate(nullptr, 0, nullptr);
  ASSERT_NE(g.grid.GetHotRect(), nullptr);
  EXPECT_EQ(g.grid.GetHotRect()->GetEvent(), note);
  EXPECT_EQ(g.grid.GetHotRect()->GetHighlightCount(), 1);

  // 1: the played note lights up and goes out.
  TMidiEventPos position{};
  CPlayHighlight on(position, note, true);
  g.grid.OnUpdate(nullptr, 1, &on);
  EXPECT_EQ(g.grid.GetViewRect(note)->GetHighlightCount(), 2);
  CPlayHighlight off(position, note, false);
  g.grid.OnUpdate(nullptr, 1, &off);
  EXPECT_EQ(g.grid.GetViewRect(note)->GetHighlightCount(), 1);

  // 2: only while playing.
  CPlayTimeHint stopped(g.model.root, {480}, 480, false, false, true);
  g.grid.OnUpdate(nullptr, 2, &stopped);
  EXPECT_EQ(g.grid.GetPlayCursorTick(), -1);
  CPlayTimeHint playing(g.model.root, {480}, 480, true, false, true);
  g.grid.OnUpdate(nullptr, 2, &playing);
  EXPECT_EQ(g.grid.GetPlayCursorTick(), 480);

  // 13: a model that neither plays nor pauses nor waits idle loses the cursor.
  g.grid.OnUpdate(nullptr, 13, nullptr);
  EXPECT_EQ(g.grid.GetPlayCursorTick(), -1);

  // 11: the same part's views scroll to the tick; other parts' stay.
  CMidiSynchronizeHint other(1, 4000);
  g.grid.OnUpdate(nullptr, 11, &other);
  EXPECT_EQ(g.grid.GetScrollPosition().x, 0);
  CMidiSynchronizeHint same(0, 4000);
  g.grid.OnUpdate(nullptr, 11, &same);
  EXPECT_EQ(g.grid.GetScrollPosition().x, 1000);
  // A scroll of this view with the setting on tells the other views.
  g.grid.syncScroll = true;
  g.grid.OnHScroll(0xFF00 | CScrView::kThumbTrack, 500);
  ASSERT_EQ(g.grid.synchronized.size(), 1u);
  EXPECT_EQ(g.grid.synchronized[0].first, 0);
  EXPECT_EQ(g.grid.synchronized[0].second, 2000);
}

TEST(MidiGridHints, ARemovedPartGivesWayToTheNextOrClosesTheFrame) {
  LongGrid g;
  CMidiPart* second = g.model.root->CreatePart(1);
  AppendBars(*second, {{3, 4}});
  g.Show();
  CMidiPartRemoveHint removeOther(second, second->GetId());
  g.grid.OnUpdate(nullptr, 7, &removeOther);
  EXPECT_EQ(g.grid.GetPart(), g.model.part);
  CMidiPartRemoveHint removeShown(g.model.part, g.model.part->GetId());
  g.grid.OnUpdate(nullptr, 7, &removeShown);
  EXPECT_EQ(g.grid.GetPart(), second);
  EXPECT_EQ(g.grid.GetRowCells(0).size(), 1u);
  // The last one: the frame goes.
  g.grid.SetPart(second);
  (void)g.model.root->RemovePart(g.model.part, true);
  CMidiPartRemoveHint removeLast(second, second->GetId());
  g.grid.OnUpdate(nullptr, 7, &removeLast);
  EXPECT_EQ(g.grid.closed, 1);
  EXPECT_EQ(g.grid.GetPart(), nullptr);
}

TEST(MidiGridShuttle, ADragScrubsThePlayerAndTheReleaseLeavesItWhereItStopped) {
  CRecordingPlaybackEngine engine;
  LongGrid g;
  g.Show();
  CMidiViewBase::SetShuttleOn(true);
  (void)g.grid.OnSetCursor(100, 200);
  g.grid.OnLButtonDown(100, 200);
  EXPECT_TRUE(g.grid.IsBusy());
  ASSERT_EQ(engine.players.size(), 1u);
  CRecordingPlayer& player = *engine.players.front();
  EXPECT_TRUE(g.model.root->IsShuttling());
  EXPECT_EQ(engine.playback->commands, (std::vector<std::string>{"stop", "attach", "play"}));
  EXPECT_EQ(player.positions, std::vector<int32_t>{g.grid.ClientToModel(100, 200).x});
  g.grid.HandleMouseMove(0, {200, 200});
  g.grid.HandleMouseMove(0, {300, 200});
  const int32_t stopped = g.grid.ClientToModel(300, 200).x;
  EXPECT_EQ(player.shuttledTo, (std::vector<int32_t>{g.grid.ClientToModel(200, 200).x, stopped}));
  EXPECT_EQ(g.grid.GetPlayCursorTick(), stopped);
  g.grid.OnLButtonUp(300, 200);
  EXPECT_FALSE(g.model.root->IsShuttling());
  EXPECT_EQ(player.positions.back(), stopped);
  EXPECT_FALSE(g.grid.IsBusy());
  // Turning the shuttle off takes the cursor away.
  g.grid.OnShuttleCommand();
  EXPECT_FALSE(CMidiViewBase::IsShuttleOn());
  EXPECT_EQ(g.grid.GetPlayCursorTick(), -1);
}

}  // namespace
