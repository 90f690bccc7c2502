/*
 * Puts text and a bitmap on the desktop's clipboard through the program's clipboard functions and
 * reads them back, pastes text into the score's text editor, and checks the desktop's work area.
 * Both clipboard tests install a local CWxClipboard as the program's clipboard and must take it
 * out again before it goes out of scope.
 */
#include <gtest/gtest.h>
#include <wx/gdicmn.h>

#include <cstring>
#include <string>
#include <vector>

#include "editing/controller/TextEditor.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/WxClipboard.h"

TEST(ClipboardWindowTest, TextAndABitmapReadBackEqual) {
  CWxClipboard system;
  SetProgramClipboard(&system);
  ASSERT_TRUE(SetClipboardText("Partitur – Größe 2"));
  EXPECT_EQ(GetClipboardText(), "Partitur – Größe 2");

  // A 2 x 2 bitmap of 24 bits, rows padded to 4 bytes.
  uint8_t header[40] = {};
  const int32_t fields[] = {40, 2, 2};
  std::memcpy(header, fields, sizeof fields);
  header[12] = 1;   // planes
  header[14] = 24;  // bits per pixel
  // A row is two pixels of three bytes plus two padding bytes, 8 in all, so two rows take 16.
  const uint8_t pixels[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  ASSERT_TRUE(SetClipboardDib(header, sizeof header, pixels, sizeof pixels));
  const std::optional<std::vector<uint8_t>> back = GetClipboardDib();
  ASSERT_TRUE(back.has_value());
  std::vector<uint8_t> expected(header, header + sizeof header);
  expected.insert(expected.end(), pixels, pixels + sizeof pixels);
  EXPECT_EQ(*back, expected);
  SetProgramClipboard(nullptr);
}

TEST(ClipboardWindowTest, TheScoreTextEditorPastesTheDesktopsTextLineByLine) {
  CWxClipboard system;
  SetProgramClipboard(&system);
  // Text as another program leaves it: lines ended by CR LF, a tab.
  ASSERT_TRUE(SetClipboardText("Allegro\r\nma non\ttroppo"));
  const CETextStyleMgr styles;
  CTextEditor editor(100, 100, 1.0, nullptr, &styles);
  editor.SetText(CTextData(std::vector<std::string>{""}, 0));
  editor.PasteText();
  // CR LF makes one line break, and the tab is dropped without leaving a space.
  EXPECT_EQ(editor.GetText().GetLines(), (std::vector<std::string>{"Allegro", "ma nontroppo"}));
  SetProgramClipboard(nullptr);
}

TEST(DesktopServicesTest, WorkAreaLiesOnTheScreen) {
  const TGfxRect area = GetDesktopWorkArea();
  EXPECT_FALSE(area.IsEmpty());
  EXPECT_GE(area.left, 0);
  EXPECT_GE(area.top, 0);
  EXPECT_LE(area.right, wxGetDisplaySize().x);
  EXPECT_LE(area.bottom, wxGetDisplaySize().y);
}
