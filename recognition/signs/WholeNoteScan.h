#pragma once
// The whole-note scan of the signs pass: stemless hollow heads looked for
// in the regions of the candidate boxes, step by step of their stave,
// first by the spread of their ink in a head-wide window, then by the
// whole-note nets. The heads found are grouped into chords and handed to
// the page's late stems.

#include <cstdint>
#include <vector>

#include "recognition/page/LocRect.h"

class CLocPage;
class CLocStave;
class TLateStemLists;
struct TPageBitmap;

// A whole note found: its window, step code (136 - step: 136 on the top
// line, 128 on the bottom line of five) and stave number.
struct TWholeNoteRecord {
  TLocRect rect{};
  int code = 0;
  int stave = 0;
};

class CWholeNoteChecks {
 public:
  explicit CWholeNoteChecks(CLocPage* page) : m_page(page) {}

  // A region near a stave tested at every step whose row it covers.
  void CheckStaveRegion(const TLocRect& r, std::vector<TWholeNoteRecord>& records);
  // A band of a step's height tested along its width.
  void CheckOnLine(TLocRect band, int step, const CLocStave& stave, std::vector<TWholeNoteRecord>& records);
  void CheckOnSpace(TLocRect band, int step, const CLocStave& stave, std::vector<TWholeNoteRecord>& records);
  // A piece of ink beside the stave tested at one step, a step's height
  // about its middle row.
  void CheckRegionAtStep(const TLocRect& r, const CLocStave& stave, int step, std::vector<TWholeNoteRecord>& records);
  // The ink of a head on a line fills both its sides.
  bool OnLineShapeTest(const TLocRect& window);
  // The ink of a head in a space fills both sides and leaves the middle
  // open; score per mille.
  bool OnSpaceShapeTest(const TLocRect& window, int& score);

  // A passing window on a space, with its score and the ink of its middle.
  struct TSpaceEntry {
    TLocRect rect;
    int score;
    int middleInk;
  };
  // Of the newest entry and the earlier ones near it, the better stays.
  static void KeepBestNearby(std::vector<TSpaceEntry>& entries);

 private:
  // The largest (or smallest) black count of two neighbouring columns of
  // strip [a, b) in each quarter of the window's rows, summed, per mille of
  // two full columns.
  int StripValue(const TLocRect& window, int a, int b, bool largest, int& sum);
  int Black(const TLocRect& r);
  void NetCheck(const TLocRect& window, int step, const CLocStave& stave, bool onLine,
                std::vector<TWholeNoteRecord>& records);

  CLocPage* m_page;
  std::vector<uint16_t> m_buffer;
};

class CWholeNoteScan {
 public:
  CWholeNoteScan(CLocPage* page, const TPageBitmap* pageInfo);

  // The candidate boxes the signs pass hands over, clipped to the page.
  void AddRect(TLocRect r);
  void Run(std::vector<TWholeNoteRecord>& records);
  void ScanCandidateRects(std::vector<TWholeNoteRecord>& records);
  // The ink left above and below every stave with the stems erased, piece
  // by piece outwards, one step a piece or gap.
  void ScanMaskPieces(std::vector<TWholeNoteRecord>& records);

  // Rectangles near each other, not parted by a barline, as one region.
  std::vector<TLocRect> ClusterRects(const std::vector<TLocRect>& rects);
  bool BarlineBetween(const TLocRect& m, const TLocRect& r) const;

 private:
  std::vector<TLocRect> DropRestOverlaps(const std::vector<TLocRect>& rects) const;
  std::vector<TLocRect> SplitByStaves(const std::vector<TLocRect>& members) const;
  void EraseStemsFromMask();
  void CheckLedgerColumn(const std::vector<TLocRect>& column, int n, std::vector<TWholeNoteRecord>& records);
  // Windows on a wavy line (a glissando drawn as a zigzag, level or
  // falling) that passed for whole notes, among them three or more at one
  // step, a zigzag's turns.
  void DropWavyLineWindows(std::vector<TWholeNoteRecord>& records) const;
  // The parts of the pieces that no head of the stave's stems covers.
  void CutOutNotes(std::vector<TLocRect> list, const CLocStave& stave, int step,
                   std::vector<TWholeNoteRecord>& records);

  CLocPage* m_page;
  // Handed in by the signs pass; no step of the scan reads it yet.
  [[maybe_unused]] const TPageBitmap* m_pageInfo;
  CWholeNoteChecks m_checks;
  std::vector<TLocRect> m_rects;
};

// Of the columns [x0, x1) within the window's rows, staff and ledger lines
// left out: those with ink, and those whose ink stands taller than half a
// spacing.
struct TStrokeColumns {
  int inked = 0;
  int tall = 0;
};
TStrokeColumns MeasureStrokeColumns(const CLocPage& page, const TLocRect& window, int x0, int x1, int spacing);
// A thin stroke crosses the strip [x0, x1), nearly every column inked.
bool ThinStrokeCrosses(const CLocPage& page, const TLocRect& window, int x0, int x1, int spacing);
// A head-sized window on a wavy line rather than a whole note: thin ink
// across it with no head's sides, or a thin stroke running on out of both
// its sides, where a head has at most a sign, a dot, a ledger line or the
// next head of a second beside it.
bool IsWavyLineWindow(const CLocPage& page, const TLocRect& window, int spacing);

// Records of one stave at one x and different steps as chords of at most
// ten heads, the list emptied.
std::vector<std::vector<TWholeNoteRecord>> GroupWholeNoteRecords(std::vector<TWholeNoteRecord>& records);
// Each chord handed to the late stems; the number of records handed over.
int GroupWholeNotes(std::vector<TWholeNoteRecord>& records, TLateStemLists* collector);
