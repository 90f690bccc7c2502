// Ink regions of a page: a text region cut into glyph blobs and lines, regions
// grown around seeds of a 300-dpi letter page (2550 x 3300), and the staff-line
// slices of its twelve staves.

#include <benchmark/benchmark.h>

// Draws artificial ink and times four recognition steps on it: connected components, text
// segmentation, region growing and staff-line slices. The first two work on copies of one small
// text region. The last two get the same staves from DrawStaves, once as a CImg page and once as a
// packed bitmap, both drawn before the timed loop. This macro has to stand before the include of
// CImg.h: it builds CImg without its window display, so no display library is needed.
#define cimg_display 0
#include <CImg.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/RegionGrower.h"
#include "recognition/classifiers/text/TextBlob.h"
#include "recognition/classifiers/text/TextSegmenter.h"
#include "recognition/page/PageBitmap.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaffLineSlices.h"

namespace {

// The drawing has to fit the region: the last comma ends at x = 10 + 59 * 26 + 22 = 1566 and at y
// = 65 + 35 = 100.
constexpr int kRegionWidth = 1600;
constexpr int kRegionHeight = 120;
constexpr int kGlyphsALine = 60;

void InkRect(CImage& image, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) image.SetPixel(x, y, 1);
  }
}

// Two lines of 60 glyphs, every third an i with its dot, every tenth
// followed by a comma.
std::unique_ptr<CImage> DrawTextRegion() {
  auto image = std::make_unique<CImage>(kRegionWidth, kRegionHeight);
  image->Fill(0);
  for (int line = 0; line < 2; ++line) {
    const int top = 10 + line * 55;
    for (int g = 0; g < kGlyphsALine; ++g) {
      const int x = 10 + g * 26;
      // Three blank rows part the dot from the stem, so an i is two components. With 20 dots and 6
      // commas a line has 86 components, the region 172.
      if (g % 3 == 0) {
        InkRect(*image, x, top, x + 6, top + 6);
        InkRect(*image, x, top + 9, x + 6, top + 31);
      } else {
        InkRect(*image, x, top + 9, x + 16, top + 31);
      }
      if (g % 10 == 9) InkRect(*image, x + 19, top + 28, x + 22, top + 35);
    }
  }
  return image;
}

void CopyBits(const CImage& from, CImage& to) {
  const int rows = from.GetHeight();
  // The rows lie bottom-up with a negative stride, so the last row has the lowest address and one
  // copy from there covers the image. Both images must have the same size and stride.
  std::memcpy(to.GetRow(rows - 1), from.GetRow(rows - 1), static_cast<size_t>(-from.GetStride()) * static_cast<size_t>(rows));
}

