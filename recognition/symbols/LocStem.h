#pragma once
// One stem of a stave with its note heads (at most 16; a chord is one stem
// with several heads). The same record serves a group of heads without a
// stem (whole notes) and a grace note. Beside the heads it keeps what is
// found around the stem: the beams at both ends, dots, accidentals,
// articulation marks and flags, and the head candidates of the head search.
// A plain record, held by value in the stave's stem table.

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/WinRect.h"
#include "recognition/symbols/BeamLine.h"
#include "recognition/symbols/LocNote.h"

class CLocBeamPage;
class CLocMgrGraceNotes;
class CLocPage;
class CLocPageMask;
class CScoreCursor;
class CStaveParams;
class CStemChunk;
struct TArticulations;
struct TStaffLines;
struct TStepRowTable;

// The beams met at one end of a stem.
struct TLocStemEnd {
  // Beam lines stacked on each side of the stem, 0 to 4.
  int leftBeams = 0;
  int rightBeams = 0;
  // The row where the beams meet the stem.
  int endY = 0;
  // The far edge of each side's stack.
  int leftFarY = 0;
  int rightFarY = 0;
  // Of one line: positive at the top end, negative at the bottom end, so the
  // stack grows into the stem.
  int thickness = 0;
  double slope = 0;
};

// A place beside the stem where the head search tries a head.
struct TLocHeadTry {
  RECT rect;
  // 0 left of the stem, 1 right of it.
  int side = 0;
  int step = 0;
};

class CLocStem {
 public:
  static constexpr int kMaxNotes = 16;
  static constexpr int kArticulations = 16;

  CLocStem() : CLocStem(nullptr) {}
  // Without bind the heads and end segments are not bound to the page and
  // the record is not reset.
  explicit CLocStem(CLocPage* aPage, bool bind = true);
  // Copies keep their ordered heads inside themselves.
  CLocStem(const CLocStem& other);
  CLocStem& operator=(const CLocStem& other);

  void BindPage(CLocPage* aPage);
  // Empty: no heads, tries, beams or marks. The filled candidates stay.
  void Reset();

  // Head slot n (0 to 15), in use or not; CLocExc_BadNumNote otherwise.
  CLocNote* GetNote(int n);
  const CLocNote* GetNote(int n) const;
  // The head search takes the next slot before it tests a head and gives it
  // back when the head is rejected; it never fills the last slot.
  CLocNote& TakeEmptyNote();
  void GiveBackNote();
  // A copy of the head into the next slot (15 at most held); side counts and
  // order are left to the caller.
  void AppendNote(const CLocNote& head, bool update);
  // A head found without a stem; the group's box grows over it.
  void AddNote(int aStep, const RECT& r);
  // Head n taken out, the later heads moved down; with dropPointer its entry
  // leaves the ordered list too.
  void RemoveNote(int n, bool dropPointer);
  void RemoveNotesByFill(bool removeHollow);
  // The heads on one side (0 left, 1 right) dropped, after a chord was split.
  void DropSideGroup(int side);
  bool HasNoteAtStep(int aStep) const;

  // Side counts recounted and the heads ordered from the highest step; on
  // equal steps a head right of the stem comes first.
  void OrderNotes();
  void UpdateHeadRects();
  void UpdateBounds(bool withHeads);
  void SetArticulationRect(int n, const TRleRect& r);

  // The finder's heads (rectangle, side and step read) appended while room
  // is left.
  void ImportFilledCandidates(std::span<const CLocNote> found);
  // Candidates covering more than 599 per mille of the smaller of themselves
  // and a head in use are dropped.
  void PruneFilledCandidates();
  void RemoveFilledCandidate(int n);
  // The step and centre row of each hollow try whose step is new to it.
  void CollectCandidateSteps(TStepRowTable& table) const;

  // The beam line of end 0 (top) or 1 (bottom); the checked form throws
  // CLocExc_NotRecognizedBeam when that line is not valid.
  TLocBeamLine* GetEndSegment(int end);
  TLocBeamLine* GetCheckedEndSegment(int end);
  void ClearEndBeams(int end);
  void EvalEndSegment(int end, CStaveParams* params);

