#pragma once
// The program's own cursors: images under resources/cursors, named with
// their command ids and hot spots in the folder's index file "cursors.txt"
// (one "ID HOTX HOTY FILE.png" a line; '#' starts a comment).

#include <wx/cursor.h>

#include <map>
#include <string>

class CCursorLibrary {
 public:
  // Loads the index and every image it names; false when the index cannot be
  // read, a line is not understood or an image cannot be loaded.
  [[nodiscard]] bool Load(const std::string& folder);
  // The cursor of the id; the standard arrow when the library lacks it.
  wxCursor GetCursor(int id) const;
  bool HasCursor(int id) const { return m_cursors.count(id) != 0; }
  size_t GetCount() const { return m_cursors.size(); }

 private:
  std::map<int, wxCursor> m_cursors;
};
