#pragma once
// Makes the score objects of a NIFF import: one bar column for each NIFF
// system (split later at the system's barlines), the staves the NIFF staves
// feed, and their measures. It keeps, for each NIFF system, the first bar
// column of its run and the rectangles of its staves in layout units, and
// walks the systems and staves of the music pass.

#include <cstdint>
#include <map>
#include <vector>

#include "import/ImportLimits.h"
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
class CTupletChunkData;

class CNiffScoreBuilder {
 public:
  // A score staff index beyond this is not made: the staff is skipped.
  static constexpr int32_t kMaxStaves = 64;
  // The part's bar columns: no further system gets one, no column is split.
  static constexpr int32_t kMaxColumns = kImportMaxColumns;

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

  // ---- other symbols of the current staff, at x ----
  void CreateDynamic(int32_t x, int32_t level, bool hidden);
  void CreateTempoWord(int32_t x, int32_t word, bool hidden);
  // A metronome mark of the beat unit (its duration code), shown unless hidden.
  void CreateTempoMark(int32_t x, int32_t unit, bool dotted, int32_t beatsPerMinute, bool hidden);
  // An accelerando or ritardando line of the kind, six line spacings long.
  void CreateTempoLine(int32_t x, int32_t kind);
  void CreateHairpin(int32_t startX, int32_t endX, int32_t kind, bool hidden);
  void CreateOctaveLine(int32_t startX, int32_t endX, int32_t kind, bool hidden);
  // A crescendo or diminuendo text line to the end of the measure at x.
  void CreateCrescendo(int32_t x, int32_t kind);
  void CreateBreath(int32_t x, bool hidden);
  void CreatePedal(int32_t x, bool down, bool hidden);
  void CreateRehearsal(int32_t x, int32_t value, bool hidden);
  // A jump on the left barline of the bar at x when x lies in the bar's
  // first half, else on its right barline.
  void CreateJump(int32_t x, int32_t kind, bool hidden);
  // The measure at x repeats the measure before it.
  void MarkMeasure(int32_t x);

  // ---- spans of the current staff ----
  // A slur from the first chord to the last; below when side is 1.
  void CreateSlur(CStemChunk* first, CStemChunk* last, int32_t side, bool hidden);
  void CreateTrill(int32_t startX, int32_t endX, uint8_t accidental, bool hidden);
  // A tuplet over the chord, open under the identifier until it is
  // forgotten; a bracket flag of false hides it.
  void CreateTuplet(int32_t identifier, CStemChunk* chord, int32_t actual, int32_t normal, bool bracket);
  // The open tuplet reaches the chord when that stands further right in its
  // measure.
  void ExtendTuplet(int32_t identifier, CStemChunk* chord);
  // Open tuplets are forgotten after each pass over a staff.
  void ForgetTuplets() { m_tuplets.clear(); }
  // The note tied to the note at its place in the next column, if any.
  void TieToNext(CNoteChunk* note, bool below, bool hidden);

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
  // The same for the end of a span: an x at or beyond the run's end is the
  // end of its last measure.
  CMeasure* SpanEndAt(int32_t x, int32_t& position) const;

  CScore* m_score = nullptr;
  // Bound to the transaction of each build, null before the first: a pointer.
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
  std::map<int32_t, CTupletChunkData*> m_tuplets;
};
