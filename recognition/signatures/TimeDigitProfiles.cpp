/*
 * Measures stretches of a column or row profile and looks values up in a list ended by a
 * non-positive entry.
 */
#include "recognition/signatures/TimeDigitProfiles.h"

const int16_t kLowerTimeNumbers[] = {1, 2, 4, 8, 16, 32, 64, -1};

int CTimeProfile::ProfileMean(int a, int b) const {
  if (a >= b) return 0;
  const int n = b - a + 1;
  int sum = 0;
  for (int i = a; i <= b; ++i) sum += At(i);
  // Adding n / 2 rounds to nearest: 3 and 4 give (7 + 1) / 2 = 4. Indices off the profile still
  // count in n.
  return (sum + n / 2) / n;
}

TProfilePick CTimeProfile::ProfileMin(int a, int b) const {
  TProfilePick pick{At(a), a};
  for (int i = a + 1; i <= b; ++i) {
    if (At(i) < pick.value) pick = {At(i), i};
  }
  return pick;
}

TProfilePick CTimeProfile::ProfileMax(int a, int b) const {
  TProfilePick pick{At(a), a};
  for (int i = a + 1; i <= b; ++i) {
    if (At(i) > pick.value) pick = {At(i), i};
  }
  return pick;
}

bool IsInShortList(const int16_t* list, int value) {
  for (; *list > 0; ++list) {
    if (*list == value) return true;
  }
  return false;
}
