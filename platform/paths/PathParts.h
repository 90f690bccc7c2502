#pragma once
// Taking paths apart and listing folders. Paths use '/' as the separator.

#include <string>
#include <vector>

// The text before the last '/', with that '/' when keepSlash is set. Empty when
// the path has no '/', and when the cut would leave nothing ("/x" gives "" or
// "/").
std::string GetFolderOfPath(const std::string& path, bool keepSlash);
// The text after the last '/'; the whole path when it has none.
std::string GetFileNameOfPath(const std::string& path);
// The file name up to its first dot; the whole name when it has none.
std::string GetFileTitleOfPath(const std::string& path);
// From the last dot of the name to its end, the dot included. Empty for "."
// and "..", and when there is no dot.
std::string GetExtensionOfPath(const std::string& name);
// The extension of the path's file name in lower case, the dot included, as
// a file's kind is told by it: "Song.MusicXML" gives ".musicxml". Empty for
// a name without one and for a hidden file's leading dot.
std::string GetLowerExtensionOfPath(const std::string& path);

// Appends the full path of every regular file in the folder, in the order the
// file system gives them; with recursive set, each subfolder is searched where
// it is met. Symbolic links to folders are not followed, so a loop cannot
// trap the walk. False when the folder cannot be read.
[[nodiscard]] bool ListFilesInFolder(const std::string& folder, std::vector<std::string>& files, bool recursive);
