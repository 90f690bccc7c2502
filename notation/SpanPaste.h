#pragma once
// What pasting a span needs of its copied ends.

#include <cstdint>

class CEditTransaction;
class CLongChunkData;
class CLongChunkEnd;
class CMeasure;
class CPasteAssociationsMap;
class CStaff;
class CStemChunk;

// The target measure of a copied marker and its position moved by shift,
// carried on through the following measures of the staff; null when its
// measure was not copied.
CMeasure* MapPastedMarker(const CLongChunkEnd& marker, const CPasteAssociationsMap& map, int32_t shift,
                          int32_t& position);

// The chord's first head's staff position without its staff bits; 0 without
// a head. A pasted span's heights move by the difference of the copy's.
int32_t FirstHeadCode(const CStemChunk* chord);

// The paste of a line with '[' and ']' markers (tempo changes, crescendos,
// octave lines, trills): a new span of the source's tag and the kind on the
// staff, its markers where the copied ones map to, moved by shift; the new
// span then copies the source's settings. Without a mapped measure for both
// markers the new span keeps none. Null when no span could be made.
CLongChunkData* PasteMarkedSpan(const CLongChunkData& source, CStaff* staff, CEditTransaction& transaction,
                                CPasteAssociationsMap& map, int32_t shift, int32_t kind);
