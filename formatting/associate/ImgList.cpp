/*
 * Each item is allocated on its own, so a pointer from AddItem or GetItem stays valid while the
 * list grows, until the item is freed. AddPartImages fills the list from a part's image rows, and
 * ImgItemEntryText makes the text of a single item.
 */
#include "formatting/associate/ImgList.h"

#include "platform/paths/PathParts.h"
#include "score/layout/PageImageList.h"

CImgItem* CImgList::AddItem(const std::string& path, int32_t page, int32_t pageCount, int32_t part, int32_t slot) {
  m_items.push_back(std::make_unique<CImgItem>(CImgItem{path, page, pageCount, part, slot}));
  return m_items.back().get();
}

void CImgList::ClearItems() {
  while (!m_items.empty()) m_items.pop_back();
}

void CImgList::AddPartImages(const TPageImageList& images, int32_t part) {
  std::vector<TPageImageRow> rows;
  images.ListImages(rows, part);
  for (const TPageImageRow& row : rows) (void)AddItem(row.path, row.page, row.pageCount, part, row.slot);
}

const CImgItem* CImgList::GetItem(int32_t index) const {
  // A negative index is turned away before the cast, which would make it a huge unsigned number.
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

std::optional<std::string> ImgItemEntryText(const CImgItem& item) {
  if (item.pageCount < 1) return std::nullopt;
  std::string name = GetFileNameOfPath(item.path);
  // Paths kept from the other platform separate folders with backslashes.
  const size_t backslash = name.rfind('\\');
  // In "scans\a.tif" the backslash is at 5, so six characters go and "a.tif" stays.
  if (backslash != std::string::npos) name.erase(0, backslash + 1);
  if (item.pageCount == 1) return name;
  return name + ", p. " + std::to_string(item.page);
}
