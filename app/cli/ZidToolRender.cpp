// zidtool --render: a score laid out and its pages drawn as pictures, one PNG
// a page (OUT-1.png, OUT-2.png, ... when OUT names no .png; OUT itself for a
// single page named so) or all pages in one PDF.

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "display/pages/ScorePages.h"
#include "display/painter/MusicGlyphs.h"
#include "platform/gfx/DeviceContext.h"
#include "score/model/Score.h"

namespace zidtool {
namespace {

constexpr double kDefaultDpi = 150;
constexpr double kPointsPerInch = 72;

struct TRenderOptions {
  std::string in;
  std::string out;
  int first = 1;
  int last = 0;  // 0: to the last page
  double dpi = kDefaultDpi;
  bool pdf = false;
};

bool ParseInt(const std::string& text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || parsed < 1 || parsed > 1000000) return false;
  value = static_cast<int>(parsed);
  return true;
}

// "A-B", "A-" or "A".
bool ParsePages(const std::string& text, int& first, int& last) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos) {
    if (!ParseInt(text, first)) return false;
    last = first;
    return true;
  }
  if (!ParseInt(text.substr(0, dash), first)) return false;
  const std::string rest = text.substr(dash + 1);
  if (rest.empty()) {
    last = 0;
    return true;
  }
  return ParseInt(rest, last) && last >= first;
}

bool ParseOptions(const std::vector<std::string>& args, TRenderOptions& options) {
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--pdf") {
      options.pdf = true;
    } else if (arg == "--pages" && hasValue) {
      if (!ParsePages(args[++i], options.first, options.last)) return false;
    } else if (arg == "--dpi" && hasValue) {
      int dpi = 0;
      if (!ParseInt(args[++i], dpi) || dpi > 2400) return false;
      options.dpi = dpi;
    } else if (arg.starts_with("--")) {
      return false;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return false;
  options.in = files[0];
  options.out = files[1];
  return true;
}

std::string PngName(const std::string& out, int page, bool single) {
  const bool named = out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0;
  if (named && single) return out;
  const std::string stem = named ? out.substr(0, out.size() - 4) : out;
  return stem + "-" + std::to_string(page) + ".png";
}

bool WritePngs(CScorePages& pages, const TRenderOptions& options, int first, int last, CStepTimer& timer) {
  for (int p = first; p <= last; ++p) {
    const TGfxSize size = pages.GetPixelSize(p - 1);
    CDeviceContext dc(size.cx, size.cy);
    pages.Draw(p - 1, dc);
    const std::string name = PngName(options.out, p, first == last);
    if (!dc.WritePng(name)) {
      std::fprintf(stderr, "zidtool: cannot write %s\n", name.c_str());
      return false;
    }
    timer.Mark(("page " + std::to_string(p)).c_str());
  }
  return true;
}

// The pages drawn at the resolution asked, scaled to the PDF's points.
bool WritePdf(CScorePages& pages, const TRenderOptions& options, int first, int last, CStepTimer& timer) {
  const double scale = kPointsPerInch / options.dpi;
  const TGfxSize firstSize = pages.GetPixelSize(first - 1);
  cairo_surface_t* surface =
      cairo_pdf_surface_create(options.out.c_str(), firstSize.cx * scale, firstSize.cy * scale);
  bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  for (int p = first; written && p <= last; ++p) {
    const TGfxSize size = pages.GetPixelSize(p - 1);
    cairo_pdf_surface_set_size(surface, size.cx * scale, size.cy * scale);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    {
      CDeviceContext dc(cr);
      pages.Draw(p - 1, dc);
    }
    cairo_show_page(cr);
    cairo_destroy(cr);
    timer.Mark(("page " + std::to_string(p)).c_str());
  }
  cairo_surface_finish(surface);
  written = written && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!written) std::fprintf(stderr, "zidtool: cannot write %s\n", options.out.c_str());
  else timer.Mark("write");
  return written;
}

}  // namespace

int RenderPages(const std::vector<std::string>& args) {
  TRenderOptions options;
  if (!ParseOptions(args, options)) return Usage();
  CStepTimer timer;
  CVarentolio4Doc document;
  if (!OpenScoreInput(document, options.in, timer)) return kExitFailed;
  CScore& score = *document.GetScore();
  // A score file keeps no pages nor widths of its texts: they are laid out
  // for the drawing.
  (void)score.PrepareLayoutWithProgramMeasure();  // without a measurer the texts keep their widths
  (void)score.RebuildPages(nullptr);  // the layout counter it answers is not needed here
  CScorePages pages(score, options.dpi);
  timer.Mark("layout");
  // Without the font every symbol of the pages is a box: said once, with
  // the remedy.
  if (!RegisterMusicFont()) {
    std::fprintf(stderr,
                 "zidtool: the music font resources/fonts/bravura.otf is missing from the program's folder, so every "
                 "music symbol is drawn as a box; tools/fetch-music-font.sh installs it\n");
  }
  const int count = pages.GetPageCount();
  const int last = options.last == 0 ? count : options.last;
  if (count == 0 || options.first > count || last > count) {
    std::fprintf(stderr, "zidtool: %s: the score has %i pages\n", options.in.c_str(), count);
    return kExitFailed;
  }
  const bool written = options.pdf ? WritePdf(pages, options, options.first, last, timer)
                                   : WritePngs(pages, options, options.first, last, timer);
  return written ? 0 : kExitFailed;
}

}  // namespace zidtool
