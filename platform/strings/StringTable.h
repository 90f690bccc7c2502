#pragma once
// The program's string table: texts by numeric id, taken from the files under
// resources/strings/ at build time.

#include <string>

struct StringEntry {
  long id;
  const char* text;
};

// The text of an id; empty when the table has none.
std::string LoadString(long id);
// True when the table holds the id.
bool HasString(long id);
// The prompt of a command for the status bar's message pane: the first line
// of its string (the second line, after a line feed, is its tool tip);
// empty when the table has none.
std::string LoadPrompt(long id);
