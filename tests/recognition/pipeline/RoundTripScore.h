#pragma once
// A score that goes the whole way round: written in code as MusicXML (a
// voice over a piano's two staves, clefs, a key, a time, chords with
// accidentals and dots, beams, rests, ties, slurs, dynamics, repeats), laid
// out and drawn by the program's own painter, made bilevel, recognised, and
// compared with what came back symbol by symbol.
//
//   CVarentolio4Doc source;
//   ImportRoundTripScore(source, dir.File("trip.musicxml"));
//   TPageInk page = DrawScorePage(*source.GetScore(), 0, 300);
//   ... recognise page into another score ...
//   TRoundTripFigures f = CompareScores(*source.GetScore(), *recognised);

#include <cstdint>
#include <string>
#include <vector>

struct TTruthDegradation;
class CScore;
class CVarentolio4Doc;

// The MusicXML text of the round-trip score: measures bars of 4/4.
std::string RoundTripMusicXml(int measures);

// Writes the text to path and imports it into doc; false when the import fails.
bool ImportRoundTripScore(CVarentolio4Doc& doc, const std::string& path, int measures);

// One page of a score as the painter draws it at dpi, 0 black to 255 white.
struct TPageInk {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> grey;
  bool IsInk(int x, int y) const {
    return grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] < 128;
  }
};
// The score's page (counted from 0) laid out and drawn; empty past the last.
TPageInk DrawScorePage(CScore& score, int page, int dpi);
int CountScorePages(CScore& score, int dpi);
// The page worn as a scan wears it, in the truth pages' ways (a turn, blur
// before the threshold, a pixel more or less on every stroke, speckle); the
// page is bilevel afterwards.
void DegradePage(TPageInk& page, const TTruthDegradation& degradation);

// What one kind of symbol of the source came back right.
struct TTripCount {
  int found = 0;
  int total = 0;
  int extra = 0;  // recognised where the source has none
  double Percent() const { return total == 0 ? 100.0 : 100.0 * found / total; }
};

// The recognised score held against its source, stave by stave in page
// order: a note is right with its pitch and duration, a rest with its
// duration, a clef, key or time where it comes into force, a barline with
// its kind; ties, beams and dynamics besides.
struct TRoundTripFigures {
  TTripCount notes;
  TTripCount rests;
  TTripCount clefs;
  TTripCount keys;
  TTripCount times;
  TTripCount barlines;
  // Beyond the figures: ties out of a head, chords on a beam,
  // dynamics marks.
  TTripCount ties;
  TTripCount beamed;
  TTripCount dynamics;
  int sourceStaves = 0;
  int recognisedStaves = 0;
  // Notes, rests, clefs, keys and times together, as the issue counts them.
  TTripCount Symbols() const;
  // The lowest share of notes, rests, clefs, keys or times.
  double Weakest() const;
  std::string Describe() const;
};

TRoundTripFigures CompareScores(const CScore& source, const CScore& recognised);

// The chords of every stave (voice 0) whose MIDI notes sound the pitches
// their heads are written at: found of total.
TTripCount SoundingChords(const CScore& score);

// The symbols of one stave, one token a line, for looking at a difference.
std::string DescribeStave(const CScore& score, int stave);
