/*
 * Turns a button's state and its loaded flags into the bitmap slot to draw, and works out mode
 * changes, sizes, colours and channel text from the arguments alone.
 */
#include "midiui/SkinnedButtonRules.h"

#include <algorithm>
#include <cstdio>

int ChooseMCButtonSlot(const TMCLoadedSlots& loaded, const TMCButtonState& state) {
  const int mode = std::clamp(state.mode, 0, kMCModes - 1);
  auto ifLoaded = [&](int slot) { return loaded[static_cast<size_t>(slot)] ? slot : -1; };
  if (!state.enabled) {
    // A disabled mode without a bitmap borrows mode 0's: mode 2 tries slot 8, then 6, then gives
    // -1.
    const int own = MCButtonSlot(kMCDisabled, mode);
    return loaded[static_cast<size_t>(own)] ? own : ifLoaded(MCButtonSlot(kMCDisabled, 0));
  }
  if (state.pressed) return ifLoaded(MCButtonSlot(kMCPressed, mode));
  // Pressed outranks hover. A missing hover bitmap falls through to the normal one, while a
  // missing pressed one gives -1.
  if (state.hovering && loaded[static_cast<size_t>(MCButtonSlot(kMCHover, mode))]) return MCButtonSlot(kMCHover, mode);
  return ifLoaded(MCButtonSlot(kMCNormal, mode));
}

int ChooseMCCheckBoxSlot(int mode, bool ticked) {
  return MCButtonSlot(ticked ? kMCPressed : kMCNormal, std::clamp(mode, 0, kMCModes - 1));
}

bool MCButtonAcceptsMode(int current, int mode) {
  // The cast makes a negative mode a huge number, so one comparison refuses both -1 and 3.
  return static_cast<unsigned>(mode) <= 2U && mode != current;
}

TGfxSize MCButtonBitmapSize(const std::array<TGfxSize, kMCSlots>& sizes, const TMCLoadedSlots& loaded) {
  TGfxSize size;
  for (int slot = 0; slot < kMCMaskSlot; ++slot) {
    if (!loaded[static_cast<size_t>(slot)]) continue;
    size.cx = std::max(size.cx, sizes[static_cast<size_t>(slot)].cx);
    size.cy = std::max(size.cy, sizes[static_cast<size_t>(slot)].cy);
  }
  return size;
}

COLORREF ChanBoxTextColour(COLORREF background) {
  // Green counts double: full red weighs 255 and gets white text, full green weighs 510 and gets
  // black.
  const int weight = 2 * GreenOf(background) + RedOf(background) + BlueOf(background);
  return weight <= 384 ? MakeRgb(255, 255, 255) : MakeRgb(0, 0, 0);
}

std::string ChanBoxText(int channel) {
  if (channel < 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%2d", channel + 1);
  return text;
}

COLORREF AdjustColor(COLORREF colour, int delta) {
  auto move = [delta](int value) { return static_cast<uint8_t>(std::clamp(value + delta, 0, 255)); };
  return MakeRgb(move(RedOf(colour)), move(GreenOf(colour)), move(BlueOf(colour)));
}
