#include "import/speller/SpellKey.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

struct TSpellingEntry {
  uint8_t step;        // 0 to 6 for C to B
  uint8_t alteration;  // 0 double flat, 1 flat, 2 none, 3 sharp, 4 double sharp
};

constexpr int kPitchClasses = 12;
constexpr int kKeyColumns = 15;  // 7 flats .. no key .. 7 sharps
constexpr int kNoKeyColumn = 7;
constexpr int kMaxKeyCount = 7;

// Rows: key mod 12; columns: 7 flats to 7 sharps. The enharmonic choices are
// deliberate (a few keys prefer double accidentals or B sharp / C flat) and
// are kept as they are so that conversions spell as they always have.
constexpr std::array<std::array<TSpellingEntry, kKeyColumns>, kPitchClasses> kSpellingTable{{
    {{{1, 0}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {6, 3}, {0, 2}, {6, 3}, {6, 3}}},
    {{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {0, 3}, {1, 1}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}, {0, 3}}},
    {{{2, 0}, {1, 2}, {2, 0}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {0, 4}, {1, 2}}},
    {{{2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}, {1, 3}, {2, 1}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}}},
    {{{3, 1}, {3, 1}, {3, 1}, {2, 2}, {3, 1}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}},
    {{{3, 2}, {3, 2}, {3, 2}, {3, 2}, {3, 2}, {3, 2}, {3, 2}, {3, 2}, {3, 2}, {3, 2}, {2, 3}, {3, 2}, {2, 3}, {2, 3}, {2, 3}}},
    {{{4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}, {3, 3}, {4, 1}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}},
    {{{4, 2}, {5, 0}, {4, 2}, {4, 2}, {4, 2}, {4, 2}, {4, 2}, {4, 2}, {4, 2}, {4, 2}, {4, 2}, {4, 2}, {3, 4}, {4, 2}, {3, 4}}},
    {{{5, 1}, {5, 1}, {5, 1}, {5, 1}, {5, 1}, {5, 1}, {5, 1}, {4, 3}, {5, 1}, {4, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 3}}},
    {{{6, 0}, {6, 0}, {5, 2}, {6, 0}, {5, 2}, {5, 2}, {5, 2}, {5, 2}, {5, 2}, {5, 2}, {5, 2}, {5, 2}, {5, 2}, {5, 2}, {4, 4}}},
    {{{6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {6, 1}, {5, 3}, {6, 1}, {5, 3}, {5, 3}, {5, 3}, {5, 3}}},
    {{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {6, 2}, {0, 1}, {6, 2}, {6, 2}, {6, 2}, {6, 2}, {6, 2}, {6, 2}, {6, 2}, {6, 2}, {6, 2}}},
}};

constexpr std::array<int, 7> kNaturalPitch{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 5> kAccidentalCode{kAccidentalDoubleFlat, kAccidentalFlat, kAccidentalNone,
                                             kAccidentalSharp, kAccidentalDoubleSharp};

int SpellingColumn(int keyKind, int keyCount) {
  const int count = std::clamp(keyCount, 0, kMaxKeyCount);
  if (keyKind == kKeyKindFlats) return kNoKeyColumn - count;
  if (keyKind == kKeyKindSharps) return kNoKeyColumn + count;
  return kNoKeyColumn;
}

}  // namespace

TSpelledKey SpellKey(int key, int keyKind, int keyCount) {
  // Counted downwards for negative keys, so that every key finds a row.
  int row = key % kPitchClasses;
  int octaveOfKey = key / kPitchClasses;
  if (row < 0) {
    row += kPitchClasses;
    --octaveOfKey;
  }
  const TSpellingEntry entry = kSpellingTable[row][SpellingColumn(keyKind, keyCount)];
  const int alteration = entry.alteration - 2;
  // B sharp and C flat cross the octave boundary: the written octave is the
  // one in which step and accidental sound key.
  const int crossing = row - kNaturalPitch[entry.step] - alteration;  // -12, 0 or +12
  TSpelledKey spelled;
  spelled.step = entry.step;
  spelled.octave = octaveOfKey + crossing / kPitchClasses;
  spelled.accidental = kAccidentalCode[entry.alteration];
  return spelled;
}
