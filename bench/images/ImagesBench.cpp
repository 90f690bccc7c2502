// Loading, thresholding and turning a 300-dpi letter page (2550 x 3300).
// The page is drawn here (staves, note heads, stems) and saved once as a
// Group 4 TIFF in the temporary folder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "images/gear/Gear.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "images/library/ImageRegion.h"
#include "images/library/Rotate.h"
#include "images/library/ShearRotate.h"
#include "images/scan/SkewEstimate.h"

namespace {

// A failed step of setting up a page is a broken benchmark, not a figure.
void Must(int status) {
  // DrawPage and the TPage constructor have no benchmark state to report an error to, so a failed
  // step ends the whole process.
  if (status != kImageOk) {
    std::fprintf(stderr, "image library step failed: %d\n", status);
    std::abort();
  }
}

// Letter paper at 300 dots an inch: 8.5 x 300 = 2550 across and 11 x 300 = 3300 down.
constexpr int kWidth = 2550;
constexpr int kHeight = 3300;

// A page of music: twelve staves with note heads and stems, ink as set bits.
TImageRecPtr DrawPage() {
  TImageRecPtr owner(ImageNewBilevel(kHeight, kWidth));
  TImageRec* page = owner.get();
  Must(ImageFillBits(page, 0, 0, kWidth, kHeight, 0));
  ImageSetXDpi(page, 300);
  ImageSetYDpi(page, 300);
  // The seed is fixed and the raw output is reduced with %, so each run draws the same page and
  // figures stay comparable.
  std::mt19937 random(7);
  for (int staff = 0; staff < 12; ++staff) {
    const int top = 200 + staff * 250;
    for (int line = 0; line < 5; ++line) Must(ImageFillBits(page, 150, top + line * 24, kWidth - 300, 3, 1));
    // Heads start at 250, 310 and so on to 2290, which makes 35 a staff.
    for (int x = 250; x < kWidth - 200; x += 60) {
      // Steps of 12 are half the 24 between staff lines, so heads fall on lines and in spaces,
      // from top - 24 to top + 60.
      const int y = top - 24 + static_cast<int>(random() % 8) * 12;
      Must(ImageFillBits(page, x, y, 26, 20, 1));
      // The stem covers x + 23 to x + 25, flush with the right edge of the 26-wide head. The
      // highest one starts at 200 - 24 - 70 = 106, still on the page.
      Must(ImageFillBits(page, x + 23, y - 70, 3, 80, 1));
    }
  }
  return owner;
}

// The raw pointers borrow from the two owners, which must stay declared before them because
// members are initialised in declaration order.
struct TPage {
  std::string path;
  TImageRecPtr bilevelPage;
  TImageRecPtr greyPage;
  TImageRec* bilevel;
  TImageRec* grey;

