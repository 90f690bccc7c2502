#pragma once
// The page builder: one per page job, it builds the page's own score (one
// part) while the page is recognised. The page's stave groups become bar
// columns (systems) of the part, barlines split them into measures, ossia
// staves join them, and the localisers' symbols are stored into them. Four
// cursor slots walk the page's groups and staves for the recognition steps.
//
// Lengths come in page pixels and become layout units as x * 9144 / dpi.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "recognition/emission/StaveGroup.h"
#include "score/layout/PageSetup.h"

class CAll8ChunkData;
class CArpeggioChunk;
class CBarlineChunk;
class CBeamChunkData;
class CClefChunk;
class CDurationChunk;
class CDynaSymbolChunk;
class CHairpinChunkData;
class CJumpChunk;
class CKeySignatureChunk;
class CLongChunkData;
class CLongPedalChunkData;
class CEditTransaction;
class CMeasure;
class CMeasureChunk;
class CNoteChunk;
class CPart;
class CPedalChunk;
class CScore;
class CStaff;
class CStemChunk;
class CSystem;
class CTextChunk;
class CTieChunkData;
class CTimeSignatureChunk;
class CTrillChunkData;
class CTupletChunkData;
class CVerticalEventChunk;
struct RECT;
struct TArcRecord;
struct TLocRect;
struct TRecogJob;
struct TStaveRecord;
struct TStaveTable;

class CScoreCursor {
 public:
  // Page states.
  enum : int32_t { kStateNone = 0, kStatePart = 1, kStatePageSetUp = 2, kStateStaves = 3 };
  static constexpr int kSlotCount = 4;
  // Slot arguments of SetSystem and SetStaff.
  static constexpr int32_t kNext = 0x7FFF;
  static constexpr int32_t kPrevious = -1;
  // The slot of the builder's own walks.
  static constexpr int kOwnSlot = 3;
  // A measure's full width as a position code, and the bit of vertical
  // placement codes handed to spans and marks.
  static constexpr int32_t kFullMeasure = 0x8000;
  static constexpr int32_t kPlacementFlag = 0x8000000;

  // The ids of what the builder creates come from the page score's document
  // counter (shared with the other pages' builders), or from a counter of
  // its own without a document. The builder has an edit transaction of its
  // own on the page score, without undo history.
  CScoreCursor(CScore* pageScore, uint32_t passThrough);
  CScoreCursor(const CScoreCursor&) = delete;
  CScoreCursor& operator=(const CScoreCursor&) = delete;
  ~CScoreCursor();

  // A new part with the next id, set up with a grid of one staff by one
  // system and owned by the page score.
  CPart* NewPart();
  // Forgets the part (the page score keeps it).
  void ClearPart();
  // With a job, the part records the page's image (path and page number) at
  // the page index.
  void SetUpPage(const TRecogJob* job, int32_t pageNumber, const TPageSetup& pageSetup, int32_t dpi);
  // The page's staves become one system for each group of staves.
  void TakeStaves(const TStaveTable& staves);
  // The staves of the table that carry the ossia mark join the groups.
  void TakeOssias(const TStaveTable& staves);
  // Margins of the page from its systems; the page set-up joins the part's
  // layout as a recognised page.
  void FinishPage();
  // The ties printed over a page break: the half a page's last line leaves
  // with and the half the next page's first line comes in with, pages in
  // their order in one score, are joined into one tie from head to head
  // (one staff, one pitch), as over a line break; a half that finds no other
  // goes. The transaction changes the score the pages were merged into.
  static void JoinTiesAcrossPages(CEditTransaction& transaction, const std::vector<CScoreCursor*>& pages);

  // The barline at page x of the slot's group: the system's left or right
  // barline when x lies near either end (or, with a minimum other than -1,
  // when less than the minimum is left before the next page system), else
  // the left barline of a new system split off at x.
  CBarlineChunk* SplitAtBarline(int slot, int32_t x, int32_t minimum);

