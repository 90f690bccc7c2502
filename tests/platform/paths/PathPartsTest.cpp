/*
 * Checks how a path is split into folder, file name, title and extension, and how the files of a
 * folder are listed. The splitting cases are tables of plain strings that need nothing on disk,
 * while the listing test builds a small tree in a scratch folder.
 */
#include "platform/paths/PathParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

TEST(PathParts, TakesPathsApart) {
  struct Case {
    std::string path;
    std::string folderKept, folder, name, title;
  };
  // The title ends at the first dot, so "a.b.tif" gives "a". "/x" has the folder "/" with the
  // slash kept and an empty one without it.
  const Case cases[] = {
      {"/a/b.zid", "/a/", "/a", "b.zid", "b"},
      {"b.zid", "", "", "b.zid", "b"},
      {"/x", "/", "", "x", "x"},
      {"/a/a.b.tif", "/a/", "/a", "a.b.tif", "a"},
      {"/dir with space/Ünïcode.zid", "/dir with space/", "/dir with space", "Ünïcode.zid", "Ünïcode"},
      {"/a/", "/a/", "/a", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GetFolderOfPath(c.path, true), c.folderKept);
    EXPECT_EQ(GetFolderOfPath(c.path, false), c.folder);
    EXPECT_EQ(GetFileNameOfPath(c.path), c.name);
    EXPECT_EQ(GetFileTitleOfPath(c.path), c.title);
  }
}

TEST(PathParts, ExtensionFromTheLastDot) {
  const std::pair<std::string, std::string> cases[] = {
      {"b.tar.gz", ".gz"}, {"..", ""}, {".", ""}, {"noext", ""}, {"a.zid", ".zid"}, {".hidden", ".hidden"}};
  for (const auto& [name, extension] : cases) EXPECT_EQ(GetExtensionOfPath(name), extension) << name;
}

// A file's kind is told by its extension whatever its case, and a dot in a
// folder's name is not the file's.
TEST(PathParts, LowerExtensionOfTheFileName) {
  // Here "x/.hidden" has no extension, whereas GetExtensionOfPath answers ".hidden" for the same
  // name.
  const std::pair<std::string, std::string> cases[] = {
      {"/scores/Song.MusicXML", ".musicxml"}, {"a.b/Readme", ""}, {"x/.hidden", ""}, {"TUNE.MID", ".mid"}};
  for (const auto& [path, extension] : cases) EXPECT_EQ(GetLowerExtensionOfPath(path), extension) << path;
}

TEST(PathParts, ListsFilesRecursivelyWithoutFollowingLinks) {
  ScratchUserFolders scratch;
  const fs::path root = scratch.Root() / "list me";
  fs::create_directories(root / "sub ü" / "deeper");
  for (const fs::path& file : {root / "a.zid", root / "sub ü" / "b.tif", root / "sub ü" / "deeper" / "c"}) {
    std::ofstream(file) << "x";
  }
  // The link leads back to the root, so following it would list the same files again.
  fs::create_directory_symlink(root, root / "sub ü" / "loop");

  std::vector<std::string> flat;
  ASSERT_TRUE(ListFilesInFolder(root.string(), flat, false));
  EXPECT_EQ(flat, std::vector<std::string>{(root / "a.zid").string()});

  // Found files are appended: "kept" stays first, and the sort starts after it because the listing
  // order is not fixed.
  std::vector<std::string> all{"kept"};
  // The slash at the end must not be doubled in the listed paths.
  ASSERT_TRUE(ListFilesInFolder(root.string() + "/", all, true));
  std::sort(all.begin() + 1, all.end());
  EXPECT_EQ(all, (std::vector<std::string>{"kept", (root / "a.zid").string(), (root / "sub ü" / "b.tif").string(),
                                           (root / "sub ü" / "deeper" / "c").string()}));

  std::vector<std::string> none;
  EXPECT_FALSE(ListFilesInFolder((root / "missing").string(), none, true));
  EXPECT_TRUE(none.empty());
}
