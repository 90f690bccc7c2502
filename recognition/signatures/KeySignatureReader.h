#pragma once
// The key signatures of a page: the rows of sharps and flats after a clef
// and after a barline, the naturals that cancel a key, and the change of
// key and time inside a stave, read on the page state's run-length page
// and kept in its localiser page's key manager.

#include <cstdint>
#include <span>
#include <vector>

#include "recognition/page/RleRect.h"

struct TPageState;
struct TStaveRecord;

class CKeySignatureReader {
 public:
  // Reads the page's run-length page, size, unit and stave table; the
  // changes it accepts go to the localiser page's key and trash managers.
  explicit CKeySignatureReader(TPageState& page) : m_page(&page) {}

  // Accidental shape tests on the run-length page. The key tests look for
  // one sharp (flat) at position code p in the window of the stave; on
  // success the window shrinks to the sign. They answer a confidence per
  // mille, 0 for none. The buffer holds a value a column (row) of the page.
  int TestKeySharp(TRleRect& window, int p, uint16_t* buffer, const TStaveRecord& stave) const;
  int TestKeyFlat(TRleRect& window, int p, uint16_t* buffer, const TStaveRecord& stave) const;
  // How many accidentals of the stave's key (count n, kind 0x100 for
  // sharps) continue after the box among the blobs (left, top, right,
  // bottom, in left-to-right order); 0 when the key does not continue.
  int MatchKeyContinuation(int clef, int n, int kind, TRleRect& box, const TStaveRecord& stave,
                           std::span<const TRleRect> blobs) const;
  // The key signature from the column of box 0's right edge on under the
  // clef kind: count | 0x100 for sharps, count | 0x200 for flats, the signs'
  // boxes into the row; 0 for none. At a stave start (shift set) the rows
  // start a unit off the clef; in a measure (shift clear) the first window
  // is narrower and a time signature in a sign's place ends the scan.
  int ScanKeySignature(bool shift, int clef, std::span<TRleRect, 8> boxes, const TStaveRecord& stave) const;
  // One row of signs (kind 1 flats, 16 sharps) at the table's positions from
  // box 0's left edge on: how many were found, their boxes in the row.
  int ScanAccidentalRow(std::span<TRleRect, 8> row, int kind, int clef, bool narrow,
                        const TStaveRecord& stave, uint16_t* buffer) const;
  // The flat (kind 1) or sharp (kind 16) test of the key at position code p.
  int TestAccidental(int kind, TRleRect& window, int p, uint16_t* buffer, const TStaveRecord& stave) const;
  // A change of key at the start of a measure of stave n (the measure starts
  // at box 0's right edge): the scan's result, added to the key manager and
  // kept in key; 0 when the measure starts no key, key then untouched.
  int LocateKeyChange(int n, int clef, std::span<TRleRect, 8> row, int& key, const TStaveRecord& stave);
  // The key in force after the barline at x of stave n, whose clef there is
  // clef and whose key before it is key: a new key (LocateKeyChange), or
  // naturals cancelling every sign of the old one (a key without signs,
  // added to the key manager), or key itself.
  int ReadMeasureKeyChange(int n, int x, int clef, int key, const TStaveRecord& stave);
  // Whether a sign read as a key's is a note's: as wide as a head, or an
  // accidental with a head or stem less than half a space after it.
  bool BelongsToANote(const TRleRect& sign, const TStaveRecord& stave) const;

  // A change of key and time on stave n right of its barline at x: keys
  // (the key in force in, the new one out; -d when d naturals cancel the
  // key to none, 0 when no change was accepted), times and the stave's 9
  // extents as the time-signature reader's ReadTimeSignatures takes them.
  // False when neither a key nor a time signature was read.
  bool ReadKeyAndTimeAt(int n, int x, std::span<const int> clefs, std::vector<int>& keys, std::vector<int>& times,
                        std::vector<TRleRect>& extents);
  // How many naturals at the region's start cancel the key (count | 0x100
  // sharps, | 0x200 flats) from one of its signs to its last; the region
  // widens over them.
  int ReadCancelNaturals(int clef, int key, TRleRect& region, const TStaveRecord& stave) const;
  // A natural centred on position code p whose box begins at from or after
  // it and ends by limit: its score, 0 for none.
  int FindNaturalAt(int from, int limit, int p, const TStaveRecord& stave, TRleRect& out, uint16_t* buffer) const;

 private:
  TPageState* m_page;
};
