#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "display/pages/ScorePages.h"
#include "images/ImageFixtures.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageFiles.h"
#include "images/pdf/PdfToTiff.h"
#include "platform/gfx/DeviceContext.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "score/model/Score.h"
#include "support/RichSampleScore.h"

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kDrawDpi = 300;

// The score's first page as printed: drawn by the painter onto a PDF page,
// turned by degrees about its middle (0: as printed).
bool PrintFirstPage(CScore& score, const std::string& path, double degrees) {
  (void)score.RebuildPages(nullptr);  // the layout counter is not needed
  CScorePages pages(score, kDrawDpi);
  if (pages.GetPageCount() == 0) return false;
  const TGfxSize size = pages.GetPixelSize(0);
  const double scale = kPointsPerInch / kDrawDpi;
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), size.cx * scale, size.cy * scale);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, size.cx / 2.0, size.cy / 2.0);
  cairo_rotate(cr, degrees * 3.14159265358979323846 / 180);
  cairo_translate(cr, -size.cx / 2.0, -size.cy / 2.0);
  {
    CDeviceContext dc(cr);
    pages.Draw(0, dc);
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

// The PDF's first page at 300 dpi made bilevel, as a Group 4 TIFF file.
bool WriteBilevel300(const std::string& pdf, const std::string& tif) {
  std::string error;
  TImageRecPtr page = RenderPdfPage(pdf, 0, 300, &error);
  if (!page || ImageGreyToBilevelAuto(page.get()) != kImageOk) return false;
  const TImageRec* pages[] = {page.get()};
  return SaveImages(tif.c_str(), pages, 1, kFormatTiffGroup4) == kImageOk;
}

}  // namespace

// A straight printed page is not sent to be turned, whatever its lines'
// length, resolution or pixel depth; a turn of half a degree or more is, and
// turned back it is recognised.
TEST(PrintedPage, AScorePrintedToPdfIsStraightUnlessTurned) {
  fixtures::TempDir dir;
  auto document = MakeRichSampleDocument();
  CScore& score = *document->doc.GetScore();
  for (double degrees : {0.0, 0.5, -0.5, 1.0}) {
    SCOPED_TRACE(testing::Message() << degrees << " degrees");
    const std::string pdf = dir.File("printed.pdf");
    ASSERT_TRUE(PrintFirstPage(score, pdf, degrees));
    // The converter's page: 8-bit grey at 350 dpi.
    const std::string grey = dir.File("printed.tif");
    std::string error;
    // The renderer's time limit for a page is not what is tried here, and a
    // loaded machine may reach it.
    ASSERT_TRUE(RenderPdfToTiff(pdf, grey, kPdfRenderDpi, &error, {}, std::chrono::seconds(60))) << error;
    const std::string bilevel = dir.File("printed-300.tif");
    ASSERT_TRUE(WriteBilevel300(pdf, bilevel));
    for (const std::string& path : {grey, bilevel}) {
      SCOPED_TRACE(path);
      const TPageStagesRun run = RecognisePageAlone(path, 1);
      ASSERT_TRUE(run.loaded);
      if (degrees == 0) {
        EXPECT_EQ(run.skewRequest, 0);
        EXPECT_EQ(run.turnedFrom, 0u);
      } else {
        // Falling lines ask for a positive skew, about 1 / tan of the turn,
        // and the page turned back is recognised as a worker's is.
        const double expected = 1 / std::tan(degrees * 3.14159265358979323846 / 180);
        EXPECT_NEAR(run.skewRequest, expected, std::abs(expected) / 4);
        EXPECT_GT(run.turnedFrom, 0u);
      }
      EXPECT_EQ(run.result, EPageResult::kRecognised);
    }
  }
}
