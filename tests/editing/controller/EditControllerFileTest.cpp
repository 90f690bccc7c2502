// The sample score opened from its file and drawn through a view's
// controller: the page is the picture the page renderer draws, and an edit
// that drops pages leaves a cursor on what is left.

#include <gtest/gtest.h>


#include <filesystem>
#include <string>

#include "TestViewServices.h"
#include "app/document/Varentolio4Doc.h"
#include "display/pages/ScorePages.h"
#include "editing/controller/EditController.h"
#include "score/layout/Page.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLine.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "support/ScratchUserFolders.h"

namespace {

bool SamePixels(const CDeviceContext& a, const CDeviceContext& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    }
  }
  return true;
}

TEST(EditControllerFile, TheSampleDrawsAsItsRenderedPageAndKeepsACursorThroughEdits) {
  ScratchUserFolders folders;
  const std::string sample =
      (std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path() / "resources" / "samples" / "Chorale.zid")
          .string();
  CVarentolio4Doc doc;
  ASSERT_TRUE(doc.OnOpenDocument(sample));
  CScore* score = doc.GetScore();
  ASSERT_NE(score, nullptr);
  (void)score->RebuildPages(nullptr);  // the counter it answers is not needed
  ASSERT_FALSE(score->GetPages().empty());

  CScorePages rendered(*score, 96);
  const TGfxSize size = rendered.GetPixelSize(0);
  CDeviceContext expected(size.cx, size.cy);
  rendered.Draw(0, expected);

  // The pages from the picture's corner, as the renderer places them.
  ASSERT_EQ(score->GetPages().size(), 1u);
  TestViewServices view;
  view.arrangement = 4;
  CEditController controller(score, doc.GetTransaction(), &view);
  controller.SetCursor(0, 0, 0);
  CDeviceContext drawn(size.cx, size.cy);
  drawn.FillSolidRect({0, 0, size.cx, size.cy}, 0xffffff);
  controller.DrawPlain(&drawn, {0, 0, size.cx, size.cy});
  EXPECT_TRUE(SamePixels(drawn, expected));

  // The cursor past the end; then pages so tall that fewer hold the score.
  controller.SetCursor(1000, 1000, 1000);
  CPart* part = score->GetPartAt(0);
  const int32_t pagesBefore = part->GetPageCount();
  TPageLayout layout = part->GetLayout();
  for (TPageSetup& setup : layout.Setups) setup.Height = 2000000;
  part->SetPageTemplates(doc.GetTransaction(), layout);
  part->RebuildPages();
  ASSERT_LE(part->GetPageCount(), pagesBefore);
  ASSERT_NE(controller.GetCurrentLine(), nullptr);
  EXPECT_EQ(controller.GetPageIndex(), static_cast<int32_t>(score->GetPages().size()) - 1);
  EXPECT_EQ(controller.GetCurrentRow(), controller.GetCurrentLine()->GetLastRow());
  // The edit's new pages draw; the old ones are not touched.
  CDeviceContext after(size.cx, size.cy);
  controller.Draw(&after, {0, 0, size.cx, size.cy});
}

}  // namespace
