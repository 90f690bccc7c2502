#pragma once
// The localiser page: one per page's run, made with the page's state and
// released with it. It holds everything the localisers find on a page until it is
// handed to the page builder: one manager a symbol kind, up to 64 staves
// (made on first use) with their parameters, the working mask of the page
// and its saved copy, the index of the staff-line ink, and the page steps.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/progress/JobProgress.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"
#include "recognition/symbols/ArpeggioCollector.h"
#include "recognition/symbols/LocMgrBarline.h"
#include "recognition/symbols/LocMgrBeam.h"
#include "recognition/symbols/LocMgrGraceNotes.h"
#include "recognition/symbols/LocMgrKinds.h"
#include "recognition/symbols/LocMgrSignatures.h"
#include "recognition/symbols/LocOctaveLines.h"
#include "recognition/symbols/LocPageMask.h"
#include "recognition/symbols/LocRegionList.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/LocSymbol.h"
#include "recognition/symbols/LocVLineFinder.h"
#include "recognition/symbols/StaffLineSlices.h"

class CLocLongMarks;
class CLocTextLines;
class CRleImage;
class CScoreCursor;
struct TBitmapInfoHeader;
struct TPageBitmap;
struct TPageState;
struct TMeasureSpan;
struct TStaffLines;
struct TStaveRecord;
struct TStaveTable;
struct TStaveContext;
struct TStaveZones;
namespace morvane {
class Morvane;
}

class CLocPage {
 public:
  static constexpr int kStaveSlots = 64;

  // The context handle is the address of the page state's pointer to the
  // current page's stave table; the state is the one that holds this page
  // (null for a page outside a page's run).
  CLocPage(CRleImage* page, TStaveTable* const* staveTableHolder, TPageState* state);
  ~CLocPage();
  CLocPage(const CLocPage&) = delete;
  CLocPage& operator=(const CLocPage&) = delete;

  // The end of every page: managers and auxiliary objects emptied, the mask
  // unprepared, the staves and the saved mask freed. The engine, the
  // thin-stem flag and the managers themselves stay.
  void ClearPage();
  // A fault that a step caught and cannot work around, noted so that the
  // step's runner fails the page in that step; the first noted counts until
  // it is taken (the page's end leaves it for the runner).
  void NoteFault(std::string reason);
  // The noted fault, taken off the page; empty when none was noted.
  std::string TakeFault();
  // Every stave freed, every flag pair (1, 1), the stave count 0.
  void FreeStaves();

  // Staves by page-wide number 0 to 63; a number outside throws
  // CLocExc_BadNumStave carrying it. GetStave answers null for an empty
  // slot; GetOrCreateStave makes the stave first (CLocExc_NoMemory when it
  // cannot) and never answers null.
  CLocStave* GetStave(int n) const;
  CLocStave& GetOrCreateStave(int n);
  // Slots in use, counted up to the first empty one.
  int GetStaveCount() const;
  // Staves made since the last reset.
  int GetCreatedStaveCount() const { return m_staveCount; }
  // The stave nearest to the rectangle's vertical centre, scanned from the
  // top until the distance grows; its number into index (when given). Null,
  // index untouched, on a page without staves. A stave without a line table
  // of two samples throws CLocExc_BadStaveParamsCut.
  CLocStave* FindNearestStave(const RECT* r, int* index);
  CLocStave* FindNearestStaveChecked(const RECT* r, int* index);
  CLocStave* FindStaveOfParams(const CStaveParams* params) const;
  // The row between stave n and stave n + 1 at column x; the page's last row
  // below the last stave.
  int GetBoundaryBetweenStaves(int n, int x) const;
  std::array<int, 2>* GetStaveBeamFlags(int n);

  int GetPageWidth() const;
  int GetPageHeight() const;
  bool IsRectInPage(const TLocRect& r) const;
  void ClipRectToPage(TLocRect& r) const;
  void ClipWinRectToPage(RECT& r) const;

  // The working mask's bitmap and the saved copy exchanged.
  void SwapSavedMask();
  void SetSavedMask(std::unique_ptr<uint8_t[]> saved);
  const uint8_t* GetSavedMask() const { return m_savedMask.get(); }
  void EraseMaskRect(const RECT& r) { m_mask.EraseRect(r); }

  // Queries on the managers: the first item that meets r (overlapping or
  // touching) in array order; r becomes its rectangle.
  bool FindGuitarItemOver(RECT& r) const;
  bool FindClefItemOver(RECT& r) const;
  bool FindTimeSignItemOver(RECT& r) const;
  bool IsPedalOrDynamicOver(RECT& r) const;
  // r unchanged.
  bool TouchesLongPedal(const RECT& r) const;
  // The box of a beam candidate (of at least minWidth columns when minWidth
  // is positive) that meets r; r becomes it.
  bool FindBeamBoxOver(RECT& r, int minWidth) const;
  // A beam candidate (of at least minWidth columns when minWidth is
  // positive) joined to r by solid black on the stave that owns it.
  bool IsRectUnderBeam(const RECT& r, int minWidth);
  // Stem k of stave n: CLocExc_BadNumStave for an empty slot.
  CLocStem* GetStem(int n, int k);
  // Stem k of stave n removed, the beam manager told first.
  void RemoveStem(int n, int k);

