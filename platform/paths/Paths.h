#pragma once
// Where the program's files live: the per-user data folder (under the XDG data
// home) and the folder of the running program file.

#include <string>

// The per-user data folder with a trailing '/': $XDG_DATA_HOME (when set to an
// absolute path, else ~/.local/share) followed by the product folder. Read from
// the environment on every call, so tests can point it at a scratch folder.
std::string GetUserDataFolder();
// The per-user data folder followed by name.
std::string GetUserDataPath(const std::string& name);
// The per-user folder of state kept between runs, with a trailing '/':
// $XDG_STATE_HOME (when absolute, else ~/.local/state) followed by the
// product folder. Read from the environment on every call.
std::string GetUserStateFolder();

// The folder of the running program file with a trailing '/'. Taken from
// /proc/self/exe on first use unless SetProgramFolder gave one before.
std::string GetProgramFolder();
// Replaces the program folder for the rest of the run (a trailing '/' is added
// when missing); an empty text returns to the running program's folder.
void SetProgramFolder(const std::string& folder);
// The program folder followed by name.
std::string GetProgramFilePath(const std::string& name);

// The user's documents folder with a trailing '/', created when missing:
// $XDG_DOCUMENTS_DIR when absolute, else ~/Documents. Empty when it cannot be
// had.
std::string GetDocumentsFolder();

// Creates every folder along the path, the path itself included. True when the
// whole path exists as a folder afterwards.
[[nodiscard]] bool CreateFolderPath(const std::string& path);
