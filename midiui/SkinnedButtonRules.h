#pragma once
// The rules of the skinned buttons and of the channel box that do not need a
// window: which of a button's thirteen bitmaps shows, which modes it takes,
// how big it is, and the channel box's text.

#include <array>
#include <cstdint>
#include <string>

#include "platform/gfx/GfxTypes.h"

// A button's bitmaps: slot kind * 3 + mode, kinds normal, pressed, disabled
// and hover; the last slot is the mask.
enum EMCButtonKind : int { kMCNormal = 0, kMCPressed = 1, kMCDisabled = 2, kMCHover = 3 };
constexpr int kMCModes = 3;
constexpr int kMCMaskSlot = 12;
constexpr int kMCSlots = 13;

constexpr int MCButtonSlot(int kind, int mode) { return kind * kMCModes + mode; }

// Which slots hold a bitmap.
using TMCLoadedSlots = std::array<bool, kMCSlots>;

struct TMCButtonState {
  int mode = 0;
  bool enabled = true;
  bool pressed = false;
  bool hovering = false;
};

// The slot a button draws, -1 when it draws nothing.
int ChooseMCButtonSlot(const TMCLoadedSlots& loaded, const TMCButtonState& state);
// The slot a tick box draws: pressed when ticked, normal otherwise.
int ChooseMCCheckBoxSlot(int mode, bool ticked);
// Whether SetMode takes the mode: 0..2 (compared unsigned) and not the
// current one.
bool MCButtonAcceptsMode(int current, int mode);
// The largest width and height over every loaded bitmap but the mask.
TGfxSize MCButtonBitmapSize(const std::array<TGfxSize, kMCSlots>& sizes, const TMCLoadedSlots& loaded);

// A channel box's text colour: white on dark colours (2G + R + B at most
// 384), black on the others.
COLORREF ChanBoxTextColour(COLORREF background);
// A channel box's text: the channel counted from 1 in two places, empty for
// no channel.
std::string ChanBoxText(int channel);

// Each of red, green and blue moved by delta, kept within 0..255.
COLORREF AdjustColor(COLORREF colour, int delta);
