#include "app/ui/bars/ToolBitmaps.h"

#include <wx/dc.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>

#include <filesystem>

#include "app/ui/bars/ButtonPictures.h"
#include "platform/paths/Paths.h"

namespace {

std::string& ToolBitmapFolderSlot() {
  static std::string folder;
  return folder;
}

}  // namespace

void SetToolBitmapFolder(const std::string& folder) { ToolBitmapFolderSlot() = folder; }

std::string GetToolBitmapFolder() {
  const std::string& folder = ToolBitmapFolderSlot();
  return folder.empty() ? GetProgramFilePath("resources/bitmaps/") : folder;
}

wxBitmap LoadToolBitmap(int id) {
  // The buttons' pictures that the program draws come before any file.
  if (wxBitmap drawn = DrawButtonPicture(id); drawn.IsOk()) return drawn;
  const std::string path = GetToolBitmapFolder() + std::to_string(id) + ".png";
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return wxBitmap();
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler());
  wxImage image;
  {
    // A damaged file gives an invalid picture, not a message box.
    wxLogNull quiet;
    if (!image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) return wxBitmap();
  }
  image.SetMaskColour(255, 0, 255);
  return wxBitmap(image);
}

void DrawToolBitmap(wxDC& dc, const wxBitmap& bitmap, int x, int y) {
  if (bitmap.IsOk()) dc.DrawBitmap(bitmap, x, y, true);
}
