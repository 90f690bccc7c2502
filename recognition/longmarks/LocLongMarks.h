#pragma once
// The long marks of a page: slurs and ties, hairpins, tuplets and endings,
// the marks that run over several notes. Once the notes and signs of the
// page are known, the band of every stave is scanned for long thin runs of
// ink; each run is tried as an ending, a tuplet bracket, a hairpin and an
// arc, then the head pairs of the stave are searched for short ties. The
// page's score builder is handed the marks at the end of the page.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "recognition/longmarks/ArcheInfo.h"
#include "recognition/longmarks/LongMarkItems.h"
#include "recognition/longmarks/TupletNumberReader.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/WinRect.h"
#include "recognition/symbols/StaveParams.h"

class CLocBeamPage;
class CLocNote;
class CLocPage;
class CRleImage;
class CScoreCursor;
struct TArcRecord;
struct TLocSegment;
struct TStaveRecord;

// The parameters of stave n of the page a tuplet stands on; null for a stave
// that is not set up.
const CStaveParams* TupletStaveParams(const CLocPage& page, int n);
struct TStaveTable;
namespace ocr {
struct TTextGlyph;
}

// The eight ways of following an arc's end from its apex.
enum class EArcTracer {
  kCupLeft,
  kCupRight,
  kCapLeft,
  kCapRight,
  kInnerCupLeft,
  kInnerCupRight,
  kInnerCapLeft,
  kInnerCapRight
};

class CLocLongMarks {
 public:
  // A vertical stretch of black in one column: first and last row.
  using TInterval = std::pair<int, int>;
  // A column's ink: first row, last row, column; (0, -1, 0) a skipped one.
  using TColumnRecord = std::array<int, 3>;

  CLocLongMarks(CRleImage* image, CLocPage* page);
  ~CLocLongMarks();
  CLocLongMarks(const CLocLongMarks&) = delete;
  CLocLongMarks& operator=(const CLocLongMarks&) = delete;

  void Reset();
  // The per-page search over the staves of the table.
  void LocateLongMarks(const TStaveTable* staves);
  // Every mark handed to the cursor; the arcs learn whether they were
  // stored.
  void EmitAll(CScoreCursor* cursor, int slot);

  // The rows free between the current stave and its neighbour on the side
  // of y: (upper, lower).
  std::pair<int, int> GetGapLimits(int x, int y) const;
  // A mark above (direction > 0) or below (< 0) stave n goes to the
  // neighbour on that side unless it lies four times nearer to n.
  int AttributeStave(int n, int direction, int x, int y) const;

  // The band (right and bottom exclusive) of the current stave swept for
  // runs longer than a hollow head, down and then up.
  void ScanBand(int left, int top, int right, int bottom);
  // One run (left, y, right exclusive, y) of the band.
  bool TryRun(const RECT& run, bool downward);
  void RemoveArcDuplicates();
  void RemoveArcsUnderBrackets();
  bool IsInsideTuplet(const RECT& box) const;
  bool IsWeakerHairpin(size_t i) const;
  std::vector<TArcRecord> CollectOverlappingArcs(const CArcheInfo& arc) const;

  // Arcs from an apex run: outside the lines (cup found sweeping up, cap
  // sweeping down) or between them.
  bool TrySlurOrTie(const RECT& run, bool downward);
  bool FindCupArc(const RECT& run) { return FindOuterArc(run, true); }
  bool FindCapArc(const RECT& run) { return FindOuterArc(run, false); }
  bool FindInnerCupArc(const RECT& run) { return FindInnerArc(run, true); }
  bool FindInnerCapArc(const RECT& run) { return FindInnerArc(run, false); }
  bool IsThinRun(int left, int right, int y) const;
  // The run thickened to the stroke's rows at its first thin columns.
  RECT RefineApex(const RECT& run, bool bottomEdge) const;
  bool IsThickApex(const CArcheInfo& arc) const;
  bool IsBadArc(const CArcheInfo& arc);
  bool IsBadInnerArc(const CArcheInfo& arc);
  bool HasHeadPairAtEnds(const CArcheInfo& arc) const;
  // True when a known arc absorbed the new one (or was replaced by it).
  bool MergeIntoKnownArc(const CArcheInfo& arc);
  bool MergeInnerArc(const CArcheInfo& arc);
  // A flat cup that is a pedal bracket goes to the long-pedal manager.
  bool TryLongPedal(const RECT& rect, int stave);

  // Follows one end of an arc away from its apex; false only when (x, y) is
  // white. start is where the whole trace began (for the fallback).
  bool TraceArcEnd(EArcTracer tracer, int x, int y, POINT& end, bool flag);
  // The fallback when an end runs into a blob: the stroke extended along a
  // straight line; false when it cannot be.
  bool ExtrapolateArcEnd(EArcTracer tracer, int x, int y, POINT& end, int startX);