  // The page steps, in the order the symbol driver runs them.
  // Both vertical line finders over one zone set of stave n: 1.
  int ScanMeasure(const TStaveContext& context, const TStaveZones& zones, int n);
  // Codas and segnos at the left end of a zone (the zone above the stave):
  // scanEnd carries the last column searched from zone to zone of a stave.
  // 0.
  int ExamineMeasure(const TStaveRecord& lines, const TRleRect& zone, std::span<uint16_t> profile, int& scanEnd,
                      int n);
  // The acceptance of one candidate (right and bottom inclusive), filed with
  // the jump manager when it passes.
  void TestJumpCandidate(TRleRect c, const TStaveRecord& lines, int& scanEnd, int n);
  // Whether a candidate the classifier calls a coda has the coda's long
  // vertical stroke through its middle.
  bool HasCodaStroke(const TRleRect& c) const;
  // The median ink of the stave's line boxes; 0 when no box lies in the
  // page.
  int MeasureStaveLines(int n, const TStaveRecord& lines, std::span<uint16_t> buffer);
  // The stave made (when new) and its parameters set up from its line table;
  // w1 and w2 seed the head widths, ink is the line ink.
  void InitStaveParams(int n, TStaveRecord* lines, const TPageBitmap* pageSize, int w1, int w2, int ink);
  // The finders' strokes handed to stave n as stems and stroke
  // rectangles. A stave whose slots are full keeps the stems that fit; any
  // other failure is noted as the page's fault.
  void FindStaveStems(int n, uint16_t* const* buffers);
  // A five-line stave in r (right and bottom exclusive) added to the stave
  // table, appended or inserted at position, on the scale of the reference
  // stave: true when one was added, its right edge in rightEdge.
  bool AddStaveFromRect(const TStaveRecord& reference, std::span<uint16_t> profile, TRleRect& r, int position,
                        int16_t& rightEdge, TStaveTable& table, bool insert);
  // The stems of staves 0 to n - 1 that start left of their stave's limit
  // (the first zone's start) removed.
  void DropStemsBeforeFirstMeasure(const int* limits, int n);
  // Per page, in the symbol run's order: the stem widths, the stems shared
  // by neighbouring staves, the beams traced at the stems' ends, the
  // stemless notes, the candidates beams cover dropped, the stem links, the
  // stem heights (the thin-stem flag), the heads along the stems (the
  // chords), the note pass and the grace notes; after the second signs
  // pass, the long marks' items (fingerings from the regions) and the check
  // of stems and notes against the tuplets they carry.
  void PrepareStems();
  void CheckStems();
  void LocateHeadsAlongStems();
  void BuildNotes();
  void FinishStems();
  void LinkStems();
  // The one place where a wavy stroke is settled: a stem candidate whose
  // edges swing with one period is an arpeggio before a chord. It leaves the
  // stems before any head is sought along it (the white of its loops passes
  // for hollow heads) and goes to the arpeggio table, never to the barline
  // candidates that headless stems become (it would split the bar at every
  // arpeggiated chord). Stems that carry beams keep their place.
  void TakeArpeggioStems();
  void CheckStemHeights();
  void LocateChords();
  void LocateNotes();
  void FindGraceNotes();
  void AddLongMarkItems();
  void CheckStemsAndNotes();
  // The text lines above, between and below the staves of the table read
  // and placed by the page's text-line reader, one progress step a band.
  void ReadTextBands(const TStaveTable& table, CJobProgress progress);
  void ReadTextLines(const TStaveTable& table, CJobProgress progress);
  // True when r meets a text line the reader found.
  bool TouchesTextLine(const RECT& r) const;
  // The job's 1-bit page (through its holder) erased of what the
  // steps explained, its unerased copy kept as the saved mask, and the
  // run-length page rebuilt from the rest with the staff-line cores whole;
  // the accidentals looked for once more there. The engine, when given,
  // gets the erased page as the image its nets read. Nothing happens
  // without a one-bit page.
  void EraseAndRescan(TBitmapInfoHeader** record, const TStaveTable& table, morvane::Morvane* imageHolder);
  // The managers' items erased, those the later steps read left alone.
  void EraseManagerItems(CLocPageMask& mask);
  // The stem steps of the erase and rescan. Mode 0 erases every stem with
  // its flags, heads and their accidentals, mode 1 only the accidentals
  // the rescan found; a stem that fails is passed over.
  void EraseStems(CLocPageMask& mask, int mode);
  // Every stem's accidentals looked for again (mode 1): how many heads
  // were given one.
  int FindAccidentalsAll();
  // Of two overlapping stems near each other, the accidentals of the right
  // one lying over the left one's are cleared.
  void DropDuplicateAccidentalsAll();
  // The second signs pass, dynamics left out; the boxes it leaves go to
  // candidates when given.
  void RecognizeSigns(const TPageBitmap* record, const TStaveTable* table, std::vector<TLocRect>* candidates,
                      CJobProgress progress);
  // The clean-up steps after the second signs pass, in the order it runs
  // them. The first and the third end at the first localiser failure; the
  // others let it through.
  // Dots of heads just left of an eighth or sixteenth rest that the rest
  // covers are taken away.
  void RemoveDotsUnderRests();
  // A dot mark (10 or 11) over a head's single dot: the dot stays when it
  // is nearer its head than the mark is to its own stem's heads, else the
  // dot goes.
  void ResolveDotMarks();
  // A key-signature sign a head claims as its accidental: the key goes, or
  // the head's accidental does.
  void ResolveKeySignAccidentals();
  // Marks lying on guitar items, beams, eighth rests, pedals or dynamics
  // dropped, and marks two stems share given to one.
  void CleanStemMarks();
  // A mark below stave i that stave i + 1's stems claim above them goes.
  void ResolveMarksBetweenStaves();
  // The first eighth rest meeting r (edges included): r becomes its
  // rectangle.
  bool FindKind5RestOver(RECT& r) const;
  // Of stem j and the later stems over its columns, those carrying mark n
  // with intersecting rectangles keep it once: the stem whose mark lies
  // nearer its bounds (above for n < 2 and even n, below for odd n >= 3).
  void ResolveSharedMark(int stave, int j, int n);
  // Whether stave k's stem near R carrying upper mark u owns the mark at R
  // (true), stem q's lower mark; a stem of stave k that loses meanwhile has
  // its mark u dropped.
  bool ClaimPartnerMark(const RECT& R, int u, int k, const CLocStem& q);
  void FindLongMarks();
  // Every manager's items to the page builder, in the emission order; the
  // managers not built yet hand nothing on.
  void EmitAll(CScoreCursor* cursor, int slot);

