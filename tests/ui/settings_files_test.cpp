#include "ui/settings_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "tests/support/temp_folder.h"

namespace orvo {
namespace {

using test_support::TempFolder;

TEST(SettingsFiles, RoundTripGbkBytesExactly) {
  TempFolder folder("orvo-设置");
  const SettingsFiles settings(folder.path());
  const SettingsTexts texts{"D:\\账号\\账号 1.txt", "E:\\征途\\zhengtu.exe\r\n", "小明"};
  ASSERT_TRUE(settings.save(texts));

  // On disk: the text in GBK, nothing before or after it.
  EXPECT_EQ(read_file(folder / "账密.ini"), utf8_to_gbk(texts.account_path));
  EXPECT_EQ(read_file(folder / "游戏.ini"), utf8_to_gbk(texts.game_path));
  EXPECT_EQ(read_file(folder / "角色取名.ini"), utf8_to_gbk(texts.character_name));

  const SettingsTexts loaded = settings.load();
  EXPECT_EQ(loaded.account_path, texts.account_path);
  EXPECT_EQ(loaded.game_path, texts.game_path);  // the trailing line break stays
  EXPECT_EQ(loaded.character_name, texts.character_name);
}

TEST(SettingsFiles, MissingFilesGiveEmptyTextsAndEmptyTextsGiveEmptyFiles) {
  TempFolder folder;
  const SettingsFiles settings(folder.path());
  ASSERT_TRUE(write_file_atomic(folder / "游戏.ini", "C:\\game.exe"));
  SettingsTexts loaded = settings.load();
  EXPECT_EQ(loaded.account_path, "");
  EXPECT_EQ(loaded.game_path, "C:\\game.exe");
  EXPECT_EQ(loaded.character_name, "");

  ASSERT_TRUE(settings.save(SettingsTexts{}));
  EXPECT_EQ(read_file(folder / "账密.ini"), "");
  EXPECT_EQ(read_file(folder / "游戏.ini"), "");
  EXPECT_EQ(read_file(folder / "角色取名.ini"), "");
}

TEST(SettingsFiles, LiveInTheWorkingFolder) {
  TempFolder folder("orvo-工作");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.fs());
  const SettingsFiles settings(current_folder());
  const bool saved = settings.save(SettingsTexts{"a.txt", "", ""});
  std::filesystem::current_path(before);

  ASSERT_TRUE(saved);
  EXPECT_EQ(read_file(folder / "账密.ini"), "a.txt");
}

TEST(SettingsFiles, SaveIntoAMissingFolderFailsWithoutHarm) {
  TempFolder folder;
  const SettingsFiles settings(folder / "gone");
  EXPECT_FALSE(settings.save(SettingsTexts{"a", "b", "c"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder.fs()));
}

}  // namespace
}  // namespace orvo
