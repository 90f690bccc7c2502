#pragma once
// The pictures of the bars (button faces, slider parts, status-bar icons,
// the splash picture): one PNG file a picture id under resources/bitmaps,
// with magenta (255, 0, 255) as the transparent colour.

#include <wx/bitmap.h>

#include <string>

class wxDC;

// The folder the pictures are read from, ending in '/'; the program's
// resources/bitmaps/ unless set.
void SetToolBitmapFolder(const std::string& folder);
std::string GetToolBitmapFolder();

// The picture of the id with its transparent parts masked (or, for the
// button faces the program draws itself, with an alpha channel); an invalid
// bitmap when the file is missing or unreadable.
wxBitmap LoadToolBitmap(int id);
// Draws the picture with its mask at (x, y); nothing for an invalid one.
void DrawToolBitmap(wxDC& dc, const wxBitmap& bitmap, int x, int y);