  // The state of the page being run, which the finders of dots, flags and
  // marks read; null for a page outside a page's run.
  const TPageState* GetPageState() const { return m_state; }
  // The builder of the score the page goes into: null outside a page's run
  // or outside a worker.
  CScoreCursor* GetPageBuilder() const;
  morvane::Morvane* GetEngine() const { return m_engine; }
  void SetEngine(morvane::Morvane* engine) { m_engine = engine; }
  CRleImage* GetRleImage() const { return m_page; }
  TStaveTable* const* GetStaveTableHolder() const { return m_staveTableHolder; }
  uint8_t GetThinStems() const { return m_thinStems; }
  void SetThinStems(uint8_t flag) { m_thinStems = flag; }
  CLocPageMask& GetMask() { return m_mask; }
  CLocVLineFinder& GetFinderA() { return m_finderA; }
  CLocVLineFinder& GetFinderB() { return m_finderB; }
  // The driver's eleven work buffers of the staves' parameters, each of
  // size values, kept until the next page.
  uint16_t* const* PrepareTransitionBuffers(size_t size);
  CLocMgrBarline& GetBarlineManager() { return barlines; }
  // The staves whose line area r meets, in page order, into out (at most
  // 64); their number.
  int FindStavesOfRect(const RECT* r, int out[kStaveSlots]) const;
  CStaffLineSlices& GetStaffLineSlices() { return m_staffLineSlices; }

  // Checks the measure span of stave d for an ossia; one that it accepts is
  // inserted into the stave table at index d, before the stave it belongs
  // to, with the ossia mark: true when a stave was inserted. A full table
  // takes no ossia.
  bool InsertOssiaStave(TStaffLines* workLines, const TMeasureSpan& span, int32_t staveIndex, int32_t& counter,
                       TStaveTable& staves, int32_t flag);
  // The stems not handed on yet (with their beams) to the page builder as
  // chords, stave by stave.
  void EmitStems(CScoreCursor* cursor, int slot);

