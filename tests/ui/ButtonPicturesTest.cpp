// The pictures on the tool boxes' buttons and on the task window's choices:
// each button shows a picture of its own, taller than the line of letters
// the buttons once showed, and every tool box button keeps a tooltip.

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/ControlBarFactory.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ToolModes.h"
#include "app/ui/bars/ButtonPictures.h"
#include "app/ui/bars/ToolBitmaps.h"
#include "app/ui/bars/ToolBox.h"
#include "app/ui/bars/ToolBoxBtn.h"
#include "app/ui/dialogs/TaskDlg.h"
#include "support/RunningApp.h"
#include "support/ScratchUserFolders.h"

// Last: the X headers define words as macros.
#include "support/ScreenShot.h"

namespace {

constexpr int32_t kLastDocument = 265;

// The pixels that differ clearly from the ground colour, inside a margin
// that leaves out a pressed or pointed-at face's edge.
struct TInk {
  int pixels = 0;
  wxRect box;
};

TInk InkOf(const wxImage& image, int margin) {
  TInk ink;
  const int groundRed = image.GetRed(margin, margin);
  const int groundGreen = image.GetGreen(margin, margin);
  const int groundBlue = image.GetBlue(margin, margin);
  int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
  for (int y = margin; y < image.GetHeight() - margin; ++y) {
    for (int x = margin; x < image.GetWidth() - margin; ++x) {
      const int difference = std::max({std::abs(image.GetRed(x, y) - groundRed),
                                        std::abs(image.GetGreen(x, y) - groundGreen),
                                        std::abs(image.GetBlue(x, y) - groundBlue)});
      if (difference < 40) continue;
      ++ink.pixels;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  if (right >= left) ink.box = wxRect(wxPoint(left, top), wxPoint(right, bottom));
  return ink;
}

bool SamePixels(const wxImage& a, const wxImage& b) {
  return a.GetSize() == b.GetSize() &&
         std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

class ButtonPicturesTest : public RunningAppTest {};

TEST_F(ButtonPicturesTest, EveryToolBoxButtonShowsAPictureOfItsOwnAndKeepsATooltip) {
  ASSERT_TRUE(Start(SampleScore()));
  int buttons = 0;
  int commands = 0;
  for (const int barId : {kBarMain, kBarZid, kBarImage, kBarNavigator, kBarPrintPreview}) {
    auto* box = dynamic_cast<CRVToolBox*>(App().GetMainFrame()->GetBarWindow(barId));
    ASSERT_NE(box, nullptr) << barId;
    commands += static_cast<int>(std::count_if(ControlBarButtons(barId).begin(), ControlBarButtons(barId).end(),
                                               [](int command) { return command != 0; }));
    std::vector<std::pair<int, wxImage>> faces;
    for (CRVToolBoxCtrl* control : box->GetControls()) {
      auto* button = dynamic_cast<CRVToolBoxBtn*>(control);
      if (!button) continue;
      ++buttons;
      const int command = button->GetCommandId();
      EXPECT_FALSE(button->GetToolTipText().IsEmpty()) << "bar " << barId << ", command " << command;
      const wxImage face = button->RenderOffScreen().ConvertToImage();
      const TInk ink = InkOf(face, 2);
      // A word of the old five-by-seven letters is seven pixels high.
      EXPECT_GE(ink.box.height, 9) << "bar " << barId << ", command " << command;
      EXPECT_GE(ink.pixels, 40) << "bar " << barId << ", command " << command;
      for (const auto& [other, otherFace] : faces) {
        EXPECT_FALSE(SamePixels(face, otherFace)) << "bar " << barId << ": " << command << " looks like " << other;
      }
      faces.emplace_back(command, face);
    }
  }
  EXPECT_EQ(buttons, commands);
}

TEST_F(ButtonPicturesTest, EveryTaskChoiceShowsAPictureOfItsOwn) {
  PresetSettingString(kLastDocument, SampleScore());
  ASSERT_TRUE(Start(""));
  auto window = std::make_unique<CTaskDlg>(nullptr, *App().GetSettingsApp());
  window->Show();
  ASSERT_TRUE(WaitShown(*window));
  std::vector<wxImage> faces;
  for (int i = 0; i < CTaskDlg::kButtonCount; ++i) {
    wxWindow* button = window->FindWindow(CTaskDlg::kIdFirstButton + i);
    ASSERT_NE(button, nullptr);
    if (!button->IsShown()) continue;
    const wxImage face = ScreenShotOf(*button, "task-choice-" + std::to_string(i) + ".png");
    ASSERT_TRUE(face.IsOk());
    // Inside the tile: the letters it once showed were fourteen pixels high.
    const TInk ink = InkOf(face, 8);
    EXPECT_GE(ink.box.height, 20) << i;
    EXPECT_GE(ink.pixels, 200) << i;
    for (const wxImage& other : faces) EXPECT_FALSE(SamePixels(face, other)) << i;
    faces.push_back(face);
  }
  // All but MIDI Record, which is never shown.
  EXPECT_EQ(faces.size(), 7u);
  // The title and the close button show their whole text.
  wxWindow* title = window->FindWindow(CTaskDlg::kIdTitle);
  EXPECT_GE(title->GetSize().x, title->GetBestSize().x);
  wxWindow* close = window->FindWindow(wxID_CANCEL);
  EXPECT_GE(close->GetSize().x, close->GetBestSize().x);
  EXPECT_LE(close->GetRect().GetRight(), window->GetClientSize().x);
}

// A picture is made once and shared by every button that shows it, however
// many windows ask; what one button draws into its copy, another never sees,
// and a picture file that changes is read again.
TEST(ToolBitmaps, APictureIsMadeOnceAndSharedButAChangedFileIsReadAgain) {
  const int face = ControlBarButtonFaces(kBarMain, 0)[0];
  const wxBitmap drawn = LoadToolBitmap(face);
  ASSERT_TRUE(drawn.IsOk());
  EXPECT_TRUE(LoadToolBitmap(face).IsSameAs(drawn));
  const wxImage before = drawn.ConvertToImage();
  {
    wxBitmap copy = LoadToolBitmap(face);
    wxMemoryDC dc(copy);
    dc.SetBackground(*wxRED_BRUSH);
    dc.Clear();
  }
  EXPECT_TRUE(SamePixels(LoadToolBitmap(face).ConvertToImage(), before));

  // An id the program does not draw comes from its file.
  constexpr int kFilePicture = 999001;
  ASSERT_FALSE(DrawButtonPicture(kFilePicture).IsOk());
  ScratchUserFolders folders;
  const std::filesystem::path file = folders.Root() / (std::to_string(kFilePicture) + ".png");
  SetToolBitmapFolder(folders.Root().string() + "/");
  struct TRestoreFolder {
    ~TRestoreFolder() { SetToolBitmapFolder(std::string()); }
  } restore;
  EXPECT_FALSE(LoadToolBitmap(kFilePicture).IsOk());
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler());
  ASSERT_TRUE(wxImage(12, 10).SaveFile(file.string(), wxBITMAP_TYPE_PNG));
  const wxBitmap first = LoadToolBitmap(kFilePicture);
  ASSERT_TRUE(first.IsOk());
  EXPECT_EQ(first.GetSize(), wxSize(12, 10));
  EXPECT_TRUE(LoadToolBitmap(kFilePicture).IsSameAs(first));
  // Written anew with other contents, the file is another picture.
  ASSERT_TRUE(wxImage(20, 16).SaveFile(file.string(), wxBITMAP_TYPE_PNG));
  EXPECT_EQ(LoadToolBitmap(kFilePicture).GetSize(), wxSize(20, 16));
  std::filesystem::remove(file);
  EXPECT_FALSE(LoadToolBitmap(kFilePicture).IsOk());
}

}  // namespace
