// Start-up's decisions and checks that need no window: what the command line
// asks, the sample page images in the user's documents, the music font, the
// launch counter, the recovery test, the score file type and the order in
// which the program-wide objects go at exit.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/application/ProgramGlobals.h"
#include "app/application/RecoveryFiles.h"
#include "app/application/StartupPlan.h"
#include "app/application/Varentolio4App.h"
#include "app/application/ZidFileType.h"
#include "editing/undo/CommandIds.h"
#include "platform/paths/ReadFile.h"
#include "platform/process/RunAndWait.h"
#include "platform/registry/RegistryFile.h"
#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

namespace {

TEST(StartPlan, CommandLineTable) {
  struct TCase {
    const char* line;
    bool recovery;
    bool taskWindow;
    const char* file;
    std::vector<uint32_t> posted;
  };
  const TCase cases[] = {
      {"-r", false, true, "", {cmd::kRecognition}},
      {"-s", false, true, "", {cmd::kScan}},
      {"-r x", false, true, "-r x", {cmd::kShowTaskWindow, cmd::kQuickReferenceGuide}},
      {"-R", false, false, "-R", {cmd::kQuickReferenceGuide}},
      {"", false, true, "", {cmd::kShowTaskWindow, cmd::kQuickReferenceGuide}},
      {"", false, false, "", {cmd::kQuickReferenceGuide}},
      {"", true, true, "", {kMsgOfferRecovery}},
      {"-r", true, true, "", {cmd::kRecognition, kMsgOfferRecovery}},
      {"/home/u/a b.zid", false, false, "/home/u/a b.zid", {cmd::kQuickReferenceGuide}},
  };
  for (const TCase& c : cases) {
    const TStartPlan plan = PlanStart(c.line, c.recovery, c.taskWindow);
    EXPECT_EQ(plan.fileToOpen, c.file) << '"' << c.line << '"';
    EXPECT_EQ(plan.posted, c.posted) << '"' << c.line << '"';
  }
  EXPECT_EQ(JoinCommandLine({"-r", "x"}), "-r x");
  EXPECT_EQ(JoinCommandLine({}), "");
}

// A second start hands its line to a program that runs in a folder of its
// own: a file named from the starting folder must arrive named from the
// root, and the running program knows it open already by what it names.
TEST(StartPlan, AHandedOverFileIsNamedFromTheRootAndKnownOpenByWhatItNames) {
  struct TCase {
    const char* line;
    const char* handed;
  };
  const TCase cases[] = {
      {"Chorale.zid", "/home/u/scores/Chorale.zid"},
      {"\"sub/a b.zid\"", "/home/u/scores/sub/a b.zid"},
      {"../Chorale.zid", "/home/u/Chorale.zid"},
      {"/tmp/x.zid", "/tmp/x.zid"},
      {"\"/tmp/x y.zid\"", "\"/tmp/x y.zid\""},
      {"-r", "-r"},
      {"-s", "-s"},
      {"", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(CommandLineFromFolder(c.line, "/home/u/scores"), c.handed) << c.line;
  EXPECT_EQ(CommandLineFromFolder("a.zid", ""), "a.zid") << "no folder leaves the name";

  ScratchUserFolders folders;
  const fs::path file = folders.Root() / "one.zid";
  std::ofstream(file) << "ZID ";
  fs::create_symlink(file, folders.Root() / "link.zid");
  EXPECT_TRUE(IsSameFile(file.string(), (folders.Root() / "." / "one.zid").string()));
  EXPECT_TRUE(IsSameFile(file.string(), (folders.Root() / "link.zid").string())) << "the same file on disk";
  EXPECT_FALSE(IsSameFile(file.string(), (folders.Root() / "two.zid").string()));
  EXPECT_TRUE(IsSameFile("/gone/a/../b.zid", "/gone/b.zid")) << "names of files not there compare as names";
}

// The program folder with the five sample images, the documents folder and
// the per-user data in a scratch folder.
class SampleImagesTest : public ::testing::Test {
 protected:
  SampleImagesTest() {
    const char* old = std::getenv("XDG_DOCUMENTS_DIR");
    if (old) m_oldDocuments = old;
    ::setenv("XDG_DOCUMENTS_DIR", (m_folders.Root() / "docs").c_str(), 1);
    const fs::path samples = m_folders.Root() / "program" / kSampleResourceFolder;
    fs::create_directories(samples);
    for (const char* name : kSampleImageNames) std::ofstream(samples / name) << "II*\0page of " << name;
  }
  ~SampleImagesTest() override {
    if (m_oldDocuments.empty()) ::unsetenv("XDG_DOCUMENTS_DIR");
    else ::setenv("XDG_DOCUMENTS_DIR", m_oldDocuments.c_str(), 1);
  }
  fs::path Installed(const char* name) const {
    return m_folders.Root() / "docs" / "Varentolio Sample Files" / name;
  }
  static std::string Contents(const fs::path& path) {
    std::string bytes;
    return ReadWholeFile(path.string(), bytes) ? bytes : std::string("<unreadable>");
  }
  fs::path Source(const char* name) const { return m_folders.Root() / "program" / kSampleResourceFolder / name; }

  ScratchUserFolders m_folders;
  CVarentolio4App m_app{nullptr};
  std::string m_oldDocuments;
};

TEST_F(SampleImagesTest, CopiedKeptAndRestored) {
  m_app.InstallSampleImages();
  for (const char* name : kSampleImageNames) EXPECT_EQ(Contents(Installed(name)), Contents(Source(name))) << name;

  // The user's own version of one stays; one deleted comes back.
  std::ofstream(Installed("Fandango.tif"), std::ios::trunc) << "the user's page";
  fs::remove(Installed("Guitar.tif"));
  m_app.InstallSampleImages();
  EXPECT_EQ(Contents(Installed("Fandango.tif")), "the user's page");
  EXPECT_EQ(Contents(Installed("Guitar.tif")), Contents(Source("Guitar.tif")));
  // No temporary file is left beside them.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Installed("").parent_path())) ++entries;
  EXPECT_EQ(entries, 5u);
}

TEST_F(SampleImagesTest, UnreadableOrMissingFilesAreLeftAlone) {
  fs::create_directories(Installed("").parent_path());
  // A file the user cannot read is no missing file: it is neither emptied
  // nor replaced.
  std::ofstream(Installed("Chorale.tif")) << "private";
  ::chmod(Installed("Chorale.tif").c_str(), 0);
  // A link to nowhere is the user's too.
  fs::create_symlink("/nonexistent/page.tif", Installed("Brevane.tif"));
  // A source that is missing or empty makes no file at all.
  fs::remove(Source("Songbook.tif"));
  std::ofstream(Source("Guitar.tif"), std::ios::trunc).flush();
  m_app.InstallSampleImages();
  ::chmod(Installed("Chorale.tif").c_str(), 0600);
  EXPECT_EQ(Contents(Installed("Chorale.tif")), "private");
  EXPECT_TRUE(fs::is_symlink(Installed("Brevane.tif")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Installed("Songbook.tif"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Installed("Guitar.tif"))));
  EXPECT_EQ(Contents(Installed("Fandango.tif")), Contents(Source("Fandango.tif")));
}

TEST_F(SampleImagesTest, MusicFontFile) {
  EXPECT_EQ(m_app.CheckMusicFont(), 0);
  EXPECT_EQ(g_strMusicFontFace, "Lorvex01");
  const fs::path font = m_folders.Root() / "program" / kMusicFontResource;
  fs::create_directories(font.parent_path());
  std::ofstream(font) << "OTTO";
  EXPECT_EQ(m_app.CheckMusicFont(), 1);
  EXPECT_EQ(g_strMusicFontFace, "Lorvex11");
}

TEST(LaunchCounter, CountsAndCongratulatesEveryThousand) {
  ScratchUserFolders folders;
  CRegistryFile registry(folders.Root() / "settings.ini");
  {
    CVarentolio4App app(&registry);
    app.DeclareSettings();
    ASSERT_TRUE(app.SetSettingInt(146, 999));
  }
  CVarentolio4App app(&registry);
  app.DeclareSettings();
  EXPECT_EQ(app.CountLaunch(), 1000);
  EXPECT_EQ(LaunchMilestoneText(1000), "1000!\nCongratulations!");
  EXPECT_EQ(app.CountLaunch(), 1001);
  EXPECT_EQ(LaunchMilestoneText(1001), "");
  EXPECT_EQ(LaunchMilestoneText(2000), "2000!\nCongratulations!");
  EXPECT_EQ(LaunchMilestoneText(0), "");
  // The count is in the settings file for the next start.
  CVarentolio4App next(&registry);
  next.DeclareSettings();
  EXPECT_EQ(next.GetSettingInt(146), 1001);
}

TEST(RecoveryFiles, OnlyPlainRecoveryFilesInAPrivateFolderCount) {
  ScratchUserFolders folders;
  const fs::path autosave = folders.Root() / "state" / "varentolio" / "Autosave";
  EXPECT_FALSE(RecoveryFileExists());
  EXPECT_EQ(GetAutosaveFolder(), autosave.string() + "/");
  EXPECT_EQ((fs::status(autosave).permissions() & fs::perms::all), fs::perms::owner_all);
  // A folder opened up by someone is made private again.
  fs::permissions(autosave, fs::perms::all);
  EXPECT_EQ(GetAutosaveFolder(), autosave.string() + "/");
  EXPECT_EQ((fs::status(autosave).permissions() & fs::perms::all), fs::perms::owner_all);
  // Sub-folders, other names and links never count.
  fs::create_directories(autosave / "recover0001.zid");
  std::ofstream(autosave / "notes.txt") << "x";
  std::ofstream(autosave / "recover12.zid") << "x";
  std::ofstream(folders.Root() / "elsewhere.zid") << "x";
  fs::create_symlink(folders.Root() / "elsewhere.zid", autosave / "recover0002.zid");
  EXPECT_FALSE(RecoveryFileExists());
  std::ofstream(autosave / RecoveryFileName(7)) << "x";
  EXPECT_EQ(RecoveryFileName(7), "recover0007.zid");
  EXPECT_TRUE(RecoveryFileExists());
  EXPECT_EQ(FindRecoveryFile(), (autosave / "recover0007.zid").string());
  // A file that a document of this run keeps is its own.
  ClaimRecoveryFile(FindRecoveryFile(), true);
  EXPECT_FALSE(RecoveryFileExists());
  ClaimRecoveryFile((autosave / "recover0007.zid").string(), false);
  EXPECT_TRUE(RecoveryFileExists());
}

TEST(RecoveryFiles, ALinkInPlaceOfTheFolderIsRefused) {
  ScratchUserFolders folders;
  fs::create_directories(folders.Root() / "state" / "varentolio");
  fs::create_directories(folders.Root() / "shared");
  std::ofstream(folders.Root() / "shared" / "recover0001.zid") << "x";
  fs::create_directory_symlink(folders.Root() / "shared", folders.Root() / "state" / "varentolio" / "Autosave");
  EXPECT_EQ(GetAutosaveFolder(), "");
  EXPECT_FALSE(RecoveryFileExists());
}

namespace {

constexpr char kScoreDocStrings[] = "\nZID\nZID\nZID Files (*.zid)\n.zid\nzidfile\nVovavivo Ruzidove Zadara";

// Every file below the folder with its bytes and time of change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> FilesBelow(const fs::path& root) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(entry.path().string(), bytes));
    files[entry.path().string()] = {bytes, entry.last_write_time()};
  }
  return files;
}

}  // namespace

TEST(ZidFileType, DesktopEntryAndMimeType) {
  ScratchUserFolders folders;
  const fs::path shippedIcon = fs::path(TEST_DATA_DIR) / "../.." / kProgramIconResource;
  fs::create_directories((folders.Root() / "program" / kProgramIconResource).parent_path());
  fs::copy_file(shippedIcon, folders.Root() / "program" / kProgramIconResource);
  const std::string program = "/opt/my programs/Värentolio $1/varentolio";
  ASSERT_TRUE(RegisterDocumentFileType(kScoreDocStrings, program));
  std::string mime;
  std::string desktop;
  ASSERT_TRUE(ReadWholeFile(ZidMimePackagePath(), mime));
  ASSERT_TRUE(ReadWholeFile(ZidDesktopEntryPath(), desktop));
  EXPECT_NE(mime.find("<glob pattern=\"*.zid\"/>"), std::string::npos);
  EXPECT_NE(mime.find("<comment>Vovavivo Ruzidove Zadara</comment>"), std::string::npos);
  EXPECT_NE(desktop.find("Exec=\"/opt/my programs/Värentolio \\\\$1/varentolio\" %f\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("MimeType=application/x-zid;\n"), std::string::npos);
  EXPECT_TRUE(RunAndWait({"desktop-file-validate", ZidDesktopEntryPath()}));
  // The icon the entry names is where the icon theme looks for it.
  EXPECT_NE(desktop.find("Icon=varentolio\n"), std::string::npos);
  std::string icon;
  std::string shipped;
  ASSERT_TRUE(ReadWholeFile(ProgramIconPath(), icon));
  ASSERT_TRUE(ReadWholeFile(shippedIcon.string(), shipped));
  EXPECT_EQ(icon, shipped);
  EXPECT_EQ(ProgramIconPath(), (folders.Root() / "data/icons/hicolor/scalable/apps/varentolio.svg").string());

  // The rebuilt database maps the extension to the type.
  const fs::path data = folders.Root() / "data";
  std::string globs;
  ASSERT_TRUE(ReadWholeFile((data / "mime" / "globs2").string(), globs));
  EXPECT_NE(globs.find(":application/x-zid:*.zid"), std::string::npos) << globs;
  // Nothing lands outside the data home's mime, applications and icons
  // folders (the program folder holds the icon it was given).
  for (const auto& [path, content] : FilesBelow(folders.Root())) {
    bool inside = path == (folders.Root() / "program" / kProgramIconResource).string();
    for (const char* folder : {"mime", "applications", "icons"}) {
      inside = inside || path.rfind((data / folder).string() + "/", 0) == 0;
    }
    EXPECT_TRUE(inside) << path;
  }

  // A second start changes no byte.
  const auto before = FilesBelow(folders.Root());
  ASSERT_TRUE(RegisterDocumentFileType(kScoreDocStrings, program));
  EXPECT_EQ(FilesBelow(folders.Root()), before);
}

TEST(ZidFileType, StringsWithoutATypeIdOrExtensionRegisterNothing) {
  ScratchUserFolders folders;
  for (const char* strings : {"\nZID\nZID\nZID Files\n.zid\n\nZID", "\nZID\nZID\nZID Files\n.zid", "\nZID\nZID\nZID Files\n\nzidfile\nZID", ""}) {
    EXPECT_FALSE(RegisterDocumentFileType(strings, "/bin/true")) << strings;
  }
  EXPECT_FALSE(fs::exists(folders.Root() / "data"));
}

void PrintGone(const char* name) { std::fprintf(stderr, "gone: %s\n", name); }

TEST(ProgramGlobalsDeathTest, GoneInReverseOrderAtExit) {
  EXPECT_EXIT(
      {
        GlobalDestroyedHook().Exchange(PrintGone);
        g_strProgramFolder = "/opt/varentolio";
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      "gone: engine data folder\ngone: last scan file\ngone: recovery path\ngone: recovery answer\n"
      "gone: music font face\ngone: program folder\ngone: application\n");
}

}  // namespace
