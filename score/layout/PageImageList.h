#pragma once
// The scanned pages a part was recognised from: one slot per page, each naming
// an image file and the page inside it. Finding and loading the images is the
// image library's; until it is attached, entries are kept as named and count
// as not loaded.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZidReader;
class CZidWriter;

struct TPageImage {
  TPageImage(std::string path, int32_t page) : path(std::move(path)), page(page) {}

  std::string path;  // code page 1252
  int32_t page;      // from 0
  int32_t pageCount = -1;
  double resolution = 300.0;
  bool loaded = false;
};

class TPageImageList {
 public:
  // Grows the list to index + 1 slots and replaces the slot's entry; an empty
  // path leaves the slot empty and succeeds. Returns whether the image is
  // loaded.
  bool SetImage(int32_t index, const std::string& path, int32_t page);
  // False for an index outside the list or an empty slot.
  bool GetImageInfo(int32_t index, std::string& path, int32_t& page) const;
  // Every filled slot is loaded (true for an empty list).
  bool AllLoaded() const;
  bool IsEmpty() const { return m_images.empty(); }
  int32_t GetCount() const { return static_cast<int32_t>(m_images.size()); }
  // Moves every slot of other to the end of this list; other keeps empty slots.
  void AppendFrom(TPageImageList& other);

  void Write(CZidWriter& writer) const;
  // Does not clear the list first; slots with an empty path are not touched.
  void Read(CZidReader& reader);

 private:
  std::vector<std::unique_ptr<TPageImage>> m_images;
};
