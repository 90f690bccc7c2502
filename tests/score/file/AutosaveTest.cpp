// Autosave and recovery: a document keeps itself in a recovery file of its
// own every so many edits; a file left by a run that ended abnormally is
// offered at the next start, opened, kept again and only then deleted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/application/ProgramGlobals.h"
#include "app/application/RecoveryFiles.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/UndoHistory.h"
#include "platform/paths/ReadFile.h"
#include "score/file/Autosave.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/Score.h"
#include "support/RichSampleScore.h"
#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

namespace {

// The application's options that autosave reads, installed for one test.
class AutosaveOptions {
 public:
  AutosaveOptions(int32_t actions, int32_t rule, int32_t lastNumber) {
    m_owner.CreatePropertySet(false);
    m_owner.DeclareInt(CAutosave::kActionsOption, false, actions);
    m_owner.DeclareInt(CAutosave::kRuleOption, false, rule);
    m_owner.CreateSettingsSet(false);
    m_owner.DeclareInt(CAutosave::kRecoveryNumberSetting, false, lastNumber);
    m_before = SetAppSettings(&m_owner);
  }
  AutosaveOptions(const AutosaveOptions&) = delete;
  AutosaveOptions& operator=(const AutosaveOptions&) = delete;
  ~AutosaveOptions() { SetAppSettings(m_before); }

