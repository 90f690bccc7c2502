/*
 * Finds the name in one pass that counts the windows sharing it and, among those, the ones sharing
 * the folder, then appends only what these counts call for.
 */
#include "app/application/SaveQuestion.h"

#include <filesystem>

namespace {

std::string FolderOf(const std::string& path) {
  return path.empty() ? std::string() : std::filesystem::path(path).parent_path().string();
}

}  // namespace

std::string SaveQuestionName(const std::vector<TOpenDocumentName>& open, size_t index) {
  if (index >= open.size()) return {};
  const TOpenDocumentName& asked = open[index];
  const std::string folder = FolderOf(asked.path);
  size_t sameName = 0;
  size_t sameFolder = 0;
  size_t place = 0;
  for (size_t i = 0; i < open.size(); ++i) {
    if (open[i].name != asked.name) continue;
    ++sameName;
    if (FolderOf(open[i].path) != folder) continue;
    ++sameFolder;
    // Stops growing at index, so place is a rank from 1: matches at 0, 2 and 5 with index 2 give 2
    // of 3.
    if (i <= index) place = sameFolder;
  }
  if (sameName <= 1) return asked.name;
  std::string name = asked.name;
  if (sameFolder < sameName) name += folder.empty() ? std::string(" (not saved yet)") : " in " + folder;
  if (sameFolder > 1) {
    name += " (window " + std::to_string(place) + " of " + std::to_string(sameFolder) + " with this name)";
  }
  return name;
}
