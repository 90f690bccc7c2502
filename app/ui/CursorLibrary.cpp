/*
 * Turns the index lines into a map from id to cursor, built aside and moved into the member only
 * after every line has succeeded, so a failed load leaves the earlier cursors in place.
 */
#include "app/ui/CursorLibrary.h"

#include <wx/image.h>

#include <sstream>

#include "platform/paths/ReadFile.h"

namespace {

constexpr std::size_t kIndexLimit = 1u << 20;

}  // namespace

bool CCursorLibrary::Load(const std::string& folder) {
  std::string index;
  // File names are appended to the folder directly, so the folder must end with a path separator.
  if (!ReadWholeFile(folder + "cursors.txt", index, kIndexLimit)) return false;
  std::map<int, wxCursor> cursors;
  std::istringstream lines(index);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    int id = 0;
    int x = 0;
    int y = 0;
    std::string file;
    if (!(words >> id >> x >> y >> file) || file.find('/') != std::string::npos) return false;
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(folder + file), wxBITMAP_TYPE_PNG)) return false;
    // The hot spot must lie on the image: a width of 32 allows x from 0 to 31.
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return false;
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, x);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, y);
    cursors[id] = wxCursor(image);
  }
  m_cursors = std::move(cursors);
  return true;
}

wxCursor CCursorLibrary::GetCursor(int id) const {
  const auto it = m_cursors.find(id);
  return it != m_cursors.end() ? it->second : wxCursor(wxCURSOR_ARROW);
}
