#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/files.h"
#include "engine/core/bmp.h"
#include "engine/core/resources.h"
#include "engine/core/template_cache.h"
#include "tests/support/temp_folder.h"

namespace orvo::engine {
namespace {

using test_support::TempFolder;

Image filled(int w, int h, std::uint32_t color) {
  return Image{w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * h, color)};
}

void write_bmp(const std::string& path, const Image& im) {
  ASSERT_TRUE(write_file_atomic(path, encode_bmp(im)));
}

TEST(TemplateCache, LoadsOnceAndSharesTheTemplate) {
  TempFolder dir("orvo-cache");
  write_bmp(dir / "确定.bmp", filled(4, 3, 0x123456));
  TemplateCache cache;
  const auto a = cache.get(dir / "确定.bmp");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width(), 4);
  EXPECT_EQ(a->height(), 3);
  EXPECT_EQ(cache.get(dir / "确定.bmp"), a);  // the same object, not a copy
}

TEST(TemplateCache, MissingAndBrokenFilesGiveNothing) {
  TempFolder dir("orvo-cache");
  ASSERT_TRUE(write_file_atomic(dir / "text.bmp", "this is not a bitmap"));
  ASSERT_TRUE(write_file_atomic(dir / "empty.bmp", ""));
  std::string truncated = encode_bmp(filled(10, 10, 1));
  truncated.resize(100);
  ASSERT_TRUE(write_file_atomic(dir / "short.bmp", truncated));
  std::filesystem::create_directories(dir.fs() / "folder.bmp");
  TemplateCache cache;
  cache.set_recheck_interval(std::chrono::milliseconds(0));
  for (const char* name : {"missing.bmp", "text.bmp", "empty.bmp", "short.bmp", "folder.bmp"}) {
    EXPECT_FALSE(cache.get(dir / name)) << name;
    EXPECT_FALSE(cache.get(dir / name)) << name << " (second look)";
  }
}

TEST(TemplateCache, ReloadsWhenTheFileChanges) {
  TempFolder dir("orvo-cache");
  const std::string path = dir / "a.bmp";
  TemplateCache cache;
  cache.set_recheck_interval(std::chrono::milliseconds(0));
  EXPECT_FALSE(cache.get(path));  // not there yet
  write_bmp(path, filled(2, 2, 0x111111));
  const auto first = cache.get(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->image.at(0, 0), 0x111111u);

  // Same size, new content: only the modification time tells.
  write_bmp(path, filled(2, 2, 0x222222));
  const auto fs = test_support::fs_path(path);
  std::filesystem::last_write_time(fs, std::filesystem::last_write_time(fs) + std::chrono::seconds(5));
  const auto second = cache.get(path);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->image.at(0, 0), 0x222222u);
  EXPECT_EQ(first->image.at(0, 0), 0x111111u);  // holders of the old one keep it

  write_bmp(path, filled(3, 1, 0x333333));  // a different size
  ASSERT_TRUE(cache.get(path));
  EXPECT_EQ(cache.get(path)->width(), 3);

  std::filesystem::remove(fs);
  EXPECT_FALSE(cache.get(path));
}

TEST(TemplateCache, LooksAtTheFileNoMoreOftenThanTheInterval) {
  TempFolder dir("orvo-cache");
  const std::string path = dir / "a.bmp";
  write_bmp(path, filled(2, 2, 0x111111));
  TemplateCache cache;
  cache.set_recheck_interval(std::chrono::hours(1));
  ASSERT_TRUE(cache.get(path));
  std::filesystem::remove(test_support::fs_path(path));
  EXPECT_TRUE(cache.get(path));  // not looked at again yet
}

TEST(TemplateCache, NamesWithSubFoldersResolveUnderTheFolder) {
  TempFolder dir("orvo-cache");
  std::filesystem::create_directories(dir.fs() / test_support::fs_path("日常活动"));
  write_bmp(dir / "日常活动/日常活动.bmp", filled(2, 2, 0x445566));
  TemplateCache cache;
  for (const char* name : {"日常活动\\\\日常活动.bmp", "日常活动\\日常活动.bmp", "日常活动/日常活动.bmp",
                           "\\日常活动//日常活动.bmp"}) {
    const auto t = cache.get(resource_path(dir.path(), name));
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->image.at(1, 1), 0x445566u);
  }
  EXPECT_EQ(resource_path(dir.path(), ""), "");
  EXPECT_EQ(resource_path(dir.path(), "\\\\"), "");
}

}  // namespace
}  // namespace orvo::engine
