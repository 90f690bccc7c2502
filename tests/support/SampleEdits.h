#pragma once
// Every undoable edit of the rich sample, each finding its target in the score
// as it stands, so that edits can follow one another.
//
//   for (const SampleEdit& edit : SampleEdits()) ...   // each on a fresh sample
//
// An edit answers false when the score no longer holds what it works on (an
// earlier edit deleted it); it then changes nothing. A new undoable operation
// gets a row here, so that the tests of edits in sequence take it up.

#include <ostream>
#include <string>
#include <vector>

#include "support/RichSampleScore.h"

struct SampleEdit {
  const char* name;
  bool (*apply)(FileDocument& d);
};

// Test names and messages show the edit by its name.
inline void PrintTo(const SampleEdit& edit, std::ostream* out) { *out << edit.name; }

const std::vector<SampleEdit>& SampleEdits();

// The lines where two descriptions part, with a few lines of context; empty
// when they are equal.
std::string DescriptionDifference(const std::string& expected, const std::string& actual);
