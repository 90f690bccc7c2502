#pragma once
// The main window's tool modes: each kind of document window shows its own
// set of bars. This is the set each mode shows until the user changes it,
// and the bars' ids, titles and button sizes.

#include <array>
#include <optional>

// The bars' window ids (also the names of their docking panes).
enum : int {
  kBarMain = 500,
  kBarMiniConsole = 501,
  kBarZid = 502,
  kBarImage = 504,
  kBarNavigator = 505,
  kBarPrintPreview = 507,
  kBarStatus = 59393,
};

enum : int {
  kToolModeUnset = -1,
  kToolModeNoDocument = 0,
  kToolModeScore = 1,
  kToolModeMidi = 2,
  kToolModeImage = 3,
  kToolModePrintPreview = 4,
  kToolModeScoreFlagged = 5,
  kToolModeCount = 6,
};

// The document kinds that pick a mode (the templates' bits).
enum : int { kDocumentKindScore = 1, kDocumentKindMidi = 2, kDocumentKindImage = 4 };

struct TControlBarSpec {
  int id;
  long titleString;  // 0: the bar has no title
  int buttonWidth;   // 0: the bar sizes itself
  int buttonHeight;
};

// In the order the main window makes them.
extern const std::array<TControlBarSpec, 7> kControlBars;
const TControlBarSpec* FindControlBarSpec(int barId);

// Whether the bar shows in the mode's layout before the user changed it; the
// status bar shows in every mode, and no bar shows outside the modes.
bool ToolModeShowsBar(int mode, int barId);
// The mini console plays the active document: only scores and MIDI files.
bool IsMiniConsoleEnabledInMode(int mode);
// The mode of a document kind: a score gives the flagged mode when flag is
// set; kinds that have no mode give none.
std::optional<int> ToolModeForDocumentKind(int kind, bool flag);
// The symbol palettes' windows (and their flyouts, by their first child)
// keep their own places and take no part in a mode's layout.
bool IsPaletteWindowId(int id);
