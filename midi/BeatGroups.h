#pragma once
// How many units of the denominator make one beat group of a metre: three
// eighths in 6/8, one half in 3/2. The conversion of MIDI to notation and the
// automatic beaming group notes by it.

#include <map>

class CMetreBeatGroups {
 public:
  // The program's table, filled on first use.
  static const CMetreBeatGroups& Instance();

  CMetreBeatGroups();
  // The listed size of the numerator under the denominator, else the
  // denominator's default, else the table's.
  int GetGroupSize(int numerator, int denominator) const;

 private:
  struct TEntry {
    int defaultSize;
    std::map<int, int> sizes;
  };

  int m_defaultSize = 2;
  std::map<int, TEntry> m_entries;
};

// The program table's group size.
int GetBeatGroupSize(int numerator, int denominator);
