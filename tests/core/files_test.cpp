#include "core/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"

namespace orvo {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;
using test_support::utf8_path;

std::set<std::string> names_in(const TempFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.fs())) {
    names.insert(utf8_path(entry.path().filename()));
  }
  return names;
}

TEST(Files, WritesReadsAndReplacesWholeFiles) {
  TempFolder folder("orvo-files-账号");
  const std::string path = folder / "账密.ini";
  const std::string binary("line\r\n\0\xFF\xCE\xD2 end\r\n", 16);

  ASSERT_TRUE(write_file_atomic(path, binary));
  EXPECT_EQ(read_file(path), binary);
  ASSERT_TRUE(write_file_atomic(path, "short"));  // shorter: nothing of the old content left
  EXPECT_EQ(read_file(path), "short");
  ASSERT_TRUE(write_file_atomic(path, ""));
  EXPECT_EQ(read_file(path), "");  // an empty file, not a missing one

  const std::string big(3 * 1024 * 1024 + 7, 'x');
  ASSERT_TRUE(write_file_atomic(path, big));
  EXPECT_EQ(read_file(path), big);

  EXPECT_EQ(names_in(folder), std::set<std::string>{"账密.ini"});  // no temporary left
}

TEST(Files, MissingFileOrFolderReadsAsNothing) {
  TempFolder folder;
  EXPECT_EQ(read_file(folder / "missing.ini"), std::nullopt);
  EXPECT_EQ(read_file(folder.path()), std::nullopt);
  EXPECT_EQ(read_file(""), std::nullopt);
}

TEST(Files, WriteIntoMissingFolderFailsAndCreatesNothing) {
  TempFolder folder;
  EXPECT_FALSE(write_file_atomic(folder / "no-such-folder/游戏.ini", "x"));
  EXPECT_TRUE(names_in(folder).empty());
}

TEST(Files, FolderInTheWayFailsAndStaysIntact) {
  TempFolder folder;
  const std::string target = folder / "角色取名.ini";
  fs::create_directory(test_support::fs_path(target));
  ASSERT_TRUE(write_file_atomic(folder / "角色取名.ini/inside", "keep"));

  EXPECT_FALSE(write_file_atomic(target, "new"));
  EXPECT_TRUE(fs::is_directory(test_support::fs_path(target)));
  EXPECT_EQ(read_file(folder / "角色取名.ini/inside"), "keep");
  EXPECT_EQ(names_in(folder), std::set<std::string>{"角色取名.ini"});
}

TEST(Files, ReadOnlyTargetKeepsItsOldContent) {
  TempFolder folder;
  const std::string target = folder / "账密.ini";
  ASSERT_TRUE(write_file_atomic(target, "old"));
  fs::permissions(test_support::fs_path(target),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  EXPECT_FALSE(write_file_atomic(target, "new"));
  EXPECT_EQ(read_file(target), "old");
  EXPECT_EQ(names_in(folder), std::set<std::string>{"账密.ini"});
}

// Writers racing on one file: each either wins whole or fails; the file is
// never empty or a mix, and no temporary file is left behind.
TEST(Files, ConcurrentWritersNeverLeaveAMix) {
  TempFolder folder;
  const std::string target = folder / "游戏.ini";
  ASSERT_TRUE(write_file_atomic(target, std::string(1000, '0')));
  std::vector<std::thread> writers;
  for (char c = 'a'; c < 'a' + 6; ++c) {
    writers.emplace_back([&, c] {
      for (int i = 0; i < 20; ++i) write_file_atomic(target, std::string(1000 + i, c));
    });
  }
  for (auto& writer : writers) writer.join();

  const auto content = read_file(target);
  ASSERT_TRUE(content.has_value());
  ASSERT_GE(content->size(), 1000u);
  EXPECT_EQ(content->find_first_not_of((*content)[0]), std::string::npos);
  EXPECT_EQ(names_in(folder), std::set<std::string>{"游戏.ini"});
}

}  // namespace
}  // namespace orvo
