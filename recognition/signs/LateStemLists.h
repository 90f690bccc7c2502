#pragma once
// The note heads the signs rescan finds after the stem pass (whole notes
// above all), collected stave by stave on stems of their own: a group of
// heads joins a collected stem at its column or starts a new one. When the
// rescan's recognisers have run, the collected stems are cleaned and put
// into their staves' stem lists, where the later steps treat them like any
// other stem.

#include <memory>
#include <vector>

#include "recognition/page/WinRect.h"

class CLocPage;
class CLocStem;
class CStaveParams;

// One head of a note group: its box and staff position code (steps counted
// upward, 128 + k inside the stave).
struct TLateHead {
  RECT box;
  int position = 0;
};
using TNoteGroup = std::vector<TLateHead>;

class TLateStemLists {
 public:
  TLateStemLists(int value, CLocPage* page);
  ~TLateStemLists();
  TLateStemLists(const TLateStemLists&) = delete;
  TLateStemLists& operator=(const TLateStemLists&) = delete;

  // False when the group has no head or there are no lists.
  bool AddNoteGroup(int stave, const TNoteGroup& group);
  // Every collected stem into its stave; 1.
  int MergeIntoStaves();
  // How far the ledger lines of a head at position reach beyond stave r.
  int MeasureLedgerReach(int position, const RECT& box, int stave);
  // The ledger lines looked for beside a head at position: none inside the
  // stave, else half the steps out plus two, at most 20.
  static int LedgerLinesSought(int position);
  // Of two heads on neighbouring steps at one height, the one on a line goes.
  static void RemoveDoubledSeconds(CLocStem& stem);
  // The stem made ready for its stave as the note pass finishes its own
  // stems: the chord checked, flags sought, up to three dots behind the
  // heads counted, marks under the dots dropped, the box finalised.
  void FinishStem(CLocStem& stem, int stave);
  // The dots behind the heads' box: their count, their union in dots.
  int FindDots(const CLocStem& stem, CStaveParams& params, RECT& dots) const;

  int GetStaveCount() const { return m_staveCount; }
  // The collected stems of stave r, with the ledger reach of each.
  int GetStemCount(int r) const;
  const CLocStem& GetStem(int r, int i) const;
  int GetLedgerReach(int r, int i) const;

 private:
  struct TCollected {
    std::unique_ptr<CLocStem> stem;
    int ledgerReach = 0;
    RECT headBox{};
  };
  // Stem i of stave r into the stave, before the first stem that starts
  // left of it.
  void InsertStemSorted(int r, const CLocStem& stem);

  // Given by the page step; no step reads it yet.
  [[maybe_unused]] int m_value;
  int m_staveCount;
  std::vector<std::vector<TCollected>> m_lists;
  CLocPage* m_page;
};

// The signs pass's name for the page step's late stems.
using CLocNewStems = TLateStemLists;