  // Cursor slots: a group index and a stave index within the group, -1 when
  // unset.
  int ResetSlot(int k);
  int ResetSlotStave(int k);
  void CopySlot(int k, int j);
  int32_t GetSlotStave(int k) const;
  int32_t GetSlotSystem(int k) const;
  // Group n (kNext for the following one): true while it exists, else the
  // slot is reset. The stave becomes -1.
  bool SetSystem(int slot, int32_t n);
  // Stave n of the slot's group, kNext or kPrevious: true while it exists,
  // else the stave becomes -1.
  bool SetStaff(int slot, int32_t n);
  int32_t GetSystemCount() const;
  TStaveGroup* GetSystem(int slot) const;
  TStaveEntry* GetStaff(int slot) const;
  // Sets the slot to the group and stave that hold the page-wide stave
  // number; false past the last group.
  bool SelectStave(int slot, int32_t stave);
  // The group (system) that holds the page-wide stave number, the groups
  // walked in order; -1 past the last.
  int32_t GetSystemOfStave(int32_t stave) const;
  int32_t GetStaveGroupSize(int slot) const;
  // Staves of the current part that are not ossia staves.
  int32_t CountRegularStaves() const;

  // The system of the slot's chain of systems (from its page system up to
  // the next page system) that holds layout x counted from the page
  // system's start; inside receives x within it. Null for an unset slot.
  CSystem* FindSystemAtX(int slot, int32_t x, int32_t& inside) const;
  // The slot stave's measure at page x (layout units), inside as above.
  CMeasure* FindChunkAtX(int slot, int32_t x, int32_t& inside) const;
  // The slot's in-use measure in its page system, and its staff.
  CMeasure* GetSlotMeasure(int slot) const;
  CStaff* GetSlotStaff(int slot) const;
  // The chunks of the slot's stave from its page system up to the next one.
  void CollectStaffChunks(std::vector<CMeasureChunk*>& list, int slot) const;
  // True when the system after this one begins another page system, or
  // there is none.
  bool NextIsPageSystem(const CSystem* system) const;

