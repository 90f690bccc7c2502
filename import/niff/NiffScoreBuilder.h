#pragma once
// Makes the score objects of a NIFF import: one bar column for each NIFF
// system (split later at the system's barlines), the staves the NIFF staves
// feed, and their measures. It keeps, for each NIFF system, the first bar
// column of its run and the rectangles of its staves in layout units, and
// walks the systems and staves of the music pass.

#include <cstdint>
#include <vector>

#include "import/niff/NiffRead.h"

class CBarlineChunk;
class CDurationChunk;
class CEditTransaction;
class CMeasure;
class CNoteChunk;
class CStemChunk;
class CVerticalEventChunk;
class CPart;
class CScore;
class CSystem;
class CSystemManager;

class CNiffScoreBuilder {
 public:
  // A score staff index beyond this is not made: the staff is skipped.
  static constexpr int32_t kMaxStaves = 64;
  // The part's bar columns: no further system gets one, no column is split.
  static constexpr int32_t kMaxColumns = 16384;

  // Opens a level of the transaction, which Finish closes.
  CNiffScoreBuilder(CPart* part, CEditTransaction& transaction);
  CNiffScoreBuilder(const CNiffScoreBuilder&) = delete;
  CNiffScoreBuilder& operator=(const CNiffScoreBuilder&) = delete;
  ~CNiffScoreBuilder();

  // ---- the layout pass ----
  // The bar column of a new NIFF system, which becomes the current one: the
  // part's first column for the first system, a new column at the end for
  // every later one. Its measures are hidden until a staff feeds them.
  // Null, with no system made, once the part holds kMaxColumns columns.
  CSystem* NewBarColumn();
  // The measure of the score staff in the current system's column, shown,
  // with the line spacing of the rectangle (layout units, a quarter of its
  // height, 1 to 65535); the column grows to the rectangle's width. Null for
  // an index beyond kMaxStaves.
  CMeasure* SetStaffGeometry(int32_t index, const TNiffRect& rect);
  // Staves are added at the end until the index exists; their measures in
  // earlier columns are shown, the one in the current column stays hidden.
  // False for an index outside 0 to kMaxStaves - 1.
  [[nodiscard]] bool EnsureStaff(int32_t index);

  // ---- the music pass ----
  // Before the first system again.
  void ResetSystem();
  // The next NIFF system becomes current (the last one stays current).
  void NextSystem();
  // Restarts the walk over the current system's score staves.
  void ResetStaff();
  // The next score staff whose measure is shown in the current system's
  // first column; false when there is none. The n-th call pairs with the
  // n-th staff of the NIFF system.
  bool NextStaff();
  int32_t GetCurrentStaff() const { return m_currentStaff; }
  int32_t GetCurrentSystem() const { return m_currentSystem; }
  // The rectangle recorded for the current staff's place in the system;
  // empty when there is none.
  TNiffRect GetCurrentStaffRect() const;
  // The first rectangle recorded for the current system, or null.
  const TNiffRect* GetFirstStaffRect() const;
  // The column of the current system's run that holds x (layout units from
  // the system's left edge) and x's offset in it. A negative x gives the
  // first column; an x at or beyond the run's end gives none.
  CSystem* FindColumnAt(int32_t x, int32_t& offset) const;
  // The barline at x: an edge of a column within the tolerance, or a new
  // barline where a column is split at x. Null beyond the run, and where a
  // split would pass kMaxColumns.
  CBarlineChunk* FindBarlineAt(int32_t x);

  // ---- notes and rests of the current staff ----
  // A new time column at x (layout units from the system's left edge) in
  // the current staff's measure; null at or beyond the run's end.
  CVerticalEventChunk* CreateTimeColumn(int32_t x, bool grace);
  // A chord of the code in the voice (0 to 3; any other value, or a voice
  // taken, gives the first free one). A grace column halves its stem; a
  // chord that joins the beam shares one with the nearest earlier chord of
  // its voice when that has a flag. x is recorded as its image place.
  CStemChunk* CreateChord(CVerticalEventChunk* column, int32_t voice, int32_t code, int32_t dots, bool up,
                          bool joinBeam, int32_t x);
  // A rest; a code of whole measures (0x80 and up) is a whole rest, and a
  // count above one makes the bar column a multi-measure rest.
  CDurationChunk* CreateRest(CVerticalEventChunk* column, int32_t voice, int32_t code, int32_t dots, int32_t x);
  CNoteChunk* CreateNote(CStemChunk* chord, int32_t position);

  // ---- clefs and signatures of the current staff ----
  // A clef of the kind at x; one in the first fifth of its measure stands
  // at the measure's start, where it takes the place of a clef there.
  void CreateClef(int32_t x, int32_t kind, bool hidden);
  // The measure at x starts a key signature of count accidentals of the kind.
  void CreateKeySignature(int32_t x, int32_t kind, int32_t count);
  // The bar column at x starts a time signature, unless it starts one already
  // or no bar can have that metre.
  void CreateTimeSignature(int32_t x, int32_t numerator, int32_t denominator);

  // True for the barline that opens the current system after an earlier
  // one: it also ends the system before.
  bool IsSharedSystemStart(const CBarlineChunk* barline) const;

  // Clefs, key and time signatures linked through the part, its pages
  // built, and the transaction's level closed. Runs once.
  void Finish();

  CPart* GetPart() const { return m_part; }
  // The first column of each NIFF system's run, in file order.
  const std::vector<CSystem*>& GetSystemStarts() const { return m_systemStarts; }

 private:
  // The indexes of the current system's run of columns: [first, end).
  bool RunOfCurrentSystem(int32_t& first, int32_t& end) const;
  // How near a barline must be to a column edge to be that edge's.
  int32_t EdgeTolerance(const CSystem& first) const;
  CSystem* SplitColumn(CSystem& column, int32_t left, int32_t x);
  // The current staff's measure at x and x's position in it.
  CMeasure* MeasureAt(int32_t x, int32_t& position) const;

  CScore* m_score = nullptr;
  CEditTransaction* m_transaction = nullptr;
  CPart* m_part = nullptr;
  CSystemManager* m_grid = nullptr;
  std::vector<CSystem*> m_systemStarts;
  std::vector<std::vector<TNiffRect>> m_staffRects;
  int32_t m_currentSystem = -1;
  int32_t m_currentStaff = -1;
  // The place of the current staff among the shown staves of the system.
  int32_t m_staffPlace = -1;
  bool m_finished = false;
};
