// A link static clicked as the user clicks it, with a recording opener first
// on PATH: a press and release inside opens the link's target, else its
// text (as a mail address when it holds an '@'); a release outside opens
// nothing.

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/ui/controls/LinkStatic.h"
#include "support/ScratchUserFolders.h"
#include "support/WindowActions.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// An "xdg-open" first on PATH that writes each target it gets on a line of
// its own into a file.
class CRecordingOpener {
 public:
  explicit CRecordingOpener(const fs::path& folder) : m_log(folder / "opened.txt") {
    const fs::path script = folder / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << m_log.string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    m_oldPath = path ? path : "";
    ::setenv("PATH", (folder.string() + ":" + m_oldPath).c_str(), 1);
  }
  ~CRecordingOpener() { ::setenv("PATH", m_oldPath.c_str(), 1); }
  CRecordingOpener(const CRecordingOpener&) = delete;
  CRecordingOpener& operator=(const CRecordingOpener&) = delete;
  // The targets opened so far, once there are at least that many lines.
  std::string WaitForLines(size_t lines) const {
    std::string text;
    PumpUntil([&] {
      std::ifstream in(m_log);
      std::stringstream read;
      read << in.rdbuf();
      text = read.str();
      return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines;
    });
    return text;
  }

 private:
  fs::path m_log;
  std::string m_oldPath;
};

class LinkStaticTest : public ::testing::Test {
 protected:
  LinkStaticTest() : m_opener(m_folders.Root()) {
    m_frame = new wxFrame(nullptr, wxID_ANY, "Links", wxPoint(50, 50), wxSize(400, 300));
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_target = new CLinkStatic(m_frame, 1091, "Dravoni Online Store");
    m_target->SetLink("https://www.varentolio.example/store?a=1&b=$(id)");
    m_mail = new CLinkStatic(m_frame, 1092, "sales@varentolio.example");
    m_web = new CLinkStatic(m_frame, 1093, "www.varentolio.example");
    for (wxWindow* link : {static_cast<wxWindow*>(m_target), static_cast<wxWindow*>(m_mail),
                           static_cast<wxWindow*>(m_web)}) {
      column->Add(link, 0, wxALL, 20);
    }
    m_frame->SetSizer(column);
    m_frame->Layout();
    m_frame->Show();
  }
  ~LinkStaticTest() override {
    m_frame->Destroy();
    Settle();
  }

  ScratchUserFolders m_folders;
  CRecordingOpener m_opener;
  wxFrame* m_frame = nullptr;
  CLinkStatic* m_target = nullptr;
  CLinkStatic* m_mail = nullptr;
  CLinkStatic* m_web = nullptr;
};

TEST_F(LinkStaticTest, AClickOpensTheTargetElseTheTextAsAMailOrWebAddress) {
  ASSERT_TRUE(WaitShown(*m_frame));
  EXPECT_EQ(m_web->GetForegroundColour(), wxColour(0, 0, 255));
  EXPECT_TRUE(m_web->GetFont().GetUnderlined());
  ClickOn(*m_target);
  EXPECT_EQ(m_opener.WaitForLines(1), "https://www.varentolio.example/store?a=1&b=$(id)\n");
  ClickOn(*m_mail);
  EXPECT_EQ(m_opener.WaitForLines(2),
            "https://www.varentolio.example/store?a=1&b=$(id)\nmailto:sales@varentolio.example\n");
  ClickOn(*m_web);
  EXPECT_EQ(m_opener.WaitForLines(3),
            "https://www.varentolio.example/store?a=1&b=$(id)\nmailto:sales@varentolio.example\n"
            "www.varentolio.example\n");
  EXPECT_FALSE(m_web->IsPressed());
}

TEST_F(LinkStaticTest, AReleaseOutsideTheLinkOpensNothing) {
  ASSERT_TRUE(WaitShown(*m_frame));
  wxUIActionSimulator mouse;
  mouse.MouseMove(m_mail->ClientToScreen(wxPoint(5, m_mail->GetClientSize().y / 2)));
  Settle();
  mouse.MouseDown();
  Settle();
  EXPECT_TRUE(m_mail->IsPressed());
  EXPECT_TRUE(m_mail->HasCapture());
  // Released over the frame, below the last link.
  mouse.MouseMove(m_frame->ClientToScreen(wxPoint(300, 280)));
  Settle();
  mouse.MouseUp();
  Settle();
  EXPECT_FALSE(m_mail->IsPressed());
  EXPECT_FALSE(m_mail->HasCapture());
  // Only the next click's target arrives.
  ClickOn(*m_web);
  EXPECT_EQ(m_opener.WaitForLines(1), "www.varentolio.example\n");
  Settle();
  EXPECT_EQ(m_opener.WaitForLines(1), "www.varentolio.example\n");
}

}  // namespace
