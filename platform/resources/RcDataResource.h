#pragma once
// Raw data shipped with the program (file-dialog filter lists and the like),
// each a file named by its number in resources/rcdata/ beside the program.

#include <cstdint>
#include <string>
#include <vector>

class CRcDataResource {
 public:
  CRcDataResource() = default;
  // Loads the resource and, when a destination is given, copies it there as
  // Load does.
  CRcDataResource(uint32_t id, void* destination, uint32_t length);

  // Frees what was held and loads resource `id` from `folder` (the program's
  // resources when empty). With a destination, `length` bytes of it are
  // zeroed and at most `length` bytes of the resource copied in. Answers the
  // resource's size, 0 when there is none.
  uint32_t Load(uint32_t id, void* destination, uint32_t length, const std::string& folder = {});
  void Free();

  const uint8_t* GetData() const { return m_block.empty() ? nullptr : m_block.data(); }
  uint32_t GetSize() const { return static_cast<uint32_t>(m_block.size()); }
  std::string GetText() const { return std::string(m_block.begin(), m_block.end()); }

 private:
  std::vector<uint8_t> m_block;
};

// The folder the resources are read from by default.
std::string RcDataFolder();
