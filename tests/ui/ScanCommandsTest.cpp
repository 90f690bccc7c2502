// The Acquire command (32867) as the user runs it: through the program's
// scan dialog over the scanner library's test device, and page by page
// through the scanner's own settings with the resolution advice; the pages
// kept over Scan Next Page, offered again when scanning ends, saved as one
// TIFF file and handed to the recognition that follows.

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application/ProgramGlobals.h"
#include "app/application/StartupPlan.h"
#include "app/ui/RecogniseScannedPages.h"
#include "app/ui/ScanCommands.h"
#include "app/ui/ScoreDocument.h"
#include "editing/undo/CommandIds.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/scan/ScanRules.h"
#include "images/ui/ScanCompanionDlgs.h"
#include "images/ui/ScanDlg.h"
#include "support/RunningApp.h"
#include "support/SaneTestDevice.h"

namespace {

constexpr int32_t kScanFlagsSetting = 208;
constexpr int32_t kScanResolutionSetting = 209;
constexpr uint32_t kThroughSourceInterface = 0x8;
constexpr int32_t kAskForSourceSetting = 215;
constexpr int32_t kScanFolderSetting = 268;

// A bilevel page as scanned pages are held (background = set bits), width
// pixels wide, with four five-line staves spacing pixels apart, at 300 dpi.
TImageHandle DrawnScanPage(int spacing, int width) {
  const int height = 2600;
  TImageHandle page = nullptr;
  EXPECT_EQ(GearNew(height, width, nullptr, &page), 0);
  TImageRec* record = page->get();
  std::fill_n(record->bits, static_cast<size_t>(record->stride) * height, 0xFF);
  for (int staff = 0; staff < 4; ++staff) {
    for (int line = 0; line < 5; ++line) {
      uint8_t* row = ImageGetRow(record, 200 + staff * 8 * spacing + line * spacing);
      for (int x = 40; x < width - 40; ++x) row[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
    }
  }
  ImageSetXDpi(record, 300);
  ImageSetYDpi(record, 300);
  return page;
}

class ScanCommandsTest : public RunningAppTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(Settings().SetSettingBool(kAskForSourceSetting, false));
  }
  void TearDown() override { ClearScanCapList(); }

  static CVarentolio4App& Settings() { return *App().GetSettingsApp(); }
  static void ThroughSourceInterface(bool on) {
    const uint32_t flags = Settings().GetSettingDword(kScanFlagsSetting);
    ASSERT_TRUE(Settings().SetSettingDword(kScanFlagsSetting, on ? flags | kThroughSourceInterface
                                                                 : flags & ~kThroughSourceInterface));
  }
  void Acquire() {
    PostCommand(App().GetMainFrame(), static_cast<int>(cmd::kScan));
    Settle();
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const TShownDialog& dialog : m_dialogs.shown) titles.push_back(dialog.title);
    return titles;
  }
  // The widths of the pages of a file, in order.
  static std::vector<int> PageWidths(const std::string& path) {
    int format = 0;
    const TImageListPtr pages(LoadImageFile(path.c_str(), &format));
    std::vector<int> widths;
    for (int i = 0; pages && i < pages->count; ++i) widths.push_back(ImageGetWidth(ImageListGet(pages.get(), i)));
    return widths;
  }

  // The save dialog answers with name (in the scratch folder) and filter.
  CHookInstaller<TScanSaveChooser> AnswerSave(const std::string& name, int filter = 2) {
    return {ScanSaveChooserHook(), [this, name, filter](const TScanSaveRequest& request, TScanSaveAnswer& answer) {
              m_saveRequests.push_back(request);
              if (name.empty()) return false;
              answer.path = Folder("scans") + "/" + name;
              answer.filterIndex = filter;
              return true;
            }};
  }
  CHookInstaller<TRecogniseScannedPages> RecordRecognitions() {
    return {RecogniseScannedPagesHook(), [this](const std::vector<std::string>& files) { m_recognised.push_back(files); }};
  }
  // The scanner hands these pages out in turn, then none.
  CHookInstaller<TSourcePageAcquirer> FeedPages(std::deque<std::pair<int, int>> pages) {
    return {SourcePageAcquirerHook(), [this, pages](TImageHandle* slot) mutable {
              ++m_acquisitions;
              if (pages.empty()) return -1;
              *slot = DrawnScanPage(pages.front().first, pages.front().second);
              pages.pop_front();
              return 0;
            }};
  }

  std::vector<TScanSaveRequest> m_saveRequests;
  std::vector<std::vector<std::string>> m_recognised;
  int m_acquisitions = 0;
};

TEST_F(ScanCommandsTest, SourceInterfaceAdvisesResetDropsOnlyTheLastPageAndNextPageAppends) {
  CSaneTestDevice device;
  ThroughSourceInterface(true);
  // 27 pixels pass; 28 ask (246 dpi for 300) and Reset scans that page anew.
  const auto feed = FeedPages({{27, 1600}, {28, 1700}, {27, 1800}});
  const auto save = AnswerSave("scan");
  const auto recognitions = RecordRecognitions();
  m_dialogs.answers = {kAnswerScanNextPage, wxID_YES, kAnswerScanNextPage, wxID_OK};
  Acquire();

  ASSERT_EQ(Titles(), (std::vector<std::string>{"Scan", "Improper Resolution", "Scan", "Scan"}))
      << ::testing::PrintToString(MessagesShown());
  EXPECT_NE(m_dialogs.shown[1].message.find("scanned at 246 dpi"), std::string::npos) << m_dialogs.shown[1].message;
  EXPECT_EQ(m_acquisitions, 4);
  // The scanner gave no fourth page: the two held are offered, not dropped,
  // and saved in the order scanned.
  const std::string saved = Folder("scans") + "/scan.TIF";
  EXPECT_EQ(PageWidths(saved), (std::vector<int>{1600, 1800}));
  ASSERT_EQ(m_recognised.size(), 1u);
  EXPECT_EQ(m_recognised[0], std::vector<std::string>{saved});
  EXPECT_EQ(g_strLastScanFile, saved);
  EXPECT_EQ(Settings().GetSettingString(kScanFolderSetting), Folder("scans"));
  ASSERT_EQ(m_saveRequests.size(), 1u);
  EXPECT_EQ(m_saveRequests[0].filterIndex, 2);
  EXPECT_EQ(m_saveRequests[0].wildcard, "Tiff Uncompressed (*.tif)|*.tif|Tiff CCITT G4 (*.tif)|*.tif");
}

