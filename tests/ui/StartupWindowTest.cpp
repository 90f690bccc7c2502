// Start-up with a window: what the command line asks, at most one window
// that asks the user something, the launch counter's message, the music
// font check, the sample images, and the main window shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/application/StartupPlan.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/QuickReferencePrompt.h"
#include "editing/undo/CommandIds.h"
#include "support/RunningApp.h"
#include "support/SaneTestDevice.h"

namespace {

constexpr int32_t kLaunchCount = 146;

class StartupWindowTest : public RunningAppTest {
 protected:
  // A start that changes the settings for the next one.
  template <typename Change>
  void StartOnceWith(Change change) {
    ASSERT_TRUE(Start(""));
    change(*App().GetSettingsApp());
    Stop();
    m_posted.posted.clear();
    m_dialogs.shown.clear();
  }
};

TEST_F(StartupWindowTest, CommandLineTable) {
  // "-s" scans: from no scanner at all, whatever the machine has.
  const CSaneTestDevice noScanner("", false);
  StartOnceWith([](CVarentolio4App& app) { ASSERT_TRUE(app.SetPropBool(kTaskWindowOption, true)); });
  struct TCase {
    const char* line;
    bool recoveryFile;
    std::vector<int> posted;
  };
  const TCase cases[] = {
      {"-r", false, {static_cast<int>(cmd::kRecognition)}},
      // One question at a time: the quick reference guide waits while the
      // task window comes.
      {"", false, {static_cast<int>(cmd::kShowTaskWindow)}},
      {"", true, {static_cast<int>(kMsgOfferRecovery)}},
      {"-s", true, {static_cast<int>(cmd::kScan), static_cast<int>(kMsgOfferRecovery)}},
  };
  for (const TCase& c : cases) {
    const std::filesystem::path recovery = std::filesystem::path(Folder("state")) / "varentolio" / "Autosave" / "recover0003.zid";
    if (c.recoveryFile) {
      std::filesystem::create_directories(recovery.parent_path());
      std::ofstream(recovery) << "ZID ";
    } else {
      std::filesystem::remove(recovery);
    }
    m_posted.posted.clear();
    ASSERT_TRUE(Start(c.line)) << c.line;
    EXPECT_EQ(m_posted.posted, c.posted) << '"' << c.line << '"';
    EXPECT_TRUE(App().GetMainFrame()->IsShown());
    Stop();
  }
}

TEST_F(StartupWindowTest, ADashROfTwoWordsIsAFileThatEndsTheProgram) {
  EXPECT_FALSE(Start("-r x"));
  EXPECT_TRUE(m_posted.posted.empty());
}

TEST_F(StartupWindowTest, TheThousandthStartCongratulatesOnce) {
  StartOnceWith([](CVarentolio4App& app) { ASSERT_TRUE(app.SetSettingInt(kLaunchCount, 999)); });
  ASSERT_TRUE(Start(""));
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{"1000!\nCongratulations!"});
  Stop();
  m_dialogs.shown.clear();
  ASSERT_TRUE(Start(""));
  EXPECT_TRUE(m_dialogs.shown.empty());
  EXPECT_EQ(App().GetSettingsApp()->GetSettingInt(kLaunchCount), 1001);
}

TEST_F(StartupWindowTest, MissingMusicFontWarnsOnceAndTheWindowOpens) {
  WithdrawResource("fonts");
  ASSERT_TRUE(Start(SampleScore()));
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].message,
            "Incorrect Lorvex font version is installed. Some ZID symbols can be display in wrong way.\n"
            "Please update the font.");
  // Asked over the main window once it shows, not over the splash, which
  // closes itself.
  EXPECT_EQ(m_dialogs.shown[0].parent, App().GetMainFrame());
  EXPECT_TRUE(m_dialogs.shown[0].parentShown);
  EXPECT_TRUE(App().GetMainFrame()->IsShown());
  EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 1u);
}

TEST_F(StartupWindowTest, MissingCursorImagesWarnAndTheProgramGoesOn) {
  WithdrawResource("cursors");
  ASSERT_TRUE(Start(""));
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Can't load the ZID cursor images. ZID cursors will not be display."});
  EXPECT_TRUE(App().GetMainFrame()->IsShown());
}

