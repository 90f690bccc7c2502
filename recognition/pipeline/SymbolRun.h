#pragma once
// What the symbol stages of one page hand on to one another, from the stage
// that builds the page's engine to the one that judges the page: the engine
// lent to the localiser page, the stave-to-block map and the measure table
// laid out over the staves the ossia check left, and the working lists the
// stave scans and the signature steps fill. Ending the run clears the
// localiser page for the next page, however the page ended.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/progress/JobProgress.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/page/BarlineTable.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/RleRect.h"
#include "recognition/systems/MeasureColumns.h"
#include "recognition/systems/MeasureTable.h"
#include "recognition/systems/StaveStartVerticals.h"

class CLocPage;
struct TPageBitmap;
struct TPageState;
struct TRecogJob;
struct TStaveTable;

// Lends the page's engine to the localiser page for the page's run, and
// clears the localiser page when the run ends.
class CPageRunScope {
 public:
  CPageRunScope(CLocPage& page, morvane::Morvane* engine);
  ~CPageRunScope();
  CPageRunScope(const CPageRunScope&) = delete;
  CPageRunScope& operator=(const CPageRunScope&) = delete;

 private:
  CLocPage& m_page;
};

// The stave-to-block map the stages look staves up in, for the page's run.
class CBarlineBlocksScope {
 public:
  CBarlineBlocksScope(TPageState& page, const std::vector<TStaveBlock>& map);
  ~CBarlineBlocksScope();
  CBarlineBlocksScope(const CBarlineBlocksScope&) = delete;
  CBarlineBlocksScope& operator=(const CBarlineBlocksScope&) = delete;

 private:
  TPageState& m_page;
};

struct TSymbolRun {
  // The engine is built over the job's grey page; a job without one gets
  // none, and the recognisers judge by the ink alone.
  TSymbolRun(TPageState& state, TStaveTable& staves, TBarlineTable& staveBarlines, TRecogJob& job,
             CJobProgress progress);
  TSymbolRun(const TSymbolRun&) = delete;
  TSymbolRun& operator=(const TSymbolRun&) = delete;

  // The engine outlives the scope that lends it.
  morvane::Morvane engine;
  bool withNets = false;
  std::optional<CPageRunScope> scope;

  TPageState& state;
  TStaveTable& staves;
  TBarlineTable& staveBarlines;
  TRecogJob& job;
  CJobProgress progress;
  CLocPage& page;
  const TPageBitmap& bitmap;

  // Laid out by the measure table stage; slot 0 receives every stave's start
  // clef and key.
  std::vector<TStaveBlock> map;
  std::vector<TMeasureSlot> measures;
  std::optional<CBarlineBlocksScope> blocks;
  // The symbol columns of the measures, as the division left them.
  TMeasureColumnBuffers columns;
  // The boxes the signs pass left unplaced, for the net pass.
  std::vector<TLocRect> leftovers;

  // The staves as the ossia check left them.
  int count = 0;
  // The profile buffers of the column scans, a value for every column or row
  // of the page.
  std::vector<uint16_t> zoneProfile;
  std::vector<uint16_t> strokeProfile;
  uint16_t* const* transitions = nullptr;
  std::vector<int> zoneStarts;
  // Each stave's key code and 9 extents: extent k ends after k signs of its
  // key, where a time signature may begin.
  std::vector<TRleRect> keyExtents;
  std::vector<int> keyCodes;
  std::vector<int> timeCodes;
  // The vertical strokes at each system's start.
  TStartVerticals startVerticals;
};
