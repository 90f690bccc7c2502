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
// Writes the two files and the program's icon when they differ from what is
// there and then rebuilds the user's MIME database; false when a file cannot be written, the database
// not rebuilt, or the strings name no file type id or no extension (nothing
// is then written).
[[nodiscard]] bool RegisterDocumentFileType(const std::string& docStrings, const std::string& program);

// The icon the desktop entry names, looked up in the icon theme; it is
// installed with the entry from the program's resources.
inline constexpr char kProgramIconName[] = "varentolio";
inline constexpr char kProgramIconResource[] = "resources/icons/varentolio.svg";

// The files it writes, below the XDG data home.
std::string ZidMimePackagePath();
std::string ZidDesktopEntryPath();
std::string ProgramIconPath();
