/*
 * Keeps a part's page images in numbered slots, where a null pointer is an empty slot. SetImage
 * loads its file at once, while Read only names the files and defers them; GetImage and AllLoaded
 * then trigger the loading, and GetPageBitmap draws through GetImage. The loading happens in const
 * methods, because a const list still gives access to changeable pages.
 */
#include "score/layout/PageImageList.h"

#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

bool TPageImageList::SetImage(int32_t index, const std::string& path, int32_t page, const std::string& scoreFolder,
                              const std::string& scorePath) {
  if (index < 0) return false;
  if (m_images.size() <= static_cast<size_t>(index)) m_images.resize(static_cast<size_t>(index) + 1);
  // Taken after the resize, which may move the slots and would leave an earlier reference
  // dangling.
  auto& slot = m_images[static_cast<size_t>(index)];
  slot.reset();
  if (path.empty()) return true;
  slot = std::make_unique<TPageImage>(path, page);
  return slot->Load(scoreFolder, scorePath);
}

// Loads nothing: the path is the stored name until a load finds the file elsewhere.
bool TPageImageList::GetImageInfo(int32_t index, std::string& path, int32_t& page) const {
  if (index < 0 || static_cast<size_t>(index) >= m_images.size()) return false;
  const auto& image = m_images[static_cast<size_t>(index)];
  if (!image) return false;
  path = image->path;
  page = image->page;
  return true;
}

bool TPageImageList::AllLoaded() const {
  for (const auto& image : m_images) {
    // Stops at the first page that fails, so deferred pages after it stay unloaded.
    if (image && !image->LoadIfDeferred()) return false;
  }
  return true;
}

// The other list must not be this one, since push_back can move the slots being walked.
void TPageImageList::AppendFrom(TPageImageList& other) {
  for (auto& image : other.m_images) m_images.push_back(std::move(image));
}

const TPageImage* TPageImageList::GetImage(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_images.size()) return nullptr;
  TPageImage* image = m_images[static_cast<size_t>(index)].get();
  // The result is ignored: a page that fails to load is still returned, and drawing it gives the
  // placeholder.
  if (image) image->LoadIfDeferred();
  return image;
}

void TPageImageList::ListImages(std::vector<TPageImageRow>& rows, int32_t value) const {
  for (size_t i = 0; i < m_images.size(); ++i) {
    const TPageImage* image = m_images[i].get();
    rows.push_back({image ? image->path : std::string(), image ? image->page + 1 : 0, image ? image->pageCount : 0,
                    value, static_cast<int32_t>(i)});
  }
}

void TPageImageList::PrepareBitmapCache(std::vector<CBitmap*>& cache) const {
  // Only added entries are set to null by resize; the loop resets those already there for filled
  // slots.
  cache.resize(m_images.size(), nullptr);
  for (size_t i = 0; i < m_images.size(); ++i) {
    if (m_images[i]) cache[i] = nullptr;
  }
}

std::unique_ptr<CBitmap> TPageImageList::GetPageBitmap(int32_t index, int32_t zoom, int32_t pageWidth,
                                                       int32_t pageHeight) const {
  const TPageImage* image = GetImage(index);
  return image ? image->DrawScaled(zoom, pageWidth, pageHeight) : nullptr;
}

void TPageImageList::Write(CZidWriter& writer) const {
  writer.WriteU16(static_cast<uint16_t>(m_images.size()));
  // Empty slots are written too, as an empty path and page 0, so the later ones keep their index
  // when read.
  for (const auto& image : m_images) {
    writer.WriteStdString(image ? image->path : std::string(), kEncodingWestern);
    writer.WriteU16(static_cast<uint16_t>(image ? image->page : 0));
  }
}

void TPageImageList::Read(CZidReader& reader) {
  const std::string scorePath = reader.GetFileName();
  const std::string scoreFolder = PageImageFolderOf(scorePath);
  const int count = reader.ReadU16();
  for (int i = 0; i < count && !reader.HasOverrun(); ++i) {
    std::string path = reader.ReadStdString(kEncodingWestern);
    const int32_t page = reader.ReadU16();
    // Both fields are consumed before the test, so an empty slot does not shift the next entry.
    // With paths a, empty, b the list grows to three slots and the middle one stays null.
    if (path.empty() || reader.HasOverrun()) continue;
    // Read as named; each page is read from its file when it is first shown.
    if (m_images.size() <= static_cast<size_t>(i)) m_images.resize(static_cast<size_t>(i) + 1);
    auto& slot = m_images[static_cast<size_t>(i)];
    slot = std::make_unique<TPageImage>(std::move(path), page);
    slot->Defer(scoreFolder, scorePath);
  }
}
