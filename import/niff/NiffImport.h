#pragma once
// Imports a NIFF file into one new part of a score: the instruments, title,
// composer and fonts of the setup section, one page set-up for each NIFF
// page, one bar column for each NIFF system with the staves it holds, and
// then the music of every system. There is no writer.
//
// The music of a system is its barlines, which cut the system's bar column
// into bars and give each cut its kind, and then, staff by staff, its notes,
// rests and chords with their dots, accidentals, articulations, tremolos and
// beams, with their slurs, ties, tuplets and ornaments, after the clefs and
// key and time signatures; then the staff's other symbols: dynamics,
// hairpins, tempo marks and lines, jumps, pedal marks, octave lines,
// fingerings and breath marks.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "import/niff/NiffBarlines.h"
#include "import/niff/NiffRead.h"
#include "import/niff/NiffScoreBuilder.h"
#include "import/niff/NiffSpanRecords.h"
#include "platform/io/LoadResult.h"
#include "score/layout/PageSetup.h"

class CDurationChunk;
class CEditTransaction;
class CNoteChunk;
class CPart;
class CScore;
class CStemChunk;

// An ornament chunk waiting for its chord, with the accidental of the
// accidental chunk that follows it and names it.
struct TNiffOrnament {
  TNiffChunk chunk;
  uint8_t accidental = 0;
};

class CNiffImport {
 public:
  explicit CNiffImport(CScore* score, INiffReporter* reporter = nullptr);
  CNiffImport(const CNiffImport&) = delete;
  CNiffImport& operator=(const CNiffImport&) = delete;
  // Finishes the builder when an import left it open.
  virtual ~CNiffImport();

  // The whole import into a new part, inside the transaction (which may
  // record nothing for undo). True when a part was built; false, with the
  // score unchanged, when the file could not be read (GetError says why).
  [[nodiscard]] bool Import(CEditTransaction& transaction, const std::string& path);
  // The same over bytes in memory; name stands for the path in messages.
  [[nodiscard]] bool ImportBytes(CEditTransaction& transaction, std::span<const uint8_t> bytes,
                                 const std::string& name);

  const TLoadResult& GetError() const { return m_error; }
  // Why the music pass stopped before the last system (and where), or a
  // loaded result when it did not stop.
  const TLoadResult& GetStop() const { return m_stop; }
  CPart* GetPart() const { return m_part; }
  const CNiffRead& GetReader() const { return m_reader; }
  CNiffScoreBuilder* GetBuilder() const { return m_builder.get(); }

  // ---- the steps, in their order ----
  void ImportParts();
  void ImportFonts();
  void ImportPages();
  // The page's set-up appended to the part's layout; scale receives the
  // factor from file units to layout units.
  void MakePageSetup(int cursor, int32_t& scale);
  void ComputeMargins(int cursor, int32_t scale, int32_t& left, int32_t& right);
  void LayoutSystem(int cursor, int32_t scale);
  void LayoutStaff(int cursor, int32_t scale);
  // The music of the system the cursor stands on; false stops the import.
  [[nodiscard]] bool ImportSystem(int cursor);
  [[nodiscard]] bool ImportBarlines(int cursor);
  // Each group but the last moves between the last chord or rest before a
  // measure start and that measure start, over all staves of the system.
  void PlaceBarlinesBetweenNotes(int cursor, std::vector<TNiffBarlineGroup>& groups);
  // The chords and rests of the staff under the cursor: pass 0 makes all
  // but grace chords (and sets needsSecondPass when there are some), pass 1
  // only the grace chords, each in a grace column of its own. False when
  // the staff's chunks are damaged.
  // The clefs and key and time signatures of the staff under the cursor.
  // False when the staff's chunks are damaged.
  [[nodiscard]] bool ImportSigns(int cursor);
  void ImportClef(int cursor, int64_t x, bool placed);
  void ImportKeySignature(int cursor, int64_t x, bool placed);
  void ImportTimeSignature(int cursor, int64_t x, bool placed);
  [[nodiscard]] bool ImportNotes(int cursor, int pass, bool& needsSecondPass);
  void ApplyArticulation(const TNiffChunk& articulation, CDurationChunk* target);
  // The accidental chunk under the cursor on the note.
  void ApplyAccidental(int cursor, CNoteChunk* note);
  // The ornament on the chord or rest standing at t (layout units from the
  // system's left edge): articulation bytes, or a trill line.
  void ApplyOrnament(int cursor, const TNiffOrnament& ornament, int32_t t, CDurationChunk* target);
  // The slur chunk starts or ends its slur at the chord.
  void ApplySlur(const TNiffChunk& slur, CStemChunk* chord);
  // The tuplets waiting for a chord start or reach out to it.
  void ApplyTuplets(CStemChunk* chord, CTuplData& tuplets);
  // The tuplet chunk opens or advances a tuplet.
  void ReadTuplet(const TNiffChunk& tuplet, CTuplData& tuplets);
  // The staff's slurs and trill lines with both ends; all are forgotten.
  void MakeSlurs();
  void MakeTrills();
  // The file's ties, each to the note at its place in the next column.
  void MakeTies();

