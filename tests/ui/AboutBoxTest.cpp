// The about box as the user meets it: shown once by start-up, which waits
// for it; its chime (none when Shift is held as it opens, again for OK with
// Shift); the run statistics that each Shift+Ctrl double click shows or
// hides, filled anew each time; the four credit pages behind its picture;
// and the dealers list with its scroll bar.

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "app/application/CreditsScramble.h"
#include "app/application/RunStatistics.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/controls/LinkStatic.h"
#include "app/ui/dialogs/AboutDevelopersDlg.h"
#include "app/ui/dialogs/AboutDlg.h"
#include "app/ui/dialogs/DealersDlg.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/strings/StringTable.h"
#include "playback/sound/SoundPlayer.h"
#include "playback/sound/WaveFile.h"
#include "support/RunningApp.h"
#include "support/ScreenShot.h"
#include "support/WindowActions.h"

namespace {

using namespace std::chrono_literals;

// What the about box asked of its sound player, in order: "play" (a
// readable sound), "unreadable", "stop".
class CRecordingSoundPlayer : public ISoundPlayer {
 public:
  explicit CRecordingSoundPlayer(std::shared_ptr<std::vector<std::string>> log) : m_log(std::move(log)) {}
  bool PlayAsync(const std::string& path) override {
    const bool readable = ReadWaveFile(path).has_value();
    m_log->push_back(readable ? "play" : "unreadable");
    return readable;
  }
  void Stop() override { m_log->push_back("stop"); }

 private:
  std::shared_ptr<std::vector<std::string>> m_log;
};

// Keys held down at the X server for as long as the object lives.
class CHeldKeys {
 public:
  explicit CHeldKeys(std::vector<int> keys) : m_keys(std::move(keys)) {
    for (int key : m_keys) m_input.KeyDown(key);
    Settle();
  }
  ~CHeldKeys() {
    for (auto key = m_keys.rbegin(); key != m_keys.rend(); ++key) m_input.KeyUp(*key);
    Settle();
  }
  CHeldKeys(const CHeldKeys&) = delete;
  CHeldKeys& operator=(const CHeldKeys&) = delete;

 private:
  wxUIActionSimulator m_input;
  std::vector<int> m_keys;
};

void DoubleClickAt(wxWindow& window, const wxPoint& at) {
  // Clicks closer to the last ones than the desktop's double-click time
  // would count as a triple click: a time, not a condition, is what keeps
  // them apart.
  PumpFor(600ms);
  wxUIActionSimulator mouse;
  mouse.MouseMove(window.ClientToScreen(at));
  Settle();
  mouse.MouseDblClick();
  Settle();
}

class AboutBoxTest : public RunningAppTest {
 protected:
  AboutBoxTest() = default;

  // Runs the box from the main window; act runs inside it once it shows.
  void RunAbout(const std::function<void(CAboutDlg&)>& act) {
    m_dialogs.drive = [this, act](wxDialog* dialog) {
      auto* about = dynamic_cast<CAboutDlg*>(dialog);
      if (!about) return DriveOther(dialog);
      about->CallAfter([about, act] {
        EXPECT_TRUE(WaitShown(*about));
        act(*about);
        if (about->IsModal()) ClickOn(*about->FindWindow(wxID_OK));
      });
      return true;
    };
    RunAboutBox(App().GetMainFrame());
    m_dialogs.drive = nullptr;
  }
  // The credits and the dealers list run as the test has set out.
  bool DriveOther(wxDialog* dialog) {
    if (auto* credits = dynamic_cast<CAboutDevelopersDlg*>(dialog)) {
      if (!m_credits) return false;
      credits->CallAfter([this, credits] {
        EXPECT_TRUE(WaitShown(*credits));
        m_credits(*credits);
      });
      return true;
    }
    return m_otherDialogs && m_otherDialogs(dialog);
  }
  static std::string Statistics(CAboutDlg& about) {
    return static_cast<wxTextCtrl*>(about.FindWindow(CAboutDlg::kIdStatistics))->GetValue().utf8_string();
  }

