#pragma once
// A picture of a window as the X server shows it, read back from the
// server, and kept as a PNG file beside the test's build folder.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/window.h>

#include <filesystem>
#include <string>

// The client area of the window; an empty image when the server answers
// nothing.
inline wxImage ScreenShotOf(wxWindow& window, const std::string& pngName) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return {};
  const wxPoint origin = window.ClientToScreen(wxPoint(0, 0));
  const wxSize size = window.GetClientSize();
  wxImage image;
  XImage* shot = XGetImage(display, DefaultRootWindow(display), origin.x, origin.y, static_cast<unsigned>(size.x),
                           static_cast<unsigned>(size.y), AllPlanes, ZPixmap);
  if (shot) {
    image.Create(size.x, size.y, false);
    for (int y = 0; y < size.y; ++y) {
      for (int x = 0; x < size.x; ++x) {
        const unsigned long pixel = XGetPixel(shot, x, y);
        image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
      }
    }
    XDestroyImage(shot);
  }
  XCloseDisplay(display);
  if (image.IsOk()) {
    // Tests that do not start the program have no image handlers yet.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    std::filesystem::create_directories(UI_SCREENSHOT_DIR);
    image.SaveFile(std::string(UI_SCREENSHOT_DIR) + "/" + pngName, wxBITMAP_TYPE_PNG);
  }
  return image;
}
