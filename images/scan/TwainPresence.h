#pragma once
// Whether the scanner source manager is installed, which the scan commands
// need: here the SANE library.

// True when the SANE library can be loaded.
bool IsTwainInstalled();