  // A note head on the current chord: the accidental kept when it is one of
  // the five codes (8, 32, 48, 128, 192), the position value position +
  // 32640 with a flag for the direction's sign. Null without a chord.
  CNoteChunk* NewNoteChunk(int32_t position, int32_t accidental, int32_t direction, const RECT& rect);
  // The store of guitar chords and fingerings: nothing is kept.
  int StoreNothing(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
  int StoreText(int slot, const RECT& rect, const char* text, int32_t size, int32_t flag);

  // The symbol stores of the localiser managers. Each takes the slot of the
  // item's stave and page pixels, finds the measure (system, barline) at the
  // item's place and makes the score object there with the next ids; with
  // no measure there nothing is made and null (or 0) comes back.
  CTimeSignatureChunk* StoreTimeSignature(int slot, const RECT& rect, int32_t numerator, int32_t denominator);
  // The code's bit 7 marks a clef inside the measure; its low bits the kind.
  int StoreClef(int slot, const RECT& rect, int32_t code);
  // kind 0x80 sharps or 0x20 flats.
  CKeySignatureChunk* StoreKeySignature(int slot, const RECT& rect, int32_t kind, int32_t count);
  // A new time column at x with a chord of the duration code in the voice;
  // it becomes the current chord and joins the beam when one is given.
  CStemChunk* StoreChord(int slot, int32_t x, int32_t duration, int32_t voice, bool stemUp, CBeamChunkData* beam);
  // The stem from y0 to y1 (page rows), positive upwards, then the heads'
  // layout.
  void SetStemLength(int slot, CStemChunk* chord, bool up, int32_t y0, int32_t y1);
  CDurationChunk* StoreRest(int slot, int32_t x, int32_t kind, int32_t dots, const RECT& rect);
  // A beam on the slot's staff, its ends at rows y0 and y1; chords join it
  // through StoreChord.
  CBeamChunkData* StoreBeam(int slot, int32_t y0, int32_t y1);
  CStemChunk* StoreGraceNote(int slot, const RECT& rect, int32_t step);
  CPedalChunk* StorePedalMark(int slot, const RECT& rect, int32_t kind);
  CDynaSymbolChunk* StoreDynamics(int slot, const RECT& rect, int32_t level);
  CHairpinChunkData* StoreHairpin(int slot, const RECT& rect, bool crescendo);
  CTrillChunkData* StoreTrill(int slot, const RECT& rect);
  CAll8ChunkData* StoreOctaveLine(int slot, const RECT& rect);
  // A tie when the arc joins two heads of one pitch (code 16414), else,
  // when slurs are allowed, a slur (code 16436). False when nothing was
  // made.
  bool StoreArc(int slot, const TArcRecord& arc, bool slurAllowed, int32_t& code, const std::vector<TArcRecord>& arcs);
  CTieChunkData* StoreTie(int slot, const TArcRecord& arc, const std::vector<TArcRecord>& arcs);
  CLongChunkData* StoreSlur(int slot, const TArcRecord& arc);
  CTupletChunkData* StoreTuplet(int slot, const RECT& rect, int32_t number);
  CJumpChunk* StoreJump(int slot, const RECT& rect, int32_t code);
  // The rectangle is moved left by the group's left first (the caller's
  // rectangle changes).
  void StoreEnding(int slot, RECT& rect, bool start, bool end, int32_t number);
  void StoreMultiMeasureRest(int slot, const RECT& rect, int32_t count);
  void StoreMeasureRepeat(int slot, const RECT& rect, int32_t flag);
  CArpeggioChunk* StoreArpeggio(int slot, CVerticalEventChunk* column, const RECT& rect, CArpeggioChunk* above);
  CLongPedalChunkData* StorePedalLine(int slot, const RECT& rect, const std::list<int>& steps);
  // The texts of the page's text lines. The title and the composer go to
  // the page score's header and are shown on its pages; a score that has
  // one keeps it.
  void StoreTitle(const std::string& text);
  void StoreComposer(const std::string& text);
  // A syllable of the verse under the time column nearest to the middle of
  // its rectangle; a column that holds the verse already keeps it.
  CVerticalEventChunk* StoreLyric(int slot, const RECT& rect, const std::string& text, int32_t verse);
  // Words of expression as a free text of the measure at the rectangle's
  // left, placed at the height of its middle.
  CTextChunk* StoreWords(int slot, const RECT& rect, const std::string& text);

  // The tie rules for a head found at one end only: the column's measure
  // lies in a page system and no earlier column of it lies wholly below;
  // the system after it begins a page system (or there is none) and no
  // later column of the measure lies wholly above.
  bool NoEarlierColumnBelow(const CVerticalEventChunk* column) const;
  bool NoLaterColumnAbove(const CVerticalEventChunk* column) const;

  // Position codes: the horizontal place of an x inside the measure's
  // system (0 to 0x8000 from its content start), and the vertical place of
  // a page y on the slot's stave.
  int32_t PositionInMeasure(const CMeasure* measure, int32_t inside) const;
  int32_t GetContentStart(const CMeasure* measure) const;
  int32_t GetPitchPosition(int slot, int32_t y) const;

  CScore* GetPageScore() const { return m_pageScore; }
  CPart* GetPart() const { return m_part; }
  CStemChunk* GetCurrentChord() const { return m_chord; }
  void SetCurrentChord(CStemChunk* chord) { m_chord = chord; }
  CEditTransaction& GetTransaction() const { return *m_transaction; }
  uint32_t GetPassThrough() const { return m_passThrough; }
  int32_t GetPageState() const { return m_pageState; }
  int32_t GetPageCounter() const { return m_pageCounter; }
  int32_t GetPageIndex() const { return m_pageIndex; }
  int32_t GetDpi() const { return m_dpi; }
  const TPageSetup& GetPageSetup() const { return m_pageSetup; }
  const std::vector<CSystem*>& GetPageSystems() const { return m_pageSystems; }
  uint8_t GetNewPartFlag() const { return m_newPart; }
  void SetNewPartFlag(uint8_t flag) { m_newPart = flag; }

  // Statistics of the finished pages.
  int32_t GetSystemCountFound() const { return m_systems; }
  int32_t GetPagesFinished() const { return m_pages; }
  int32_t GetLargestStaves() const { return m_largestStaves; }
  int32_t GetLargestCount() const { return m_largestCount; }
  int32_t GetLargestPage() const { return m_largestPage; }
  int32_t GetSmallestStaves() const { return m_smallestStaves; }
  int32_t GetSmallestCount() const { return m_smallestCount; }
  int32_t GetSmallestPage() const { return m_smallestPage; }

  // The store mode of this page's stores (0x10 while the long marks are
  // handed over): the bits of clear go, those of set come; the old mode
  // back. The mode belongs to this page alone.
  uint32_t ModifyStoreMode(uint32_t clear, uint32_t set) {
    const uint32_t old = m_storeMode;
    m_storeMode = (m_storeMode & ~clear) | set;
    return old;
  }
  uint32_t GetStoreMode() const { return m_storeMode; }

 private:
  struct TSlot {
    int32_t system = -1;
    int32_t stave = -1;
  };

  uint32_t NextId();
  int32_t ToLayout(int32_t pixels) const;
  bool IsSlot(int k) const { return k >= 0 && k < kSlotCount; }
  // One group from the stave at start; the index after it.
  int32_t AddStaveGroup(const TStaveTable& staves, int32_t start);
  void SetStaveSpacing();
  // The first count regular measures of the system in use, from the top or
  // the bottom as the part linking says; the others not.
  void MarkVisibleStaves(CSystem* system, int32_t count) const;
  // The n-th in-use measure of the system from the top.
  static CMeasure* InUseMeasure(const CSystem* system, int32_t n);
  void AddOssia(const TStaveRecord& ossia, int slot);
  // Each ossia staff of the page gets its range, from its line start to its
  // line end, once the barlines have divided the page's measures: the staff
  // shows there alone, and keeps its ossia when the score is edited.
  void AttachOssiaRanges();
  void UpdateStatistics(int32_t staves);
  // The page-image rectangles of the page's measures, rests and heads
  // divided by the scale: from the enlarged page's pixels to the image's.
  void ShrinkPageImageRects(double scale);
  // The slot stave's measure at page x, with the position code there.
  CMeasure* MeasureAtPageX(int slot, int32_t x, int32_t& position) const;
  void RaiseContentStart(CMeasure* measure, int32_t start);
  // A tie of the notes taken under the rules; null when the rules refuse.
  CTieChunkData* TieNotes(CNoteChunk* start, CNoteChunk* end, const TArcRecord& arc);
  // The ties made with one head each: the half leaving a line and the half
  // coming into the next are joined into one tie from head to head; a half
  // that finds no other goes. A tie to nothing does not survive a save and
  // reopen, and it takes its head's link with it.
  void JoinTiesAcrossLines();
  // A half at the page's edge: leaving its last bar column, or coming into
  // its first line. Only such a half may meet its other half on another
  // page.
  bool IsAtPageEdge(const CNoteChunk* note, bool leaves) const;

  // A tie made with one head: its staff, and whether it leaves its head
  // (rather than coming into it). Keyed by the tie's id.
  struct THalfTie {
    CStaff* staff;
    bool leaves;
  };

  CScore* m_pageScore;
  CPart* m_part = nullptr;
  CStemChunk* m_chord = nullptr;
  uint32_t* m_idCounter;
  uint32_t m_ownCounter = 0;
  std::unique_ptr<CEditTransaction> m_transaction;
  uint32_t m_passThrough;
  int32_t m_pageCounter = -1;
  int32_t m_pageIndex = -1;
  TPageSetup m_pageSetup;
  int32_t m_dpi = 0;
  double m_imageScale = 1;  // pixels of the recognised page a pixel of the page image
  std::vector<CSystem*> m_pageSystems;
  std::unordered_map<uint32_t, THalfTie> m_halfTies;
  // The halves at the page's edges, kept for the pages before and after it.
  struct TEdgeTie {
    CTieChunkData* tie;
    CNoteChunk* note;
    bool leaves;
  };
  std::vector<TEdgeTie> m_edgeTies;
  std::unique_ptr<TStaveGroupList> m_groups;
  TSlot m_slots[kSlotCount];
  int32_t m_pageState = kStateNone;
  uint8_t m_newPart = 0;
  int32_t m_systems = 0;
  int32_t m_pages = 0;
  int32_t m_largestStaves = 0;
  int32_t m_largestCount = 0;
  int32_t m_largestPage = 0;
  int32_t m_smallestStaves = INT32_MAX;
  int32_t m_smallestCount = 0;
  int32_t m_smallestPage = 0;
  // Where the notes of each measure may begin (layout x inside its system),
  // as clefs, keys and time signatures push it, and its value before that.
  struct TContentStart {
    int32_t start = 0;
    int32_t earlier = 0;
  };
  std::unordered_map<const CMeasure*, TContentStart> m_contentStarts;
  uint32_t m_storeMode = 0;
};

// The localisers' rectangle of the size around the centre: it starts
// width / 2 left of and height / 2 above the centre.
TLocRect& MakeCentredLocRect(TLocRect& rect, int32_t x, int32_t y, int32_t width, int32_t height);
