#pragma once
// The vertical strokes at each system's start, on the system's first stave:
// the preparation finds the stave's zones and the tall strokes standing
// above it, the trace measures those strokes over the bands above and below
// the stave. What the trace finds is kept for the page's symbol run.

#include <array>
#include <cstdint>

#include "recognition/page/StaveScan.h"
#include "recognition/page/StaveTable.h"
#include "recognition/staves/StaveZones.h"

struct TPageState;

struct TStartVerticals {
  // Entries (x, width, length of the ink, its middle row) of every system's
  // first stave, in page order.
  TRunList entries;
  // Where each stave's system's entries begin (the index into entries), for
  // every stave of the system.
  std::array<int16_t, kMaxStaves> firstEntry{};
};

class CStaveStartVerticals {
 public:
  // The buffers are the caller's, as long as the page's longer side.
  CStaveStartVerticals(const TPageState& page, TStrokeBuffers& buffers) : m_page(&page), m_buffers(&buffers) {}

  // The stave's zones from startX to its end, and the tall strokes above
  // them in the buffers' runs.
  void PrepareStaveStart(const TStaveRefs& staves, int startX);
  // Those strokes measured over the zones above and below the stave; every
  // stretch of ink they show is appended to out (while it has room).
  void TraceStaveStartVerticals(const TStaveRefs& staves, int startX, TRunList& out);

 private:
  const TPageState* m_page;
  TStrokeBuffers* m_buffers;
  TStaveZones m_zones;
};
