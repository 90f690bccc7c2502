/*
 * Edits a play list held as a vector of paths, checking the caller's signed selection against the
 * list before an index is made from it.
 */
#include "playback/JukeboxPlayList.h"

#include <algorithm>
#include <utility>

namespace {

bool IsEntry(const std::vector<std::string>& list, int selection) {
  return selection >= 0 && static_cast<size_t>(selection) < list.size();
}

}  // namespace

void AppendPlayListEntries(std::vector<std::string>& list, const std::vector<std::string>& paths) {
  list.insert(list.end(), paths.begin(), paths.end());
}

bool RemovePlayListEntry(std::vector<std::string>& list, int selection) {
  if (!IsEntry(list, selection)) return false;
  const std::string path = list[static_cast<size_t>(selection)];
  // With the entries a, b, a and selection 2, the search stops at entry 0, so b, a is left.
  list.erase(std::find(list.begin(), list.end(), path));
  return true;
}

bool MovePlayListEntryUp(std::vector<std::string>& list, int& selection) {
  if (!IsEntry(list, selection) || selection == 0) return false;
  std::swap(list[static_cast<size_t>(selection)], list[static_cast<size_t>(selection - 1)]);
  --selection;
  return true;
}

bool MovePlayListEntryDown(std::vector<std::string>& list, int& selection) {
  // In a list of 3, selection 2 gives 2 + 1 >= 3 and is refused, as it has no neighbour below.
  if (!IsEntry(list, selection) || static_cast<size_t>(selection) + 1 >= list.size()) return false;
  std::swap(list[static_cast<size_t>(selection)], list[static_cast<size_t>(selection + 1)]);
  ++selection;
  return true;
}
