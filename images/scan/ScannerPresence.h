#pragma once
// Whether the scanner access library is installed, which the scan commands
// need.

// True when the SANE library can be loaded.
bool IsScannerLibraryInstalled();
