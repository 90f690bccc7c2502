#pragma once
// The key changes at the starts of a stave's measures, read once the clef
// change search has filled the clef manager: a clef changed right after a
// barline comes before the key, and the key is read under it.

#include <span>

struct TPageState;
struct TStaveTable;

// The key in force at the start of each measure after the first that the
// clef change search looks into, the first measure starting at
// musicStarts[n] and the key before it being startKeys[n]; each key found
// is added to the localiser page's key manager.
void ReadMeasureStartKeys(TPageState& page, const TStaveTable& staves, std::span<const int> musicStarts,
                          std::span<const int> startKeys);
