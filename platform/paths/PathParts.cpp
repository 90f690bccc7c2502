/*
 * Cuts paths by plain text search, without asking the file system whether they exist, and walks
 * folders with the directory calls of the system. The title builds on the file name, while the
 * lower-case extension follows the rules of std::filesystem instead of GetExtensionOfPath.
 */
#include "platform/paths/PathParts.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

std::string GetFolderOfPath(const std::string& path, bool keepSlash) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  const size_t length = keepSlash ? slash + 1 : slash;
  return path.substr(0, length);
}

std::string GetFileNameOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetFileTitleOfPath(const std::string& path) {
  const std::string name = GetFileNameOfPath(path);
  // The first dot ends the title: "a/song.tar.gz" gives "song", and ".profile" gives an empty
  // title.
  return name.substr(0, name.find('.'));
}

std::string GetExtensionOfPath(const std::string& name) {
  if (name == "." || name == "..") return {};
  // Folders are not stripped here, so a dot in one counts: "a.b/c" gives ".b/c". Pass a bare name.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string GetLowerExtensionOfPath(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

bool ListFilesInFolder(const std::string& folder, std::vector<std::string>& files, bool recursive) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return false;
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string full = prefix + name;
    struct stat info {};
    // lstat looks at a link itself, so links to files are left out of the list too. An entry that
    // vanished since readdir is skipped.
    if (::lstat(full.c_str(), &info) != 0) continue;
    if (S_ISREG(info.st_mode)) {
      files.push_back(full);
    } else if (recursive && S_ISDIR(info.st_mode)) {
      (void)ListFilesInFolder(full, files, true);  // an unreadable subfolder adds nothing
    }
  }
  return true;
}
