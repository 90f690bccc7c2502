/*
 * Plain functions for slider steps, track labels and name lookup, which keep no state between
 * calls.
 */
#include "midiui/TrackStripRules.h"

#include <algorithm>
#include <cctype>

int StepValue(int value, int code, int position) {
  switch (code) {
    // Steps stop at the ends: 5 less ten gives 0, 120 plus ten gives 127.
    case 0: return std::max(value - 1, 0);
    case 1: return std::min(value + 1, 127);
    case 2: return std::max(value - 10, 0);
    case 3: return std::min(value + 10, 127);
    case 4:
    case 5: return std::clamp(position, 0, 127);
    case 6: return 0;
    case 7: return 127;
    default: return value;
  }
}

std::string TrackStripNumber(int partCount, int partIndex, int trackIndex) {
  // Part index 1 and track 4 give "4" among two parts, "2:4" among three.
  if (partCount < 3) return std::to_string(trackIndex);
  return std::to_string(partIndex + 1) + ":" + std::to_string(trackIndex);
}

int FindNameIgnoringCase(const std::vector<std::string>& names, const std::string& text) {
  const auto lower = [](std::string s) {
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  const std::string wanted = lower(text);
  for (size_t i = 0; i < names.size(); ++i) {
    if (lower(names[i]) == wanted) return static_cast<int>(i);
  }
  return -1;
}
