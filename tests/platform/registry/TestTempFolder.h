/*
 * Gives registry tests a folder of their own, with helpers that read and write whole files as raw
 * bytes.
 */
#pragma once
// A fresh folder under the test temp folder, removed with everything in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

class TestTempFolder {
 public:
  TestTempFolder() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "settings.XXXXXX").string();
    // mkdtemp fills in the X's in the string itself; on failure the path stays empty.
    if (::mkdtemp(pattern.data())) m_path = pattern;
  }
  ~TestTempFolder() {
    std::error_code ec;
    // The error code overload reports a failed removal without throwing from the destructor.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  // A copy would remove the folder while the other object still uses it.
  TestTempFolder(const TestTempFolder&) = delete;
  TestTempFolder& operator=(const TestTempFolder&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
  const std::filesystem::path& Path() const { return m_path; }

  static std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path m_path;
};
