#pragma once
// The entries of the dialog that associates page images with the page slots
// of a part: for each slot the image file and the page of it shown there.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TPageImageList;

struct CImgItem {
  std::string path;       // empty when the slot has no image
  int32_t page = 0;       // from 1; 0 without an image
  int32_t pageCount = 0;  // pages of the file; 0 without an image
  int32_t part = 0;       // the number the caller gave
  int32_t slot = 0;       // the page slot in the part
};

class CImgList {
 public:
  CImgList() = default;
  CImgList(const CImgList&) = delete;
  CImgList& operator=(const CImgList&) = delete;
  ~CImgList() { ClearItems(); }

  // Appends a new item at the tail and answers it.
  CImgItem* AddItem(const std::string& path, int32_t page, int32_t pageCount, int32_t part, int32_t slot);
  // Frees the items from the tail until none is left.
  void ClearItems();
  // One item per slot of the part's page images, in order; an empty slot
  // gives an empty item.
  void AddPartImages(const TPageImageList& images, int32_t part);

  int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
  // Null outside the list.
  const CImgItem* GetItem(int32_t index) const;
  CImgItem* GetItem(int32_t index) { return const_cast<CImgItem*>(std::as_const(*this).GetItem(index)); }

 private:
  std::vector<std::unique_ptr<CImgItem>> m_items;
};

// The text of an item's second column: the file name, or "name, p. N" for a
// page of a file of several; nothing for a slot without an image, whose row
// keeps what it showed.
std::optional<std::string> ImgItemEntryText(const CImgItem& item);
