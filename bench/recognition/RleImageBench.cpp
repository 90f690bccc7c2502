// The run-length page of a 300-dpi letter page (2550 x 3300) with staves,
// barlines, note heads, stems and beams: building it, and asking it for runs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "recognition/page/PageBitmap.h"
#include "recognition/page/RleImage.h"

namespace {

constexpr int kWidth = 2550;
constexpr int kHeight = 3300;

class CLetterPage {
 public:
  CLetterPage() {
    DescribePageBitmap(kWidth, kHeight, PageBitmapStride(kWidth), m_bitmap);
    m_bits.assign(m_bitmap.size, 0xFF);  // paper is set bits
    DrawMusic();
  }
  const TPageBitmap& Bitmap() const { return m_bitmap; }
  const std::vector<uint8_t>& Bits() const { return m_bits; }

 private:
  void Ink(int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    m_bits[static_cast<size_t>(kHeight - 1 - y) * m_bitmap.stride + x / 8] &=
        static_cast<uint8_t>(~(0x80 >> (x % 8)));
  }
  void Fill(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) Ink(x, y);
    }
  }
  void Head(int cx, int cy) {
    for (int dy = -9; dy <= 9; ++dy) {
      for (int dx = -13; dx <= 13; ++dx) {
        if (dx * dx * 81 + dy * dy * 169 <= 81 * 169) Ink(cx + dx, cy + dy);
      }
    }
  }
  // Twelve staves of five lines 25 pixels apart, with barlines, heads, stems,
  // beams and a little speckle, as a scanned page of piano music has.
  void DrawMusic() {
    std::mt19937 random(11);
    for (int stave = 0; stave < 12; ++stave) {
      const int top = 200 + stave * 250;
      for (int line = 0; line < 5; ++line) Fill(150, top + 25 * line, 2400, top + 25 * line + 3);
      for (int bar = 0; bar <= 4; ++bar) Fill(150 + bar * 562, top, 155 + bar * 562, top + 103);
      for (int note = 0; note < 28; ++note) {
        const int x = 260 + note * 75 + static_cast<int>(random() % 15);
        const int y = top + 12 * static_cast<int>(random() % 9);
        Head(x, y);
        Fill(x + 11, y - 85, x + 14, y);
        if (note % 2 == 0) Fill(x + 11, y - 85, x + 89, y - 75);
      }
      for (int speck = 0; speck < 400; ++speck) {
        Ink(static_cast<int>(random() % kWidth), top - 60 + static_cast<int>(random() % 240));
      }
    }
  }

  TPageBitmap m_bitmap;
  std::vector<uint8_t> m_bits;
};

const CLetterPage& Page() {
  static const CLetterPage page;
  return page;
}

struct TProbe {
  int x;
  int y;
};

std::vector<TProbe> RandomProbes(int count) {
  std::mt19937 random(3);
  std::vector<TProbe> probes(count);
  for (TProbe& p : probes) {
    p.x = static_cast<int>(random() % kWidth);
    p.y = static_cast<int>(random() % kHeight);
  }
  return probes;
}

// Row and column runs at scattered pixels: the worst case for the caches.
int64_t AskRandomRuns(const CRleImage& image, const std::vector<TProbe>& probes) {
  int64_t total = 0;
  for (const TProbe& p : probes) {
    int start = p.x, end = 0;
    total += image.GetRowRun(start, end, p.y) + end - start;
    start = p.y;
    total += image.GetColumnRun(p.x, start, end) + end - start;
  }
  return total;
}

// The runs as the page finders walk them: every run of every fourth row from
// left to right (following lines), and the column run at every x of 24 rows,
// the centre of each stave and of each gap between staves (looking for
// barlines, stems and heads).
template <typename Visit>
void WalkRuns(const CRleImage& image, Visit visit) {
  for (int y = 0; y < kHeight; y += 4) {
    for (int x = 0; x < kWidth;) {
      int start = x, end = 0;
      visit(image.GetRowRun(start, end, y), end);
      x = end;
    }
  }
  for (int stave = 0; stave < 12; ++stave) {
    for (int y : {250 + stave * 250, 375 + stave * 250}) {
      for (int x = 0; x < kWidth; ++x) {
        int start = y, end = 0;
        visit(image.GetColumnRun(x, start, end), end);
      }
    }
  }
}

int64_t WalkRuns(const CRleImage& image) {
  int64_t total = 0;
  WalkRuns(image, [&total](int colour, int end) { total += colour + end; });
  return total;
}

int LookUpsOfAWalk(const CRleImage& image) {
  int lookUps = 0;
  WalkRuns(image, [&lookUps](int, int) { ++lookUps; });
  return lookUps;
}

constexpr int kRandomProbes = 100000;
constexpr int16_t kLongLength = 50;
constexpr int16_t kUnitLength = 4;

void BM_BuildRunLengthPage(benchmark::State& state) {
  const CLetterPage& page = Page();
  CRleImage image;
  image.Init(page.Bitmap(), kLongLength, kUnitLength);
  for (auto _ : state) {
    const bool built = image.Build(page.Bitmap(), page.Bits());
    benchmark::DoNotOptimize(built);
  }
  state.counters["pages/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildRunLengthPage)->Unit(benchmark::kMillisecond);

void BM_WalkRuns(benchmark::State& state) {
  const CLetterPage& page = Page();
  CRleImage image;
  image.Init(page.Bitmap(), kLongLength, kUnitLength);
  image.Build(page.Bitmap(), page.Bits());
  for (auto _ : state) benchmark::DoNotOptimize(WalkRuns(image));
  state.counters["queries/s"] = benchmark::Counter(
      LookUpsOfAWalk(image), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WalkRuns)->Unit(benchmark::kMillisecond);

void BM_RandomRunQueries(benchmark::State& state) {
  const CLetterPage& page = Page();
  CRleImage image;
  image.Init(page.Bitmap(), kLongLength, kUnitLength);
  image.Build(page.Bitmap(), page.Bits());
  const std::vector<TProbe> probes = RandomProbes(kRandomProbes);
  for (auto _ : state) benchmark::DoNotOptimize(AskRandomRuns(image, probes));
  state.counters["queries/s"] =
      benchmark::Counter(2.0 * kRandomProbes, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RandomRunQueries)->Unit(benchmark::kMillisecond);

// A page as recognition meets it: built, then walked.
void BM_PageBuildAndWalk(benchmark::State& state) {
  const CLetterPage& page = Page();
  CRleImage image;
  image.Init(page.Bitmap(), kLongLength, kUnitLength);
  for (auto _ : state) {
    image.Build(page.Bitmap(), page.Bits());
    benchmark::DoNotOptimize(WalkRuns(image));
  }
  state.counters["pages/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PageBuildAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace
