// The skinned buttons', channel box's, slider's and drop-down's rules,
// without windows.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "midiui/ComboPopUpPlacement.h"
#include "midiui/SkinnedButtonRules.h"
#include "midiui/SliderGeometry.h"

namespace {

// Slots start out false and only the listed ones are set. The index is not checked, so a slot must
// lie within the array.
TMCLoadedSlots Loaded(std::initializer_list<int> slots) {
  TMCLoadedSlots loaded{};
  for (int slot : slots) loaded[static_cast<size_t>(slot)] = true;
  return loaded;
}

TEST(SkinnedButtonRules, ChoosesTheBitmapOfTheLook) {
  const int n0 = MCButtonSlot(kMCNormal, 0), n1 = MCButtonSlot(kMCNormal, 1);
  const int p1 = MCButtonSlot(kMCPressed, 1), d0 = MCButtonSlot(kMCDisabled, 0), d1 = MCButtonSlot(kMCDisabled, 1);
  const int h0 = MCButtonSlot(kMCHover, 0);
  struct TCase {
    TMCLoadedSlots loaded;
    // The state's values are, in order, mode, enabled, pressed and hovering.
    TMCButtonState state;
    int slot;
  };
  const std::vector<TCase> cases = {
      {Loaded({n0, n1, h0}), {1, true, false, true}, n1},   // no hover bitmap for mode 1: normal
      {Loaded({n0, h0}), {0, true, false, true}, h0},
      {Loaded({n1, p1}), {1, true, true, true}, p1},        // pressed wins over hovering
      {Loaded({n1, d0}), {1, false, false, false}, d0},     // disabled falls back to mode 0's
      {Loaded({n1, d0, d1}), {1, false, false, false}, d1},
      {Loaded({n0, n1}), {1, false, false, false}, -1},     // nothing at all
  };
  for (const TCase& c : cases) EXPECT_EQ(ChooseMCButtonSlot(c.loaded, c.state), c.slot);
  // A check box takes no list of loaded bitmaps, so there is no falling back: checked gives the
  // pressed slot of the mode and unchecked the normal one.
  EXPECT_EQ(ChooseMCCheckBoxSlot(1, true), p1);
  EXPECT_EQ(ChooseMCCheckBoxSlot(1, false), n1);
}

TEST(SkinnedButtonRules, ModesOutsideTheThreeAreIgnored) {
  EXPECT_FALSE(MCButtonAcceptsMode(0, 3));
  EXPECT_FALSE(MCButtonAcceptsMode(0, -1));
  // Mode 2 is in range but is refused here because both arguments are equal; coming from 0 it is
  // accepted.
  EXPECT_FALSE(MCButtonAcceptsMode(2, 2));
  EXPECT_TRUE(MCButtonAcceptsMode(0, 2));
}

TEST(SkinnedButtonRules, SizeIsTheLargestButTheMask) {
  std::array<TGfxSize, kMCSlots> sizes{};
  sizes[0] = {20, 10};
  sizes[4] = {12, 18};
  sizes[kMCMaskSlot] = {90, 90};
  // Width and height are each the largest found, so 20 from one bitmap and 18 from another make a
  // size that neither has. The mask is loaded and larger than both but does not count.
  EXPECT_EQ(MCButtonBitmapSize(sizes, Loaded({0, 4, kMCMaskSlot})), (TGfxSize{20, 18}));
  EXPECT_EQ(MCButtonBitmapSize(sizes, Loaded({})), (TGfxSize{0, 0}));
}

TEST(ChanBoxRules, TextColourAndNumber) {
  const COLORREF white = MakeRgb(255, 255, 255), black = 0;
  EXPECT_EQ(ChanBoxTextColour(MakeRgb(128, 64, 0)), white);
  EXPECT_EQ(ChanBoxTextColour(MakeRgb(200, 200, 200)), black);
  // At the limit itself the text is still white; one more step of red turns it black.
  EXPECT_EQ(ChanBoxTextColour(MakeRgb(100, 100, 84)), white);  // exactly 384
  EXPECT_EQ(ChanBoxTextColour(MakeRgb(101, 100, 84)), black);
  EXPECT_EQ(ChanBoxText(-1), "");
  // Channels count from 0 but are shown from 1, padded to two characters; -1 shows nothing.
  EXPECT_EQ(ChanBoxText(0), " 1");
  EXPECT_EQ(ChanBoxText(15), "16");
  // Each component is moved by itself and held to 0 to 255: 240 + 60 stops at 255, and 10 - 60
  // stops at 0.
  EXPECT_EQ(AdjustColor(MakeRgb(240, 10, 100), 60), MakeRgb(255, 70, 160));
  EXPECT_EQ(AdjustColor(MakeRgb(240, 10, 100), -60), MakeRgb(180, 0, 40));
}

// A horizontal slider 100 wide, travel 3..97, thumb 10: lo 3, hi 87.
class SliderTrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The thumb's left edge can go from 3 to 97 - 10 = 87. That is 84 pixels, so with a range of 0
    // to 84 one pixel is one position.
    slider.SetGeometry({0, 0, 100, 12}, {3, 0, 97, 12}, {10, 12});
    slider.SetNotify([this](int code, int32_t pos) { sent.emplace_back(code, pos); });
  }
  CMCSliderTrack slider;
  std::vector<std::pair<int, int32_t>> sent;
};

