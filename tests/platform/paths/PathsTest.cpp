#include "platform/paths/Paths.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/paths/AtomicFile.h"
#include "platform/paths/ReadFile.h"
#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Paths, UserDataFolderFollowsXdgDataHome) {
  ScratchUserFolders scratch;
  std::string expected = (scratch.Root() / "data").string() + "/varentolio/";
  EXPECT_EQ(GetUserDataFolder(), expected);
  EXPECT_EQ(GetUserDataPath("instemp.def"), expected + "instemp.def");

  // A relative value is not a valid data home: the home folder's default is used.
  const char* home = std::getenv("HOME");
  std::string oldHome = home ? home : "";
  ::setenv("XDG_DATA_HOME", "relative/share", 1);
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(GetUserDataFolder(), "/home/someone/.local/share/varentolio/");
  if (home) {
    ::setenv("HOME", oldHome.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

TEST(Paths, ProgramFolderIsTheRunningProgramsUnlessReplaced) {
  fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(GetProgramFilePath("Varentol.tsl"), exe.parent_path().string() + "/Varentol.tsl");
  SetProgramFolder("/opt/somewhere");
  EXPECT_EQ(GetProgramFilePath("x"), "/opt/somewhere/x");
  SetProgramFolder("");
  EXPECT_EQ(GetProgramFolder(), exe.parent_path().string() + "/");
}

TEST(Paths, CreateFolderPathMakesEveryLevel) {
  ScratchUserFolders scratch;
  fs::path deep = scratch.Root() / "a" / "b" / "c";
  EXPECT_TRUE(CreateFolderPath(deep.string()));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_TRUE(CreateFolderPath(deep.string()));  // already there
  std::ofstream(scratch.Root() / "file") << "x";
  EXPECT_FALSE(CreateFolderPath((scratch.Root() / "file" / "sub").string()));
  EXPECT_FALSE(CreateFolderPath(""));
}

namespace {

// Files beside the target whose names start with the target's name.
int LeftoversBeside(const fs::path& target) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) {
    std::string name = entry.path().filename().string();
    if (name != target.filename().string() && name.rfind(target.filename().string(), 0) == 0) ++n;
  }
  return n;
}

}  // namespace

TEST(AtomicFile, ReplacesTheFileWhole) {
  ScratchUserFolders scratch;
  fs::path target = scratch.Root() / "saved.dat";
  ASSERT_TRUE(WriteFileAtomically(target.string(), "first version"));
  ASSERT_TRUE(WriteFileAtomically(target.string(), "2nd"));
  EXPECT_EQ(ReadWhole(target), "2nd");
  EXPECT_EQ(LeftoversBeside(target), 0);
}

TEST(AtomicFile, FailedSaveKeepsWhatWasThere) {
  ScratchUserFolders scratch;
  // The rename cannot replace a folder that holds something.
  fs::path target = scratch.Root() / "busy";
  fs::create_directories(target / "inside");
  EXPECT_FALSE(WriteFileAtomically(target.string(), "new"));
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_EQ(LeftoversBeside(target), 0);

  // No folder to write into.
  EXPECT_FALSE(WriteFileAtomically((scratch.Root() / "missing" / "f").string(), "new"));
  EXPECT_FALSE(WriteFileAtomically("", "new"));
}

// A new file is made only where no file is, even one that appeared while the
// bytes were written.
TEST(AtomicFile, AsANewFileNeverReplacesOne) {
  ScratchUserFolders scratch;
  const fs::path target = scratch.Root() / "page.tif";
  {
    CAtomicFile first(target.string());
    ASSERT_TRUE(first.Write("new", 3));
    ASSERT_TRUE(first.CommitAsNew());
  }
  EXPECT_EQ(ReadWhole(target), "new");
  {
    CAtomicFile second(target.string());
    ASSERT_TRUE(second.Write("other", 5));
    std::ofstream(target) << "appeared";
    EXPECT_FALSE(second.CommitAsNew());
  }
  EXPECT_EQ(ReadWhole(target), "appeared");
  EXPECT_EQ(LeftoversBeside(target), 0);
}

// While the bytes are written nothing has a name beside the target: a save
// killed half-way (a child process ends without cleaning up) leaves nothing.
TEST(AtomicFile, ASaveKilledHalfWayLeavesNothing) {
  ScratchUserFolders scratch;
  const fs::path target = scratch.Root() / "page.tif";
  const pid_t child = ::fork();
  if (child == 0) {
    CAtomicFile save(target.string());
    const bool written = save.Write("half", 4);
    ::_exit(written ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(LeftoversBeside(target), 0);
}

// A save through a link replaces the file the link names and keeps the link;
// the saved file keeps the permissions of the one it replaces; a read-only
// file is refused and kept.
TEST(AtomicFile, KeepsLinksAndPermissionsAndRefusesReadOnlyFiles) {
  ScratchUserFolders scratch;
  const fs::path target = scratch.Root() / "settings.ini";
  ASSERT_TRUE(WriteFileAtomically(target.string(), "one"));
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  const fs::path link = scratch.Root() / "link.ini";
  fs::create_symlink(target.filename(), link);

  ASSERT_TRUE(WriteFileAtomically(link.string(), "two"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadWhole(target), "two");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // A link to a file not made yet makes that file.
  const fs::path dangling = scratch.Root() / "dangling.ini";
  fs::create_symlink("made.ini", dangling);
  ASSERT_TRUE(WriteFileAtomically(dangling.string(), "new"));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(ReadWhole(scratch.Root() / "made.ini"), "new");

  fs::permissions(target, fs::perms::owner_read);
  EXPECT_FALSE(WriteFileAtomically(target.string(), "three"));
  EXPECT_FALSE(WriteFileAtomically(link.string(), "three"));
  EXPECT_EQ(ReadWhole(target), "two");
  EXPECT_EQ(LeftoversBeside(target), 0);
}

// Whole-file reads take only regular files and never throw.
TEST(ReadFile, OnlyRegularFilesAreRead) {
  ScratchUserFolders scratch;
  std::string text = "kept";
  EXPECT_FALSE(ReadWholeFile(scratch.Root().string(), text));
  EXPECT_FALSE(ReadWholeFile((scratch.Root() / "missing").string(), text));
  const fs::path file = scratch.Root() / "f";
  ASSERT_TRUE(WriteFileAtomically(file.string(), "abc"));
  ASSERT_TRUE(ReadWholeFile(file.string(), text));
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(ReadWholeFile(file.string(), text, 2));
  std::vector<uint8_t> start;
  ASSERT_TRUE(ReadFileStart(file.string(), 2, start));
  EXPECT_EQ(start, (std::vector<uint8_t>{'a', 'b'}));
}
