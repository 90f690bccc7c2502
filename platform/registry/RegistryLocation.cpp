/*
 * Builds the settings path afresh on each call from the environment, without creating any folder.
 */
#include "platform/registry/RegistryLocation.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

std::filesystem::path HomeFolderPath() {
  // An empty HOME counts as unset; then the password entry of the real user id decides, and last
  // the current folder.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::filesystem::path ConfigFolder() {
  // Relative values are invalid by the base-directory rules and are ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
  return HomeFolderPath() / ".config";
}

}  // namespace

std::filesystem::path GetRegistryFilePath(const std::string& company, const std::string& application) {
  return ConfigFolder() / company / (application + ".ini");
}
