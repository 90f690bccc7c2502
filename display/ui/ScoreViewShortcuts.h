#pragma once
// The score view's one-key shortcuts: the keys of
// "123456789ABCDFGHILOPRSTUVXYZ" alone choose tools and run editing
// commands, with Shift the first six digits choose rests, with Ctrl the
// first three choose accidentals; and the function keys that show palettes.

#include <optional>

struct TScoreShortcut {
  // 0: the key is the table's but does nothing with these modifiers.
  int command = 0;
  // A rest chosen with Shift goes at once, inside the temporary Shift mode;
  // every other command is posted.
  bool withShift = false;
};

// The key (a virtual key code; keypad digits count as digits) with Shift and
// Ctrl; nullopt when the key is not in the table or, with Ctrl, is left to
// the main window's accelerators (Ctrl+Z, Ctrl+G).
std::optional<TScoreShortcut> FindScoreShortcut(int virtualKey, bool shift, bool ctrl);
// The palette a function key F2 to F9 shows; 0 for other keys.
int PaletteOfFunctionKey(int virtualKey);
