#pragma once
// What the stages of one page find and hand on to the next: the page's bits
// and run-length page, its lengths, the stave and barline tables, and the
// localiser page with its managers. A page's run makes one when the page
// starts and releases it, whole, when the page ends: nothing of one page
// reaches the next.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recognition/page/BarlineTable.h"
#include "recognition/page/PageBitmap.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/RleRect.h"

class CLocPage;
class CScoreCursor;
struct TRecogJob;
struct TStaveTable;

// Ends the localiser page, whose folder lies above the page's data.
struct TLocPageEnd {
  void operator()(CLocPage* page) const;
};

struct TPageState {
  TPageState();
  ~TPageState();
  TPageState(const TPageState&) = delete;
  TPageState& operator=(const TPageState&) = delete;

  // Made by the page's run over this state; reads the run-length page and
  // the current stave table through the members below.
  std::unique_ptr<CLocPage, TLocPageEnd> locPage;
  // The worker's page builder the page is written into; null outside a
  // worker.
  CScoreCursor* builder = nullptr;
  // The page's job (its options and attempt), from the run's start; null
  // for steps called outside a page's run.
  TRecogJob* job = nullptr;
  int16_t dpi = 0;
  int16_t unit = 0;
  int16_t sixth = 0;
  // The page's angle measured on a first attempt, in degrees; 0 otherwise.
  double angle = 0;
  bool foundNoStaves = false;
  std::unique_ptr<TStaveTable> staveTable;
  // The localiser page reads the current page's table through this pointer.
  TStaveTable* staveTableHolder = nullptr;
  TBarlineTable staveBarlines;
  TBarlineTable gapBarlines;
  // Block of the stave barline table of each stave (-1 none); set for the
  // symbol sequence only.
  std::vector<int> barlineBlocks;
  // The rows and columns of every stave, where the bands of the measure
  // scans stop; listed for the symbol sequence only.
  std::vector<TRleRect> bandStaves;
  // The start clef's code of every stave, filled by the start-clef step.
  std::vector<int> startClefCodes;
  TPageBitmap bitmap;
  CRleImage rleImage;

  // The page's resolution and its lengths: dpi (300 for none), unit and
  // sixth.
  void SetResolution(int32_t xPixelsPerMetre, int32_t yPixelsPerMetre);
  // The stave table and both barline tables, empty, for the page's staves.
  void AllocateTables();
  // The row of the stave barline table that holds stave n's barlines: its
  // block when the barline stage mapped the staves to blocks, else row n;
  // null for a stave out of range.
  TBarlineRow* GetBarlineBlockOf(int stave);
  const TBarlineRow* GetBarlineBlockOf(int stave) const;
  // False for an empty input; else out is the input clipped to the page and
  // the result tells whether it is non-empty.
  bool ClipRleRect(TRleRect& out, const TRleRect& in) const;
  // Grows the rectangle by dx and dy on each side, clipped to the page; true
  // when the clipping changed nothing.
  bool InflateRleRect(TRleRect& rect, int dx, int dy) const;
  // A fault that a stage caught and cannot work around: once that stage
  // returns, the page fails in it. The first one noted is kept.
  void NoteFault(std::string reason);
  // The fault noted, now forgotten; empty when none was.
  std::string TakeFault();

 private:
  std::string m_fault;
};
