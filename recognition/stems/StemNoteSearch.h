#pragma once
// The search for note heads step by step along a stem: on every staff step
// the stem reaches (and one step beyond the stave on each side), a
// head-sized probe on each side of the stem is handed to the note-head
// finder, and a head it finds is confirmed by the stem-note nets, the line
// net for heads on lines and the space net for heads in spaces. The stem's
// own candidates are examined first; free steps are probed after them.
//
// Step codes: step s is code 136 - s, so 136 is the top line, 128 the bottom
// line of five; even codes lie on lines, odd codes in spaces.

#include <array>
#include <functional>
#include <span>

#include "recognition/classifiers/nets/SymbolData.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"
#include "recognition/symbols/LocStem.h"

class CLocPage;
class CRleImage;
class CStaveParams;
struct TNoteHeadFinder;

// The answer of the stem-note net for a square; onLine picks the line net.
using StemNoteNet = std::function<morvane::SymbolData(const TLocRect& square, bool onLine)>;

// What the note-head finder sees in a probe, written into the finder.
using StemHeadLookup = std::function<void(TNoteHeadFinder& finder, const TLocHeadTry& probe)>;

// The class of the stem-note nets that means a head.
constexpr int kStemNoteHeadClass = 169;

struct TStemNoteArea {
  int headWidth = 0;
  int headHeight = 0;
  // Rows kept free of probes (the beams at the stem's ends); a band without
  // width or height is absent.
  std::array<TLocRect, 2> bands{};
  // The stem, its rows widened by half a spacing at both ends.
  TLocRect stem;
};

struct TStemNoteList {
  static constexpr int kCapacity = 16;
  struct TEntry {
    RECT rect;
    // 1 when the head's centre lies at or right of the stem's left edge.
    int side = 0;
    int code = 0;
  };
  // False, nothing added, when 16 are held.
  bool Append(const TEntry& entry);
  std::array<TEntry, kCapacity> entries{};
  int count = 0;
};

// Whether y may be probed: inside the stem's rows and in no band.
bool IsStepYFree(int y, const TStemNoteArea& area);

// Orderings of positions by x and by y.
bool ComparePairsByX(const POINT& a, const POINT& b);
bool ComparePairsByY(const POINT& a, const POINT& b);

// Whether a head found beside a stem is the empty box between the stem and
// a long vertical stroke (a barline, the thin line of a final barline, or
// another stem) with two staff lines for its top and bottom.
bool IsBoxBeforeStroke(const CRleImage& image, const RECT& head, const RECT& stem, int spacing);

class TStemNoteSearch {
 public:
  // The candidates are the stem's own (rectangle, side, step code); the
  // stave's parameters give the lines, the spacing and the work buffers.
  // Without a net of its own the search asks the page's engine.
  void Init(CLocStem* stem, const TLocHeadTry* candidatesBegin, const TLocHeadTry* candidatesEnd,
            CStaveParams* params);
  void SetNet(StemNoteNet net) { m_net = std::move(net); }
  // Another head finder than the note-head finder of the page.
  void SetHeadLookup(StemHeadLookup lookup) { m_lookup = std::move(lookup); }

  // The area as the stem's note search lays it out: the probe size, the
  // stem's rows widened by half a spacing, the beam bands.
  TStemNoteArea MakeArea(int headWidth, int headHeight) const;
  void GetBlockedBands(TStemNoteArea& area) const;

  void ScanFreeSteps(const TStemNoteArea& area, TStemNoteList& list);
  void TestStep(int step, int y, const TStemNoteArea& area, TStemNoteList& list);
  // True when the candidate was examined, whether a head was found or not;
  // false when it was refused before the head finder looked.
  bool TestCandidate(const TLocHeadTry& candidate, TNoteHeadFinder& finder, TStemNoteList& list);
  morvane::SymbolData ClassifyHead(int& classId, const TLocRect& square, bool onLine) const;
  TLocRect NarrowToStemSide(const TLocRect& rect) const;
  bool OverlapsStemNote(const RECT& rect) const;

  int GetSpacing() const { return m_spacing; }

 private:
  int StemCentreX() const;

  CLocStem* m_stem = nullptr;
  CStaveParams* m_params = nullptr;
  CLocPage* m_page = nullptr;
  std::span<const TLocHeadTry> m_candidates;
  int m_spacing = 0;
  StemNoteNet m_net;
  StemHeadLookup m_lookup;
};