  // The note pass's steps, in the order LocateNotes takes them.
  void RemoveHeadlessStems();
  void ResolveSharedStems();
  void SplitDoubleStems();
  void ResolveStemConflicts();
  void ResolveStemCopiesAbove();
  void CheckStemsFinal();
  // Of stem a of stave i and stem b of stave k, copies of one stem shared
  // across the gap, the stave whose copy is to go; -1 when they are not
  // copies of one stem.
  int ChooseCopyToDrop(int i, int a, int k, int b);
  // A copy of the stem at index + 1 of the stave, the beams renumbered; a
  // full stave takes nothing.
  void InsertStemAfter(int stave, int index, const CLocStem& stem);
  // The heads of stave n covered by half or more of the smaller of
  // themselves and r go, and the stems left without heads.
  void RemoveHeadsUnder(const RECT& r, int n);
  // An arpeggio stroke of stave s (right and bottom inclusive) handed to the
  // page's arpeggio table; what the table's add answers.
  int AddArpeggioCandidate(int s, int left, int top, int right, int bottom);
  // Both corners of r in a stem's or a rest's fermata zone.
  bool IsInStemOrFermataArea(const RECT& r) const;
  // The slurs, ties and other long marks of the page; null only when it
  // could not be made.
  CLocLongMarks* GetLongMarks() const { return m_longMarks.get(); }
  // The page's text lines, read after the notes are located.
  CLocTextLines& GetTextLines() const { return *m_textLines; }

 private:
  TPageState* m_state;
  morvane::Morvane* m_engine = nullptr;
  CRleImage* m_page;
  TStaveTable* const* m_staveTableHolder;
  int m_staveCount = 0;
  std::array<std::unique_ptr<CLocStave>, kStaveSlots> m_staves;
  uint8_t m_thinStems = 0;
  std::string m_fault;
  CLocVLineFinder m_finderA;
  CLocVLineFinder m_finderB;

 public:
  // The managers, which the localisers fill directly.
  CLocMgrTrash trash{this};
  CLocMgrGuitar guitar{this};
  CLocMgrGuitarChord guitarChord{this};
  CLocMgrText text{this};
  CLocMgrBeam beams{this};
  CLocMgrClef clefs{this};
  CLocMgrKeySign keySigns{this};
  CLocMgrTimeSign timeSigns{this};
  CLocMgrRest rests{this};
  CLocMgrBarline barlines{this};
  CLocMgrJumps jumps{this};
  CLocMgrMultiMeasureRests multiMeasureRests{this};
  CLocMgrGraceNotes graceNotes{this};
  CLocMgrOssia ossias{this};
  CLocMgrMeasureRepeat measureRepeats{this};
  CLocMgrTrill trills{this};
  CLocMgrFingering fingerings{this};
  CLocMgrLongPedal longPedals{this};
  CPedalPed pedalPed{this};
  CPedalStar pedalStar{this};
  CDynamicPPPP dynamicPPPP{this};
  CDynamicPPP dynamicPPP{this};
  CDynamicPP dynamicPP{this};
  CDynamicP dynamicP{this};
  CDynamicMP dynamicMP{this};
  CDynamicFP dynamicFP{this};
  CDynamicMF dynamicMF{this};
  CDynamicF dynamicF{this};
  CDynamicFF dynamicFF{this};
  CDynamicFFF dynamicFFF{this};
  CDynamicFFFF dynamicFFFF{this};
  CDynamicSF dynamicSF{this};
  CDynamicSFZ dynamicSFZ{this};
  CLocArpeggioTable arpeggios{this};
  // Candidate regions the signs pass leaves, digits with their value.
  CLocRegionList regions{this};

  // Every manager of the CLocMgr family, in member order.
  std::array<CLocMgr*, 32> GetManagers();
  // The managers of the dynamics signs, softest first, then sf and sfz.
  std::array<CDynamicSymbol*, 13> GetDynamicSymbols();
  // The octave lines of the page, searched once its staves are known.
  CLocOctaveLines octaveLines{this};

 private:
  CLocPageMask m_mask;
  // The unerased page while the mask holds the erased one, or the erased one
  // while the page is swapped back; odd swaps are undone by the reset.
  std::unique_ptr<uint8_t[]> m_savedMask;
  bool m_maskSwapped = false;
  std::array<std::array<int, 2>, kStaveSlots> m_staveBeamFlags{};
  CStaffLineSlices m_staffLineSlices;
  std::array<std::vector<uint16_t>, CStaveParams::kTrBufCount> m_trBufStore;
  std::array<uint16_t*, CStaveParams::kTrBufCount> m_trBufs{};
  std::unique_ptr<CLocLongMarks> m_longMarks;
  // The text-line reader does a stage's work: held by pointer, its
  // declaration and the text recogniser's types stay out of this header.
  std::unique_ptr<CLocTextLines> m_textLines;
};

// Until the ossia search stands, a function decides whether a measure span
// holds an ossia and fills its stave record (lines, start and end); without
// one no span does. Returns the function it replaces.
using OssiaCheckFunction = std::function<bool(const TMeasureSpan& span, int32_t staveIndex, TStaveRecord& ossia)>;
OssiaCheckFunction SetOssiaCheck(OssiaCheckFunction check);
