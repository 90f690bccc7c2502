#pragma once
// Writes one MIDI measure into its score measure: the key signature, then for
// each voice the notes cut into tied pieces of writable (dotted) values and
// the rests that fill the gaps, then the measure's voices sorted, stems
// turned and beams grouped.
//
// Units inside the bar: a position is u × tick / division with u = 512 in
// x/1 bars, 256 in x/2 bars and 128 otherwise; a length is
// ticks × 512 / (denominator × division), so 512 is a whole note in x/4.

#include <cstdint>
#include <unordered_map>
#include <vector>

class CEditTransaction;
class CMeasure;
class CMidiMeasure;
class CMidiNote;
class CMidiTrackEvent;
class CNoteChunk;

// Whether a length in these units can be written as one (dotted) value: one
// run of 1 bits followed only by 0 bits. Zero counts as writable.
bool IsWritableLength(int32_t length);

// What became of the notes of the file (the first notes of tie chains) that a
// writer was given: begun in the notation, or left out and why.
struct TMidiNotesWritten {
  int32_t written = 0;
  int32_t noVoice = 0;   // every voice allowed already sounded the key
  int32_t noPlace = 0;   // the voice's place held a value of another length
  int32_t noLength = 0;  // nothing of the note lies inside its bar

  int32_t LeftOut() const { return noVoice + noPlace + noLength; }
  TMidiNotesWritten& operator+=(const TMidiNotesWritten& other);
};

class CMidiMeasureWriter {
 public:
  struct TFlags {
    bool reorderVoices = true;
    bool stemsDown = true;  // the stems of voices 1 and 3 point down
    bool groupBeams = true;
  };

  CMidiMeasureWriter(CEditTransaction& transaction, TFlags flags, int32_t transposition);

  // The score measure, or null when either measure is missing.
  CMeasure* ConvertMeasure(CMidiMeasure& source, CMeasure& target);

  // First and last written head of a note.
  struct TPieces {
    CNoteChunk* first = nullptr;
    CNoteChunk* last = nullptr;
  };

  const TMidiNotesWritten& GetNotesWritten() const { return m_written; }
  // With pieces kept, the first and last head written for each note stay
  // known to the writer (a rewrite of measures copies the old notation onto
  // them); none for a note left out.
  void KeepPieces(bool keep) { m_keepPieces = keep; }
  TPieces PiecesOf(const CMidiNote& note) const;

 private:
  void WriteKeySignature();
  // The notes of each voice, spelled; true when the bar holds any.
  bool WriteVoices(CMidiMeasure& source, CMeasure& target);
  void LayoutVoice(const std::vector<CMidiTrackEvent*>& events, int voice);
  void WriteNote(const CMidiNote& note);
  // The note's tie from the last piece of the note before it in its chain,
  // written in an earlier bar.
  void TieFromPrevious(const CMidiNote& note, const TPieces& pieces);
  void Count(const CMidiNote& note, const TPieces& pieces, int32_t length);
  TPieces Place(int32_t start, int32_t length, int32_t grid, bool withSplits);
  TPieces SplitAtGrid(int32_t start, int32_t length, int32_t grid, bool withSplits);
  TPieces PlacePieces(int32_t start, int32_t length, int32_t grid, bool withSplits);
  TPieces PlaceFree(int32_t start, int32_t length);
  CNoteChunk* WritePiece(int32_t start, int32_t length);
  void FillRests(int32_t start, int32_t length, int32_t grid);
  void WriteOrFillRest(int32_t start, int32_t length, int32_t grid);
  void WriteRestPieces(int32_t start, int32_t length, int32_t grid);
  void PostProcess();
  std::vector<int32_t> CutsInside(int32_t start, int32_t end, bool withSplits) const;
  TPieces Join(TPieces a, TPieces b);

  int32_t Position(int64_t ticks) const;
  int32_t Length(int64_t ticks) const;
  double Fraction(int32_t position) const;

  CEditTransaction& m_transaction;
  TFlags m_flags;
  int32_t m_transposition;
  // The measure being written.
  CMidiMeasure* m_source = nullptr;
  CMeasure* m_target = nullptr;
  int32_t m_division = 1;
  int32_t m_barTicks = 1;
  int32_t m_denominator = 4;
  int32_t m_unit = 128;
  // The voice and key being written, and the voice's split points.
  int m_voice = 0;
  int32_t m_key = 0;
  int32_t m_velocity = 0;
  std::vector<int32_t> m_splits;
  // The last piece of each written note whose chain goes on in a later bar.
  std::unordered_map<const CMidiNote*, CNoteChunk*> m_openTies;
  TMidiNotesWritten m_written;
  bool m_keepPieces = false;
  std::unordered_map<const CMidiNote*, TPieces> m_pieces;
};