  // Both ends traced for beams; mode 1 also weighs the localisers' second
  // beam search.
  void RefineEnds(CStaveParams* params, int mode);
  // Of the line held at an end and a line proposed for it, the one kept.
  TLocBeamLine ChooseEndSegment(const TLocBeamLine& current, const TLocBeamLine& candidate, int end,
                                CStaveParams* params) const;
  // A beam of the page (its top row y at the stem, its columns, thickness
  // and slope) attached at an end: 1 when it reaches far enough beside the
  // stem; the stem then reaches the beam's far edge.
  int SetEndBeam(int y, int x0, int x1, int t, double slope, int end);
  // Further beam lines stacked at an end: inward into the stem, and outward
  // beyond the line that meets the stem's end.
  void TraceEndBeams(int end, CStaveParams* params);
  void CountEndBeams(int end, CStaveParams* params);
  // The columns a band at row runs on from the stem's side (0 left, 1 right)
  // as solid beam of at least three quarters of the thickness.
  int MeasureStemRun(int side, int row, int thickness, double slope) const;
  // The stem edge and the rows of beam line n on a side; 0 when the side
  // holds no such line.
  int GetEndBeamSpan(int end, int side, int& x, int& y0, int& y1, int n) const;
  // The stem edge and the rows of a side's whole stack; 0 without a beam.
  int GetEndFirstBeam(int end, int side, int& x, int& y0, int& y1) const;
  // The stem's rows covered by the beams of an end on sides 0, 1 or 2 (both);
  // empty without beams.
  TLocRect GetEndBeamZone(int end, int sides) const;
  // The first gap of at least two rows in the stem between y0 and y1 (walked
  // from y0) after some black; 1 with its rows, else 0 and (-1, -1). Mode 1
  // takes rows white across the stem, mode 0 then also rows whose black
  // stops short of the stem's centre.
  int FindGapInStem(int mode, int y0, int y1, int left, int right, int& gapStart, int& gapEnd) const;
  // The head tries and filled-head candidates laid out once before the head
  // search.
  void PrepareCandidates(CStaveParams* params);
  // The head search outside beam mode; returns the heads held.
  int FindHeadsFull(CStaveParams* params);
  // The accidental in front of each head, stored with the head (param
  // with it) and taken into the bounds: the number of heads given one.
  int FindAccidentals(CStaveParams* params, int param);
  // Both points inside one of the stem's fermata rectangles grown by half
  // their size on each side.
  bool IsInFermataZone(const POINT& p1, const POINT& p2) const;

  // The head search from the beam and stem passes: filled heads only, no
  // accidentals or dots, the running widths left alone.
  int FindHeadsBeamed(CStaveParams* params);
  // The heads along the stem with their accidentals, dots and flags: 1 when
  // the stem keeps heads. CLocExc_BadRect for an empty stem rectangle.
  int FindHeads(CStaveParams* params);
  // The heads tried, tested and pruned to a chord: the heads held.
  int SearchHeads(CStaveParams* params);
  // The head tries on every staff position beside the stem, once: their
  // count.
  int BuildHollowTries(CStaveParams* params);
  // The heads the ink passed and the head net refused go to refused.
  void TestHollowTries(CStaveParams* params, std::vector<CLocNote>& refused);
  // Of the hollow heads the ink passed and the head net refused, those a
  // third from another hollow head the ink passed on their side of the stem.
  void AdmitHollowThirds(const std::vector<CLocNote>& refused, CStaveParams* params);
  void TestFilledCandidates(CStaveParams* params);
  // The filled-head net's word on a candidate, written into head.
  bool ConfirmFilledCandidate(const TLocHeadTry& candidate, CStaveParams* params, CLocNote& head);
  // The hollow heads the candidate finder sees where no try found one.
  // A head found a step from one the ink passed and the head net refused
  // takes that head's place.
  void AddHeadsFromTries(CStaveParams* params, const std::vector<CLocNote>& refused);
  // The heads cut to a chord that one stem can carry.
  void PruneChordHeads(CStaveParams* params);
  // Which end the heads are at, from the beams and the heads' sides.
  void UpdateDirection();
  // Augmentation dots behind the chord, by the dot net and by the ink.
  void FindDotsByNet(CStaveParams* params);
  void FindDotsByInk(CStaveParams* params);
  // The head without dots nearest to r; null when none, or when a dotted
  // head already covers r.
  CLocNote* NearestUndottedHead(const RECT& r);
  // Whether a dot lies beyond the head end of another stem of the stave,
  // within a head's width of it: that chord's staccato, not this one's
  // augmentation dot.
  bool IsMarkOfAnotherStem(const RECT& dot, const CStaveParams& params) const;
  // The flags at the stem's free end into the flag count and rectangle.
  int FindFlags(CStaveParams* params);
  // Whether the rectangle lies within the heads' rows, half a spacing
  // either side.
  bool LiesBesideHeads(const RECT& rect, CStaveParams* params) const;
  // The chord's heads against its layout: from the head end, the first head
  // on the normal side, then seconds alternating sides and wider steps on
  // the normal side. With flags (one a head slot), only heads flagged in a
  // stem overlap may go. 1 when heads were removed.
  int CheckChordSequence(const int* flags);
  // The heads of this stem meeting r against the other's: flags 1 for a
  // shared head (same step), 2 for a conflicting one; lo and hi the shared
  // steps' range. 1 when any overlap was found.
  int MatchHeads(CLocStem& other, const RECT& r, int* fa, int* fb, int& shared, int& conflicts, int& lo, int& hi);
  // Two stems claiming the same heads: 1 when the loser (loser 1 this stem,
  // 0 the other) is to be removed whole, 0 when they were settled here or
  // do not conflict.
  int ResolveSharedHeads(CLocStem& other, int& loser, CStaveParams* params);
  // How well the stem stands as a stem of its own: 0, 1 or 2.
  int StemEvidence(CStaveParams* params, const CLocStem& other) const;
  // The stem cut to top .. bottom; heads beyond its ends go. 1 when heads
  // went.
  int TrimStem(int top, int bottom);
  // A stem cut through by the other's accidental: 1 when the stem further
  // left is to go (loser 1 when that is this stem).
  int ResolveAccidentalCut(CLocStem& other, int& loser, CStaveParams* params);
  // One stem's flags over the other's heads: 1 when a stem is to go.
  int ResolveFlagConflict(CLocStem& other, int& loser, CStaveParams* params);
  // Two voices on one line: beams at both ends, or heads on both sides with
  // stem beyond them both ways.
  bool NeedsSplit(CStaveParams* params) const;
  // The lower voice moved into a new stem (direction 1), this stem keeping
  // the upper one (direction 0) with the bottom end's beams going along.
  void Split(CLocStem& lower);
  // The same between filled and hollow heads of one line.
  void SplitBySide(CLocStem& lower);
  // The heads of a copy shared with the neighbouring stave that lie on that
  // stave's lines (params: the neighbour's stave) take their steps from the
  // neighbour's heads, and placement -1 (flag set) or +1.
  void AssignStepsFromNeighbour(const CLocStem& neighbour, CStaveParams* params, int flag);

