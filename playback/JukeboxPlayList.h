#pragma once
// How the jukebox dialog edits the play list: lines are entries in playing
// order, and a selection of -1 is none.

#include <string>
#include <vector>

// Appends the paths in the order given.
void AppendPlayListEntries(std::vector<std::string>& list, const std::vector<std::string>& paths);
// Erases the first entry equal to the selected one (a list may hold a path
// twice); false without a selection or past the end.
bool RemovePlayListEntry(std::vector<std::string>& list, int selection);
// The selected entry swaps with its neighbour and the selection follows it;
// false (and nothing changes) at the first (last) line, without a selection
// or past the end.
bool MovePlayListEntryUp(std::vector<std::string>& list, int& selection);
bool MovePlayListEntryDown(std::vector<std::string>& list, int& selection);
