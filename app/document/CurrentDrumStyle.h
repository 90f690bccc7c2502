#pragma once
// The application's current automatic-drum style: the one the drum style
// dialogs last chose, from which a new drum-pattern document is built.

#include <memory>

class CDrumStyle;

// Never null: an empty style (one bar of one beat, no patterns) until one is
// chosen.
std::shared_ptr<CDrumStyle> GetCurrentDrumStyle();
// Null goes back to the empty style.
void SetCurrentDrumStyle(std::shared_ptr<CDrumStyle> style);
