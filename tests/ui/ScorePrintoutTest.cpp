// File > Print of a score window: the printout gives the print dialog the
// score's pages and draws each as the page renderer draws it, at the
// printer's resolution, fitted to the paper and centred, without the
// selection's colours and with black texts unless print colours are on; the
// command runs the print dialog from the printer settings of Print Setup.

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/application/Varentolio4App.h"
#include "app/document/Varentolio4Doc.h"
#include "app/ui/ApplicationCommands.h"
#include "display/pages/ScorePages.h"
#include "display/ui/ScorePrintout.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "platform/gfx/DeviceContext.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "support/OpenScoreView.h"
#include "support/WindowActions.h"

namespace {

constexpr int32_t kPrintColorsOption = 1539;

bool Ink(unsigned char r, unsigned char g, unsigned char b) { return std::min({r, g, b}) < 160; }
bool InkAt(const wxImage& image, int x, int y) {
  return Ink(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}
bool InkAt(const CDeviceContext& dc, int x, int y) {
  const COLORREF c = dc.GetPixel(x, y);
  return Ink(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

template <typename Picture>
bool InkNear(const Picture& picture, int width, int height, int x, int y, int reach) {
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const int px = x + dx;
      const int py = y + dy;
      if (px >= 0 && py >= 0 && px < width && py < height && InkAt(picture, px, py)) return true;
    }
  }
  return false;
}

// Pixels whose channels differ: anything but black, grey and white.
int ColouredPixels(const wxImage& image) {
  int coloured = 0;
  const unsigned char* p = image.GetData();
  for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3) {
    if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 40) ++coloured;
  }
  return coloured;
}

class ScorePrintoutTest : public OpenScoreViewTest {
 protected:
  CScore& Score() { return *m_document->GetDoc().GetScore(); }

  // A page as the printer would have it: the printout drawing into a white
  // memory bitmap of the paper's pixels at the printer's resolution.
  static wxImage Print(CScorePrintout& printout, int page, int dpi, wxSize paper) {
    wxBitmap bitmap(paper.x, paper.y, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    printout.SetDC(&dc);
    printout.SetPPIPrinter(dpi, dpi);
    printout.SetPageSizePixels(paper.x, paper.y);
    printout.SetPaperRectPixels(wxRect(0, 0, paper.x, paper.y));
    printout.OnPreparePrinting();
    EXPECT_TRUE(printout.OnPrintPage(page)) << page;
    printout.SetDC(nullptr);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
  }

  bool PrintColorsOn(bool on) { return App().GetSettingsApp()->SetPropBool(kPrintColorsOption, on); }
};

struct TInkComparison {
  int rendered = 0;  // ink pixels of the rendered page
  int missing = 0;   // of them, those with no printed ink near
  int extra = 0;     // printed ink with no rendered ink near
  int outside = 0;   // printed ink off the place the page was to go
};

// The printed paper against the page rendered at the size it was to be
// printed, placed at left, top of the paper.
TInkComparison Compare(const wxImage& printed, const CDeviceContext& rendered, int left, int top, int reach) {
  TInkComparison c;
  const int width = rendered.GetWidth();
  const int height = rendered.GetHeight();
  for (int y = 0; y < printed.GetHeight(); ++y) {
    for (int x = 0; x < printed.GetWidth(); ++x) {
      const int rx = x - left;
      const int ry = y - top;
      const bool onPage = rx >= 0 && ry >= 0 && rx < width && ry < height;
      if (!onPage) {
        if (InkAt(printed, x, y)) ++c.outside;
        continue;
      }
      if (InkAt(rendered, rx, ry)) {
        ++c.rendered;
        if (!InkNear(printed, printed.GetWidth(), printed.GetHeight(), x, y, reach)) ++c.missing;
      }
      if (InkAt(printed, x, y) && !InkNear(rendered, width, height, rx, ry, reach)) ++c.extra;
    }
  }
  return c;
}

TEST_F(ScorePrintoutTest, ThePrintDialogOffersEveryPageOfTheScore) {
  CScore& score = Score();
  const int pages = CScorePages(score, 72).GetPageCount();
  ASSERT_GE(pages, 1);
  CScorePrintout printout(score);
  int minPage = 0;
  int maxPage = 0;
  int from = 0;
  int to = 0;
  printout.GetPageInfo(&minPage, &maxPage, &from, &to);
  EXPECT_EQ(minPage, 1);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(maxPage, pages);
  EXPECT_EQ(to, pages);
  EXPECT_FALSE(printout.HasPage(0));
  EXPECT_TRUE(printout.HasPage(pages));
  EXPECT_FALSE(printout.HasPage(pages + 1));
}

// The box around a picture's ink: left, top, right, bottom (exclusive).
template <typename Picture>
wxRect InkBounds(const Picture& picture, int width, int height) {
  int left = width;
  int top = height;
  int right = 0;
  int bottom = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!InkAt(picture, x, y)) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  return wxRect(wxPoint(left, top), wxPoint(right - 1, bottom - 1));
}

