#pragma once
// The rules of the console's track strips that need no window: how a slider
// notice steps a value, how a track is numbered and how a typed part name
// finds its instrument.

#include <string>
#include <vector>

// The value 0..127 after a slider notice: 0 and 1 one step down and up, 2
// and 3 ten, 4 and 5 the notice's position, 6 and 7 the ends; other codes
// leave it.
int StepValue(int value, int code, int position);

// "%d" of the track's index while the model has fewer than three parts,
// else "%d:%d" of the part's number (from 1) and that index.
std::string TrackStripNumber(int partCount, int partIndex, int trackIndex);

// The first name equal to text in any letter case; -1 when none is.
int FindNameIgnoringCase(const std::vector<std::string>& names, const std::string& text);
