#pragma once
// A rich score built in memory, shared by the tests of files, clones and undo,
// and a description of a score that compares field by field.
//
//   FileDocument d;                 // a document with its option sets
//   BuildRichSampleScore(d);        // fills d.score; the undo history is empty
//   std::string a = DescribeScore(*d.score);
//
// The sample holds two parts. "Piano": a treble, a bass and a tablature staff
// over four bar columns, with clefs (and a clef change), key and time changes,
// chords with accidentals, a G sharp 4 tied over the first barline to a G 4
// without accidental, dotted rests, a grace column, lyrics in two verses, an
// arpeggio, a dynamic, a glissando, an octave line, barlines with repeats and
// an ending, jumps, and one stand-in for every record kind whose class is not
// built yet: measure chunks ('text', 'guch', 'temp', 'temk', ...) and spans
// ('tup-', 'slu-', 'bea-', ... with their markers; the beam and the tremolo
// name two chords). "Violin": one staff, two bar columns, a note and a 'guch'.
//
// DescribeScore writes every field of every object the score holds, one line
// an object, in the order the containers hold them. Links are written as the
// place of the object they name (part, column, staff, chunk, voice, head), so
// two scores describe equal when they hold the same music, whatever the ids.
//
// NumberAsLoaded gives the score's objects the ids a load of its saved bytes
// into a document whose counter stands at counterBefore would give them, so
// that the first save can be compared byte for byte with the save of the
// loaded score.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "score/MeasureTestSupport.h"

class CPart;
class CScore;

// A document whose options are in both sets, as the application's are.
struct FileDocument : MeasureDocument {
  FileDocument();
};

void BuildRichSampleScore(FileDocument& d);
std::unique_ptr<FileDocument> MakeRichSampleDocument();

std::string DescribeScore(const CScore& score);
// The same for one part, its places counted as those of part 0.
std::string DescribePart(const CPart& part);

void NumberAsLoaded(CScore& score, uint32_t counterBefore);

// The bytes of the score as a file.
std::vector<uint8_t> ScoreBytes(const CScore& score);
