#pragma once
// Strings and frets for all the tablature notes of one time column at once.
// Every way of putting the notes on distinct strings in pitch order (the
// lowest note on the lowest of the chosen strings) is a fingering; the one
// that costs least wins: frets the strings can play, frets near the hand's
// position in the previous column, and a narrow stretch.

#include <cstdint>
#include <utility>
#include <vector>

class CMeasure;
class CTabulatureNoteChunk;
class CVerticalEventChunk;

// One candidate: for each string of the staff, the note put on it (null for
// none) and its fret (-1 for a string without a note).
struct TFingering {
  std::vector<CTabulatureNoteChunk*> notes;
  std::vector<int32_t> frets;
  int32_t cost = 0;
};

// The highest fret a string is played at without a penalty: the two lowest
// strings reach 12, the third 14, the others 24.
int32_t FretLimitOfString(int32_t string);
// The cost of a fingering with the hand at the reference fret: for each
// string with a note at fret f, 10000 when f < 0, 1000 when f is past the
// string's limit, |reference - f| + f; over the frets other than 0, the
// stretch (highest - lowest) x 100 when it exceeds 3, and the lowest.
int32_t FingeringCost(const TFingering& fingering, int32_t referenceFret);

// The work of one assignment: the column's tablature notes, the measure
// whose tuning gives the strings' pitches, and the candidates.
class TFingeringWork {
 public:
  // No more candidates than this are tried: a staff of very many strings
  // (a damaged file) leaves its notes as they are.
  static constexpr int64_t kMaxCandidates = 100000;

  explicit TFingeringWork(const CMeasure& measure);

  int32_t GetStringCount() const;
  int32_t GetOpenPitch(int32_t string) const;
  // The notes of every tablature chord of the column, slot by slot in each
  // chord's order.
  void CollectNotes(const CVerticalEventChunk& column);
  void SetNotes(std::vector<CTabulatureNoteChunk*> notes) { m_notes = std::move(notes); }
  // Lowest pitch first, a pitch no string reaches counting as the highest;
  // of equal pitches the note of the larger voice first.
  void SortNotes();
  // The notes beyond the string count, highest first, taken off the list.
  std::vector<CTabulatureNoteChunk*> TakeSurplusNotes();
  // Every choice of strings for the notes, the first note on the lowest
  // string first, each with its cost. False, with no candidates, when there
  // would be more than kMaxCandidates.
  bool BuildCandidates(int32_t referenceFret);
  // The cheapest candidate (the first one of equal cost); null without any.
  const TFingering* GetBest() const;

  const std::vector<CTabulatureNoteChunk*>& GetNotes() const { return m_notes; }
  const std::vector<TFingering>& GetCandidates() const { return m_candidates; }

 private:
  int32_t SortKey(const CTabulatureNoteChunk& note) const;
  void AddCandidates(std::vector<int32_t>& strings, int32_t referenceFret);

  const CMeasure& m_measure;
  std::vector<CTabulatureNoteChunk*> m_notes;
  std::vector<TFingering> m_candidates;
};

// The fret of the hand before the column: the lowest fret above 0 of the
// previous time column of the staff (grace columns too), 0 when there is no
// such column or no such fret up to 24.
int32_t ReferenceFretBefore(const CVerticalEventChunk& column);
