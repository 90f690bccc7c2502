/*
 * Loads PNG pictures and cursors by id and keeps them for later calls. A bitmap is read when its
 * id is first asked for, the cursor library at the first cursor request. GetBitmap hands out
 * pointers into the cache that end with FreeAll, which SetFolders calls too, so folders must be
 * set before controls take their pictures.
 */
#include "midiui/ui/MCResourceCache.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>

#include <filesystem>

#include "app/ui/CursorLibrary.h"
#include "platform/paths/Paths.h"

namespace {

bool LoadPng(const std::string& path, TGfxImage& out) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler());
  wxImage image;
  {
    // A damaged picture is a missing one, not a message box.
    wxLogNull quiet;
    if (!image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG) || !image.IsOk()) return false;
  }
  out.width = image.GetWidth();
  out.height = image.GetHeight();
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  const unsigned char* rgb = image.GetData();
  // Three bytes a pixel, row by row: pixel 2 comes from bytes 6, 7 and 8. wxImage keeps alpha
  // apart, and it is not copied.
  for (size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = MakeRgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  return out.width > 0 && out.height > 0;
}

}  // namespace

CMCResourceCache::CMCResourceCache() = default;
CMCResourceCache::~CMCResourceCache() { FreeAll(); }

CMCResourceCache& CMCResourceCache::Get() {
  static CMCResourceCache cache;
  return cache;
}

void CMCResourceCache::SetFolders(const std::string& bitmaps, const std::string& cursors) {
  FreeAll();
  m_bitmapFolder = bitmaps;
  m_cursorFolder = cursors;
}

const TGfxImage* CMCResourceCache::GetBitmap(unsigned id, TGfxSize* size) {
  auto it = m_bitmaps.find(id);
  if (it == m_bitmaps.end()) {
    auto entry = std::make_unique<CMCBitmap>();
    const std::string folder = m_bitmapFolder.empty() ? GetProgramFilePath("resources/bitmaps/") : m_bitmapFolder;
    if (!LoadPng(folder + std::to_string(id) + ".png", entry->image)) return nullptr;
    entry->width = entry->image.width;
    entry->height = entry->image.height;
    // The map holds pointers to the entries, so a picture already handed out stays put when others
    // are added.
    it = m_bitmaps.emplace(id, std::move(entry)).first;
  }
  if (size) *size = {it->second->width, it->second->height};
  return &it->second->image;
}

wxCursor CMCResourceCache::GetCursor(unsigned id) {
  if (const auto it = m_cursors.find(id); it != m_cursors.end()) return it->second;
  if (!m_cursorLibrary) {
    auto library = std::make_unique<CCursorLibrary>();
    const std::string folder = m_cursorFolder.empty() ? GetProgramFilePath("resources/cursors/") : m_cursorFolder;
    if (!library->Load(folder)) return wxCursor(wxCURSOR_ARROW);
    // Kept only after a successful load, so a failed one is tried again at the next request.
    m_cursorLibrary = std::move(library);
  }
  if (!m_cursorLibrary->HasCursor(static_cast<int>(id))) return wxCursor(wxCURSOR_ARROW);
  return m_cursors[id] = m_cursorLibrary->GetCursor(static_cast<int>(id));
}

void CMCResourceCache::FreeAll() {
  m_bitmaps.clear();
  m_cursors.clear();
  m_cursorLibrary.reset();
}