  std::shared_ptr<std::vector<std::string>> m_sounds = std::make_shared<std::vector<std::string>>();
  CHookInstaller<TSoundPlayerFactory> m_player{
      SoundPlayerFactoryHook(), [log = m_sounds] { return std::make_unique<CRecordingSoundPlayer>(log); }};
  std::function<void(CAboutDevelopersDlg&)> m_credits;
  // Drives the other dialogs that the box opens.
  std::function<bool(wxDialog*)> m_otherDialogs;
};

TEST_F(AboutBoxTest, StartUpShowsTheBoxOnceAndGoesOnWhenTheUserClosesIt) {
  // A start that posts the task window at its end.
  PresetSettings([](CVarentolio4App& settings) {
    settings.DeclareOptions();
    ASSERT_TRUE(settings.SetPropBool(kTaskWindowOption, true));
  });
  int runs = 0;
  bool postedWhileOpen = true;
  const CHookInstaller<TAboutBoxRunner> startup(StartupAboutBoxHook(), [&](wxWindow* parent) {
    ++runs;
    EXPECT_EQ(parent, App().GetMainFrame());
    RunAboutBox(parent);
  });
  m_dialogs.drive = [&](wxDialog* dialog) {
    auto* about = dynamic_cast<CAboutDlg*>(dialog);
    if (!about) return false;
    about->CallAfter([&, about] {
      EXPECT_TRUE(WaitShown(*about));
      EXPECT_TRUE(App().GetMainFrame()->IsShown());
      // The main window is up, and what start-up posts at its end is not.
      postedWhileOpen = !m_posted.posted.empty();
      // The box shows its picture where its picture control is.
      const wxImage shot = ScreenShotOf(*about, "about-box.png");
      EXPECT_TRUE(shot.IsOk());
      if (shot.IsOk()) {
        const wxPoint picture = about->FindWindow(CAboutDlg::kIdPicture)->GetPosition();
        // Inside the picture's frame, on its pale background.
        EXPECT_EQ(shot.GetRed(picture.x + 3, picture.y + 3), 235);
        EXPECT_EQ(shot.GetBlue(picture.x + 3, picture.y + 3), 250);
      }
      ClickOn(*about->FindWindow(wxID_OK));
    });
    return true;
  };
  ASSERT_TRUE(Start(""));
  m_dialogs.drive = nullptr;
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(postedWhileOpen);
  EXPECT_FALSE(m_posted.posted.empty()) << "start-up went on after the box";
  EXPECT_EQ(*m_sounds, (std::vector<std::string>{"play", "stop"}));
}

TEST_F(AboutBoxTest, ShiftAtOpeningIsSilentAndOkWithShiftReplaysAndStaysOpen) {
  ASSERT_TRUE(Start(""));
  {
    const CHeldKeys shift({WXK_SHIFT});
    RunAbout([&](CAboutDlg& about) {
      EXPECT_TRUE(m_sounds->empty());
      ClickOn(*about.FindWindow(wxID_OK));
      EXPECT_TRUE(about.IsModal()) << "OK with Shift keeps the box open";
      EXPECT_EQ(*m_sounds, std::vector<std::string>{"play"});
      // Now without Shift: the sound stops and the box closes.
      wxUIActionSimulator().KeyUp(WXK_SHIFT);
      Settle();
      ClickOn(*about.FindWindow(wxID_OK));
      EXPECT_FALSE(about.IsModal());
    });
  }
  EXPECT_EQ(*m_sounds, (std::vector<std::string>{"play", "stop"}));
  // Opened without Shift, it plays at once; Cancel (Escape) stops it.
  m_sounds->clear();
  RunAbout([&](CAboutDlg& about) {
    EXPECT_EQ(*m_sounds, std::vector<std::string>{"play"});
    PressKey(about, WXK_ESCAPE);
    EXPECT_FALSE(about.IsModal());
  });
  EXPECT_EQ(*m_sounds, (std::vector<std::string>{"play", "stop"}));
}

TEST_F(AboutBoxTest, EachShiftCtrlDoubleClickTogglesTheStatisticsFilledAnew) {
  ASSERT_TRUE(Start(""));
  CVarentolio4App& settings = *App().GetSettingsApp();
  ASSERT_TRUE(settings.SetSettingInt(146, 41));
  ASSERT_TRUE(settings.SetSettingDword(178, 2 * 3600 + 5 * 60));
  ASSERT_TRUE(settings.SetSettingInt(144, 12));
  ASSERT_TRUE(settings.SetSettingInt(145, 3));
  RunAbout([&](CAboutDlg& about) {
    const int shortHeight = about.GetClientSize().y;
    EXPECT_LT(shortHeight, about.GetFullHeight());
    // The shortened box still shows its buttons whole.
    const wxWindow* ok = about.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    EXPECT_LE(ok->GetPosition().y + ok->GetSize().y, shortHeight);
    EXPECT_FALSE(about.IsStatisticsShown());
    // A margin of the box, on no control.
    const wxPoint margin(3, 3);
    {
      const CHeldKeys keys({WXK_SHIFT, WXK_CONTROL});
      DoubleClickAt(about, margin);
    }
    ASSERT_TRUE(about.IsStatisticsShown());
    EXPECT_EQ(about.GetClientSize().y, about.GetFullHeight());
    const std::string first = Statistics(about);
    EXPECT_NE(first.find("\tApplication version:\t4.0\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\tInstance version:\t41\n"), std::string::npos) << first;
    // This run is seconds old: the time of earlier runs shows.
    EXPECT_NE(first.find("\tTotal running time:\t2:05:"), std::string::npos) << first;
    EXPECT_NE(first.find("\tRecognitions cnt:\t12\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\tMIDI Convs cnt:\t3\n"), std::string::npos) << first;
    EXPECT_NE(first.find(std::string("\tCompilation date:\t") + GetBuildDate()), std::string::npos) << first;

    ASSERT_TRUE(settings.SetSettingInt(146, 42));
    ASSERT_TRUE(settings.SetSettingInt(145, 4));
    {
      const CHeldKeys keys({WXK_SHIFT, WXK_CONTROL});
      DoubleClickAt(about, margin);
    }
    EXPECT_FALSE(about.IsStatisticsShown());
    EXPECT_EQ(about.GetClientSize().y, shortHeight);
    {
      const CHeldKeys keys({WXK_SHIFT, WXK_CONTROL});
      DoubleClickAt(about, margin);
    }
    ASSERT_TRUE(about.IsStatisticsShown());
    const std::string second = Statistics(about);
    EXPECT_NE(second.find("\tInstance version:\t42\n"), std::string::npos) << second;
    EXPECT_NE(second.find("\tMIDI Convs cnt:\t4\n"), std::string::npos) << second;
    // Without both keys a double click off the picture does nothing.
    DoubleClickAt(about, margin);
    EXPECT_TRUE(about.IsStatisticsShown());
  });
}

TEST_F(AboutBoxTest, TheCreditsShowFourPagesAndNextOnTheLastCloses) {
  ASSERT_TRUE(Start(""));
  std::vector<std::string> titles;
  std::vector<std::string> pages;
  std::string lastButton;
  bool closedByLastNext = false;
  m_credits = [&](CAboutDevelopersDlg& credits) {
    auto* text = static_cast<wxTextCtrl*>(credits.FindWindow(CAboutDevelopersDlg::kIdText));
    wxWindow* next = credits.FindWindow(wxID_OK);
    for (int page = 0; page < 4; ++page) {
      titles.push_back(credits.GetTitle().utf8_string());
      pages.push_back(text->GetValue().utf8_string());
      lastButton = next->GetLabel().utf8_string();
      ClickOn(*next);
    }
    closedByLastNext = !credits.IsModal();
  };
  RunAbout([&](CAboutDlg& about) {
    wxWindow* picture = about.FindWindow(CAboutDlg::kIdPicture);
    DoubleClickAt(about, picture->GetPosition() + wxPoint(picture->GetSize().x / 2, picture->GetSize().y / 2));
  });
  EXPECT_EQ(titles, (std::vector<std::string>{"Publisher", "Publisher", "Developers", "Music"}));
  EXPECT_EQ(lastButton, "OK");
  EXPECT_TRUE(closedByLastNext);
  ASSERT_EQ(pages.size(), 4u);
  for (int page = 0; page < 4; ++page) {
    EXPECT_EQ(pages[static_cast<size_t>(page)],
              ScrambleCreditsText(LoadString(CAboutDevelopersDlg::kFirstPage + page)));
  }
}

TEST_F(AboutBoxTest, AShiftDoubleClickOnTheCreditsCopiesThePageInItsStoredForm) {
  ASSERT_TRUE(Start(""));
  CAboutDevelopersDlg credits(App().GetMainFrame());
  credits.Show();
  ASSERT_TRUE(WaitShown(credits));
  credits.OnLButtonDblClk(0);
  auto* text = static_cast<wxTextCtrl*>(credits.FindWindow(CAboutDevelopersDlg::kIdText));
  EXPECT_EQ(text->GetValue().utf8_string(), ScrambleCreditsText(LoadString(CAboutDevelopersDlg::kFirstPage)));
  credits.OnLButtonDblClk(CAboutDevelopersDlg::kShift);
  // What the string table's line holds, escapes and all.
  const std::string stored = ScrambleForStringTable(ScrambleCreditsText(LoadString(CAboutDevelopersDlg::kFirstPage)));
  EXPECT_EQ(text->GetValue().utf8_string(), stored);
  EXPECT_NE(stored.find("\\n"), std::string::npos);
  long from = 0;
  long to = 0;
  text->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, text->GetLastPosition());
  EXPECT_EQ(GetClipboardText(), stored);
  credits.Hide();
}

