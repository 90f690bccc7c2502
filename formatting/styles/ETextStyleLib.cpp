/*
 * Reads the style library into the inherited style array when the object is made and writes it
 * back when it is destroyed. Load tries the user's file, then the program's, and records in
 * m_userFileUnread whether the user's file exists but did not load whole. That flag decides
 * whether the destructor saves.
 */
#include "formatting/styles/ETextStyleLib.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/paths/AtomicFile.h"
#include "platform/paths/Paths.h"

namespace {

constexpr const char* kLibraryFile = "Varentol.tsl";
constexpr uint8_t kHeader[8] = {'S', 'T', 'S', 'L', 0x00, 0x00, 0x00, 0x01};

// Closes the file on whichever return LoadFrom takes; copying is barred because two owners would
// close it twice.
class FileCloser {
 public:
  explicit FileCloser(std::FILE* f) : m_file(f) {}
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  ~FileCloser() {
    if (m_file) std::fclose(m_file);
  }

 private:
  std::FILE* m_file;
};

}  // namespace

CETextStyleLib::CETextStyleLib() {
  // The base constructor has put in the five standard styles; without this they would stand ahead
  // of the file's records.
  RemoveAll();
  // A library that cannot be read leaves the styles read before the damage;
  // the destructor then keeps the file as it was.
  (void)Load();
}

CETextStyleLib::~CETextStyleLib() {
  if (m_userFileUnread) return;
  // A failed save keeps the old file, and a destructor has no one to tell.
  (void)Save();
}

std::string CETextStyleLib::GetLibraryPath() { return GetUserDataPath(kLibraryFile); }

std::string CETextStyleLib::GetProgramLibraryPath() { return GetProgramFilePath(kLibraryFile); }

CETextStyleLib::LoadResult CETextStyleLib::LoadFrom(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return LoadResult::kCannotOpen;
  FileCloser closer(f);
  uint8_t header[sizeof kHeader];
  if (std::fread(header, 1, sizeof header, f) != sizeof header) return LoadResult::kFailed;
  if (std::memcmp(header, kHeader, sizeof header) != 0) return LoadResult::kFailed;
  uint8_t image[tagETextStyle::kImageSize];
  size_t got = 0;
  while ((got = std::fread(image, 1, sizeof image, f)) == sizeof image) Add(StyleFromImage(image));
  // A clean end leaves got at 0. Two and a half records add two styles, then give kFailed because
  // got holds the leftover bytes.
  return got == 0 && !std::ferror(f) ? LoadResult::kDone : LoadResult::kFailed;
}

bool CETextStyleLib::Load() {
  std::string userPath = GetLibraryPath();
  LoadResult result = LoadFrom(userPath);
  std::error_code ec;
  // The flag concerns the user's file alone, so styles taken from the program folder when there is
  // no user file are saved to the user's folder later.
  m_userFileUnread = result == LoadResult::kFailed ||
                     (result == LoadResult::kCannotOpen && std::filesystem::exists(userPath, ec));
  // A user file that opens but is damaged does not lead here, so its styles are not mixed with the
  // program's.
  if (result == LoadResult::kCannotOpen) result = LoadFrom(GetProgramLibraryPath());
  return result == LoadResult::kDone;
}

bool CETextStyleLib::Save() const {
  // The length is given because the header holds zero bytes; without it the string would end after
  // "STSL".
  std::string bytes(reinterpret_cast<const char*>(kHeader), sizeof kHeader);
  uint8_t image[tagETextStyle::kImageSize];
  for (int i = 0; i < GetSize(); ++i) {
    StyleToImage(GetAt(i), image);
    bytes.append(reinterpret_cast<const char*>(image), sizeof image);
  }
  return CreateFolderPath(GetUserDataFolder()) && WriteFileAtomically(GetLibraryPath(), bytes);
}

int CETextStyleLib::FindByName(const std::string& name) const {
  for (int i = 0; i < GetSize(); ++i) {
    if (GetAt(i).GetName() == name) return i;
  }
  return -1;
}
