#include <gtest/gtest.h>
#include <wx/docmdi.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>

#include "editing/undo/CommandIds.h"
#include "images/document/ImageDoc.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "images/ui/ImageDialogs.h"
#include "images/ui/ImageDoc.h"
#include "images/ui/ImageFrame.h"
#include "images/ui/ImageViewWindow.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"
#include "tests/images/ImageFixtures.h"

namespace {

bool Ink(const TImageRec* page, int x, int y) {
  if (ImageGetType(page) == kPixelBilevel) return fixtures::Bit(page, x, y);
  return ImageGetRow(page, y)[x] < 128;
}

int InkCount(const TImageRec* page, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += Ink(page, x, y) ? 1 : 0;
  return n;
}

class ImageViewWindowTest : public RunningAppTest {
 protected:
  // A white bilevel page with a black block at (40..60, 30..50).
  void OpenPage(int width, int height, bool grey = false) {
    fixtures::RecordPtr page = fixtures::MakeRecord(width, height, grey ? kPixelGrey : kPixelBilevel, grey ? 255 : 0);
    for (int y = 30; y < 50; ++y)
      for (int x = 40; x < 60; ++x) {
        if (grey) fixtures::Grey(page.get(), x, y) = 0;
        else fixtures::SetBit(page.get(), x, y);
      }
    const std::string path = (std::filesystem::path(Folder("files")) / "page.tif").string();
    const TImageRec* records[] = {page.get()};
    ASSERT_EQ(SaveImages(path.c_str(), records, 1, kFormatTiffNone), kImageOk);
    ASSERT_TRUE(Start(""));
    // A grey page is offered its conversion: these tests keep it grey.
    if (grey) m_dialogs.answers.push_back(wxID_CANCEL);
    m_document = dynamic_cast<CImageDocument*>(App().OpenDocumentFile(path));
    ASSERT_NE(m_document, nullptr);
    Settle();
    if (grey) {
      ASSERT_TRUE(PumpUntil([this] { return m_dialogs.answers.empty(); }));
    }
    auto* frame = dynamic_cast<CImageFrame*>(m_document->GetFirstView()->GetFrame());
    ASSERT_NE(frame, nullptr);
    frame->Maximize();
    Settle();
    m_window = frame->GetViewWindow();
    ASSERT_NE(m_window, nullptr);
  }
  CImageDoc& Doc() { return m_document->GetImageDoc(); }
  const TImageRec* Page() { return Doc().GetCurrentPage(); }
  std::string Pane(int pane) {
    wxStatusBar* bar = App().GetMainFrame()->GetStatusBar();
    return bar ? bar->GetStatusText(pane).utf8_string() : std::string();
  }
  void Key(int code) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = code;
    key.SetEventObject(m_window);
    m_window->GetEventHandler()->ProcessEvent(key);
  }
  // A drag through the X server, in client points of the view.
  void Drag(wxPoint from, wxPoint to, int button = wxMOUSE_BTN_LEFT) {
    wxUIActionSimulator mouse;
    mouse.MouseMove(m_window->ClientToScreen(from));
    Settle();
    mouse.MouseDown(button);
    Settle();
    for (int step = 1; step <= 4; ++step) {
      mouse.MouseMove(m_window->ClientToScreen(from + wxSize((to.x - from.x) * step / 4, (to.y - from.y) * step / 4)));
      Settle();
    }
    mouse.MouseUp(button);
    Settle();
  }
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    m_window->GetParent()->GetEventHandler()->ProcessEvent(event);
    Settle();
  }

  CImageDocument* m_document = nullptr;
  CImageViewWindow* m_window = nullptr;
};

