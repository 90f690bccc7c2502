#pragma once
// What pasting a span needs of its copied ends.

#include <cstdint>

class CLongChunkEnd;
class CMeasure;
class CPasteAssociationsMap;
class CStemChunk;

// The target measure of a copied marker and its position moved by shift,
// carried on through the following measures of the staff; null when its
// measure was not copied.
CMeasure* MapPastedMarker(const CLongChunkEnd& marker, const CPasteAssociationsMap& map, int32_t shift,
                          int32_t& position);

// The chord's first head's staff position without its staff bits; 0 without
// a head. A pasted span's heights move by the difference of the copy's.
int32_t FirstHeadCode(const CStemChunk* chord);