TEST_F(SliderTrackTest, PositionAndThumbAgree) {
  slider.SetRange(0, 84);
  slider.SetPos(42);
  // Position 42 puts the thumb at 3 + 42 = 45. Reading back, a place far beyond the travel such as
  // 500 is held to the maximum.
  EXPECT_EQ(slider.GetThumb().left, 45);
  EXPECT_EQ(slider.GetThumb().right, 55);
  EXPECT_EQ(slider.GetThumb().bottom, 12);
  EXPECT_EQ(slider.PosFromThumb(45), 42);
  EXPECT_EQ(slider.PosFromThumb(500), 84);
  // An empty range: the thumb at (hi - lo) / 2, reading min.
  slider.SetRange(7, 7);
  // The 3 at the start of the travel is not added here, so the thumb stands at 42 where an
  // ordinary middle position stands at 45.
  EXPECT_EQ(slider.ThumbFromPos(), 42);
  EXPECT_EQ(slider.PosFromThumb(60), 7);
}

TEST_F(SliderTrackTest, TravelNoLongerThanTheThumbDividesByNothing) {
  // Travel and thumb are both 10 wide, so the thumb can only stand at 0 and a position worked out
  // from it is the minimum, whatever was set.
  slider.SetGeometry({0, 0, 10, 12}, {0, 0, 10, 12}, {10, 12});
  slider.SetRange(0, 100);
  slider.SetPos(50);
  EXPECT_EQ(slider.GetThumb().left, 0);
  EXPECT_EQ(slider.PosFromThumb(0), 0);
  EXPECT_EQ(slider.PosFromThumb(5), 0);
}

TEST_F(SliderTrackTest, DragReportsChangesOnlyAndReleaseOnce) {
  slider.SetRange(0, 84);
  // The thumb keeps its distance to the pointer: gripped at 5 while it stands at 3, it goes to 4
  // when the pointer goes to 6, which is position 1. Code 5 reports a drag and code 4 the release
  // with the final position.
  ASSERT_TRUE(slider.Press({5, 5}));  // on the thumb at 3
  slider.Move({5, 5}, true);           // first move always reports
  slider.Move({6, 5}, true);
  slider.Move({6, 6}, true);           // same position: nothing
  slider.Release({6, 6});
  const std::vector<std::pair<int, int32_t>> expected = {{5, 0}, {5, 1}, {4, 1}};
  EXPECT_EQ(sent, expected);
  sent.clear();
  ASSERT_TRUE(slider.Press({5, 5}));
  slider.Release({5, 5});  // a click that does not move
  EXPECT_EQ(sent, (std::vector<std::pair<int, int32_t>>{{4, 1}}));
}

TEST_F(SliderTrackTest, PositionsBeyondSixteenBitsArriveWhole) {
  // The 84 pixels of travel cover 840000, so each pixel is 10000 positions. Moving from 5 to 89
  // takes the thumb from 3 to 87, the end of its travel, and the value is far above 65535.
  slider.SetRange(0, 840000);
  ASSERT_TRUE(slider.Press({5, 5}));
  slider.Move({89, 5}, true);
  slider.Release({89, 5});
  EXPECT_EQ(slider.GetTrackPos(), 840000);
  EXPECT_EQ(sent.back(), (std::pair<int, int32_t>{4, 840000}));
}