// Print starts from the paper Print Setup chose, over the document's pages.
TEST_F(ImageViewWindowTest, PrintRunsThePrintDialogWithThePrintSetupChoice) {
  OpenPage(200, 100);
  m_dialogs.drive = [](wxDialog* shown) {
    if (auto* setup = dynamic_cast<wxPageSetupDialogBase*>(shown)) {
      setup->GetPageSetupDialogData().GetPrintData().SetOrientation(wxLANDSCAPE);
    }
    return false;  // answered OK by the recorder
  };
  PostCommand(App().GetMainFrame(), 57606);
  Settle();
  int dialogs = 0;
  wxPrintDialogData seen;
  m_dialogs.drive = [&](wxDialog* shown) {
    auto* print = dynamic_cast<wxPrintDialogBase*>(shown);
    if (!print) return false;
    ++dialogs;
    seen = print->GetPrintDialogData();
    return false;
  };
  Command(57607);
  m_dialogs.drive = nullptr;
  ASSERT_EQ(dialogs, 1);
  EXPECT_EQ(seen.GetMinPage(), 1);
  EXPECT_EQ(seen.GetMaxPage(), 1);
  EXPECT_EQ(seen.GetPrintData().GetOrientation(), wxLANDSCAPE);
}

TEST_F(ImageViewWindowTest, ZoomStepsKeysAndStatusPanes) {
  OpenPage(200, 100);
  EXPECT_EQ(m_window->GetZoomPercent(), 33);
  EXPECT_EQ(Pane(9), "33%");
  EXPECT_EQ(Pane(1), " Page 1 / 1");
  EXPECT_EQ(Pane(3), "200x100");
  for (int i = 0; i < 6; ++i) Key(WXK_NUMPAD_ADD);
  EXPECT_EQ(m_window->GetZoomPercent(), 400);
  Key(WXK_NUMPAD_ADD);
  EXPECT_EQ(m_window->GetZoomPercent(), 400);
  for (int i = 0; i < 14; ++i) Key(WXK_NUMPAD_SUBTRACT);
  EXPECT_EQ(m_window->GetZoomPercent(), 8);
  EXPECT_EQ(Pane(9), "8%");
  // The zoom tool's right click stops one step earlier.
  Doc().SetTool(kToolZoom);
  m_window->SetZoom(kNewViewZoomIndex);
  for (int i = 0; i < 10; ++i) {
    wxUIActionSimulator mouse;
    mouse.MouseMove(m_window->ClientToScreen({20, 20}));
    Settle();
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    Settle();
  }
  EXPECT_EQ(m_window->GetZoomPercent(), 10);
  Command(40279);
  EXPECT_EQ(m_window->GetZoomPercent(), 100);
}

TEST_F(ImageViewWindowTest, LineAndBrushDrawIntoThePageAndUndoRestoresIt) {
  OpenPage(200, 120);
  m_window->SetZoom(9);  // 100 %: view points are page pixels
  Settle();
  ASSERT_EQ(m_window->ClientToView({0, 0}), wxPoint(0, 0));
  Doc().SetTool(kToolLine);
  Doc().SetLineWidthCommand(2);  // 3 pixels
  ASSERT_EQ(Doc().GetLineWidth(), 3);
  Drag({180, 110}, {100, 70});  // bottom right to top left
  for (int t = 0; t <= 8; ++t) EXPECT_TRUE(Ink(Page(), 180 - 10 * t, 110 - 5 * t)) << t;
  EXPECT_FALSE(Ink(Page(), 180, 70));
  EXPECT_TRUE(Doc().IsModified());
  Command(cmd::kUndo);
  EXPECT_EQ(InkCount(Page(), 0, 0, 200, 120), 400);

  Doc().SetTool(kToolBrush);
  Drag({100, 20}, {180, 20});
  for (int x = 100; x <= 180; x += 20) EXPECT_EQ(InkCount(Page(), x - 1, 19, x + 2, 22), 9) << x;
  Command(cmd::kUndo);
  EXPECT_EQ(InkCount(Page(), 0, 0, 200, 120), 400);
}

