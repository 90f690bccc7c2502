// A grey page opened in the image window is offered its conversion to black
// and white, once a view: OK converts it, Cancel keeps it grey, and a later
// grey page of the same view is not offered again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "images/document/ImageDoc.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "images/ui/ImageDoc.h"
#include "images/ui/ImageFrame.h"
#include "images/ui/ImageViewWindow.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"
#include "tests/images/ImageFixtures.h"

namespace {

constexpr int kNextPageCommand = 32808;

class ImageConversionOfferTest : public RunningAppTest {
 protected:
  // Two grey pages with a dark block each, opened as the user opens a file.
  void OpenGreyPages() {
    fixtures::RecordPtr first = fixtures::MakeRecord(200, 120, kPixelGrey, 255);
    fixtures::RecordPtr second = fixtures::MakeRecord(200, 120, kPixelGrey, 255);
    for (int y = 30; y < 50; ++y) {
      for (int x = 40; x < 60; ++x) fixtures::Grey(first.get(), x, y) = fixtures::Grey(second.get(), x, y) = 20;
    }
    const std::string path = (std::filesystem::path(Folder("files")) / "grey.tif").string();
    const TImageRec* records[] = {first.get(), second.get()};
    ASSERT_EQ(SaveImages(path.c_str(), records, 2, kFormatTiffNone), kImageOk);
    ASSERT_TRUE(Start(""));
    m_document = dynamic_cast<CImageDocument*>(App().OpenDocumentFile(path));
    ASSERT_NE(m_document, nullptr);
  }
  size_t Offers() const {
    size_t offers = 0;
    for (const TShownDialog& shown : m_dialogs.shown) offers += shown.title == "Thresholding";
    return offers;
  }
  CImageDoc& Doc() { return m_document->GetImageDoc(); }
  void Command(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    (void)m_document->ProcessEvent(command);
    Settle();
  }

  CImageDocument* m_document = nullptr;
};

// OK with "Apply to all pages" as it comes: every page turns black and
// white.
TEST_F(ImageConversionOfferTest, AGreyPageIsOfferedAndOkTurnsThePagesBlackAndWhite) {
  OpenGreyPages();
  ASSERT_TRUE(PumpUntil([this] { return Offers() == 1; }));
  Settle();
  EXPECT_TRUE(Doc().IsCurrentPageBilevel());
  const TImageRec* page = Doc().GetCurrentPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(fixtures::Bit(page, 45, 35));
  EXPECT_FALSE(fixtures::Bit(page, 5, 5));
  Command(kNextPageCommand);
  EXPECT_TRUE(Doc().IsCurrentPageBilevel());
  EXPECT_EQ(Offers(), 1u);
}

// Cancel keeps the page grey; the view does not ask again for the next
// grey page.
TEST_F(ImageConversionOfferTest, CancelKeepsTheGreyPagesAndTheViewAsksOnce) {
  m_dialogs.answers.push_back(wxID_CANCEL);
  OpenGreyPages();
  ASSERT_TRUE(PumpUntil([this] { return Offers() == 1; }));
  Settle();
  EXPECT_FALSE(Doc().IsCurrentPageBilevel());
  auto* frame = dynamic_cast<CImageFrame*>(m_document->GetFirstView()->GetFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->GetViewWindow()->HasOfferedConversion());
  Command(kNextPageCommand);
  EXPECT_EQ(Doc().GetCurrentIndex(), 1);
  EXPECT_FALSE(Doc().IsCurrentPageBilevel());
  EXPECT_EQ(Offers(), 1u);
}

}  // namespace
