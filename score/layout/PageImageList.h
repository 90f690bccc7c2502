#pragma once
// The scanned pages a part was recognised from: one slot per page, each naming
// an image file and the page inside it. Finding and loading the images is the
// image library's; until it is attached, entries are kept as named and count
// as not loaded.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "score/layout/PageImage.h"

class CZidReader;
class CZidWriter;

// One row of the list of a part's page images.
struct TPageImageRow {
  std::string path;
  int32_t page = 0;  // from 1; 0 for an empty slot
  int32_t pageCount = 0;
  int32_t value = 0;
  int32_t slot = 0;
};

class TPageImageList {
 public:
  // Grows the list to index + 1 slots and replaces the slot's entry; an empty
  // path leaves the slot empty and succeeds. Returns whether the image is
  // loaded; a failed load leaves the entry in its slot.
  bool SetImage(int32_t index, const std::string& path, int32_t page, const std::string& scoreFolder = {},
                const std::string& scorePath = {});
  // False for an index outside the list or an empty slot.
  bool GetImageInfo(int32_t index, std::string& path, int32_t& page) const;
  // Every filled slot is loaded (true for an empty list); slots read from a
  // score are loaded here if they were not yet.
  bool AllLoaded() const;
  bool IsEmpty() const { return m_images.empty(); }
  int32_t GetCount() const { return static_cast<int32_t>(m_images.size()); }
  // Moves every slot of other to the end of this list; other keeps empty slots.
  void AppendFrom(TPageImageList& other);

  // One row per slot, in order, with the value given; a slot not shown yet
  // has a page count of -1 (not known).
  void ListImages(std::vector<TPageImageRow>& rows, int32_t value) const;
  // One empty cache entry per slot; the bitmaps of the entries are not
  // deleted (the part's drawing owns them).
  void PrepareBitmapCache(std::vector<CBitmap*>& cache) const;
  // Null for an index outside the list or an empty slot.
  std::unique_ptr<CBitmap> GetPageBitmap(int32_t index, int32_t zoom, int32_t pageWidth, int32_t pageHeight) const;
  // The slot's page, loaded from its file the first time it is asked for.
  const TPageImage* GetImage(int32_t index) const;

  void Write(CZidWriter& writer) const;
  // Does not clear the list first; slots with an empty path are not touched.
  // No image file is read: each page is read when it is first asked for.
  void Read(CZidReader& reader);

 private:
  std::vector<std::unique_ptr<TPageImage>> m_images;
};
