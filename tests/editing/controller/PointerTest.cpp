// The pointer's buttons and moves on the laid-out rich sample: shape drags
// from a handle within reach, bands that select objects or measures, the
// row lock, presses while playing, a handle lost in the middle of a drag,
// and the hidden-symbols toggle of insert mode.

#include <gtest/gtest.h>

#include <cmath>

#include "SampleClicks.h"
#include "TestPointerHost.h"
#include "editing/controller/EditSelection.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

// Plays presses, moves and releases into the controller's mouse handlers and checks what they
// leave behind: the drag state, the selection, the transaction depth and the undo count. Each test
// builds its own sample, picks a mode and tools, and then takes its points from the laid-out
// measures, items or handles rather than from fixed coordinates. A press that starts a shape drag
// opens a transaction, so the depth must be back at zero once the drag ends. Zoom requests go to
// the pointer host, which records them for the test to read.
constexpr uint32_t kLeftButton = 0x1;

struct PointerClicks : SampleClicks {
  PointerClicks() {
    // The client area reaches 4194304 units each way from the origin, so that a point computed
    // from the layout falls inside it without any scrolling.
    view.client = {-(1 << 22), -(1 << 22), 1 << 22, 1 << 22};
    view.limit = {0, 0};
    // The controller is handed the address of a member, so a fixture must stay where it was built
    // and not be copied or moved.
    c->SetPointerHost(&pointer);
  }
  // The second argument picks the measure, not an event within it; the chord is what voice 0 holds
  // in that measure's first column. The result is null when the measure has no column or when
  // voice 0 starts with something else, such as a rest.
  CStemChunk* Chord(int32_t staff, int32_t column) {
    CVerticalEventChunk* first = FirstColumn(Measure(r.piano, staff, column));
    return first ? DynCast<CStemChunk>(first->GetVoiceChunk(0)) : nullptr;
  }
  // Press, move and release of one button from one point to another.
  void Drag(const TViewPoint& from, const TViewPoint& to, bool left, uint32_t flags) {
    // Only the left drag adds its button bit to the move's flags; the right drag passes the flags
    // as given. The releases take no flags, so a modifier such as Ctrl counts at the press and
    // during the move.
    if (left) {
      c->OnLButtonDown(from.x, from.y, flags);
      c->OnMouseMove(to.x, to.y, flags | kLeftButton);
      c->OnLButtonUp(to.x, to.y);
    } else {
      c->OnRButtonDown(from.x, from.y, flags);
      c->OnMouseMove(to.x, to.y, flags);
      c->OnRButtonUp(to.x, to.y);
    }
  }
  // A left band around the drawn items of the chunks.
  void BandAround(std::initializer_list<CChunk*> chunks, uint32_t flags = 0) {
    // The list must not be empty, and its chunks should share a row, since the band is placed on
    // the first item's row. A failed ASSERT leaves just this helper: the calling test goes on
    // without the drag.
    TDisplayItem* first = ItemOf(*chunks.begin());
    ASSERT_NE(first, nullptr);
    int32_t left = first->left;
    int32_t right = first->right;
    for (CChunk* chunk : chunks) {
      TDisplayItem* item = ItemOf(chunk);
      ASSERT_NE(item, nullptr);
      // An item's left may lie to the right of its right, so both ends enter the minimum and the
      // maximum.
      left = std::min({left, item->left, item->right});
      right = std::max({right, item->left, item->right});
    }
    // The band runs from 0x8800E to 0x87FFA, ten steps to either side of 0x88004, and 20 units
    // past the outermost items. PointAt takes the step shifted left by eight bits, unlike PointIn
    // below.
    Drag(PointAt(first->row, left - 20, 0x8800E << 8), PointAt(first->row, right + 20, 0x87FFA << 8), true, flags);
  }
  // A band inside the measure's stretch of its row, with either button.
  void BandOver(CMeasure* measure, bool left, uint32_t flags = 0) {
    // The middle half of the measure: a width of 4000 gives a band from 1000 to 3000, well away
    // from the barlines at both ends.
    const int32_t width = measure->GetSystem()->GetLayoutWidth();
    Drag(PointIn(measure, width / 4, 0x8800E), PointIn(measure, width * 3 / 4, 0x87FFA), left, flags);
  }
  TestPointerHost pointer;
};

