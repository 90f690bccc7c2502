/*
 * Reads a numbered data file whole into a block the object owns, and can also copy it into a
 * caller's fixed-size buffer. The old block is dropped before each load, so a failed load leaves
 * the object empty.
 */
#include "platform/resources/RcDataResource.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/paths/Paths.h"

namespace {

// A resource is a small table; anything larger is no resource of ours.
constexpr std::streamoff kLargestResource = 1 << 20;

}  // namespace

std::string RcDataFolder() { return GetProgramFilePath("resources/rcdata/"); }

CRcDataResource::CRcDataResource(uint32_t id, void* destination, uint32_t length) {
  (void)Load(id, destination, length);  // a missing resource leaves the block empty, which callers read as such
}

uint32_t CRcDataResource::Load(uint32_t id, void* destination, uint32_t length, const std::string& folder) {
  Free();
  const std::string base = folder.empty() ? RcDataFolder() : folder;
  std::ifstream in(base + (base.empty() || base.back() == '/' ? "" : "/") + std::to_string(id) + ".dat",
                   std::ios::binary);
  if (in) {
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg gives -1, so the lower bound turns that away along with empty files.
    if (size > 0 && size <= kLargestResource) {
      m_block.resize(static_cast<size_t>(size));
      if (!in.read(reinterpret_cast<char*>(m_block.data()), size)) m_block.clear();
    }
  }
  if (destination) {
    std::memset(destination, 0, length);
    // A short resource leaves the tail zeroed and a long one is cut, yet the full size is
    // returned: 10 bytes into a length of 4 copies 4 and answers 10.
    if (!m_block.empty()) std::memcpy(destination, m_block.data(), std::min<size_t>(length, m_block.size()));
  }
  return GetSize();
}

void CRcDataResource::Free() {
  m_block.clear();
  m_block.shrink_to_fit();
}
