#pragma once
// The pictures and cursors of the skinned controls, each loaded once for the
// whole program from the program's resources: bitmaps are resources/bitmaps/
// ID.png, cursors come from the cursor index of resources/cursors/.

#include <wx/cursor.h>

#include <map>
#include <memory>
#include <string>

#include "platform/gfx/GfxTypes.h"

class CCursorLibrary;

struct CMCBitmap {
  TGfxImage image;
  int32_t width = 0;
  int32_t height = 0;
};

class CMCResourceCache {
 public:
  CMCResourceCache();
  ~CMCResourceCache();
  CMCResourceCache(const CMCResourceCache&) = delete;
  CMCResourceCache& operator=(const CMCResourceCache&) = delete;

  // The program's cache.
  static CMCResourceCache& Get();

  // The picture of the id, its size written to size when asked; null when it
  // cannot be loaded, and then nothing is kept, so the next call tries again.
  const TGfxImage* GetBitmap(unsigned id, TGfxSize* size = nullptr);
  // The cursor of the id; the arrow when there is none.
  wxCursor GetCursor(unsigned id);
  void FreeAll();
  size_t GetBitmapCount() const { return m_bitmaps.size(); }

  // Where pictures and cursors are read from, each ending in '/'; the
  // program's resources unless set.
  void SetFolders(const std::string& bitmaps, const std::string& cursors);

 private:
  std::map<unsigned, std::unique_ptr<CMCBitmap>> m_bitmaps;
  std::map<unsigned, wxCursor> m_cursors;
  std::unique_ptr<CCursorLibrary> m_cursorLibrary;
  std::string m_bitmapFolder;
  std::string m_cursorFolder;
};
