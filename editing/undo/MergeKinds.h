#pragma once
// Merge kinds of the undo operations. Two operations merge only when their
// kinds are equal and not kMergeNone, so repeated small changes of one value
// inside one command (a drag, a spin) become one step. Every operation family
// takes its kind from here; the MIDI operations never merge.

#include <cstdint>

enum EMergeKind : uint32_t {
  kMergeNone = 0,              // also the user name of a span
  kMergeChunkMove = 1,         // COpMeasureChunkMove
  kMergeSystemResize = 2,      // COpSystemResize
  // 3 is left free: no family uses it.
  kMergeStemHeight = 4,        // COpStemHeight
  kMergeBasePitch = 5,         // COpRestBasePitch, COpMeasureChunkSimplePosPitch, COpLongChunkBasePitchEx
  kMergePoint = 6,             // COpJumpSymbolPos, COpArcChangePoint, COpBeamPitchEx
  kMergeSpanProperty = 7,      // COpLongChunkProperty
  kMergeNoteParam = 8,         // COpNoteParam
};