TEST_F(AboutBoxTest, TheDealersListScrollsItsLinksByLinesPagesAndTheThumb) {
  ASSERT_TRUE(Start(""));
  bool dealersShown = false;
  m_otherDialogs = [&](wxDialog* dialog) {
    auto* dealers = dynamic_cast<CDealersDlg*>(dialog);
    if (!dealers) return false;
    dealers->CallAfter([&, dealers] {
      EXPECT_TRUE(WaitShown(*dealers));
      dealersShown = true;
      CDealersTextDlg& list = *dealers->GetText();
      for (int id = CDealersTextDlg::kFirstLink; id < CDealersTextDlg::kFirstLink + CDealersTextDlg::kLinkCount; ++id) {
        EXPECT_EQ(list.GetLink(id) != nullptr, CDealersTextDlg::IsBoundLink(id)) << id;
      }
      EXPECT_EQ(list.GetLink(2005)->GetOpenTarget(), "mailto:orders@dacapo.example");
      EXPECT_EQ(list.GetLink(2000)->GetOpenTarget(), "www.allegro-notes.example");
      const int maximum = list.GetSize().y - CDealersDlg::kPage;
      ASSERT_GT(maximum, 1000);
      EXPECT_EQ(dealers->GetScrollMaximum(), maximum);
      const struct {
        CDealersDlg::EScroll code;
        int thumb;
        int expected;
      } steps[] = {
          {CDealersDlg::EScroll::kLineUp, 0, 0},         {CDealersDlg::EScroll::kLineDown, 0, 4},
          {CDealersDlg::EScroll::kPageDown, 0, 104},     {CDealersDlg::EScroll::kThumb, 500, 500},
          {CDealersDlg::EScroll::kPageUp, 0, 400},       {CDealersDlg::EScroll::kBottom, 0, maximum},
          {CDealersDlg::EScroll::kLineDown, 0, maximum}, {CDealersDlg::EScroll::kThumb, maximum + 50, maximum},
      };
      for (const auto& step : steps) {
        dealers->OnVScroll(step.code, step.thumb);
        EXPECT_EQ(dealers->GetScrollPosition(), step.expected);
        EXPECT_EQ(list.GetPosition().y, -step.expected);
      }
      // A line down as the scroll bar reports it.
      dealers->OnVScroll(CDealersDlg::EScroll::kTop, 0);
      wxScrollEvent line(wxEVT_SCROLL_LINEDOWN, CDealersDlg::kIdScrollBar, 1, wxVERTICAL);
      wxWindow* bar = dealers->FindWindow(CDealersDlg::kIdScrollBar);
      line.SetEventObject(bar);
      bar->GetEventHandler()->ProcessEvent(line);
      EXPECT_EQ(dealers->GetScrollPosition(), 4);
      ClickOn(*dealers->FindWindow(wxID_OK));
    });
    return true;
  };
  RunAbout([&](CAboutDlg& about) { ClickOn(*about.FindWindow(CAboutDlg::kIdDealers)); });
  EXPECT_TRUE(dealersShown);
}

}  // namespace
