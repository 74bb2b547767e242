#include "ui/settings_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "tests/support/temp_folder.h"

namespace orvo {
namespace {

using test_support::TempFolder;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

#ifndef _WIN32
// Writes beyond bytes fail as a full disk makes them fail: the write call
// itself returns an error (SIGXFSZ ignored, as the signal would end us).
// POSIX only: Windows has no per-process file size limit.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};
#endif

TEST(SettingsFiles, RoundTripGbkBytesExactly) {
  TempFolder folder("orvo-设置");
  const SettingsFiles settings(folder.path());
  const SettingsTexts texts{"D:\\账号\\账号 1.txt", "E:\\征途\\zhengtu.exe\r\n", "小明"};
  ASSERT_THAT(settings.save(texts), IsEmpty());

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

  ASSERT_THAT(settings.save(SettingsTexts{}), IsEmpty());
  EXPECT_EQ(read_file(folder / "账密.ini"), "");
  EXPECT_EQ(read_file(folder / "游戏.ini"), "");
  EXPECT_EQ(read_file(folder / "角色取名.ini"), "");
}

// An editor may have saved a settings file as Unicode; it reads as the
// account file does.
TEST(SettingsFiles, ByteOrderMarksAreReadAsTheAccountFileReadsThem) {
  TempFolder folder;
  const SettingsFiles settings(folder.path());
  ASSERT_TRUE(write_file_atomic(folder / "账密.ini", "\xEF\xBB\xBF" "C:\\账号\\列表.txt"));
  ASSERT_TRUE(write_file_atomic(folder / "游戏.ini", std::string("\xFF\xFE" "C\0:\0\\\0" "\xC1\x5F", 10)));
  ASSERT_TRUE(write_file_atomic(folder / "角色取名.ini", utf8_to_gbk("小明")));
  const SettingsTexts loaded = settings.load();
  EXPECT_EQ(loaded.account_path, "C:\\账号\\列表.txt");
  EXPECT_EQ(loaded.game_path, "C:\\忁");
  EXPECT_EQ(loaded.character_name, "小明");
}

// What the window cannot hold (UTF-8 read as GBK, text after a NUL, GBK's
// user-defined characters) must survive a close that changed nothing.
TEST(SettingsFiles, OnlyChangedTextsAreWrittenSoUnchangedFilesKeepEveryByte) {
  TempFolder folder;
  const SettingsFiles settings(folder.path());
  const std::string utf8_without_mark = "C:\\账号\\列表.txt";
  const std::string after_nul("C:\\game.exe\0tail", 16);
  const std::string user_defined = "\xAA\xA1\xFE\xFE";
  ASSERT_TRUE(write_file_atomic(folder / "账密.ini", utf8_without_mark));
  ASSERT_TRUE(write_file_atomic(folder / "游戏.ini", after_nul));
  ASSERT_TRUE(write_file_atomic(folder / "角色取名.ini", user_defined));
  const SettingsTexts loaded = settings.load();

  // Nothing changed: nothing is written.
  EXPECT_THAT(settings.save_changes(loaded, loaded), IsEmpty());
  EXPECT_EQ(read_file(folder / "账密.ini"), utf8_without_mark);
  EXPECT_EQ(read_file(folder / "游戏.ini"), after_nul);
  EXPECT_EQ(read_file(folder / "角色取名.ini"), user_defined);

  // One box changed: its file alone.
  SettingsTexts now = loaded;
  now.character_name = "小红";
  EXPECT_THAT(settings.save_changes(loaded, now), IsEmpty());
  EXPECT_EQ(read_file(folder / "角色取名.ini"), utf8_to_gbk("小红"));
  EXPECT_EQ(read_file(folder / "账密.ini"), utf8_without_mark);
  EXPECT_EQ(read_file(folder / "游戏.ini"), after_nul);

  // A missing file whose box stayed empty is not created.
  TempFolder empty;
  EXPECT_THAT(SettingsFiles(empty.path()).save_changes(SettingsTexts{}, SettingsTexts{}), IsEmpty());
  EXPECT_TRUE(fs::is_empty(empty.fs()));
}

TEST(SettingsFiles, LiveInTheWorkingFolder) {
  TempFolder folder("orvo-工作");
  const fs::path before = fs::current_path();
  fs::current_path(folder.fs());
  const SettingsFiles settings(current_folder());
  const bool saved = settings.save(SettingsTexts{"a.txt", "", ""}).empty();
  fs::current_path(before);

  ASSERT_TRUE(saved);
  EXPECT_EQ(read_file(folder / "账密.ini"), "a.txt");
}

// A file that cannot be written is named with the reason, the others are
// written all the same, and nothing is harmed.
TEST(SettingsFiles, FilesThatCannotBeWrittenAreReportedWithTheReason) {
  TempFolder folder("orvo-只读");
  const SettingsFiles settings(folder.path());
  ASSERT_TRUE(write_file_atomic(folder / "账密.ini", "old"));
  fs::permissions(test_support::fs_path(folder / "账密.ini"), fs::perms::owner_write | fs::perms::group_write |
                                                                  fs::perms::others_write,
                  fs::perm_options::remove);
  fs::create_directory(test_support::fs_path(folder / "游戏.ini"));

  const std::vector<SettingsWriteFailure> failures = settings.save(SettingsTexts{"new", "C:\\game.exe", "小明"});
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].path, folder / "账密.ini");
  EXPECT_EQ(failures[0].reason, "文件是只读的");
  EXPECT_EQ(failures[1].path, folder / "游戏.ini");
  EXPECT_EQ(failures[1].reason, "同名的是一个文件夹");
  EXPECT_EQ(read_file(folder / "账密.ini"), "old");
  EXPECT_EQ(read_file(folder / "角色取名.ini"), utf8_to_gbk("小明"));

  const std::string message = settings_not_saved_message(failures);
  EXPECT_THAT(message, HasSubstr(folder / "账密.ini" + "（文件是只读的）"));
  EXPECT_THAT(message, HasSubstr(folder / "游戏.ini" + "（同名的是一个文件夹）"));

  TempFolder parent;
  const std::vector<SettingsWriteFailure> gone = SettingsFiles(parent / "gone").save(SettingsTexts{"a", "b", "c"});
  ASSERT_EQ(gone.size(), 3u);
  EXPECT_EQ(gone[2].reason, "文件夹不存在");
  EXPECT_TRUE(fs::is_empty(parent.fs()));
}

// The system refuses the write (here the file-size limit; a full disk the
// same way): the user reads the system's own words for it, not a guess such
// as a file in use, and the old file is intact.
#ifndef _WIN32
TEST(SettingsFiles, AWriteTheSystemRefusesIsNamedInTheSystemsWords) {
  TempFolder folder("orvo-满");
  const SettingsFiles settings(folder.path());
  ASSERT_TRUE(write_file_atomic(folder / "游戏.ini", "old"));
  std::vector<SettingsWriteFailure> failures;
  {
    FileSizeLimit limit(4);
    failures = settings.save_changes(SettingsTexts{}, SettingsTexts{"", "C:\\games\\zhengtu.dat", ""});
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].reason, "File too large");
  EXPECT_EQ(read_file(folder / "游戏.ini"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.fs()), fs::directory_iterator()), 1)
      << "no temporary file is left";
}
#endif

}  // namespace
}  // namespace orvo
