#pragma once
// The profile measures of the time-signature figure reader: ranges of a
// profile given by their first and last index (both inclusive). An index
// outside the profile reads as 0, so that a box whose middle line lies off
// it cannot read past the values taken.

#include <cstdint>

struct TProfilePick {
  int value = 0;
  int index = 0;
};

class CTimeProfile {
 public:
  CTimeProfile(const uint16_t* values, int count) : m_values(values), m_count(count < 0 ? 0 : count) {}

  int At(int i) const { return i >= 0 && i < m_count ? m_values[i] : 0; }
  int Count() const { return m_count; }
  // 0 when a >= b (a single value has mean 0); else the rounded mean.
  int ProfileMean(int a, int b) const;
  // The smallest (largest) value and its first index; p[a] and a when
  // a > b.
  TProfilePick ProfileMin(int a, int b) const;
  TProfilePick ProfileMax(int a, int b) const;

 private:
  const uint16_t* m_values;
  int m_count;
};

// The notes a lower number may name (a whole to a 64th), ended by -1; any
// upper number of one or two figures (1 to 99) counts the beats.
extern const int16_t kLowerTimeNumbers[];
constexpr int kMostTimeBeats = 99;
// True when the value is in the list, scanned while its values are
// positive.
bool IsInShortList(const int16_t* list, int value);
// The numbers of both halves kept when allowed: an upper number past 99
// becomes 0; a lower 3, 6 or 9 becomes 8, any other not in its list 0.
// True when both are left non-zero.
bool AcceptTimeSignatureNumbers(int& upper, int& lower);
