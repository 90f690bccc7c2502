#pragma once
// Program-wide display state of the score views that the layout reads.

// Hidden Symbols Mode: hidden symbols and voices are laid out and drawn too.
bool IsHiddenSymbolsMode();
void SetHiddenSymbolsMode(bool on);