// Presses at 0, 3 and 4 pixels to the right of one handle, with a new sample for each distance, so
// that no drag or undo step carries over to the next.
TEST(Pointer, APressWithinThreePixelsOfAHandleStartsAShapeDragAndFourDoNot) {
  for (int32_t distance : {0, 3, 4}) {
    PointerClicks s;
    s.Tools({}, TEditMode::kShapeEdit);
    s.Draw();
    CStaffRow* row = s.RowOf(s.Measure(s.r.piano, 0, 0));
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->GetNudgeHandles().empty());
    // The handle nothing else lies near.
    TNudgeHandle* target = nullptr;
    int32_t hx = 0;
    for (int32_t index : row->GetNudgeHandles()) {
      TNudgeHandle* handle = row->GetHandlePool()->Get(index);
      // The shown x is still to be scaled by the zoom to reach view pixels, while the shown y is
      // used as it stands.
      const int32_t x = TruncToInt(handle->shownX * SampleClicks::kZoom / 100.0);
      bool alone = true;
      for (int32_t other : row->GetNudgeHandles()) {
        const TNudgeHandle* h = row->GetHandlePool()->Get(other);
        const int32_t ox = TruncToInt(h->shownX * SampleClicks::kZoom / 100.0);
        // A neighbour counts as near when it is under 12 pixels away in both directions. The press
        // goes up to 4 pixels aside and a handle reaches 3, so a handle within 7 could catch it
        // instead and make the 4-pixel case fail.
        if (h != handle && std::abs(ox - x) < 12 && std::abs(h->shownY - handle->shownY) < 12) alone = false;
      }
      if (alone && handle->chunk) {
        target = handle;
        hx = x;
        break;
      }
    }
    ASSERT_NE(target, nullptr);
    // The row stays the current one whatever the press finds.
    s.CursorOn(row);
    s.view.capsLock = true;
    s.c->OnLButtonDown(hx + distance, target->shownY, 0);
    if (distance < 4) {
      EXPECT_EQ(s.c->GetDragState(), EDragState::kShapeDrag) << distance;
      // The press opens the transaction and the release closes it; in between the depth stays at
      // one.
      EXPECT_EQ(s.d->doc.GetTransaction().GetNestingDepth(), 1);
    } else {
      EXPECT_EQ(s.c->GetDragState(), EDragState::kNone) << distance;
    }
    s.c->OnLButtonUp(hx + distance, target->shownY);
    EXPECT_EQ(s.d->doc.GetTransaction().GetNestingDepth(), 0);
    // The pointer never moved between press and release, so the test accepts either no undo step
    // or one, but not more.
    EXPECT_LE(s.History().GetUndoCount(), 1u);
  }
}

TEST(Pointer, AHandleLostInTheMiddleOfADragEndsItAsARelease) {
  PointerClicks s;
  s.Tools({}, TEditMode::kShapeEdit);
  s.Draw();
  CStaffRow* row = s.RowOf(s.Measure(s.r.piano, 0, 0));
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->GetNudgeHandles().empty());
  TNudgeHandle* handle = row->GetHandlePool()->Get(row->GetNudgeHandles().front());
  s.CursorOn(row);
  s.view.capsLock = true;
  const int32_t x = TruncToInt(handle->shownX * SampleClicks::kZoom / 100.0);
  s.c->OnLButtonDown(x, handle->shownY, 0);
  ASSERT_EQ(s.c->GetDragState(), EDragState::kShapeDrag);
  // The layout drops the handles under the drag.
  row->ClearNudgeHandles();
  // No button release follows in this test: the move itself has to notice the missing handle,
  // answer false, end the drag and close the transaction that the press opened.
  EXPECT_FALSE(s.c->OnMouseMove(x + 5, handle->shownY + 5, kLeftButton));
  EXPECT_EQ(s.c->GetDragState(), EDragState::kNone);
  EXPECT_EQ(s.d->doc.GetTransaction().GetNestingDepth(), 0);
}

