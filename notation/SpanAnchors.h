#pragma once
// What spans anchor themselves to: the time columns between their markers
// and the MIDI notes of the chords there.

#include <cstdint>
#include <functional>
#include <vector>

class CDurationChunk;
class CEditTransaction;
class CMeasure;
class CLongChunkData;
class CMidiMeasure;
class CMidiNote;
class CVerticalEventChunk;

// Every time column from the span's start marker up to, not including, its
// end marker; to the end of the staff when there is no end marker. Nothing
// without a start marker.
void ForEachSpanColumn(const CLongChunkData& span, const std::function<void(CVerticalEventChunk*)>& visit);
// Every span of the column's staff that holds the column between its
// markers finds its chords (or columns) again: a chord brought back by an
// undo is anchored, and so played, as before it went.
void RelinkSpansOverColumn(const CVerticalEventChunk& column);
// The MIDI notes of the chord's heads, in the chord's order.
std::vector<CMidiNote*> ChordMidiNotes(const CDurationChunk* chord);
// The MIDI measure of the column's measure, or null.
CMidiMeasure* MidiMeasureOf(const CVerticalEventChunk* column);
// A new span of the tag and kind on the start measure's staff, with its
// '[' marker at (startMeasure, startPosition) and its ']' marker at
// (endMeasure, endPosition), inside the open transaction; for the importers.
CLongChunkData* CreateMarkedSpan(CEditTransaction& transaction, uint32_t tag, int32_t kind, CMeasure* startMeasure,
                                 int32_t startPosition, CMeasure* endMeasure, int32_t endPosition);
