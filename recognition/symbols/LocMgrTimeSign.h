#pragma once
// The time-signature manager: stacked digit pairs and the two semicircle
// signs found by scanning every stave from left to right, equal signs of one
// system at one place kept as one record with a box for each stave, the
// conflicts of a system resolved, and each record emitted as a time signature
// unless it is the courtesy copy at the very end of its system.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/page/StaffLines.h"
#include "recognition/symbols/LocMgr.h"

class CLocStave;
class CRleImage;
struct TStaveRecord;

struct TTimeSignBox {
  RECT rect;
  // 1 from the stave scan, 0 handed in by the stave analysers.
  uint8_t fromScan = 0;
};

struct TTimeSignRecord : CLocMgr::TLocMgrData {
  TTimeSignRecord() = default;
  TTimeSignRecord(int s, const RECT& r, int n, int d) : TLocMgrData(s, r), numerator(n), denominator(d) {}
  // Common time is 0 over 4, cut time 0 over 2.
  int numerator = 0;
  int denominator = 0;
  std::vector<TTimeSignBox> boxes;

  // The rectangle becomes the box when it is the only one, else the union.
  void AddBox(const RECT& r, uint8_t fromScan);
  // Each box of other that overlaps none of ours joins us.
  void MergeBoxes(const TTimeSignRecord& other);
  // True without boxes.
  bool IsAllFromScan() const;
};

// Digit classes of the numbers net: 172 to 190 are 1 to 19; -1 otherwise.
int TimeSignDigitFromClass(int classId);
// The code of an accepted pair, 0 for any other.
int TimeSignCodeFromDigits(int numerator, int denominator);
// The pair of a code; (-1, -1) for a code outside the table.
std::pair<int, int> TimeSignFromCode(int code);

// The digit box cut at the middle line into the numerator's and the
// denominator's box, each widened by a quarter spacing.
std::pair<TLocRect, TLocRect> SplitDigitBox(const TLocRect& box, int spacing, int middleY);
// Consecutive overlapping boxes grouped, each group giving the box whose
// right edge most of the later ones share.
std::vector<TLocRect> ClusterSemicircleBoxes(const std::vector<TLocRect>& raw);
TLocRect PickClusterBox(const TLocRect* boxes, int count);
// The box made square on the stave's height.
TLocRect SquareSemicircleBox(const TLocRect& box, int staveTop, int staveBottom);
// Box k leaves the list, the later ones moving down.
void RemoveBoxAt(std::vector<TLocRect>& boxes, size_t k);