TEST(Pointer, ALeftBandSelectsObjectsARightBandMeasuresAndCtrlKeepsTheEarlierOnes) {
  PointerClicks s;
  s.Tools({}, TEditMode::kSelect);
  CMeasure* first = s.Measure(s.r.piano, 0, 0);
  CStemChunk* chord = s.Chord(0, 0);
  CStemChunk* later = s.Chord(0, 1);
  ASSERT_NE(chord, nullptr);
  ASSERT_NE(later, nullptr);

  s.BandAround({chord});
  EXPECT_TRUE(s.c->IsInSelection(chord));
  EXPECT_TRUE(chord->IsSelected());
  EXPECT_FALSE(s.c->IsInSelection(first));
  EXPECT_FALSE(s.c->IsInSelection(later));

  // Without Ctrl a new band replaces the selection, and the chord's own selected mark has to go
  // along with its place in the controller's list.
  s.BandAround({later});
  EXPECT_FALSE(s.c->IsInSelection(chord));
  EXPECT_FALSE(chord->IsSelected());
  EXPECT_TRUE(s.c->IsInSelection(later));

  // The right button selects the measure itself and drops the chord chosen before, so objects and
  // measures are not mixed here.
  s.BandOver(first, false);
  EXPECT_TRUE(s.c->IsInSelection(first));
  EXPECT_TRUE(first->IsMeasureSelected());
  EXPECT_FALSE(s.c->IsInSelection(chord));
  EXPECT_EQ(s.c->GetSelection().GetKind(), CEditSelection::kFromBand);
  CMeasure* second = s.Measure(s.r.piano, 0, 1);
  s.BandOver(second, false, CEditController::kKeyControl);
  EXPECT_TRUE(s.c->IsInSelection(first)) << "Ctrl keeps the earlier measures";
  EXPECT_TRUE(s.c->IsInSelection(second));
  s.BandOver(second, false);
  EXPECT_FALSE(s.c->IsInSelection(first));
  EXPECT_FALSE(first->IsMeasureSelected());
  EXPECT_TRUE(second->IsMeasureSelected());
  // Selecting changes no score: nothing to undo.
  EXPECT_EQ(s.History().GetUndoCount(), 0u);
}

TEST(Pointer, DeletingTheSelectedChordLeavesTheSelectionWithoutIt) {
  PointerClicks s;
  CStemChunk* chord = s.Chord(0, 1);
  ASSERT_NE(chord, nullptr);
  const auto click = [&](const TViewPoint& point) {
    s.c->OnLButtonDown(point.x, point.y, 0);
    s.c->OnLButtonUp(point.x, point.y);
  };
  s.Tools({}, TEditMode::kSelect);
  click(s.Touch(SampleClicks::ItemOf(chord)));
  ASSERT_FALSE(s.c->GetSelection().IsEmpty());
  // Copied by value, because the controller's own list changes during the press that deletes the
  // chord. The copy serves to ask for each former member by its pointer.
  const std::list<CScoreObject*> selected = s.c->GetSelection().GetObjects();
  // The delete tool on the same chord: the press that deletes it marks the
  // selection again, which must no longer hold it.
  s.Tools({}, TEditMode::kDelete);
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(chord));
  // The hover must have found the chord itself; otherwise the delete tool would remove another
  // symbol and the checks below would prove nothing.
  ASSERT_EQ(s.c->GetTouchedItem()->chunk, chord);
  click(point);
  ASSERT_EQ(s.History().GetUndoCount(), 1u);
  for (CScoreObject* object : selected) EXPECT_FALSE(s.c->IsInSelection(object));
  // Undo brings the chord back, and the next selection press works on it.
  ASSERT_TRUE(s.History().Undo());
  s.Draw();
  s.Tools({}, TEditMode::kSelect);
  // The chord is looked up again after the undo and the redraw instead of through the pointer
  // taken before the deletion.
  click(s.Touch(SampleClicks::ItemOf(s.Chord(0, 1))));
  EXPECT_FALSE(s.c->GetSelection().IsEmpty());
}

TEST(Pointer, WithCapsLockOnTheRowDoesNotFollowThePointer) {
  for (bool locked : {false, true}) {
    PointerClicks s;
    s.Tools({}, TEditMode::kSelect);
    CStaffRow* treble = s.RowOf(s.Measure(s.r.piano, 0, 0));
    CStaffRow* bass = s.RowOf(s.Measure(s.r.piano, 1, 0));
    s.CursorOn(treble);
    s.view.capsLock = locked;
    const TViewPoint over = s.PointIn(s.Measure(s.r.piano, 1, 0), 100, 0x88004);
    // The cursor goes back to the treble after the point is computed, so that the row checked
    // below depends on the move alone: the bass when unlocked, the treble when locked.
    s.CursorOn(treble);
    (void)s.c->OnMouseMove(over.x, over.y, 0);
    EXPECT_EQ(s.c->GetCurrentRow(), locked ? treble : bass) << locked;
  }
}

