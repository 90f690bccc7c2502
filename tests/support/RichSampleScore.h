#pragma once
// A rich score built in memory, shared by the tests of files, clones and undo,
// and a description of a score that compares field by field.
//
//   FileDocument d;                        // a document with its option sets
//   RichSample s = BuildRichSampleScore(d); // fills d.score; the history is empty
//   std::string a = DescribeScore(*d.score);
//
// The sample holds three parts. "Piano": a treble, a bass and a tablature
// staff over four bar columns, with clefs (and a clef change in the middle of
// a bar that stays in force after it), key and time changes, chords with
// accidentals, a G sharp 4 tied over the first barline to a G 4 without
// accidental, dotted rests, a grace column, lyrics in two verses, an
// arpeggio, a dynamic, a glissando, a two-chord tremolo, an octave line, a
// trill line, a pedal line, barlines with repeats and an ending, jumps, a bar
// that repeats the last, a bar with its place on the page image, a hidden
// metronome mark, a named tempo word, free texts, an ossia range, one symbol
// of every other measure-chunk kind, a beam over two chords with its line
// placed and a quintuplet of an empty voice. "Violin": one staff, two bar
// columns, a note and a
// 'guch'. "Drums": one cell with a percussion clef, the score's drum part.
// The document's MIDI twin is attached, with an instrument no staff plays.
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

class CMidiInstrument;
class CNoteChunk;
class CPart;
class CScore;
class CVarentolio4Doc;

// A document whose options are in both sets, as the application's are.
struct FileDocument : MeasureDocument {
  FileDocument();
};

// What the tests that change the sample hold on to.
struct RichSample {
  CPart* piano = nullptr;
  CPart* violin = nullptr;
  CPart* drums = nullptr;
  // The G sharp 4 and the G 4 it is tied to over the first barline.
  CNoteChunk* tiedFrom = nullptr;
  CNoteChunk* tiedTo = nullptr;
  // Two B 4 of the first bar, the first flat, with no tie between them.
  CNoteChunk* untiedFrom = nullptr;
  CNoteChunk* untiedTo = nullptr;
  // An instrument of the MIDI twin that no staff plays.
  CMidiInstrument* instrument = nullptr;
};

RichSample BuildRichSampleScore(FileDocument& d);
std::unique_ptr<FileDocument> MakeRichSampleDocument();

std::string DescribeScore(const CScore& score);
// The same for one part, its places counted as those of part 0.
std::string DescribePart(const CPart& part);

void NumberAsLoaded(CScore& score, uint32_t counterBefore);

// The bytes of the score as a file.
std::vector<uint8_t> ScoreBytes(const CScore& score);

// What an edit can change that the score file does not hold: the MIDI
// twin's division and instruments, and the spans of each staff.
std::string DescribeBeyondFile(const CVarentolio4Doc& doc);

// The saved bytes and what the file does not hold, as one comparable state.
struct ScoreState {
  std::vector<uint8_t> bytes;
  std::string beyond;
  bool operator==(const ScoreState&) const = default;
};

ScoreState StateOf(FileDocument& d);
