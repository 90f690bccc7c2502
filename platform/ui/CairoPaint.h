#pragma once
// Drawing a window's paint event with Cairo: the paint DC's graphics context
// on GTK is a Cairo context, handed to the caller for the life of the call.

#include <functional>

class wxWindowDC;
typedef struct _cairo cairo_t;

// Calls draw with the Cairo context of the DC, its origin at the window's
// top left corner. Nothing is drawn when the platform gives no Cairo context.
// Answers false then.
bool PaintWithCairo(wxWindowDC& dc, const std::function<void(cairo_t*)>& draw);
