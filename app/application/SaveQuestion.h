#pragma once
// How the question that asks whether to save a document names it among the
// open documents: by its window's name alone when that is the only window
// of the name; with its folder when others of the name lie in other
// folders; and by its place among them when nothing else tells them apart
// (new documents, or one file opened more than once).

#include <cstddef>
#include <string>
#include <vector>

struct TOpenDocumentName {
  // The name its window shows.
  std::string name;
  // The file it was read from or saved to; empty for a new document.
  std::string path;
};

// The name for the open document at index (open lists every open document
// in the order their windows were opened).
std::string SaveQuestionName(const std::vector<TOpenDocumentName>& open, size_t index);
