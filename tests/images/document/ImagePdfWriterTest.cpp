/*
 * Saves small documents through SavePagesAsPdf and checks the outcome, either by reading the PDF
 * back as text or by the returned flag. The pages are put into a CImageDoc over a fake host first,
 * and the files live in a temporary folder.
 */
#include "images/document/ImagePdfWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "images/document/ImageDoc.h"
#include "images/library/ImageRec.h"
#include "tests/images/ImageFixtures.h"
#include "tests/images/document/FakeImageDocHost.h"

namespace {

// The search resumes one character after each hit, so overlapping matches count too.
int Occurrences(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST(ImagePdfWriterTest, EveryPageBecomesAPdfPageOfItsPrintedSize) {
  CFakeImageDocHost host;
  CImageDoc doc(host, TImageDocSettings{});
  fixtures::TempDir dir;
  fixtures::RecordPtr first = fixtures::MakePattern(150, 300);
  ImageSetXPpm(first.get(), 11811);  // 300 dpi: half an inch by one inch
  ImageSetYPpm(first.get(), 11811);
  fixtures::RecordPtr second = fixtures::MakeRecord(60, 60, kPixelGrey, 128);
  ImageSetXPpm(second.get(), 0);  // no resolution: taken as 300 dpi
  ImageSetYPpm(second.get(), 0);
  ASSERT_TRUE(doc.AddPage(std::move(first)));
  ASSERT_TRUE(doc.AddPage(std::move(second)));
  const std::string path = dir.File("pages.pdf");
  ASSERT_TRUE(SavePagesAsPdf(doc, path));
  const std::vector<uint8_t> bytes = fixtures::ReadFile(path);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.rfind("%PDF-", 0), 0u);
  // A plain search for "/Type /Page" would also hit "/Type /Pages", so the character after the
  // word is spelled out in four variants.
  EXPECT_EQ(Occurrences(text, "/Type /Page\n") + Occurrences(text, "/Type /Page ") +
                Occurrences(text, "/Type /Page>") + Occurrences(text, "/Type /Page/"),
            2);
  // Sizes are in points: 150 pixels at 300 dpi are 0.5 inch or 36 points, and 60 pixels are 14.4.
  EXPECT_NE(text.find("/MediaBox [ 0 0 36 72 ]"), std::string::npos);
  EXPECT_NE(text.find("/MediaBox [ 0 0 14.4 14.4 ]"), std::string::npos);
}

TEST(ImagePdfWriterTest, AnUnwritableFileOrNoPagesFails) {
  CFakeImageDocHost host;
  CImageDoc doc(host, TImageDocSettings{});
  fixtures::TempDir dir;
  EXPECT_FALSE(SavePagesAsPdf(doc, dir.File("empty.pdf")));
  ASSERT_TRUE(doc.AddPage(fixtures::MakePattern(16, 16)));
  EXPECT_FALSE(SavePagesAsPdf(doc, dir.File("no/such/folder/x.pdf")));
}

}  // namespace
