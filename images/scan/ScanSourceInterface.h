#pragma once
// Scanning one page at a time through the scanner's own settings, as the
// scan command does when the program's scan dialog is not wanted.

#include "images/library/ImageRec.h"

// Acquires one page with the source's own settings (showSourceUI) into *slot,
// a new cell the caller frees with GearFree. 0 when a page arrived; nonzero
// when none did (the user cancelled, or the scanner failed), *slot then null.
[[nodiscard]] int AcquireWithSourceInterface(int showSourceUI, TImageHandle* slot);

// False when no scanner can be reached: the scanner library is missing, it
// lists no device, or the device chosen earlier is no longer listed.
bool IsTwainReady();