  // Short ties between heads of one step, and the ends of arcs moved next
  // to the heads they stop short of.
  void FindHeadTies();
  void ExtendArcEnds(const TLocRect& run, POINT& leftEnd, POINT& rightEnd, bool cap);
  // The staff line crossing [first, last] at column x, or -1.
  int FindStaffLineInRange(int first, int last, int x) const;

  // The finders of the other long marks; each answers whether it took the
  // run.
  bool TryEnding(const RECT& run);
  bool TryCrescendo(const RECT& run);
  bool TryDecrescendo(const RECT& run);

  // Tuplets: numbers beside beams, brackets from hooked runs (a half alone
  // waits for its partner) and beside lone digits, and arcs carrying a
  // number. TryBracket never takes a run from the other finders.
  struct THook {
    int length = 0;
    int direction = 0;  // +1 up, -1 down
    int column = 0;
  };
  struct TExtendedRun {
    RECT run{};
    POINT leftEnd{};
    POINT rightEnd{};
  };
  void FindBeamTuplets();
  bool TryBeamNumber(const TLocSegment& segment, const CLocBeamPage& beam, CTuplet& tuplet);
  bool TryBracket(const RECT& run);
  void AddHalf(const CTuplet& half);
  bool PairHalves(CTuplet& tuplet, const CTuplet& half);
  void FindDigitBrackets();
  void CompleteBrackets();
  // True when the arc is a tuplet's bracket and became one.
  bool IsTupletArc(CArcheInfo arc);
  THook MeasureHook(int x0, int x1, int y) const;
  // The run (right exclusive) followed through thin ink at both ends,
  // crossing short breaks when gaps are allowed; the two end points.
  TExtendedRun ExtendRun(const RECT& run, bool gapsAllowed) const;
  bool IsEmittable(size_t i) const;
  bool OverlapsOtherTuplet(size_t i) const;
  void EmitTuplets(CScoreCursor* cursor, int slot, int kind);
  // The first tuplet that may reach the score whose number covers r.
  CTuplet* FindTupletOver(const RECT& r) const;
  void RemoveBeamTupletOver(const RECT& r);
  // The number (2 to 10) read in search with the stave's parameters, its
  // rectangle into out; -1 when none.
  int ReadTupletNumber(RECT* out, const RECT& search, int direction, const CStaveParams* params, int flag);
  // Without a reader of its own the recognition engine's text reader reads
  // the job's page.
  void SetDigitReader(TDigitReader reader) { m_digitReader = std::move(reader); }

  // Hairpins and endings.
  // True when the hairpin has no place between the staves; otherwise its
  // stave is set.
  bool HairpinPlacement(CArcheInfo& hairpin) const;
  bool IsOpenInterior(const CArcheInfo& hairpin) const;
  // A leg followed down one row at a time along the left edges (starts) or
  // the right edges (ends) of its runs; p becomes the last point reached.
  // The watch is the other end of the run p lies on. False for a vertical
  // stroke.
  bool FollowStartsDown(POINT& p, int watchEnd) const;
  bool FollowEndsDown(POINT& p, int watchStart) const;
  bool IsInsideEnding(const RECT& line) const;
  double MeanCappedThickness(int left, int y, int right, int T) const;
  bool CollidesWithStems(const RECT& line) const;
  bool HasDenseBand(const RECT& rect) const;
  void ReadEndingText(CEnding& ending);
  // The passes the characters read under an ending's line name, from the
  // left of the text area on.
  static int EndingPassMask(const std::vector<ocr::TTextGlyph>& glyphs, int left, int top, int S);

  size_t GetArcCount() const { return m_arcs.size(); }
  // Throws std::out_of_range outside the array.
  CArcheInfo& GetArc(size_t i) const { return *m_arcs.at(i); }
  void AddArc(const CArcheInfo& arc) { m_arcs.push_back(std::make_unique<CArcheInfo>(arc)); }
  void RemoveArc(size_t i) { m_arcs.erase(m_arcs.begin() + static_cast<std::ptrdiff_t>(Checked(i, m_arcs.size()))); }
  size_t GetTupletCount() const { return m_tuplets.size(); }
  CTuplet& GetTuplet(size_t i) const { return *m_tuplets.at(i); }
  void AddTuplet(std::unique_ptr<CTuplet> tuplet) { m_tuplets.push_back(std::move(tuplet)); }
  size_t GetEndingCount() const { return m_endings.size(); }
  CEnding& GetEnding(size_t i) const { return *m_endings.at(i); }
  void AddEnding(std::unique_ptr<CEnding> ending) { m_endings.push_back(std::move(ending)); }

  // The stave being scanned (valid during the search, or after SelectStave).
  bool SelectStave(int n);
  int GetStaveIndex() const { return m_staveIndex; }
  bool TupletsOn() const { return m_tupletsOn; }
  void SetTupletsOn(bool on) { m_tupletsOn = on; }

  // The working lists of the column tracer, handed out empty.
  std::vector<TInterval>& GetPairList(int i);
  std::vector<TColumnRecord>& GetRecordList(int i);

