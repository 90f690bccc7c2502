#pragma once
// The time signatures of a page, on windows placed by the staves' lines:
// the sign right of each key, the semicircle signs checked on every stave
// of a system, and one record a system in the localiser page's
// time-signature manager. Codes: 0 none, 2 cut time, 4 common time,
// numerator * 256 + denominator.

#include <cstdint>
#include <vector>

#include "recognition/page/RleRect.h"

class CScoreCursor;
struct TStaffLines;
struct TPageState;
struct TStaveRecord;

class CTimeSignatureReader {
 public:
  // Reads the page's run-length page, size and stave table (whose current
  // stave it sets while figures are read); ReadTimeSignatures also writes
  // the localiser page's time-signature manager.
  explicit CTimeSignatureReader(TPageState& page) : m_page(&page) {}

  // The stave's five lines interpolated at x.
  TStaffLines GetLinesAt(const TStaveRecord& stave, int x) const;
  // The sign right of the key extent; the window comes in as that extent
  // and goes out as the sign's rectangle. The stave must be the stave
  // table's current one (the figures are read with its lines).
  int ReadTimeSignatureAt(TRleRect& window, uint16_t* buffer, const TStaveRecord& stave) const;
  // 0 when the window holds two like strokes (a sign of two bars, not
  // figures), else 1028.
  int IsNotStrokePair(const TRleRect& window, uint16_t* buffer, const TStaveRecord& stave) const;
  bool VerifyCutTime(const TRleRect& window, const TStaffLines& lines, uint16_t* buffer) const;
  bool VerifyCommonTime(const TRleRect& window, const TStaffLines& lines, uint16_t* buffer) const;
  // Asked by the key reader at each sign's place: a time code when a time
  // signature, not a further accidental, begins at the window's left edge.
  int FindTimeSignatureStart(const TRleRect& window, uint16_t* buffer, const TStaveRecord& stave) const;
  // The signature of every stave of the cursor's systems right of its key
  // extent, voted per system and handed to the time-signature manager.
  // extents holds 9 rectangles a stave (0 to 7 the key's after 0 to 7
  // signs, 8 the working one); keys and times one code a stave. Nothing is
  // read without a cursor or a stave table.
  void ReadTimeSignatures(CScoreCursor* cursor, int slot, std::vector<TRleRect>& extents,
                          const std::vector<int>& keys, std::vector<int>& times);

 private:
  TPageState* m_page;
};