class CLocMgrTimeSign : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;

  // Every stave scanned, the candidates become records, conflicts resolved.
  void Locate();
  // The stems on the records' boxes leave the page.
  void RemoveStemsUnderDigits(CLocPage& page);
  // The stave analysers' entry: a box joins the last record of the same
  // values unless a new record is asked for; a box of other values is
  // dropped.
  void AddSignature(bool newRecord, int stave, const RECT& box, int numerator, int denominator);
  void ResolveConflicts();
  bool IsEndOfSystemCopy(int i) const;

  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
  void EraseFromMask(CLocPageMask& mask) override;

  TTimeSignRecord& GetRecord(int i) const { return static_cast<TTimeSignRecord&>(*GetItem(i)); }

  // A scan's candidate joins one of the same system and values that it meets
  // in x, or is appended.
  void AddCandidate(int numerator, int denominator, const RECT& box, int stave,
                    std::vector<TTimeSignRecord>& list) const;
  // The boxes of stacked digits on the stave, left to right, each once.
  std::vector<TLocRect> FindDigitBoxes(CLocStave& stave);
  // The grouped semicircle boxes of the stave, less those over a clef or a
  // key signature.
  std::vector<TLocRect> FindSemicircleBoxes(CLocStave& stave);

  // The scan of one stave, on the run-length page with the stave's lines
  // interpolated at each column; BeginStaveScan makes the stave current
  // (it must have its line table).
  void BeginStaveScan(CLocStave& stave);
  TStaffLines LinesAt(int x) const;
  // The stave's top and bottom: the outer lines, or beyond them by the
  // lines' further value on staves of three lines or fewer.
  std::pair<int, int> OuterLines(const TStaffLines& lines) const;
  // The space of odd step j at column x (three columns wide with the wide
  // flag) is dense enough in ink; the narrow threshold follows the lines'
  // weight.
  bool IsSpaceFilled(const TStaffLines& lines, int x, int j, bool wide);
  // Every space filled at one of the columns x - 2 to x + 2.
  bool IsDigitColumn(const TStaffLines& lines, int x);
  bool IsAnySpaceFilled(const TStaffLines& lines, int x);
  // The columns around x where some space stays filled.
  std::pair<int, int> FindDigitRun(const TStaffLines& lines, int x);
  // The box of stacked digits through column x: a run of one to three
  // spacings, grown to the ink above and below, with no gap in its upper
  // spaces nor at its middle in the lower ones, and no long stem through it.
  bool FindDigitBox(const TStaffLines& lines, int x, TLocRect& box);
  void ExtendDigitBox(TLocRect& box);
  bool HasNoDigitGap(const TLocRect& box);
  bool IsFreeOfLongStems(const TLocRect& box);
  // A sign filling the two middle spaces from column x on: its box, empty
  // when there is none.
  TLocRect FindSemicircleBox(const TStaffLines& lines, int x);
  TLocRect FindSemicircleExtent(int a);
  bool IsFreeOfStemsNearSemicircle(const TLocRect& box);
  // Whether the sign reaches as far into the top space as into the bottom
  // one: a quarter rest (with its dot) fills the middle two as a common
  // time sign does, but its hook reaches well into the top space and its
  // tail hardly into the bottom one; a cut time sign's stroke crosses both.
  bool ReachesOuterSpacesAlike(const TLocRect& box);
  // Rows of [top, bottom) with ink of their own over the columns
  // [left, right): three black pixels or more.
  int CountInkedRows(int left, int top, int right, int bottom);
  void DropBoxesOverClefs(std::vector<TLocRect>& boxes) const;
  void DropBoxesOverKeySignatures(std::vector<TLocRect>& boxes) const;
  // The pair of the digit box read from the figures' shapes with the
  // current stave's lines, held against the net's reading of each number
  // (-1 where it read none); (0, 0) when they disagree or a number stays
  // unread.
  std::pair<int, int> ReadFiguresByShape(const TLocRect& digits, int netNumerator, int netDenominator);

 protected:
  // The system of a page-wide stave.
  virtual int SystemOf(int stave) const;
  // The outer lines of a stave at its end, for the courtesy test: x end,
  // top and bottom. False when the stave is missing.
  virtual bool StaveEndLines(int stave, int& xEnd, int& top, int& bottom) const;

 private:
  // What a comparison of records P and Q does.
  enum class ECompare { kApart, kMergeLater, kDropLater, kDropFirst };
  ECompare CompareRecords(int i, int j) const;
  // True when P (at i) stays against Q (at j).
  bool ChooseBetween(int i, int j) const;
  int FindRightmostInSystem(int i) const;
  void ScanStave(CLocStave& stave, std::vector<TTimeSignRecord>& list);
  // Black pixels of the rectangle (right and bottom exclusive), clipped.
  int CountInk(int left, int top, int right, int bottom);
  // The ink grown from the first black pixel of the band (scanned from its
  // bottom or its top): its box, empty when the band holds none.
  TLocRect GrowInBand(TLocRect band, bool fromBottom);

  struct TStaveScan {
    const CRleImage* image = nullptr;
    CLocStave* stave = nullptr;
    const TStaveRecord* record = nullptr;
    int spacing = 0;
    int lineCount = 5;
    int ratio = 0;
    std::vector<uint16_t> buffer;
  };
  TStaveScan m_scan;
};