 private:
  struct TCurvePiece {
    TColumnRecord first{0, -1, 0};
    TColumnRecord last{0, -1, 0};
    bool Descends() const { return first[0] < last[0] && first[1] < last[1]; }
  };
  enum class ETieEnd { kOpen, kRanOut, kStaffLine, kThick };

  static size_t Checked(size_t i, size_t size);
  bool FindOuterArc(const RECT& run, bool cup);
  bool FindInnerArc(const RECT& run, bool cup);
  // The two ends of the arc through run, traced outwards (with the inner
  // tracers between the lines) and carried on over the heads, and how far
  // each rises from the run; false when an end cannot be traced.
  bool TraceRunEnds(const RECT& run, bool cup, bool inner, POINT& left, POINT& right, int& riseL, int& riseR);
  // An arc over half the page rises the whole thickness at both ends, and
  // every arc reaches past its run by the least overshoot.
  bool SpansLikeAnArc(const RECT& run, const POINT& left, const POINT& right, int lowerRise) const;
  bool MergeInto(const CArcheInfo& fresh, CArcheInfo& known);
  double InkDensity(int left, int top, int right, int bottom) const;

  // Units of the current stave.
  int H() const { return m_params.GetStaveHeight(); }
  int W() const { return m_params.GetAverage2(); }
  int T() const { return m_params.GetWeighted(); }
  int S() const;
  int R() const;
  // The stave's line rows at x (five lines).
  TStaffLines LinesAt(int x) const;
  TStaffLines LinesAt(int n, int x) const;
  int TopY(int x) const { return TopY(m_staveIndex, x); }
  int BottomY(int x) const { return BottomY(m_staveIndex, x); }
  int TopY(int n, int x) const;
  int BottomY(int n, int x) const;
  int PageWidth() const;
  int PageHeight() const;
  bool IsBlack(int x, int y) const;
  // The vertical black run through (x, y) as [start, end); empty when white.
  std::pair<int, int> ColumnRun(int x, int y) const;
  std::pair<int, int> RowRun(int x, int y, int& colour) const;
  std::vector<TInterval> ColumnRunsOver(const std::vector<TInterval>& spans, int x) const;

  // The valid heads of the current stave's stems, stem by stem.
  std::vector<std::vector<const CLocNote*>> StemHeads() const;
  bool FindTiedHeadPair(const TLocRect& run, const POINT& leftEnd, const POINT& rightEnd, bool cap, RECT& h1,
                        RECT& h2) const;
  void ScanBetweenHeads(const RECT& h1, const RECT& h2, int d);
  void CheckShortTie(const RECT& h1, const RECT& h2, int d, const RECT& run, std::vector<std::array<int, 4>>& seen);
  bool IsTieShape(const RECT& h1, const RECT& h2, int d, const RECT& run, const POINT& left, const POINT& right) const;
  POINT TraceTieEnd(TInterval start, int column, int dx, int d, ETieEnd* outcome, TCurvePiece* piece);
  int FindStaffLineAhead(const std::vector<TInterval>& list, int x, int dx) const;
  bool HasOverlappingArc(const CArcheInfo& tie) const;
  bool IsInAnyHead(int x, int y) const;
  std::vector<TCurvePiece> CollectCurvePieces(const RECT& area, int dx, int d);
  bool VerifyContinuation(const TCurvePiece& piece, bool leftPiece, const POINT& end, bool cap) const;

  // The leg followers' common walk, the second leg of a hairpin from its
  // point (or from two rows under it), the hook under an ending's line
  // over [from, to] (-1: white too far below the line), and whether a
  // hairpin like this one is already held.
  bool FollowLegDown(POINT& p, int watch, bool alongStarts, double stallLimit) const;
  bool FindSecondLeg(POINT point, bool rightward, POINT& apex, POINT& farEnd) const;
  bool FindSecondLegBelow(POINT point, bool rightward, POINT& apex, POINT& farEnd) const;
  int EndingHook(int from, int to, int y) const;
  bool IsKnownHairpin(const CArcheInfo& hairpin) const;

  CRleImage* m_image;
  CStaveParams m_params;
  const TStaveRecord* m_lines = nullptr;
  const TStaveTable* m_staves = nullptr;
  int m_staveIndex = 0;
  int m_staveCount = 0;
  std::vector<std::unique_ptr<CArcheInfo>> m_arcs;
  std::vector<std::unique_ptr<CTuplet>> m_tuplets;
  std::vector<std::unique_ptr<CEnding>> m_endings;
  CLocPage* m_page;
  std::array<std::vector<TInterval>, 2> m_pairLists;
  std::array<std::vector<TColumnRecord>, 2> m_recordLists;
  int m_minimumOvershoot = 0;
  bool m_tupletsOn = true;
  // A trace taken up again after the straight-line fallback.
  bool m_extrapolating = false;
  TDigitReader m_digitReader;
};
