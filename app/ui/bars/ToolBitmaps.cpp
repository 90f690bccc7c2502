#include "app/ui/bars/ToolBitmaps.h"

#include <wx/dc.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "app/ui/bars/ButtonPictures.h"
#include "platform/paths/Paths.h"

namespace {

std::string& ToolBitmapFolderSlot() {
  static std::string folder;
  return folder;
}

// Every tool box and palette asks for its pictures when it is made, a
// flyout's faces once for each button that shows them, and each new main
// window makes them all again: read or drawn anew, they took most of a
// start's time. A picture is made once a process and shared (a bitmap that
// is drawn into or masked is copied first). A file's picture is kept under
// the file's real path, size and time, so that another or a changed file is
// read anew and a missing or unreadable one is asked again.
struct TPictureFile {
  std::string path;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
  bool operator<(const TPictureFile& other) const {
    return std::tie(path, size, time) < std::tie(other.path, other.size, other.time);
  }
};

// Kept to the end of the process, never destroyed: the toolkit that owns
// the bitmaps' data is gone by the time static objects are.
std::map<int, wxBitmap>& DrawnPictures() {
  static auto* pictures = new std::map<int, wxBitmap>();
  return *pictures;
}
std::map<TPictureFile, wxBitmap>& FilePictures() {
  static auto* pictures = new std::map<TPictureFile, wxBitmap>();
  return *pictures;
}

wxBitmap ReadPictureFile(const std::string& path) {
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

}  // namespace

void SetToolBitmapFolder(const std::string& folder) { ToolBitmapFolderSlot() = folder; }

std::string GetToolBitmapFolder() {
  const std::string& folder = ToolBitmapFolderSlot();
  return folder.empty() ? GetProgramFilePath("resources/bitmaps/") : folder;
}

wxBitmap LoadToolBitmap(int id) {
  // The buttons' pictures that the program draws come before any file.
  auto drawn = DrawnPictures().find(id);
  if (drawn == DrawnPictures().end()) drawn = DrawnPictures().emplace(id, DrawButtonPicture(id)).first;
  if (drawn->second.IsOk()) return drawn->second;
  const std::string path = GetToolBitmapFolder() + std::to_string(id) + ".png";
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return wxBitmap();
  TPictureFile file;
  file.path = std::filesystem::canonical(path, error).string();
  if (!error) file.size = std::filesystem::file_size(file.path, error);
  if (!error) file.time = std::filesystem::last_write_time(file.path, error);
  if (error) return ReadPictureFile(path);
  if (const auto kept = FilePictures().find(file); kept != FilePictures().end()) return kept->second;
  wxBitmap picture = ReadPictureFile(path);
  if (picture.IsOk()) FilePictures().emplace(std::move(file), picture);
  return picture;
}

void DrawToolBitmap(wxDC& dc, const wxBitmap& bitmap, int x, int y) {
  if (bitmap.IsOk()) dc.DrawBitmap(bitmap, x, y, true);
}
