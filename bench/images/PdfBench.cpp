// A letter page of a PDF file rendered at 300 dpi and thresholded to a
// bilevel page, the way a PDF file reaches recognition. The page is drawn here
// with Cairo (twelve staves with note heads, stems and a title) into a PDF file
// in the temporary folder. When pdftoppm is installed, the same page is also
// rendered with `pdftoppm -r 300 -mono` and the ratio of the two reported.

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "images/library/ImageConvert.h"
#include "images/library/ImageRec.h"
#include "images/pdf/PdfToTiff.h"

namespace {

constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;

std::filesystem::path Folder() {
  return std::filesystem::temp_directory_path() / ("pdf_bench_" + std::to_string(::getpid()));
}

// Staves of music in vector form, as an engraver's PDF holds them.
std::filesystem::path DrawLetterPdf() {
  std::filesystem::create_directories(Folder());
  const std::filesystem::path path = Folder() / "letter.pdf";
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kLetterWidth, kLetterHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, "Liberation Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 20);
  cairo_move_to(cr, 220, 50);
  cairo_show_text(cr, "Chorale in four parts");
  cairo_set_line_width(cr, 0.6);
  for (int stave = 0; stave < 12; ++stave) {
    const double top = 90 + stave * 56;
    for (int line = 0; line < 5; ++line) {
      cairo_move_to(cr, 50, top + line * 6);
      cairo_line_to(cr, 562, top + line * 6);
    }
    cairo_stroke(cr);
    for (int note = 0; note < 24; ++note) {
      const double x = 80 + note * 20;
      const double y = top + ((note * 7 + stave * 3) % 9) * 3;
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, 4, 3);
      cairo_arc(cr, 0, 0, 1, 0, 6.2832);
      cairo_restore(cr);
      cairo_fill(cr);
      cairo_set_line_width(cr, 0.8);
      cairo_move_to(cr, x + 3.6, y);
      cairo_line_to(cr, x + 3.6, y - 20);
      cairo_stroke(cr);
    }
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "the test PDF cannot be written\n");
    std::abort();
  }
  cairo_surface_destroy(surface);
  return path;
}

// The folder goes when the run ends.
struct TFolderRemover {
  ~TFolderRemover() {
    std::error_code code;
    std::filesystem::remove_all(Folder(), code);
  }
};

const std::filesystem::path& LetterPdf() {
  static const TFolderRemover remover;
  static const std::filesystem::path path = DrawLetterPdf();
  return path;
}

void BM_PdfPageTo300DpiBilevel(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    TImageRecPtr grey = RenderPdfPage(LetterPdf(), 0, 300, &error);
    if (!grey) {
      state.SkipWithError(error.c_str());
      return;
    }
    TImageRecPtr bilevel(ImageNew());
    if (ImageThreshold(bilevel.get(), grey.get(), ImageAutoThreshold(grey.get())) != kImageOk) {
      state.SkipWithError("threshold failed");
      return;
    }
    benchmark::DoNotOptimize(bilevel->bits);
  }
}
BENCHMARK(BM_PdfPageTo300DpiBilevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference renderer on the same page, through its command line.
void BM_PdftoppmMono300Dpi(benchmark::State& state) {
  if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0) {
    state.SkipWithError("pdftoppm is not installed (Debian package poppler-utils)");
    return;
  }
  const std::string command = "pdftoppm -r 300 -mono -f 1 -l 1 '" + LetterPdf().string() + "' '" +
                              (Folder() / "ref").string() + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("pdftoppm failed");
      return;
    }
  }
}
BENCHMARK(BM_PdftoppmMono300Dpi)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
