#pragma once
// What an import of a MusicXML or NIFF file into a score tells its caller
// besides success: why it failed, where a damaged file stopped the music,
// and what the reader left out.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/io/LoadResult.h"

struct TScoreImportReport {
  // Why the import read nothing; loaded after a success.
  TLoadResult error;
  // Where the NIFF music pass stopped before the last system; loaded when it
  // did not stop.
  TLoadResult stop;
  // The NIFF reader's messages in the order they arose.
  std::vector<std::string> messages;
  // MusicXML elements the reader does not take, with how often each was met.
  std::map<std::string, int64_t> skipped;
  // MusicXML bars (from 0) whose key change moved on to the next bar.
  std::vector<int32_t> keysMovedOn;
};
