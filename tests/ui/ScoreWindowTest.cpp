// The score's window: its pages drawn where the layout puts them, and the
// titles of a score's windows.

#include <gtest/gtest.h>

#include <string>

#include "app/ui/ChildFrame.h"
#include "app/ui/ScoreDocument.h"
#include "display/pages/ScorePages.h"
#include "display/ui/EMFFrame.h"
#include "display/ui/ScoreCanvas.h"
#include "display/ui/Varentolio4View.h"
#include "support/RunningApp.h"
#include "support/ScreenShot.h"

namespace {

class ScoreWindowTest : public RunningAppTest {
 protected:
  CScoreDocument* OnlyDocument() {
    const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
    return documents.size() == 1 ? dynamic_cast<CScoreDocument*>(documents[0]) : nullptr;
  }
  std::vector<std::string> FrameTitles(CScoreDocument& document) {
    std::vector<std::string> titles;
    for (wxView* view : document.GetViewsVector()) {
      if (auto* frame = dynamic_cast<CChildFrame*>(view->GetFrame())) titles.push_back(frame->GetTitle().utf8_string());
    }
    return titles;
  }
};

// The share of dark pixels of the picture's row y between x0 and x1.
double DarkShare(const wxImage& image, int y, int x0, int x1) {
  int dark = 0;
  for (int x = x0; x < x1; ++x) dark += image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128;
  return static_cast<double>(dark) / (x1 - x0);
}

TEST_F(ScoreWindowTest, FirstStaffLinesLieOnTheLayoutsRows) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = OnlyDocument();
  ASSERT_NE(document, nullptr);
  auto* view = dynamic_cast<CVarentolio4View*>(document->GetFirstView());
  ASSERT_NE(view, nullptr);
  CScoreCanvas* canvas = view->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(canvas->GetPages(), nullptr);
  ASSERT_GT(canvas->GetPages()->GetPageCount(), 0);
  canvas->Refresh();
  canvas->Update();
  Pump(std::chrono::milliseconds(300));

  const TPainterPage* page = canvas->GetPages()->GetPainter().GetPage(0);
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->rows.empty());
  const TPainterRow& row = page->rows[0];
  const wxPoint origin = canvas->GetPageOrigin(0);
  const int width = canvas->GetPages()->GetPixelSize(0).cx;
  const wxImage shot = ScreenShotOf(*canvas, "sample-score-window.png");
  ASSERT_TRUE(shot.IsOk());
  ASSERT_LT(origin.y + row.y + 5 * row.spacing, shot.GetHeight());
  ASSERT_GT(row.spacing, 3);
  // Across the middle of the page, where the first staff runs.
  const int x0 = origin.x + width * 3 / 10;
  const int x1 = origin.x + width * 7 / 10;
  for (int line = 0; line < 5; ++line) {
    const int y = origin.y + row.y + line * row.spacing;
    EXPECT_GT(DarkShare(shot, y, x0, x1), 0.85) << "line " << line << " at row " << y;
    if (line < 4) {
      EXPECT_LT(DarkShare(shot, y + row.spacing / 2, x0, x1), 0.3) << "between lines " << line;
    }
  }
  EXPECT_LT(DarkShare(shot, origin.y + row.y - row.spacing, x0, x1), 0.3);
  // Around the page the ground is grey, not white.
  const int gx = origin.x / 2;
  EXPECT_NEAR(shot.GetRed(gx, origin.y + 5), 128, 2);
}

TEST_F(ScoreWindowTest, ASecondWindowIsNumbered) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = OnlyDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(FrameTitles(*document), std::vector<std::string>{"Chorale.zid"});
  PostCommand(App().GetMainFrame(), kCmdWindowNew);
  Pump(std::chrono::milliseconds(200));
  EXPECT_EQ(FrameTitles(*document), (std::vector<std::string>{"Chorale.zid:1", "Chorale.zid:2"}));
  document->SetViewTitleSuffix(document->GetViewsVector()[1], " - Upper");
  EXPECT_EQ(FrameTitles(*document), (std::vector<std::string>{"Chorale.zid:1", "Chorale.zid:2 - Upper"}));

  // A title as long as a title may be leaves no room for the number.
  document->SetTitle(wxString(516, 'x'));
  document->UpdateFrameCounts();
  EXPECT_EQ(FrameTitles(*document),
            (std::vector<std::string>{std::string(516, 'x'), std::string(516, 'x') + " - Upper"}));

  // The second window closed, the first is the only one again.
  document->SetTitle("Chorale.zid");
  delete document->GetViewsVector()[1];
  Pump(std::chrono::milliseconds(100));
  EXPECT_EQ(FrameTitles(*document), std::vector<std::string>{"Chorale.zid"});
}

TEST(FrameTitle, CutAndNumbered) {
  struct TCase {
    size_t length;
    int number;
    std::string suffix;
    std::string expectedEnd;
    size_t expectedLength;
  };
  const TCase cases[] = {
      {5, 2, "", ":2", 7},       {5, 0, "", "x", 5},          {513, 2, "", ":2", 515},
      {514, 2, "", "x", 514},    {516, 3, "", "x", 516},      {900, 1, "", "x", 516},
      {5, 2, " - Track", ":2 - Track", 15}, {600, 2, " (MIDI)", "x (MIDI)", 523},
  };
  for (const TCase& c : cases) {
    const std::string title = ComposeFrameTitle(std::string(c.length, 'x'), c.number, c.suffix);
    EXPECT_EQ(title.size(), c.expectedLength) << c.length << " " << c.number;
    EXPECT_TRUE(title.ends_with(c.expectedEnd)) << title.substr(title.size() > 12 ? title.size() - 12 : 0);
  }
  // Characters, not bytes: a title of 516 two-byte letters is whole.
  std::string letters;
  for (int i = 0; i < 600; ++i) letters += "\xc3\xa9";
  EXPECT_EQ(ComposeFrameTitle(letters, 2, ""), letters.substr(0, 2 * 516));
}

}  // namespace
