#pragma once
// Seeded sequences of the rich sample's undoable edits (SampleEdits), and the
// checks that a sequence undoes and redoes exactly and that the MIDI twin
// stays equal to a fresh build of the score.
//
//   FileDocument d;
//   BuildRichSampleScore(d);
//   const std::vector<const SampleEdit*> edits = RandomEdits(seed);
//   std::string fault = CheckUndoRedoExact(d, edits);   // empty: exact
//
// A new row of SampleEdits joins the sequences by itself. The same seed gives
// the same sequence on every platform: the choice uses its own generator.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/SampleEdits.h"

class CMidi;

std::vector<const SampleEdit*> RandomEdits(uint32_t seed, std::size_t fewest = 5, std::size_t most = 15);
const SampleEdit* SampleEditNamed(const char* name);
// "A, B, C": what a failure message shows of a sequence.
std::string NamesOf(const std::vector<const SampleEdit*>& edits);

// Every event of the twin, part by part, track by track and bar by bar, ids
// aside: notes with their tick, length, key, velocity, the note they are tied
// to and their groups in the order that decides which ornament plays.
std::string DescribeMidiTwin(const CMidi& midi);

// Compares the document's twin, as the last edit, undo or redo left it, with
// a fresh build of the score in the same root, which then stays the twin.
// Empty when they are equal; else where they part.
std::string TwinDifferenceFromFreshBuild(FileDocument& d);

// Applies each edit in an outermost level of its own (an edit that finds
// nothing to change is left out), then undoes every step and redoes every
// step. Every state is compared with the one it should equal: the full
// description at every state, with what the file does not hold, and the
// saved bytes at both ends of the history, where an object made again under
// another id would show (and, sooner, the steps that then miss it). With
// checkTwin the MIDI twin is compared with a fresh build after every edit,
// undo and redo. Empty when exact; else the first fault found, after which
// the document is in no known state.
std::string CheckUndoRedoExact(FileDocument& d, const std::vector<const SampleEdit*>& edits, bool checkTwin = false);
