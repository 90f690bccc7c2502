#pragma once
// The clef step over one page's state: the clef at the start of every stave
// and the clef changes in its measures. A window over the stave has its
// column profile handed to the three family finders (treble, bass, C), whose
// candidates the shape scorers weigh; the clefs found go to the localiser
// page's clef manager.

#include <cstdint>
#include <functional>
#include <span>

struct TClefBuffers;
struct TClefSearch;
struct TPageState;
struct TRleRect;
struct TStaveRecord;
struct TStaveTable;

// The page's search for one compact round blob between sizes f and u in the
// search area (its right edge left of right - m when m >= 1): its rightmost
// column with dot set, or 0. The one who makes the reader hands it in with
// the page's dot finder.
using ClefDotSearch = std::function<int(const TRleRect& search, std::span<uint16_t> profile,
                                        std::span<int16_t> edges, int f, int u, int m, TRleRect& dot)>;

class CClefReader {
 public:
  CClefReader(TPageState& page, ClefDotSearch findDot);

  // The start clef of every stave (its code into the page state's
  // startClefCodes), each found clef added to the localiser page's clef
  // manager.
  void LocateStartClefs(const TStaveTable& staves);
  // The clef changes of every five-line stave's measures (ClefMeasureSpans),
  // the first measure starting at musicStarts[n] (where the stave's clef,
  // key and time end), each found clef added to the clef manager.
  void LocateClefChanges(const TStaveTable& staves, std::span<const int> musicStarts);

  // The clef at the start of stave s: its code (0 none, 1 treble, 2 bass, 3
  // to 5 the C clef on lines 2 to 4, 10 percussion), the rectangle written
  // when one is found; its left never lies before the line start.
  int LocateStartClef(TRleRect& out, TClefBuffers& buffers, const TStaveRecord& stave, int s);
  // The clef changes of a measure span of stave s, added to the clef
  // manager and the stave's found-clef list. Always 0.
  int LocateClefChange(const TRleRect& span, TClefBuffers& buffers, const TStaveRecord& stave, int s);
  // The stave's bounds at both ends of the span (clamped to the page): its
  // height there, averaged with the unit.
  int GetStaveBoundsAt(const TStaveRecord& stave, const TRleRect& span, TRleRect& left, TRleRect& right) const;
  // Two short bars a stave-quarter apart: result above 0 when found.
  void TestPercussionClef(const TRleRect& window, const uint16_t* profile, TRleRect& out, double& result) const;
  // The family finders: mode 1 keeps the best candidate in the search's
  // best rectangle and score, mode 0 emits every good one as a clef change.
  void FindBassClef(TClefSearch& search, int H);
  void FindTrebleClef(TClefSearch& search);
  void FindCClef(TClefSearch& search);
  void EmitClefChange(int s, std::span<int16_t> found, const TRleRect& rect, int code);
  // The shape scorers, 0 to 1; each shrinks the candidate to the symbol.
  double ScoreBassClef(TRleRect& rect, std::span<uint16_t> scratch, int mode, const TStaveRecord& stave) const;
  double ScoreTrebleClef(TRleRect& rect, std::span<uint16_t> scratch, int mode) const;
  double ScoreCClef(TRleRect& rect, std::span<uint16_t> scratch) const;
  // First and last row of each staff space, relative to the rectangle's top.
  void GetStaffSpaceRows(const TRleRect& rect, const TStaveRecord& stave, int rows[4][2]) const;

 private:
  TPageState& m_page;
  ClefDotSearch m_findDot;
};
