#pragma once
// Small records and files that the image tests build for themselves.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"

namespace fixtures {

using RecordPtr = TImageRecPtr;
using ListPtr = TImageListPtr;

// A record of the type with every pixel byte (padding included) set to fill.
inline RecordPtr MakeRecord(int width, int height, int type, uint8_t fill = 0) {
  RecordPtr r(ImageNew());
  EXPECT_EQ(ImageCreate(r.get(), height, width, type), kImageOk);
  std::fill_n(r->bits, static_cast<size_t>(r->stride) * height, fill);
  return r;
}

inline bool Bit(const TImageRec* r, int x, int y) { return (ImageGetRow(r, y)[x >> 3] >> (7 - (x & 7))) & 1; }
inline void SetBit(TImageRec* r, int x, int y, bool on = true) {
  uint8_t& b = ImageGetRow(r, y)[x >> 3];
  const auto mask = static_cast<uint8_t>(0x80 >> (x & 7));
  b = on ? (b | mask) : (b & ~mask);
}
inline uint8_t& Grey(TImageRec* r, int x, int y) { return ImageGetRow(r, y)[x]; }

// Every pixel of two bilevel records alike (padding ignored).
inline ::testing::AssertionResult SameBilevel(const TImageRec* a, const TImageRec* b) {
  if (ImageGetWidth(a) != ImageGetWidth(b) || ImageGetHeight(a) != ImageGetHeight(b)) {
    return ::testing::AssertionFailure() << "sizes differ";
  }
  for (int y = 0; y < ImageGetHeight(a); ++y) {
    for (int x = 0; x < ImageGetWidth(a); ++x) {
      if (Bit(a, x, y) != Bit(b, x, y)) return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    }
  }
  return ::testing::AssertionSuccess();
}

// A bilevel page with a pattern that tells rows, columns and turns apart.
inline RecordPtr MakePattern(int width, int height, int seed = 0) {
  RecordPtr r = MakeRecord(width, height, kPixelBilevel, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (((x * 7 + y * 13 + seed) % 11) < 3 || x == y) SetBit(r.get(), x, y);
    }
  }
  return r;
}

// A folder of its own for each test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_path = std::filesystem::temp_directory_path() /
             ("images_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
              std::to_string(::getpid()));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fixtures