TEST(Pointer, WhilePlayingPressesSelectButDoNotEdit) {
  PointerClicks s;
  s.view.playing = true;
  s.Tools({16403});
  const ScoreState before = s.State();
  const TViewPoint point = s.EmptyAt(s.Measure(s.r.piano, 0, 2), 0.6, 0x88004);
  // The press still answers true although it enters no note; the comparison with the earlier state
  // shows that nothing was edited.
  EXPECT_TRUE(s.c->OnLButtonDown(point.x, point.y, 0));
  s.c->OnLButtonUp(point.x, point.y);
  ExpectNothing(s, before, "a note press while playing");
  s.Tools({}, TEditMode::kSelect);
  s.BandAround({s.Chord(0, 0)});
  EXPECT_TRUE(s.c->IsInSelection(s.Chord(0, 0)));
}

TEST(Pointer, InsertModeWithHiddenSymbolsAndNoToolTogglesTheTouchedItemOnce) {
  PointerClicks s;
  const uint32_t mode = TEditMode::kInsert | TEditMode::kHiddenSymbols;
  s.Tools({}, mode);
  // A symbol that a click without a tool shows or hides: the treble's key.
  CStaffRow* row = s.RowOf(s.Measure(s.r.piano, 0, 0));
  ASSERT_NE(row, nullptr);
  TDisplayItem* key = nullptr;
  for (int32_t index : row->GetSymbolItems()) {
    TDisplayItem* item = row->GetDisplayPool()->Get(index);
    if (item && item->chunk && item->chunk->GetTag() == tags::kKeySignature && item->HitTest(mode, 0, 0)) key = item;
  }
  ASSERT_NE(key, nullptr);
  const TViewPoint point = s.Touch(key);
  // What the hover finds there: the key or a symbol over it.
  ASSERT_NE(s.c->GetTouchedItem(), nullptr);
  CChunk* chunk = s.c->GetTouchedItem()->chunk;
  ASSERT_NE(chunk, nullptr);
  const bool hidden = chunk->IsHidden();
  const ScoreState before = s.State();
  s.c->OnLButtonDown(point.x, point.y, 0);
  s.c->OnLButtonUp(point.x, point.y);
  // Press and release together must flip the flag once. If both toggled it, the chunk would end as
  // it began and this check would fail.
  EXPECT_NE(chunk->IsHidden(), hidden);
  ExpectOneStep(s, before, "Change chunk visibility");
}

TEST(Pointer, ZoomBandsAndTheRightClickReachTheView) {
  PointerClicks s;
  s.Tools({}, TEditMode::kZoom);
  s.BandOver(s.Measure(s.r.piano, 0, 0), true);
  ASSERT_EQ(s.pointer.zoomBands.size(), 1u);
  EXPECT_GT(s.pointer.zoomBands[0].Width(), 0);
  const TViewPoint point = s.PointIn(s.Measure(s.r.piano, 0, 0), 50, 0x88004);
  s.c->OnRButtonDown(point.x, point.y, 0);
  s.c->OnRButtonUp(point.x, point.y);
  ASSERT_EQ(s.pointer.zoomFactors.size(), 1u);
  // A right click without a move zooms out by the square root of one half, about 0.707, so two
  // clicks halve the zoom.
  EXPECT_NEAR(s.pointer.zoomFactors[0], std::sqrt(0.5), 1e-12);
  EXPECT_EQ(s.c->GetDragState(), EDragState::kNone);
}

}  // namespace

namespace {

TEST(Pointer, TheRightButtonIsTheContextMenusInPropertiesModeAndWithoutATool) {
  struct Case {
    uint32_t mode;
    std::vector<int> tools;
    bool controller;
  };
  // Insert and delete take the right button only with a tool chosen; select and zoom take it
  // without one. In the rows marked false the button is left to the context menu.
  const Case cases[] = {
      {TEditMode::kProperties, {}, false},       {TEditMode::kInsert, {}, false},
      {TEditMode::kDelete, {}, false},           {TEditMode::kInsert, {16403}, true},
      {TEditMode::kDelete, {16403}, true},       {TEditMode::kSelect, {}, true},
      {TEditMode::kZoom, {}, true},
  };
  PointerClicks s;
  for (const Case& k : cases) {
    s.Tools(k.tools, k.mode);
    EXPECT_EQ(s.c->TakesRightButton(), k.controller) << std::hex << k.mode;
  }
  // Leaving the view lets go of the touched item.
  s.Tools({}, TEditMode::kSelect);
  (void)s.Touch(SampleClicks::ItemOf(s.Chord(0, 0)));
  ASSERT_NE(s.c->GetTouchedItem(), nullptr);
  s.c->OnMouseLeave();
  EXPECT_EQ(s.c->GetTouchedItem(), nullptr);
}

}  // namespace
