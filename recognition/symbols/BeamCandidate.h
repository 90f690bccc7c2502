#pragma once
// A beam of the page as the beam manager builds it: a beam line and the
// stems it joins, each named by its stave, its index in the stave's stem
// table and the stem end (0 top, 1 bottom) that carries the beam. A plain
// record, copied whole when the manager's array moves its candidates.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "recognition/page/LocSegment.h"
#include "recognition/page/WinRect.h"
#include "recognition/symbols/BeamLine.h"

class CLocPage;
class CLocStem;
class CStaveParams;
class CLocBeamPage;

// One stem of a candidate; stave and stem -1 in a free slot.
struct TLocBeamStem {
  int stave = -1;
  int stem = -1;
  int end = 0;
  // Cleared with every new entry; nothing in the beam code sets them.
  int mark = 0;
  uint8_t flag = 0;
};

// The runs of consecutive stems of one candidate that one beam line joins,
// walked from left to right. Selector 0 takes every stem and the outermost
// line; +k the stems below the line (beam at their top end) and line k
// counted from the stem end; -k the stems above it and line k.
class TLocBeamGroup {
 public:
  TLocBeamGroup(const CLocBeamPage* beam, int selector);

  // A copy sharing g's stems, placed past the last run.
  static TLocBeamGroup MakeEnd(const TLocBeamGroup& g);
  void Next() { FindRange(last); }
  bool operator!=(const TLocBeamGroup& other) const;
  // The band of the selected line over the current run; all zero when there
  // is none or it leaves the page.
  TLocSegment GetSegment() const;

  // The current run [first, last) of indices into the stems.
  int GetFirst() const { return first; }
  int GetLast() const { return last; }
  const std::vector<const CLocStem*>& GetStems() const { return *stems; }

 private:
  void CollectStems();
  void FindRange(int start);

  const CLocBeamPage* beam = nullptr;
  int selector = 0;
  int first = 0;
  int last = 0;
  // By the stems' left edges; copies share it.
  std::shared_ptr<std::vector<const CLocStem*>> stems;
};

class CLocBeamPage {
 public:
  static constexpr int kMaxStems = 32;

  explicit CLocBeamPage(CLocPage* page = nullptr);

  // No stems, both cross-stave flags set.
  void ResetStems();
  void SetLine(const TLocBeamLine& other) { line = other; }

  // Entry n of those in use; CLocExc_BadNumStem otherwise.
  TLocBeamStem* GetStemRecord(int n);
  const TLocBeamStem* GetStemRecord(int n) const;
  void GetStemRef(int n, int& stave, int& stem, int& end) const;
  void SetStemRef(int n, int stave, int stem, int end);
  // The later entries move down by one.
  void RemoveStem(int n);
  // The new entry's index; -1, nothing changed, when the candidate is full or
  // the cross-stave rule refuses the stave.
  int AddStem(int stave, int stem, int end);
  // 1 when an entry names that stem, by either end.
  int HasStem(int stave, int stem) const;
  int FindStem(int stave, int stem, int end) const;
  // The page's record of entry n's stem.
  CLocStem* GetLocStem(int n) const;
  // The other's stems not held yet (by either end) added in its order.
  void MergeStems(const CLocBeamPage& other);
  // By stave, and within a stave by descending stem index.
  void SortStems();
  // The stave with the most entries (the first of a tie) and the end at
  // least half of them hold; returns the end. CLocExc_NoStemsInBeam without
  // entries.
  int GetMajorityStaveAndEnd(int& stave, int& end) const;
  // The stave whose area holds the beam and its stems: -1 when the boundary
  // between two staves cuts them near the middle.
  int FindOwnerStave() const;
  // 1, with the stem end that meets the beam, when a stem of that rectangle
  // belongs to the beam: within the tolerance of its ends (joined by black
  // when beyond them), its end at the line or joined to it, and on the side
  // of the stems held.
  int TestStem(const RECT& stemRect, int tolerance, CStaveParams* params, int& end) const;

  TLocBeamGroup BeginGroups(int selector) const { return TLocBeamGroup(this, selector); }

  CLocPage* GetPage() const { return line.page; }
  // The entries in use.
  int GetStemCount() const { return stemCount; }

  TLocBeamLine line;
  int stemCount = 0;
  // The stem count when the collection of further stems began.
  int savedStemCount = 0;
  std::array<TLocBeamStem, kMaxStems> stems{};
  // Copied from the stave of the first stem; the cross-stave rule of
  // AddStem applies only while one is clear.
  std::array<int, 2> crossStaveFlags{1, 1};
};