// Each case: the printer's resolution and the paper in page sizes at it.
// The page is drawn at the resolution, scaled to the paper with its
// proportions and centred; on paper of its own size it is the rendered page
// itself.
TEST_F(ScorePrintoutTest, APrintedPageIsTheRenderedPageFittedToThePaperAndCentred) {
  struct TCase {
    const char* name;
    int dpi;
    double paperWidth;   // in page widths
    double paperHeight;  // in page heights
    double scale;        // the page's printed size over its size at dpi
  };
  const TCase cases[] = {
      {"the page's own paper", 100, 1, 1, 1},
      {"paper three pages wide", 100, 3, 1, 1},
      {"paper twice as large", 60, 2, 2, 2},
      {"paper half as high", 120, 1, 0.5, 0.5},
  };
  CScore& score = Score();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    CScorePages pages(score, c.dpi);
    const TGfxSize size = pages.GetPixelSize(0);
    CDeviceContext rendered(size.cx, size.cy);
    pages.Draw(0, rendered);
    const wxSize paper(static_cast<int>(size.cx * c.paperWidth), static_cast<int>(size.cy * c.paperHeight));
    CScorePrintout printout(score);
    const wxImage printed = Print(printout, 1, c.dpi, paper);

    const double left = (paper.x - size.cx * c.scale) / 2;
    const double top = (paper.y - size.cy * c.scale) / 2;
    const wxRect page = InkBounds(rendered, size.cx, size.cy);
    const wxRect ink = InkBounds(printed, paper.x, paper.y);
    ASSERT_GT(page.width, size.cx / 2);
    const double tolerance = std::max(2.0, c.scale * 2);
    EXPECT_NEAR(ink.x, left + page.x * c.scale, tolerance);
    EXPECT_NEAR(ink.y, top + page.y * c.scale, tolerance);
    EXPECT_NEAR(ink.GetRight() + 1, left + (page.GetRight() + 1) * c.scale, tolerance);
    EXPECT_NEAR(ink.GetBottom() + 1, top + (page.GetBottom() + 1) * c.scale, tolerance);
    if (c.scale != 1) continue;
    const TInkComparison same = Compare(printed, rendered, static_cast<int>(left), static_cast<int>(top), 1);
    ASSERT_GT(same.rendered, 2000);
    EXPECT_LT(same.missing, same.rendered / 100) << same.missing << " of " << same.rendered << " ink pixels not printed";
    EXPECT_LT(same.extra, same.rendered / 100) << same.extra << " printed ink pixels the page does not have";
    EXPECT_EQ(same.outside, 0);
  }
}

// The rich sample's lyrics and texts in red: with print colours they keep
// it; without, they and the selected notes print black.
TEST_F(ScorePrintoutTest, SelectedNotesAndColouredTextsPrintInBlackUnlessPrintColoursAreOn) {
  Stop();
  OpenRichSampleScore();
  CScore& score = Score();
  CETextStyleMgr& styles = score.GetTextStyles();
  for (int i = 0; i < styles.GetSize(); ++i) styles.ElementAt(i).crColor = 0x0000ff;
  const TGfxSize page = CScorePages(score, 100).GetPixelSize(0);
  CScorePrintout printout(score);
  ASSERT_TRUE(PrintColorsOn(true));
  EXPECT_GT(ColouredPixels(Print(printout, 1, 100, wxSize(page.cx, page.cy))), 30);

  m_view->GetController()->SelectObjects(-1, -1, CPart::kAllStaves);
  m_view->InvalidateView(true);
  // The screen shows the selection in its colour.
  EXPECT_GT(ColouredPixels(Shot("print-selection-view.png")), 500);
  ASSERT_TRUE(PrintColorsOn(false));
  const wxImage plain = Print(printout, 1, 100, wxSize(page.cx, page.cy));
  EXPECT_EQ(ColouredPixels(plain), 0);
  (void)plain.SaveFile(std::string(UI_SCREENSHOT_DIR) + "/print-selection-plain.png", wxBITMAP_TYPE_PNG);
}

TEST_F(ScorePrintoutTest, PrintRunsThePrintDialogOverThePagesWithThePrintSetupChoice) {
  wxUpdateUIEvent state(cmd::kPrint);
  (void)App().GetMainFrame()->ProcessWindowEvent(state);
  EXPECT_TRUE(state.GetEnabled());
  wxMenuBar* bar = m_view->GetScoreFrame()->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  const int item = bar->FindMenuItem("File", "Print...");
  ASSERT_NE(item, wxNOT_FOUND);
  EXPECT_EQ(bar->FindItem(item)->GetItemLabel().AfterFirst('\t'), "Ctrl+P");

  // Print Setup chooses landscape paper.
  m_dialogs.drive = [](wxDialog* shown) {
    auto* setup = dynamic_cast<wxPageSetupDialogBase*>(shown);
    if (!setup) return false;
    setup->GetPageSetupDialogData().GetPrintData().SetOrientation(wxLANDSCAPE);
    return false;  // answered OK by the recorder
  };
  PostCommand(App().GetMainFrame(), cmd::kPrintSetup);
  Settle();
  ASSERT_EQ(GetProgramPrintData().GetOrientation(), wxLANDSCAPE);

  int dialogs = 0;
  wxPrintDialogData seen;
  m_dialogs.drive = [&](wxDialog* shown) {
    auto* print = dynamic_cast<wxPrintDialogBase*>(shown);
    if (!print) return false;
    ++dialogs;
    seen = print->GetPrintDialogData();
    return false;
  };
  PostCommand(App().GetMainFrame(), cmd::kPrint);
  Settle();
  m_dialogs.drive = nullptr;
  ASSERT_EQ(dialogs, 1);
  EXPECT_EQ(seen.GetMinPage(), 1);
  EXPECT_EQ(seen.GetMaxPage(), CScorePrintout::CountPages(Score()));
  EXPECT_EQ(seen.GetPrintData().GetOrientation(), wxLANDSCAPE);
}

}  // namespace