  // 1 when the stem holds accepted heads.
  int done = 0;
  // 1 on a stem copied into a neighbouring stave and on its original.
  int shared = 0;
  RECT stemRect;
  // Stem, heads, accidentals, dots, the first articulation mark and flags.
  RECT bounds;
  // 0: heads at the lower end, stem up; 1: heads at the upper end, stem down.
  int direction = 0;
  CLocPage* page = nullptr;
  std::array<TLocStemEnd, 2> endInfo{};
  std::array<TLocBeamLine, 2> endSegment;
  // As many as the stem's rows hold: a long stem beside ledger lines on
  // both sides has many, and a table of a fixed size went on without the
  // stem's far heads once it was full.
  std::vector<TLocHeadTry> hollowTries;
  std::vector<TLocHeadTry> filledCandidates;
  std::array<CLocNote, kMaxNotes> notes;
  // Into notes, in the order OrderNotes made; null behind the last.
  std::array<CLocNote*, kMaxNotes> orderedNotes{};
  int noteCount = 0;
  RECT headsRect;
  RECT headsAndAccidentalsRect;
  int hasFilledHead = 1;
  // 1 for a head group without a stem.
  int stemless = 0;
  int leftCount = 0;
  int rightCount = 0;
  // Head rows beside the stem found by the hollow tries, and their span.
  int rowCount = 0;
  RECT rowSpan;
  // The most common dot count of the heads, and the dots' right edge.
  int chordDots = 0;
  int dotsRight = 0;
  // Entry n for articulation bit n.
  std::array<RECT, kArticulations> articulationRects{};
  unsigned int articulations = 0;
  int flagCount = 0;
  RECT flagsRect;
  // 1 once handed to the score.
  int emitted = 0;
  // Heads sought from the beam and stem passes: filled ones only, no
  // accidentals or dots.
  uint8_t beamMode = 0;
  // The hollow heads the stem's flags rectangle meets go: a stem with flags
  // carries filled heads, and the white between stacked flags looks hollow
  // (the head net may call it filled, so the ink's word counts).
  void DropHollowHeadsInFlags();

