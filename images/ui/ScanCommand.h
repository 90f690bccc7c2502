#pragma once
// The application's scan command: the scan dialog, then the choice of what
// becomes of the scanned pages.

#include <string>
#include <vector>

#include "images/library/ImageRec.h"

class IPropertiesOwner;
class wxWindow;

// Writes scanned pages (paper as set bits; grey pages inverted) into one TIFF
// file as files hold them; the pages are turned over on the way.
[[nodiscard]] bool WriteScannedPages(const std::string& path, std::vector<TImageRecPtr>& pages);

// Scans with the scan dialog and writes the pages into a TIFF file, which is
// then opened as an image document: a file the user names (Save As), or a new
// file in the temporary folder (Open Pages in Image Editor).
void RunScanCommand(IPropertiesOwner& settings, wxWindow* mainWindow);
