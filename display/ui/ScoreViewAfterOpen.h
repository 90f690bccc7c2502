#pragma once
// What a score window does once its document is ready: the playback
// console, the built-in player's panel under it and the hint about the
// player's instrument presets. The panel and the hint's dialog belong to the
// playback side of the program, which installs them here.

#include <functional>

#include "platform/hooks/ProgramHook.h"

class CVarentolio4App;
class wxWindow;
struct TGfxRect;

struct TAfterOpenServices {
  // The built-in player's panel at a rectangle of the screen, and hidden.
  std::function<void(const TGfxRect& screen)> showSoundsPanel;
  std::function<void()> hideSoundsPanel;
  // The presets hint: true when it ended with OK. It keeps its own "do not
  // show again" choice. Unset: the program's own hint.
  std::function<bool(wxWindow* parent, CVarentolio4App& app)> runPresetHint;
  // Whether the sound host is the built-in player.
  std::function<bool()> isNativePlayer;
};

CProgramHook<TAfterOpenServices>& AfterOpenServicesHook();