  TPage() : bilevelPage(DrawPage()), greyPage(ImageNew()), bilevel(bilevelPage.get()), grey(greyPage.get()) {
    path = (std::filesystem::temp_directory_path() / ("images_bench_" + std::to_string(::getpid()) + ".tif")).string();
    Must(SaveImageTiff(path.c_str(), bilevel, kFormatTiffGroup4));
    Must(ImageBilevelToGrey(grey, bilevel));
    // Scanner-like paper: not quite white, with some noise.
    std::mt19937 random(3);
    for (int y = 0; y < kHeight; ++y) {
      uint8_t* row = ImageGetRow(grey, y);
      // The two bands, 200 to 239 and 20 to 79, do not overlap, so the level of 128 in
      // BM_Threshold parts them cleanly.
      for (int x = 0; x < kWidth; ++x) row[x] = static_cast<uint8_t>(row[x] ? 200 + random() % 40 : 20 + random() % 60);
    }
  }
  ~TPage() { std::filesystem::remove(path); }
};

// Built on the first call and shared by the benchmarks after that, so none may alter its images;
// BM_ShearRotate and BM_EstimateSkew work on copies.
TPage& Page() {
  static TPage page;
  return page;
}

void BM_LoadGroup4Page(benchmark::State& state) {
  const std::string& path = Page().path;
  for (auto _ : state) {
    int code = 0;
    const TImageListPtr pages(LoadImageFile(path.c_str(), &code));
    benchmark::DoNotOptimize(pages.get());
  }
}
BENCHMARK(BM_LoadGroup4Page)->Unit(benchmark::kMillisecond);

void BM_GearLoadPage(benchmark::State& state) {
  const std::string& path = Page().path;
  for (auto _ : state) {
    // A new gear for each iteration carries nothing over from the last load; its construction and
    // destruction are timed too.
    CGear gear;
    benchmark::DoNotOptimize(gear.LoadPage(path.c_str(), 1, 0));
  }
}
BENCHMARK(BM_GearLoadPage)->Unit(benchmark::kMillisecond);

void BM_SaveGroup4Page(benchmark::State& state) {
  // A name of its own keeps the file that the loading benchmarks read from being overwritten.
  const std::string path = Page().path + ".out.tif";
  for (auto _ : state) benchmark::DoNotOptimize(SaveImageTiff(path.c_str(), Page().bilevel, kFormatTiffGroup4));
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveGroup4Page)->Unit(benchmark::kMillisecond);

void BM_AutoThreshold(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ImageAutoThreshold(Page().grey));
}
BENCHMARK(BM_AutoThreshold)->Unit(benchmark::kMillisecond);

void BM_Threshold(benchmark::State& state) {
  for (auto _ : state) {
    TImageRec out{};
    // Declared after the record it points to, the guard is destroyed first, while the record still
    // exists.
    const TImageBlockGuard outBlock(&out);
    benchmark::DoNotOptimize(ImageThreshold(&out, Page().grey, 128));
  }
}
BENCHMARK(BM_Threshold)->Unit(benchmark::kMillisecond);

void BM_Rotate(benchmark::State& state) {
  // Benchmark arguments are whole numbers, so angles come in tenths of a degree: 900 is 90, 1800
  // is 180 and 15 is 1.5.
  const double degrees = static_cast<double>(state.range(0)) / 10;
  for (auto _ : state) {
    TImageRec out{};
    const TImageBlockGuard outBlock(&out);
    benchmark::DoNotOptimize(Rotate(&out, Page().bilevel, degrees));
  }
}
BENCHMARK(BM_Rotate)->Arg(900)->Arg(1800)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_RotateGrey(benchmark::State& state) {
  for (auto _ : state) {
    TImageRec out{};
    const TImageBlockGuard outBlock(&out);
    benchmark::DoNotOptimize(Rotate(&out, Page().grey, 1.5));
  }
}
BENCHMARK(BM_RotateGrey)->Unit(benchmark::kMillisecond);

void BM_ShearRotate(benchmark::State& state) {
  TImageRec copy{};
  const TImageBlockGuard copyBlock(&copy);
  // Copied once before the loop, so the copying is not timed.
  Must(ImageCopy(&copy, Page().bilevel));
  for (auto _ : state) benchmark::DoNotOptimize(ImageShearRotate(&copy, 0.5, 1));
}
BENCHMARK(BM_ShearRotate)->Unit(benchmark::kMillisecond);

void BM_EstimateSkew(benchmark::State& state) {
  TImageRecPtr copy(ImageNew());
  Must(ImageCopy(copy.get(), Page().bilevel));
  // DrawPage sets ink as 1 bits; after this the copy holds ink as 0 bits.
  Must(Invert(copy.get()));
  for (auto _ : state) {
    int spacing = 0;
    benchmark::DoNotOptimize(EstimateSkew(&copy, 1, &spacing, 300));
  }
}
BENCHMARK(BM_EstimateSkew)->Unit(benchmark::kMillisecond);

}  // namespace