TEST_F(ImageViewWindowTest, SelectionMovesCopiesAndEscapeDiscards) {
  OpenPage(200, 120);
  m_window->SetZoom(9);
  Settle();
  // A drag near the window's edge scrolls the page a step for each movement
  // the toolkit reports, and a busy machine reports fewer: the drags below
  // stay clear of the edges once the window has its full size.
  ASSERT_TRUE(PumpUntil([&] {
    const wxSize client = m_window->GetClientSize();
    return client.x >= 200 + 20 && client.y >= 120 + 20;
  }));
  Doc().SetTool(kToolSelection);
  Drag({35, 25}, {65, 55});  // around the block
  ASSERT_FALSE(m_window->GetTracker().Rect().Empty());
  EXPECT_EQ(Pane(2), "35,25");
  // A left drag lifts the piece and leaves white behind.
  Drag({50, 40}, {130, 40});
  ASSERT_TRUE(m_window->HasFloating());
  EXPECT_EQ(InkCount(Page(), 0, 0, 200, 120), 0);
  // A click outside puts it down at its new place.
  ClickOn(*m_window, {10, 110});
  EXPECT_FALSE(m_window->HasFloating());
  EXPECT_EQ(InkCount(Page(), 120, 30, 140, 50), 400);
  EXPECT_EQ(InkCount(Page(), 0, 0, 200, 120), 400);

  // A right drag copies: both places show the block.
  m_window->Cancel();
  Drag({115, 25}, {145, 55});
  Drag({130, 40}, {130, 100}, wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(m_window->HasFloating());
  EXPECT_EQ(InkCount(Page(), 120, 30, 140, 50), 400);
  ClickOn(*m_window, {10, 10});
  EXPECT_EQ(InkCount(Page(), 0, 0, 200, 120), 800);

  // Escape discards a lifted piece; the place stays white until Undo.
  m_window->Cancel();
  Drag({115, 25}, {145, 55});
  Drag({130, 40}, {60, 40});
  ASSERT_TRUE(m_window->HasFloating());
  Key(WXK_ESCAPE);
  Settle();
  EXPECT_FALSE(m_window->HasFloating());
  EXPECT_EQ(InkCount(Page(), 120, 30, 140, 50), 0);
  EXPECT_EQ(InkCount(Page(), 0, 0, 200, 120), 400);
  Command(cmd::kUndo);
  EXPECT_EQ(InkCount(Page(), 120, 30, 140, 50), 400);
}

TEST_F(ImageViewWindowTest, ACopiedPiecePastesBackWithItsPixelsAndAsGreyOnAGreyPage) {
  OpenPage(200, 120, true);
  m_window->SetZoom(9);
  Settle();
  Doc().SetTool(kToolSelection);
  Drag({30, 20}, {70, 60});
  Command(57634);  // Copy
  Command(57637);  // Paste
  ASSERT_TRUE(m_window->HasFloating());
  const TImageRec* piece = Doc().GetSelectionImage();
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(ImageBitCountOf(piece), 8);
  EXPECT_EQ(InkCount(piece, 0, 0, ImageGetWidth(piece), ImageGetHeight(piece)), 400);

  // A 1-bit picture on the clipboard becomes an 8-bit piece on a grey page.
  fixtures::RecordPtr bilevel = fixtures::MakePattern(16, 8);
  Doc().SetTool(kToolSelection);
  m_window->Cancel();
  ASSERT_TRUE(Doc().AddPage(std::move(bilevel)));
  ASSERT_TRUE(Doc().SetCurrentPage(1));
  m_document->UpdateAllViews();
  Settle();
  m_window->SelectAll();
  Command(57634);
  ASSERT_TRUE(Doc().SetCurrentPage(0));
  m_window->Cancel();
  Command(57637);
  ASSERT_NE(Doc().GetSelectionImage(), nullptr);
  EXPECT_EQ(ImageBitCountOf(Doc().GetSelectionImage()), 8);
  EXPECT_FALSE(m_window->IsConverted());
  // Carried to the 1-bit page, the piece shows thresholded.
  ASSERT_TRUE(Doc().SetCurrentPage(1));
  m_document->UpdateAllViews();
  Settle();
  ASSERT_TRUE(m_window->HasFloating());
  EXPECT_TRUE(m_window->IsConverted());
}

// Asked for while a grey page is read, the threshold dialog places itself
// over the middle of the main window (a window manager cannot: the main
// window may not be on the screen yet), fitted to what it shows.
TEST_F(ImageViewWindowTest, TheThresholdDialogOpensCentredOnTheMainWindow) {
  OpenPage(2550, 60);
  struct Answer : wxModalDialogHook {
    wxRect dialog;
    wxSize fitted;
    int Enter(wxDialog* shown) override {
      if (auto* threshold = dynamic_cast<CThresholdDlg*>(shown)) {
        threshold->TransferDataToWindow();
        dialog = threshold->GetScreenRect();
        fitted = threshold->GetSizer()->GetMinSize();
      }
      return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
  } hook;
  hook.Register();
  (void)AskThreshold(128);
  hook.Unregister();
  const wxRect main = App().GetMainFrame()->GetScreenRect();
  ASSERT_FALSE(hook.dialog.IsEmpty());
  const wxPoint middle(hook.dialog.x + hook.dialog.width / 2, hook.dialog.y + hook.dialog.height / 2);
  EXPECT_NEAR(middle.x, main.x + main.width / 2, 2);
  EXPECT_NEAR(middle.y, main.y + main.height / 2, 2);
  // Without the page choice it asks nothing of, no empty room is left.
  EXPECT_LE(hook.dialog.height, hook.fitted.y + 2);
}

TEST_F(ImageViewWindowTest, ThresholdAndInformationDialogsShowTheirValues) {
  OpenPage(2550, 60);
  struct Answer : wxModalDialogHook {
    int answer = wxID_CANCEL;
    std::string percent;
    int Enter(wxDialog* dialog) override {
      if (auto* threshold = dynamic_cast<CThresholdDlg*>(dialog)) {
        threshold->TransferDataToWindow();
        percent = threshold->FindWindow(CThresholdDlg::kIdPercent)->GetLabel().utf8_string();
      }
      return answer;
    }
    void Exit(wxDialog*) override {}
  } hook;
  hook.Register();
  EXPECT_EQ(AskThreshold(128), 128);
  EXPECT_EQ(hook.percent, "50%");
  hook.answer = CThresholdDlg::kIdPreview;
  EXPECT_EQ(AskThreshold(255), 255);
  EXPECT_EQ(hook.percent, "100%");
  hook.Unregister();

  TImageRec* page = Doc().GetCurrentPage();
  ImageSetXPpm(page, 11811);
  ImageSetYPpm(page, 11811);
  CImageInfoDlg info(App().GetMainFrame());
  info.SetSource(page);
  info.SetPath("/scans/page.01.tif", 3);
  info.TransferDataToWindow();
  auto text = [&](int id) { return info.FindWindow(id)->GetLabel().utf8_string(); };
  EXPECT_EQ(text(CImageInfoDlg::kIdTitle), "page.01");
  EXPECT_EQ(text(CImageInfoDlg::kIdType), "TIF");
  EXPECT_EQ(text(CImageInfoDlg::kIdFolder), "/scans");
  EXPECT_EQ(text(CImageInfoDlg::kIdHorizontal), "300");
  dynamic_cast<wxRadioButton*>(info.FindWindow(CImageInfoDlg::kIdPixel + 1))->SetValue(true);
  info.FillValues();
  EXPECT_EQ(text(CImageInfoDlg::kIdWidth), "8.5");
  EXPECT_EQ(text(CImageInfoDlg::kIdWidthUnit), "inches");
  // OK keeps the unit for the next time.
  info.StoreUnit();
  EXPECT_EQ(App().GetSettingsApp()->GetSettingInt(kOptionImageInfoUnit), 1);
}

}  // namespace
