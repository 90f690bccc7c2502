#include "score/layout/PageImageList.h"

#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

bool TPageImageList::SetImage(int32_t index, const std::string& path, int32_t page) {
  if (index < 0) return false;
  if (m_images.size() <= static_cast<size_t>(index)) m_images.resize(static_cast<size_t>(index) + 1);
  auto& slot = m_images[static_cast<size_t>(index)];
  slot.reset();
  if (path.empty()) return true;
  slot = std::make_unique<TPageImage>(path, page);
  return slot->loaded;
}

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
    if (image && !image->loaded) return false;
  }
  return true;
}

void TPageImageList::AppendFrom(TPageImageList& other) {
  for (auto& image : other.m_images) m_images.push_back(std::move(image));
}

void TPageImageList::Write(CZidWriter& writer) const {
  writer.WriteU16(static_cast<uint16_t>(m_images.size()));
  for (const auto& image : m_images) {
    writer.WriteStdString(image ? image->path : std::string(), kEncodingWestern);
    writer.WriteU16(static_cast<uint16_t>(image ? image->page : 0));
  }
}

void TPageImageList::Read(CZidReader& reader) {
  const int count = reader.ReadU16();
  for (int i = 0; i < count && !reader.HasOverrun(); ++i) {
    std::string path = reader.ReadStdString(kEncodingWestern);
    const int32_t page = reader.ReadU16();
    if (!path.empty() && !reader.HasOverrun()) SetImage(i, path, page);
  }
}
