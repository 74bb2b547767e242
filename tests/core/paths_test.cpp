#include "core/paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace orvo {
namespace {

namespace fs = std::filesystem;
using test_support::fs_path;
using test_support::TempFolder;
using test_support::utf8_path;

#ifdef _WIN32
constexpr char kSep = '\\';
#else
constexpr char kSep = '/';
#endif

TEST(Paths, CurrentFolderFollowsTheWorkingFolder) {
  const fs::path before = fs::current_path();
  TempFolder folder("orvo-工作目录");
  fs::current_path(folder.fs());
  const std::string current = current_folder();
  fs::current_path(before);

  EXPECT_TRUE(fs::equivalent(fs_path(current), folder.fs())) << current;
  EXPECT_NE(current.back(), kSep);
  EXPECT_NE(current.find("orvo-工作目录"), std::string::npos);
}

TEST(Paths, ProgramFolderHoldsTheProgram) {
  const std::string program = program_path();
  const std::string folder = program_folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::is_regular_file(fs_path(program))) << program;
  EXPECT_TRUE(fs::is_directory(fs_path(folder))) << folder;
  EXPECT_EQ(program.substr(0, folder.size() + 1), folder + kSep);
  EXPECT_EQ(program.find_first_of("/\\", folder.size() + 1), std::string::npos);
}

TEST(Paths, JoinAddsOneSeparator) {
  const std::string sep(1, kSep);
  EXPECT_EQ(join_path("dir", "账密.ini"), "dir" + sep + "账密.ini");
  EXPECT_EQ(join_path("dir" + sep, "账密.ini"), "dir" + sep + "账密.ini");
  EXPECT_EQ(join_path("/", "x"), "/x");
  EXPECT_EQ(join_path("", "x"), "x");
}

}  // namespace
}  // namespace orvo
