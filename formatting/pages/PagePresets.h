#pragma once
// The user's page presets: complete page set-ups kept in "pages.rvp" in the
// folder "Pages" of the per-user data folder, or the 24 built-in ones when
// that file is missing or not a presets file.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "score/layout/PageSetup.h"

// The file path; with createFolders, every missing folder on it is made first.
std::string GetPagePresetsPath(bool createFolders);

class CPagePresetList {
 public:
  // The file stores the count in one byte: a list never grows past it, so a
  // save keeps every preset.
  static constexpr int kMaxPresets = 255;

  // How a load went.
  enum class ELoad { kRead, kBuiltIn, kPartly };

  // The 24 built-in presets in table order.
  void SetDefaultPresets();
  // The presets of the file, or the built-in ones when it cannot be read or
  // its header is not one of the two versions. A file that ends inside a
  // record keeps the records before it (the built-in ones when there are
  // none).
  ELoad Load(const std::string& path);
  ELoad LoadBytes(std::vector<uint8_t> bytes);
  // "VER 008", the count and every preset in list order.
  std::vector<uint8_t> Format() const;
  // Written whole to a temporary file that then replaces the old one; false
  // when that fails, the old file staying as it was.
  [[nodiscard]] bool Save(const std::string& path) const;

  // Appends a copy; false when the list is full.
  [[nodiscard]] bool Add(const TPageSetup& setup);
  // Every preset equal to the given one; returns how many went.
  int Remove(const TPageSetup& setup);
  // Replaces the first preset equal to old; false when there is none.
  bool Replace(const TPageSetup& old, const TPageSetup& edited);
  // The first preset whose display name is the text, or null.
  const TPageSetup* FindByDisplayName(const std::string& text) const;

  bool IsFull() const { return static_cast<int>(m_presets.size()) >= kMaxPresets; }
  const std::list<TPageSetup>& GetPresets() const { return m_presets; }
  size_t GetCount() const { return m_presets.size(); }

 private:
  std::list<TPageSetup> m_presets;
};