  // The dynamics, hairpins, tempo marks, jumps, pedal marks, octave lines,
  // fingerings and breath marks of the staff under the cursor. False when
  // the staff's chunks are damaged.
  [[nodiscard]] bool ImportOtherSymbols(int cursor);
  // Each of these reads the chunk under the cursor, which stands at x (file
  // units from the system's left edge); placed says that it has tag 1.
  void ImportBreath(int cursor, int64_t x, bool placed);
  void ImportJump(int cursor, int64_t x);
  void ImportDynamic(int cursor, int64_t x);
  void ImportHairpin(int cursor, int64_t x, bool placed, bool hidden);
  void ImportFingering(int cursor, int64_t x, bool placed);
  void ImportTempo(int cursor, int64_t x, bool hidden);
  void ImportPedal(int cursor, int64_t x);
  void ImportOctave(int cursor, int64_t x, bool placed, bool hidden);

 private:
  bool Run(CEditTransaction& transaction);
  void CreatePart(CEditTransaction& transaction);
  // A distance of the file staff under the cursor in layout units of the
  // current system's first recorded staff.
  int32_t StaffDistance(int cursor, int32_t x) const;
  // A distance of the file staff under the cursor in layout units of the
  // current score staff.
  int32_t CurrentStaffDistance(int cursor, int32_t x) const;
  void StopAt(long stringId, int64_t offset);
  // A file that reaches past what a saved part holds: said, and the part
  // keeps what it holds.
  void NoteCap(const std::string& text);
  // A file-unit x of the staff under the cursor in layout units.
  int32_t SymbolX(int cursor, int64_t x) const;
  // The accidental of the chunk after the ornament under the cursor, when
  // that is an accidental chunk that names an ornament.
  uint8_t OrnamentAccidental(int cursor);

  std::unique_ptr<CNiffScoreBuilder> m_builder;
  std::string m_path;
  CNiffRead m_reader;
  INiffReporter* m_reporter = nullptr;
  CScore* m_score = nullptr;
  CPart* m_part = nullptr;
  TLoadResult m_error;
  TLoadResult m_stop;
  // File units to layout units, the same for every page.
  int32_t m_scale = 0;
  // The set-up of the page being laid out.
  TPageSetup m_pageSetup;
  // Ties wait for the whole file, slurs and trill lines for their staff.
  std::vector<CTieBegs::tie_beg> m_ties;
  std::map<int32_t, CSlurData::data> m_slurs;
  // Slurs of the staff done before their identifier came again.
  std::vector<CSlurData::data> m_doneSlurs;
  std::vector<CTrilData::data> m_trills;
};