TEST_F(ScanCommandsTest, WithoutAPageAndWithoutAScannerTheScannerIsNotReady) {
  CSaneTestDevice device("", false);
  ThroughSourceInterface(true);
  const auto feed = FeedPages({});
  Acquire();
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Scanner not ready."});
}

TEST_F(ScanCommandsTest, OnlyTheFirstAcquireAsksForTheSource) {
  CSaneTestDevice device;
  ThroughSourceInterface(true);
  ASSERT_TRUE(Settings().SetSettingBool(kAskForSourceSetting, true));
  const auto feed = FeedPages({});
  Acquire();
  EXPECT_EQ(Titles(), std::vector<std::string>{"Select Scanner"});
  EXPECT_FALSE(Settings().GetSettingBool(kAskForSourceSetting));
  m_dialogs.shown.clear();
  Acquire();
  EXPECT_TRUE(m_dialogs.shown.empty()) << Titles().front();
  EXPECT_EQ(m_acquisitions, 2);
}

TEST_F(ScanCommandsTest, TheScanDialogsPagesAreKeptOverScanNextPageSavedAndRecognised) {
  CSaneTestDevice device("test-picture \"Grid\"");
  ASSERT_TRUE(Settings().SetSettingDword(kScanFlagsSetting, kScanDeskew));
  ASSERT_TRUE(Settings().SetSettingInt(kScanResolutionSetting, 150));
  int scans = 0;
  m_dialogs.drive = [&scans](wxDialog* dialog) {
    auto* scan = dynamic_cast<CScanDlg*>(dialog);
    if (!scan) return false;
    ++scans;
    scan->CallAfter([scan] { scan->OnFinalScan(); });
    return true;
  };
  const auto save = AnswerSave("my.scans");
  const auto recognitions = RecordRecognitions();
  // A name whose ".TIF" form is there already is asked about once more.
  std::ofstream(Folder("scans") + "/my.TIF") << "old";
  m_dialogs.answers = {kAnswerScanNextPage, wxID_OK, wxID_YES};
  Acquire();
  Settle();
  m_dialogs.drive = nullptr;

  EXPECT_EQ(scans, 2);
  ASSERT_EQ(Titles().size(), 3u) << ::testing::PrintToString(Titles()) << ::testing::PrintToString(MessagesShown());
  EXPECT_NE(m_dialogs.shown[2].message.find("my.TIF already exists"), std::string::npos);
  const std::string saved = Folder("scans") + "/my.TIF";
  const std::vector<int> widths = PageWidths(saved);
  ASSERT_EQ(widths.size(), 2u) << "both scans, in one file";
  EXPECT_NEAR(widths[0], 1181, 2);
  ASSERT_EQ(m_recognised.size(), 1u);
  EXPECT_EQ(m_recognised[0], std::vector<std::string>{saved});
}

TEST_F(ScanCommandsTest, ACancelledSaveAsksAgainAndNothingIsDeletedBeforeTheNewFileIsThere) {
  CSaneTestDevice device;
  ThroughSourceInterface(true);
  const std::string existing = Folder("scans") + "/kept.TIF";
  std::ofstream(existing) << "old";
  {
    // Saving is cancelled twice: the pages are still offered, and Cancel
    // there is the user's own discard.
    const auto feed = FeedPages({{23, 1600}});
    const auto save = AnswerSave("");
    m_dialogs.answers = {wxID_OK, wxID_OK, wxID_CANCEL};
    Acquire();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Scan", "Scan", "Scan"}));
    EXPECT_EQ(m_saveRequests.size(), 2u);
  }
  m_dialogs.shown.clear();
  const auto feed = FeedPages({{23, 1600}});
  const auto save = AnswerSave("kept.TIF");
  const auto recognitions = RecordRecognitions();
  // The typed name is the final one: the dialog itself asked, nobody else does.
  m_dialogs.answers = {wxID_OK};
  Acquire();
  EXPECT_EQ(Titles(), std::vector<std::string>{"Scan"});
  EXPECT_EQ(PageWidths(existing), std::vector<int>{1600});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder("scans")), {}), 1) << "no temporary file left";
}

TEST_F(ScanCommandsTest, TheRecognitionThatFollowsListsTheSavedFile) {
  CSaneTestDevice device;
  ThroughSourceInterface(true);
  std::string listed;
  const CHookInstaller<CScoreDocument::RecognitionRunner> runner(CScoreDocument::RecognitionRunnerHook(),
                                                                  [&listed](CScoreDocument&) {
                                                                    listed = g_strLastScanFile;
                                                                    return 0;
                                                                  });
  const auto feed = FeedPages({{23, 1600}});
  const auto save = AnswerSave("piece");
  m_dialogs.answers = {wxID_OK};
  Acquire();
  EXPECT_EQ(listed, Folder("scans") + "/piece.TIF");
  EXPECT_EQ(Settings().m_nDocRequestFlags & CVarentolio4App::kRequestRecognize, 0u);
}

}  // namespace