 private:
  IPropertiesOwner m_owner;
  IPropertiesOwner* m_before;
};

// The recovery question's answer belongs to one run; each test is one.
struct FreshRun {
  FreshRun() { g_pRecoveryAnswer.reset(); }
  ~FreshRun() { g_pRecoveryAnswer.reset(); }
};

CAutosave* AttachAutosave(CVarentolio4Doc& doc) {
  auto owned = std::make_unique<CAutosave>();
  CAutosave* autosave = owned.get();
  autosave->SetDocument(&doc);
  doc.SetAutosave(std::move(owned));
  return autosave;
}

TEST(Autosave, RecoveryNumbersFollowOnAndWrapAround) {
  ScratchUserFolders folders;
  AutosaveOptions options(10, 1, 9999);
  CAutosave first;
  EXPECT_EQ(first.GetRecoveryNumber(), 0);
  EXPECT_EQ(first.GetFileName(), "recover0000.zid");
  EXPECT_EQ(GetAppSettingInt(CAutosave::kRecoveryNumberSetting), 0);
  CAutosave second;
  EXPECT_EQ(second.GetFileName(), "recover0001.zid");
  EXPECT_EQ(second.GetPath(), (folders.Root() / "state" / "varentolio" / "Autosave" / "recover0001.zid").string());
}

TEST(Autosave, ANumberWhoseFileWasLeftBehindIsPassedOver) {
  ScratchUserFolders folders;
  AutosaveOptions options(10, 1, 0);
  const std::string left = GetAutosaveFolder() + RecoveryFileName(1);
  const std::string alsoLeft = GetAutosaveFolder() + RecoveryFileName(2);
  std::ofstream(left) << "work";
  std::ofstream(alsoLeft) << "more work";
  {
    CAutosave autosave;
    EXPECT_EQ(autosave.GetRecoveryNumber(), 3);
    EXPECT_EQ(GetAppSettingInt(CAutosave::kRecoveryNumberSetting), 3);
  }
  // The document that went removed its own file, never those left behind.
  EXPECT_TRUE(fs::exists(left));
  EXPECT_TRUE(fs::exists(alsoLeft));
}

TEST(Autosave, SavesOnEveryNthEditWhenTheRuleAsks) {
  const struct {
    int32_t actions;
    int32_t rule;
    std::vector<int> saves;
  } cases[] = {
      {3, 1, {3, 6, 9}}, {3, 2, {3, 6, 9}}, {3, 0, {}}, {1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      // Zero or fewer actions between saves: autosave is off.
      {0, 1, {}}, {-4, 1, {}},
  };
  for (const auto& c : cases) {
    ScratchUserFolders folders;
    FileDocument d;
    BuildRichSampleScore(d);
    // Over the test document's own options.
    AutosaveOptions options(c.actions, c.rule, 0);
    CAutosave* autosave = AttachAutosave(d.doc);
    std::vector<int> saves;
    for (int tick = 1; tick <= 9; ++tick) {
      autosave->OnUndoTick();
      if (fs::exists(autosave->GetPath())) saves.push_back(tick);
      fs::remove(autosave->GetPath());
    }
    EXPECT_EQ(saves, c.saves) << c.actions << " " << c.rule;
  }
}

TEST(Autosave, AClosedDocumentLeavesNoRecoveryFileButALinkInItsPlaceStays) {
  ScratchUserFolders folders;
  AutosaveOptions options(1, 1, 0);
  std::string path;
  {
    CVarentolio4Doc doc;
    doc.SetScore(std::make_unique<CScore>());
    CAutosave* autosave = AttachAutosave(doc);
    path = autosave->GetPath();
    doc.GetScore()->SetDefaultTempo(doc.GetTransaction(), 4, 0, 90);
    ASSERT_TRUE(fs::exists(path));
  }
  EXPECT_FALSE(fs::exists(path));
  std::ofstream(folders.Root() / "mine.txt") << "keep";
  {
    CAutosave autosave;
    fs::create_symlink(folders.Root() / "mine.txt", autosave.GetPath());
  }
  EXPECT_TRUE(fs::exists(folders.Root() / "mine.txt"));
}

// A recovery file as a run that ended abnormally leaves it: the document's
// own autosave, kept under another number.
std::string LeaveRecoveryFile(int number, std::string& description) {
  std::string bytes;
  {
    FileDocument d;
    BuildRichSampleScore(d);
    CAutosave* autosave = AttachAutosave(d.doc);
    d.score->SetDefaultTempo(d.Transaction(), 4, 0, 90);
    EXPECT_TRUE(autosave->Save());
    EXPECT_TRUE(ReadWholeFile(autosave->GetPath(), bytes));
  }
  const std::string left = GetAutosaveFolder() + RecoveryFileName(number);
  std::ofstream(left, std::ios::binary) << bytes;
  // The score as the file holds it.
  CVarentolio4Doc opened;
  EXPECT_TRUE(opened.OnOpenDocument(left));
  description = opened.GetScore() ? DescribeScore(*opened.GetScore()) : std::string();
  return left;
}

TEST(Autosave, ARecoveredDocumentKeepsItselfBeforeTheOldFileGoes) {
  ScratchUserFolders folders;
  FreshRun run;
  AutosaveOptions options(1, 1, 0);
  std::string description;
  const std::string left = LeaveRecoveryFile(500, description);
  ASSERT_TRUE(RecoveryFileExists());
  int asked = 0;
  int posted = 0;
  CHookInstaller poster(RecoveryOfferPosterHook(), [&posted] { ++posted; });
  std::unique_ptr<CVarentolio4Doc> recovered;
  std::string keptAt;
  TRecoveryHandler handler;
  handler.ask = [&asked](const std::string& question) {
    ++asked;
    EXPECT_EQ(question, "Varentolio ended abnormally.\nWould you like to retrieve your latest job?");
    return true;
  };
  handler.open = [&](const std::string& path) {
    EXPECT_EQ(path, left);
    recovered = std::make_unique<CVarentolio4Doc>();
    if (!recovered->OnOpenDocument(path)) return ERecoveryOpen::kNotOpened;
    CAutosave* autosave = AttachAutosave(*recovered);
    keptAt = autosave->GetPath();
    // Kept under its own number while the old file is still there.
    EXPECT_TRUE(fs::exists(left));
    return autosave->Save() ? ERecoveryOpen::kKept : ERecoveryOpen::kNotKept;
  };
  OfferRecovery(handler);
  ASSERT_NE(recovered, nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(posted, 0);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(DescribeScore(*recovered->GetScore()), description);
  // A second crash now finds the recovered work in its own file.
  ASSERT_TRUE(fs::exists(keptAt));
  CVarentolio4Doc again;
  ASSERT_TRUE(again.OnOpenDocument(keptAt));
  EXPECT_EQ(DescribeScore(*again.GetScore()), description);
  // That file is the open document's, never offered in this run.
  EXPECT_FALSE(RecoveryFileExists());
}

TEST(Autosave, AnsweringNoDeletesTheFirstFileAndOffersNothingMore) {
  ScratchUserFolders folders;
  FreshRun run;
  AutosaveOptions options(1, 1, 0);
  std::string description;
  const std::string first = LeaveRecoveryFile(21, description);
  const std::string second = LeaveRecoveryFile(22, description);
  int asked = 0;
  int opened = 0;
  int posted = 0;
  CHookInstaller poster(RecoveryOfferPosterHook(), [&posted] { ++posted; });
  TRecoveryHandler handler;
  handler.ask = [&asked](const std::string&) { return ++asked, false; };
  handler.open = [&opened](const std::string&) { return ++opened, ERecoveryOpen::kKept; };
  OfferRecovery(handler);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(posted, 0);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second));
}

TEST(Autosave, AFileThatDoesNotOpenIsKeptAndTheNextOneOffered) {
  ScratchUserFolders folders;
  FreshRun run;
  AutosaveOptions options(1, 1, 0);
  const std::string damaged = GetAutosaveFolder() + RecoveryFileName(3);
  std::ofstream(damaged) << "not a score";
  int posted = 0;
  CHookInstaller poster(RecoveryOfferPosterHook(), [&posted] { ++posted; });
  TRecoveryHandler handler;
  handler.ask = [](const std::string&) { return true; };
  handler.open = [](const std::string& path) {
    CVarentolio4Doc doc;
    return doc.OnOpenDocument(path) ? ERecoveryOpen::kKept : ERecoveryOpen::kNotOpened;
  };
  std::vector<std::string> told;
  handler.tell = [&told](const std::string& text) { told.push_back(text); };
  OfferRecovery(handler);
  EXPECT_EQ(posted, 1);
  // The only copy of the work stays, the user is told so, and it is not
  // offered again in this run.
  EXPECT_TRUE(fs::exists(damaged));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(damaged), std::string::npos) << told[0];
  EXPECT_FALSE(RecoveryFileExists());
  // A document that opened but could not keep itself leaves its file.
  const std::string kept = GetAutosaveFolder() + RecoveryFileName(4);
  std::ofstream(kept) << "work";
  handler.open = [](const std::string&) { return ERecoveryOpen::kNotKept; };
  OfferRecovery(handler);
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_EQ(posted, 1);
}

}  // namespace
