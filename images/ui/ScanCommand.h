#pragma once
// The application's scan command: the scan dialog, then the choice of what
// becomes of the scanned pages.

class IPropertiesOwner;
class wxWindow;

// Scans with the scan dialog and writes the pages into a TIFF file, which is
// then opened as an image document: a file the user names (Save As), or a new
// file in the temporary folder (Open Pages in Image Editor).
void RunScanCommand(IPropertiesOwner& settings, wxWindow* mainWindow);