TEST_F(StartupWindowTest, AStartAsksAtMostOneThing) {
  // As a fresh settings file has them.
  PresetSettingBool(kQuickReferenceSetting, true);
  PresetSettings([](CVarentolio4App& settings) {
    settings.DeclareOptions();
    ASSERT_TRUE(settings.SetPropBool(kTaskWindowOption, true));
  });
  const auto titles = [this] {
    std::vector<std::string> shown;
    for (const TShownDialog& dialog : m_dialogs.shown) shown.push_back(dialog.title);
    m_dialogs.shown.clear();
    return shown;
  };
  struct TCase {
    const char* start;
    bool withScore;
    std::vector<std::string> asked;
  };
  // Besides the about box, which start-up waits on before anything else,
  // the quick reference guide waits for a start that shows nothing else.
  const TCase cases[] = {
      {"the first start", false, {"Varentolio"}},
      {"a start with a score", true, {"Quick Reference Guide"}},
      {"a start without one", false, {"Varentolio"}},
  };
  for (const TCase& c : cases) {
    ASSERT_TRUE(Start(c.withScore ? SampleScore() : ""));
    EXPECT_EQ(titles(), c.asked) << c.start;
    Stop();
  }
}

TEST_F(StartupWindowTest, AFirstStartWithAScoreAsksNothing) {
  PresetSettingBool(kQuickReferenceSetting, true);
  PresetSettings([](CVarentolio4App& settings) {
    settings.DeclareOptions();
    ASSERT_TRUE(settings.SetPropBool(kTaskWindowOption, true));
  });
  ASSERT_TRUE(Start(SampleScore()));
  EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(StartupWindowTest, QuickReferenceQuestionUntilTheBoxIsTicked) {
  PresetSettingBool(kQuickReferenceSetting, true);
  // Not at the first start, which has enough to show.
  StartOnceWith([](CVarentolio4App&) {});
  const auto asked = [this] {
    return m_dialogs.shown.size() == 1 && m_dialogs.shown[0].title == "Quick Reference Guide" &&
           m_dialogs.shown[0].message ==
               "Would you like to open the Varentolio Quick Reference Guide now?\n"
               "You can always access it from the HELP menu later." &&
           m_dialogs.shown[0].checkBox == "Don't show this window again";
  };
  m_dialogs.answers = {wxID_YES};
  ASSERT_TRUE(Start(""));
  EXPECT_TRUE(asked());
  EXPECT_EQ(m_posted.posted, (std::vector<int>{static_cast<int>(cmd::kQuickReferenceGuide), cmd::kQuickReferenceGuidePdf}));
  EXPECT_TRUE(App().GetSettingsApp()->GetSettingBool(kQuickReferenceSetting));
  Stop();

  m_dialogs.shown.clear();
  m_posted.posted.clear();
  m_dialogs.tickCheckBoxes = true;
  m_dialogs.answers = {wxID_NO};
  ASSERT_TRUE(Start(""));
  EXPECT_TRUE(asked());
  EXPECT_EQ(m_posted.posted, (std::vector<int>{static_cast<int>(cmd::kQuickReferenceGuide)}));
  EXPECT_FALSE(App().GetSettingsApp()->GetSettingBool(kQuickReferenceSetting));
  Stop();

  m_dialogs.shown.clear();
  ASSERT_TRUE(Start(""));
  EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(StartupWindowTest, SampleImagesLandInTheDocuments) {
  ASSERT_TRUE(Start(""));
  const std::filesystem::path samples = std::filesystem::path(Folder("docs")) / "Varentolio Sample Files";
  for (const char* name : kSampleImageNames) {
    EXPECT_EQ(std::filesystem::file_size(samples / name),
              std::filesystem::file_size(std::filesystem::path(TEST_RESOURCE_DIR) / "samples" / name))
        << name;
  }
  EXPECT_TRUE(m_dialogs.shown.empty());
}

}  // namespace
