// Stand-in for the dynamics run of the signs pass until the pass stands:
// the bands above the first stave, between neighbouring staves and below
// the last are cut into boxes of ink (column runs, then row runs within
// each), and every box is offered to the dynamics recogniser on the
// nearest stave.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "recognition/localise/LocPage.h"
#include "recognition/localise/LocPageSequence.h"
#include "recognition/pipeline/RleImage.h"
#include "recognition/pipeline/RleRect.h"
#include "recognition/pipeline/StaveTable.h"
#include "recognition/recognisers/DynamicsRecognizer.h"

namespace {

// Right and bottom are exclusive here, unlike the boxes handed to the recogniser.
struct TBand {
  int left, top, right, bottom;
};

// A stave may slope, so the higher of its first and last samples counts. With no samples the index
// is held at 0.
int StaveTop(const TStaveRecord& stave) {
  const TStaffLines& a = stave.samples[0];
  const TStaffLines& b = stave.samples[std::max(stave.sampleCount - 1, 0)];
  return std::min(a.y[0], b.y[0]);
}

int StaveBottom(const TStaveRecord& stave) {
  const TStaffLines& a = stave.samples[0];
  const TStaffLines& b = stave.samples[std::max(stave.sampleCount - 1, 0)];
  return std::max(a.y[std::clamp(a.count - 1, 0, kMaxStaffLines - 1)],
                  b.y[std::clamp(b.count - 1, 0, kMaxStaffLines - 1)]);
}

// The runs of non-zero entries as [start, end).
std::vector<std::pair<int, int>> InkRuns(const std::vector<uint16_t>& profile) {
  // The profile 0, 3, 5, 0, 2 gives the runs [1, 3) and [4, 5); a run that reaches the end is
  // closed there.
  std::vector<std::pair<int, int>> runs;
  for (size_t i = 0; i < profile.size();) {
    if (profile[i] == 0) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < profile.size() && profile[i] != 0) ++i;
    runs.emplace_back(static_cast<int>(start), static_cast<int>(i));
  }
  return runs;
}

// One entry for each row or column of the clipped rectangle, entry 0 being its first. Callers add
// the band's own corner to the indices, which fits only because GapBands has already clipped the
// bands. An empty rectangle gives no entries or only zeros, hence no runs.
std::vector<uint16_t> Profile(const CRleImage& rle, int left, int top, int right, int bottom, bool rows) {
  RECT r{left, top, right, bottom};
  rle.ClipRectToPage(r);
  std::vector<uint16_t> out(static_cast<size_t>(std::max(0, rows ? r.bottom - r.top : r.right - r.left)), 0);
  if (r.left >= r.right || r.top >= r.bottom) return out;
  TRleRect rect;
  rect.Set(r.left, r.top, r.right, r.bottom);
  int min = 0, max = 0, mean = 0;
  if (rows) {
    rle.GetRowProfile(rect, min, max, mean, out.data());
  } else {
    rle.GetColumnProfile(rect, min, max, mean, out.data());
  }
  return out;
}

// The stave whose middle is nearest to the box's middle.
int NearestStaveOf(const TStaveTable& table, int count, const RECT& box) {
  const int y = (box.top + box.bottom) / 2;
  int best = 0;
  long bestDistance = -1;
  for (int n = 0; n < count; ++n) {
    const long d = std::abs(y - (StaveTop(table.staves[n]) + StaveBottom(table.staves[n])) / 2);
    // The strict comparison leaves a tie with the stave of the lower index; -1 stands for no
    // distance measured yet.
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = n;
  }
  return best;
}

// Gives count + 1 bands: two staves have one above, one between and one below. At either end both
// neighbours are the same stave. The count must be at least 1, or the index count - 1 would fall
// before the table.
std::vector<TBand> GapBands(const TStaveTable& table, int count, const CRleImage& rle) {
  std::vector<TBand> bands;
  for (int b = 0; b <= count; ++b) {
    const TStaveRecord& below = table.staves[std::min(b, count - 1)];
    const TStaveRecord& above = table.staves[std::max(b - 1, 0)];
    // The band starts one row below the upper stave's bottom line and stops before the lower
    // stave's top line. The last band's bottom is just a large number that the clipping cuts to
    // the page.
    TBand band{std::min(above.xStart, below.xStart), b == 0 ? 0 : StaveBottom(above) + 1,
               std::max(above.xEnd, below.xEnd), b == count ? 1 << 15 : StaveTop(below)};
    RECT r{band.left, band.top, band.right, band.bottom};
    rle.ClipRectToPage(r);
    bands.push_back({r.left, r.top, r.right, r.bottom});
  }
  return bands;
}

}  // namespace

int RunDynamicsStandIn(CLocPage& page, const TStaveTable& table) {
  const int count = std::clamp(table.count, 0, kMaxStaves);
  CRleImage* rle = page.GetRleImage();
  if (count == 0 || !rle) return 0;
  // One entry more than the page is wide, so the buffer is never empty. It is declared before the
  // recogniser that works in it and so outlives it.
  std::vector<uint16_t> buffer(static_cast<size_t>(std::max(page.GetPageWidth(), 0)) + 1, 0);
  CDynamicsRecognizer recogniser(rle, page.GetStaveTableHolder(), &table, buffer.data(), &page);
  int filed = 0;
  for (const TBand& band : GapBands(table, count, *rle)) {
    const std::vector<uint16_t> columns = Profile(*rle, band.left, band.top, band.right, band.bottom, false);
    for (const auto& [c0, c1] : InkRuns(columns)) {
      // Rows are profiled within one column run only, so signs standing above each other come
      // apart, while ink that shares columns and rows stays in one box.
      const std::vector<uint16_t> rows = Profile(*rle, band.left + c0, band.top, band.left + c1, band.bottom, true);
      for (const auto& [r0, r1] : InkRuns(rows)) {
        // The runs end one past their ink and the box includes its last pixel: from a band at 100,
        // the run [5, 9) gives 105 to 108.
        RECT box{band.left + c0, band.top + r0, band.left + c1 - 1, band.top + r1 - 1};
        filed += recogniser.Recognize(box, NearestStaveOf(table, count, box)) ? 1 : 0;
      }
    }
  }
  recogniser.Release();
  return filed;
}
