#pragma once
// The score file type made known to the desktop: a shared-mime-info type for
// the ".zid" extension and a desktop entry that opens such files with the
// program, both under the per-user XDG data home.

#include <string>

// The MIME type the score files get.
inline constexpr char kZidMimeType[] = "application/x-zid";

// docStrings: the score template's document strings (window title, document
// name, new-file name, filter name, filter extension, file type id, file type
// name, separated by '\n'); program: the program file to open files with.
// Writes the two files when they differ from what is there; false when one
// cannot be written or the strings name no extension.
[[nodiscard]] bool RegisterZidFileType(const std::string& docStrings, const std::string& program);

// The files it writes, below the XDG data home.
std::string ZidMimePackagePath();
std::string ZidDesktopEntryPath();