void BM_FindConnectedComponents(benchmark::State& state) {
  const auto drawn = DrawTextRegion();
  CImage work(kRegionWidth, kRegionHeight);
  for (auto _ : state) {
    // The work image is filled afresh before each call, so changes made to its pixels cannot reach
    // the next iteration. The copy is part of the time.
    CopyBits(*drawn, work);
    benchmark::DoNotOptimize(FindConnectedComponents(work).size());
  }
  state.counters["regions/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FindConnectedComponents)->Unit(benchmark::kMicrosecond);

void BM_SegmentTextRegion(benchmark::State& state) {
  const auto drawn = DrawTextRegion();
  for (auto _ : state) {
    // The segmenter takes the image over, so each iteration needs a new one; its allocation is
    // timed as well.
    auto work = std::make_unique<CImage>(kRegionWidth, kRegionHeight);
    CopyBits(*drawn, *work);
    CTextSegmenter segmenter;
    segmenter.SetImage(std::move(work));
    segmenter.Segment();
    benchmark::DoNotOptimize(segmenter.GetLines().size());
  }
  state.counters["regions/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SegmentTextRegion)->Unit(benchmark::kMicrosecond);

constexpr int kPageWidth = 2550;
constexpr int kPageHeight = 3300;
constexpr int kStaves = 12;
constexpr int kHeadsAStave = 28;

// The tops run from 200 to 2950, and the last stave ends at 3053, inside the page height of 3300.
int StaveTop(int stave) { return 200 + stave * 250; }

struct THead {
  int x, y;
};

// Staves of five 3-pixel lines 25 apart with barlines, heads and stems,
// drawn by a callback that inks one rectangle (right and bottom exclusive).
template <typename Fill>
std::vector<THead> DrawStaves(Fill fill) {
  // The seed is fixed and the raw numbers are reduced with %, not by a library distribution, so
  // the page comes out the same on each run and with each standard library.
  std::mt19937 random(11);
  std::vector<THead> heads;
  for (int stave = 0; stave < kStaves; ++stave) {
    const int top = StaveTop(stave);
    for (int line = 0; line < 5; ++line) fill(150, top + 25 * line, 2400, top + 25 * line + 3);
    // The height of 103 is four spacings of 25 plus one line's thickness of 3, so a barline
    // touches all five lines and joins them into one region.
    for (int bar = 0; bar <= 4; ++bar) fill(150 + bar * 562, top, 155 + bar * 562, top + 103);
    for (int note = 0; note < kHeadsAStave; ++note) {
      // Neighbouring head centres are at least 75 - 14 = 61 apart, so heads 24 pixels wide do not
      // touch.
      const int x = 260 + note * 75 + static_cast<int>(random() % 15);
      const int y = top + 12 * static_cast<int>(random() % 9);
      fill(x - 12, y - 8, x + 12, y + 9);
      fill(x + 11, y - 85, x + 14, y);
      heads.push_back({x, y});
    }
  }
  return heads;
}

void BM_GrowRegions(benchmark::State& state) {
  cimg_library::CImg<unsigned char> page(kPageWidth, kPageHeight, 1, 1, 255);
  const std::vector<THead> heads = DrawStaves([&page](int l, int t, int r, int b) {
    for (int y = t; y < b; ++y) {
      for (int x = l; x < r; ++x) page(static_cast<unsigned>(x), static_cast<unsigned>(y), 0) = 0;
    }
  });
  CRegionGrower grower(page);
  for (auto _ : state) {
    int64_t area = 0;
    // Each stave whole, then every head within a window of two line spacings.
    for (int stave = 0; stave < kStaves; ++stave) {
      // The seed is the corner shared by the top line and the first barline, so it lies on ink.
      const TLocRect box = grower.GrowRegion(150, StaveTop(stave));
      area += int64_t{box.width} * box.height;
    }
    for (const THead& head : heads) {
      const TLocRect window{head.x - 25, head.y - 25, 50, 50};
      const TLocRect box = grower.GrowRegion(head.x, head.y, &window);
      area += int64_t{box.width} * box.height;
    }
    benchmark::DoNotOptimize(area);
  }
  // One iteration grows 12 staves and 12 * 28 = 336 heads, 348 regions in all.
  state.counters["grows/s"] =
      benchmark::Counter(kStaves + static_cast<double>(heads.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GrowRegions)->Unit(benchmark::kMillisecond);

void BM_BuildStaffLineSlices(benchmark::State& state) {
  TPageBitmap bitmap;
  DescribePageBitmap(kPageWidth, kPageHeight, PageBitmapStride(kPageWidth), bitmap);
  std::vector<uint8_t> bits(bitmap.size, 0xFF);  // paper is set bits
  DrawStaves([&](int l, int t, int r, int b) {
    for (int y = t; y < b; ++y) {
      for (int x = l; x < r; ++x) {
        // Rows are stored bottom-up and the leftmost pixel is the highest bit. For x = 150 that is
        // byte 18 of the row and mask 0x80 >> 6 = 0x02, whose bit is cleared to make ink.
        bits[static_cast<size_t>(kPageHeight - 1 - y) * bitmap.stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      }
    }
  });
  const int16_t longLength = 50;
  const int16_t unitLength = 4;
  CRleImage image;
  image.Init(bitmap, longLength, unitLength);
  image.Build(bitmap, bits);
  // The page's staves are given pointers into this table, so it is declared before the page and
  // destroyed after it.
  auto table = std::make_unique<TStaveTable>();
  CLocPage page(&image, nullptr, nullptr);
  for (int stave = 0; stave < kStaves; ++stave) {
    TStaveRecord& record = table->staves[stave];
    record.lineSpacing = 25;
    record.sampleCount = kMaxStaveSamples;
    for (int k = 0; k < kMaxStaveSamples; ++k) {
      TStaffLines& sample = record.samples[k];
      // The samples spread evenly from the left end of the lines; the division rounds down, so the
      // last one never passes x = 2399, the last inked column of the lines.
      sample.x = 150 + k * (2249 / (kMaxStaveSamples - 1));
      sample.count = 5;
      for (int line = 0; line < 5; ++line) sample.y[line] = StaveTop(stave) + 25 * line + 1;
    }
    page.GetOrCreateStave(stave).GetParams().SetStaveRecord(&record);
  }
  CStaffLineSlices& slices = page.GetStaffLineSlices();
  for (auto _ : state) {
    // The same slices object is built again in each iteration, from a run-length image made once
    // before the loop.
    slices.Build(image);
    benchmark::DoNotOptimize(slices.GetSlices(0, 0).size());
  }
  state.counters["pages/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildStaffLineSlices)->Unit(benchmark::kMillisecond);

}  // namespace
