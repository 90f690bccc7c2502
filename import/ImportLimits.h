#pragma once
// What every import of another format may make of a score, and the words it
// says when a file asks for more: a score that the import makes must also
// save.

#include <cstdint>
#include <string>

#include "score/file/ZidWriter.h"

// Bar columns of one part: a part's record lists every column's id.
constexpr int32_t kImportMaxColumns = kZidMaxPartColumns;
// Pages of one part: the part's record also holds a page set-up (some 70
// bytes) for every page of a recognised or imported layout, and the record
// has a 16-bit length.
constexpr int32_t kImportMaxPages = 900;
// Heads of one chord: as many as there are keys. Every head placed sorts
// and lays out the chord again, and a chord's record lists its heads within
// a 16-bit length; more heads only repeat keys.
constexpr int32_t kImportMaxChordHeads = 128;

// "The file reaches N bars; a score keeps at most M bars in a part: the bars
// after bar M are not imported." (The MIDI-to-score conversion says the same
// of its bars with a text of its own.)
std::string ImportTooManyBarsText(int64_t bars);
// The same for pages.
std::string ImportTooManyPagesText(int64_t pages);