TEST_F(SliderTrackTest, HeldBesideTheThumbRepeatsFasterAndPausesOutside) {
  slider.SetRange(0, 84);
  slider.SetPos(84);
  // The thumb stands at 87, so x = 20 misses it. Press returns false as no drag begins, but the
  // first step has already been sent.
  ASSERT_FALSE(slider.Press({20, 5}));  // before the thumb: a step back at once
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].first, kMCLineUp);
  std::vector<int> firedAt;
  for (int tick = 1; tick <= 14; ++tick) {
    if (tick == 12) slider.Move({200, 5}, true);  // out: ticks pass unused
    if (tick == 14) slider.Move({20, 5}, true);
    if (slider.OnTimerTick()) firedAt.push_back(tick * CMCRepetition::kTickMs);
  }
  // A tick is 50 ms. The first repeat comes after seven ticks, the second after three more and the
  // next one tick later. Ticks 12 and 13 pass while the pointer is outside, and tick 14 steps
  // again as soon as it is back.
  EXPECT_EQ(firedAt, (std::vector<int>{350, 500, 550, 700}));
  // Besides the step sent by the press, each tick that returns true has sent exactly one.
  EXPECT_EQ(sent.size(), 1U + firedAt.size());
  slider.Release({20, 5});
  EXPECT_FALSE(slider.OnTimerTick());
}

TEST(ComboPopUpPlacement, RowsTopIndexAndCentring) {
  const TGfxRect combo{100, 500, 160, 514};
  const TGfxRect area{0, 0, 1920, 1200};
  TComboPopUpPlace three = PlaceComboPopUp(combo, 60, 3, 1, 14, area);
  EXPECT_EQ(three.rows, 3);
  EXPECT_FALSE(three.scrolling);
  // Three rows of 14 and two pixels more make 44.
  EXPECT_EQ(three.rect.Height(), 44);
  EXPECT_EQ(three.rect.Width(), 60);
  EXPECT_EQ(three.rect.top + 14 + 7, 507);  // the chosen row's centre on the combo's

  TComboPopUpPlace twenty = PlaceComboPopUp(combo, 60, 20, 14, 14, area);
  // Twenty entries with a highest top index of 11 leave nine rows in view. Entry 14 is put in the
  // middle of them with four rows above it, hence 14 - 4 = 10. The slider makes the list 11 wider
  // than the 60 asked for.
  EXPECT_EQ(twenty.topIndex, 10);
  EXPECT_EQ(twenty.sliderMax, 11);
  EXPECT_TRUE(twenty.scrolling);
  EXPECT_EQ(twenty.rect.Width(), 71);

  // With no entry chosen the list starts at its top, and with no entries it has no rows.
  EXPECT_EQ(PlaceComboPopUp(combo, 60, 20, -1, 14, area).topIndex, 0);
  EXPECT_EQ(PlaceComboPopUp(combo, 60, 0, -1, 14, area).rows, 0);
}

TEST(ComboPopUpPlacement, StaysInsideTheWorkArea) {
  const TGfxRect area{0, 0, 800, 600};
  // Centring the last of nine rows on a combo that hangs over the lower edge would push the list
  // out of the area, so it is moved up to end at 600. The combo at the top needs the opposite
  // move, down to 0.
  const TComboPopUpPlace low = PlaceComboPopUp({10, 590, 60, 604}, 50, 9, 8, 14, area);
  EXPECT_EQ(low.rect.bottom, 600);
  const TComboPopUpPlace high = PlaceComboPopUp({10, 2, 60, 16}, 50, 9, 8, 14, area);
  EXPECT_EQ(high.rect.top, 0);
}

}  // namespace

TEST(ComboTyping, TypedTextNamesTheEntryOfItsNumberOrTheFirstThatBeginsWithIt) {
  std::vector<std::string> transpositions;
  // Values run downwards, so an entry's index is 24 minus its value: 5 is at 19 and -5 at 29.
  for (int value = 24; value >= -24; --value) transpositions.push_back(std::to_string(value));
  const std::vector<std::string> names = {" 1", " 2", "Grand Piano", "Violin", "Viola"};
  const struct {
    const std::vector<std::string>* entries;
    const char* typed;
    int32_t found;
  } cases[] = {
      {&transpositions, "5", 19},   {&transpositions, "-5", 29}, {&transpositions, "1", 23},
      {&transpositions, "12", 12},  {&transpositions, "-", 25},  {&transpositions, "x", -1},
      {&transpositions, "", -1},    {&names, "2", 1},            {&names, "vio", 3},
      {&names, "VIOLA", 4},         {&names, "grand", 2},
  };
  // A number is matched by value before any beginning is tried: "1" finds the entry 1 at 23 and
  // not 19, which comes earlier and also begins with 1. "-" is no number, so the first entry
  // beginning with it, -1 at 25, is taken. The blank before " 2" does not matter, nor does letter
  // case, and empty text finds nothing.
  for (const auto& c : cases) EXPECT_EQ(FindTypedComboEntry(*c.entries, c.typed), c.found) << c.typed;
}