  // The stem's last check after the note pass: 1 when it is to go. A stem
  // that stays has one kind of head, its dots settled, its head end cut to
  // the heads and its marks found.
  int FinalCheck(CStaveParams* params);
  // The tenutos (bits 8 and 9) whose rectangles meet r, grown by a tenth of
  // the stave height up and down, cleared: 1 when one was.
  int ClearArticulationsIn(const RECT& r, CStaveParams* params);
  // This stem's accidentals lying over one of the other's: 1 when any went.
  int ClearAccidentalsUnder(const CLocStem& other, CStaveParams* params);
  // The articulation marks and fermatas around the chord into the bits and
  // their rectangles: 1 when any was found.
  int FindArticulations(CStaveParams* params);
  // The chord's dot count: the heads' most frequent one.
  void UpdateChordDots();
  // Dots that r (a rest, say) covers taken from their heads: 1 on a change.
  int ReduceDotsUnder(const RECT& r);
  // Heads whose accidental meets a key signature's rectangle: either the
  // accidental is the head's (out 1, answer 1 at once), or it goes.
  int ResolveKeySignatureOverlap(const RECT& keyRect, int keyFlag, int keyAccidentals, int& out);
  // The stem handed to the score as a chord of its heads, at end e and on
  // the beam when one is given: the chord, null when none could be made.
  CStemChunk* EmitToScore(CScoreCursor* cursor, int slot, CStaveParams* params, int placement, int end,
                          const CLocBeamPage* beam);
  // Mode 0: stem, flags, heads and accidentals erased from the mask; mode 1
  // only the accidentals the page's accidental pass found.
  void EraseFromMask(CLocPageMask& mask, int mode, CStaveParams* params);
  // Stem and heads erased where they stand outside the stave's lines.
  void EraseStemLines(CLocPageMask& mask, const CLocPage& page, CStaveParams* params);
  // Filled heads taken for the curl of the stem's flags dropped, two left.
  void DropHeadsUnderFlags();
  // The chord's duration code with the beams of end e: 2 without a stem, 3
  // without filled heads, else 4 and the beams there (or the flags).
  int DurationCodeAt(int end) const;
  // A grace note sought just left of the stem, filed with the grace notes:
  // 1 when one was added. The stem is not changed.
  int CheckGraceNote(CLocMgrGraceNotes& graceNotes, CStaveParams* params) const;

 private:
  void CopyFrom(const CLocStem& other);
  // Every head slot emptied: no heads, no order, no side counts.
  void DropAllHeads();
  // Slot n reset after the heads behind it moved down over it.
  void CloseSlot(int n);
};

// The head size the tries beside a stem take: 9/8 of the filled width, and
// the line spacing at the column less 2.
std::pair<int, int> ExpectedHeadSize(const CStaveParams& params, const TStaffLines& lines);
// The filled head of the stave whose width with its stem is nearest the
// mean of all of them; empty when the stave holds no filled head.
TLocRect TypicalFilledHead(const CLocPage* page, CStaveParams* params);
// The dot rectangles already given to heads of the stave's stems that
// overlap the search rectangle, at most maximum: their count.
int CollectStaveDotRects(const CLocPage* page, const TLocRect& search, TLocRect* out, int maximum,
                         const CStaveParams* params);
// The rectangles erased for a stem (wider by its width, at least 2, on each
// side, a quarter spacing up and down) and for a head (a quarter of its
// height up and down, but not across a stave line it nearly touches; lines
// at its centre column).
RECT StemEraseRect(const RECT& stem, const CStaveParams& params);
RECT HeadEraseRect(const RECT& head, const CStaveParams& params);
// The chord's articulation record from the stem's mark bits (the second bit
// of a pair wins), and its fermata: -1 above, +1 below, 0 none.
TArticulations ArticulationRecordOf(unsigned bits);
int FermataOfBits(unsigned bits);

// A grace note's short stem with its head in the strip r (edges inclusive):
// 1 and r the stem's column band from its top to below the head, else 0.
int FindGraceStem(RECT& r, CStaveParams* params, const CLocPage* page);
// The stem band a grace stem was found in is an arpeggio's wavy line: too
// little ink for a head at its lower end, or a regular swing.
bool IsArpeggioLine(const RECT& stem, const CLocPage* page, int headWidth);
// The step code of row y at the lines of a column: 128 on the bottom line of
// five, one more a half spacing up, counted on beyond the outer lines.
int StepFromY(const CStaveParams* params, const TStaffLines& lines, int y);
// The step code of r's centre row at the stave's lines of its centre column.
int StepOfRect(const CStaveParams* params, const RECT& r);
