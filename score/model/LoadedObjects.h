#pragma once
// The objects of a load or a copy that the model did not take: records whose
// ids no container named, objects named twice whose second place was refused,
// and what a dropped slot held.

#include <cstdint>
#include <vector>

#include "score/model/ScoreObject.h"

class CPart;

// True when a container of the model holds the object (a grid holds its
// staves and columns, a column its measures and barlines, a barline its jumps,
// a staff its spans, a signature stays while it governs a column). Parts are
// held by no container; objects of classes that do not say are taken as held.
bool IsHeldByContainer(const CScoreObject& object);

// Deletes every object of the list that is neither kept nor held by a
// container (what such an object holds goes with it), and leaves only the kept
// objects in the list, in their order.
void DiscardUnkeptObjects(CScoreObjectList& list, const CScoreObjectList& kept);

// Every object the parts hold, each once, containers first (by tag order).
CScoreObjectList CollectHeldObjects(const std::vector<CPart*>& parts);

// The arpeggios of the columns among the objects: a column's collection
// leaves its arpeggio out.
CScoreObjectList ColumnArpeggios(const CScoreObjectList& objects);

// Gives every object the parts hold, and every column's arpeggio after them,
// a fresh id in that order, counting on from the counter. The order follows
// the model, not a file's records, so that a score saved and opened again
// takes the same ids as the first open gave it.
void NumberHeldObjects(const std::vector<CPart*>& parts, uint32_t* counter);
