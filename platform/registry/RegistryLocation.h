#pragma once
// Where the per-user settings file of the program lives.

#include <filesystem>
#include <string>

// $XDG_CONFIG_HOME/<company>/<application>.ini; without an absolute
// $XDG_CONFIG_HOME, the ".config" folder of the user's home.
std::filesystem::path GetRegistryFilePath(const std::string& company, const std::string& application);
