#pragma once
// The passes that put recorded or imported MIDI on a musical grid before
// notes are written from it: event times and note lengths rounded to grids,
// notes that form tuplets kept off the straight grid, and the notes of a
// chord given one length and cut back where the next chord starts. One
// quantizer holds the settings of one run.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class CEditTransaction;
class CMidi;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;

enum EQuantizeMode : int32_t {
  kQuantizeDown = 0,
  kQuantizeUp = 1,
  kQuantizeNearest = 2,
};

// v rounded to the grid by the mode (an exact half rounds down); a grid
// below 1 leaves the value.
int32_t QuantizeValue(int32_t value, int32_t grid, int32_t mode);

class CMidiQuantizer {
 public:
  // Nearest lines, no tolerance, no tuplet protection, every event, no undo.
  CMidiQuantizer() = default;

  int32_t GetDurationMode() const { return m_durationMode; }
  void SetDurationMode(int32_t mode) { m_durationMode = mode; }
  int32_t GetTolerance() const { return m_tolerance; }
  void SetTolerance(int32_t ticks) { m_tolerance = ticks; }
  bool GetTupletProtection() const { return m_tupletProtection != 0; }
  void SetTupletProtection(bool on) { m_tupletProtection = on ? 1 : 0; }
  // Tempo events keep their ticks: the notes after a tempo change sound
  // where the file times them only while the change stays where it is.
  void SetKeepsTempoEvents(bool keep) { m_keepsTempoEvents = keep; }
  // A key struck again before the start grid's next line would meet its
  // earlier strike on one line: the later strike takes the coarsest finer
  // grid (halving, down to the finest given) that puts it after the earlier
  // one (or the earlier moves back on that grid, or a step of the finest,
  // when rounding moved it there), else the finest grid's step after it
  // while that lies within a step of the strike (else the two are one
  // note). 0: strikes may meet.
  void SetKeepsStrikesApart(int32_t finestGrid) { m_finestStrikeGrid = finestGrid; }
  bool GetMarkedOnly() const { return m_markedOnly != 0; }
  void SetMarkedOnly(bool on) { m_markedOnly = on ? 1 : 0; }
  // With a transaction every change is an undoable operation in it.
  CEditTransaction* GetTransaction() const { return m_transaction; }
  void SetTransaction(CEditTransaction& transaction) { m_transaction = &transaction; }

  // Whether the value lies within the tolerance of a line of the grid.
  bool IsOnGrid(int32_t value, int32_t grid) const;

  // Starts to the start grid; note ends (ends passes) or note lengths
  // (durations passes) to the duration grid.
  void QuantizeMidiEnds(CMidi* midi, int32_t startGrid, int32_t durationGrid);
  void QuantizeMidiDurations(CMidi* midi, int32_t startGrid, int32_t durationGrid);
  void QuantizePartEnds(CMidiPart* part, int32_t startGrid, int32_t durationGrid);
  void QuantizePartDurations(CMidiPart* part, int32_t startGrid, int32_t durationGrid);
  void QuantizeTrack(CMidiTrack* track, int32_t startGrid, int32_t durationGrid);
  void QuantizeMeasureEnds(CMidiMeasure* measure, int32_t startGrid, int32_t durationGrid);
  void QuantizeMeasureDurations(CMidiMeasure* measure, int32_t startGrid, int32_t durationGrid);

  // Chords of one length (with equalize) and cut back before the next chord.
  void EqualizeChordsMidi(CMidi* midi, bool equalize);
  void EqualizeChordsPart(CMidiPart* part, bool equalize);
  void EqualizeChords(CMidiMeasure* measure, bool equalize);

  // The notes of the measure's tuplet groups on the grid, in measure order.
  std::vector<CMidiNote*> FindTupletNotes(CMidiMeasure* measure, const std::vector<CMidiTrackEvent*>& events,
                                          int32_t grid) const;

 private:
  void QuantizeMeasure(CMidiMeasure* measure, int32_t startGrid, int32_t durationGrid, bool ends);
  void QuantizePart(CMidiPart* part, int32_t startGrid, int32_t durationGrid, bool ends);
  bool Skips(const CMidiTrackEvent* event) const;
  // The note goes (with its tied continuation).
  void DeleteNote(CMidiNote* note);
  void SetNoteStartAndLength(CMidiNote* note, int32_t absoluteTick, int32_t length);
  void SetNoteLength(CMidiNote* note, int32_t length);
  void ProcessChord(const std::vector<CMidiNote*>& chord, int32_t nextStart, bool equalize);
  // The start (in the bar) and the grid for the note's end: where the note's
  // strike stays apart from the last strike of its key in its track. The
  // earlier strike may move back on the finer grid instead, so that a note
  // on the grid keeps its line.
  std::pair<int32_t, int32_t> StrikeApart(int32_t barStart, CMidiNote& note, int32_t start, int32_t startGrid,
                                          int32_t durationGrid);

  struct TStrike {
    CMidiNote* note = nullptr;
    // Where it was struck and where it was put, from the track's start; the
    // start of its bar; where the strike before it of the key was put.
    int64_t tick = 0;
    int64_t start = 0;
    int64_t barStart = 0;
    int64_t before = INT64_MIN;
  };

  int32_t m_durationMode = kQuantizeNearest;
  int32_t m_tolerance = 0;
  uint8_t m_tupletProtection = 0;
  bool m_keepsTempoEvents = false;
  uint8_t m_markedOnly = 0;
  int32_t m_finestStrikeGrid = 0;
  // The last strike of each key in the track the passes are in.
  const CMidiTrack* m_strikeTrack = nullptr;
  std::array<TStrike, 128> m_strikes{};
  // Null until a caller gives one: the quantizer then moves the notes in
  // place. A pointer, since each run may be given another transaction.
  CEditTransaction* m_transaction = nullptr;
};
