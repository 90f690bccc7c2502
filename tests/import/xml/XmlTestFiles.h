#pragma once
// Files of XML text written by a test into a folder of its own, removed when
// the test ends.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class XmlScratchFolder {
 public:
  XmlScratchFolder() {
    m_root = std::filesystem::temp_directory_path() /
             ("xml-test-" + std::to_string(::getpid()) + "-" + std::to_string(s_next++));
    std::filesystem::create_directories(m_root);
  }
  XmlScratchFolder(const XmlScratchFolder&) = delete;
  XmlScratchFolder& operator=(const XmlScratchFolder&) = delete;
  ~XmlScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

  // The path of a file holding exactly the text.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = m_root / name;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path.string();
  }

 private:
  static inline int s_next = 0;
  std::filesystem::path m_root;
};
