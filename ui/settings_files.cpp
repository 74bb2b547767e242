#include "ui/settings_files.h"

#include <filesystem>
#include <system_error>

#include "accounts/account_file.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

namespace orvo {

namespace {

namespace fs = std::filesystem;

fs::path fs_path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string load_text(const std::string& path) {
  const auto bytes = read_file(path);
  return bytes ? decode_user_text(*bytes) : std::string{};
}

bool read_only(const fs::file_status& status) {
  return fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

// Why a write failed: what the place shows afterwards when that says more
// than the system does (a missing folder, a folder of that name, a file made
// read-only), otherwise the system's own words (a full disk, a file another
// program holds open, no right to write).
std::string why_not_written(const std::string& path, const std::string& system_error) {
  std::error_code error;
  const fs::path target = fs_path(path);
  if (!fs::is_directory(target.parent_path(), error)) return "文件夹不存在";
  const fs::file_status status = fs::status(target, error);
  if (fs::is_directory(status)) return "同名的是一个文件夹";
  if (read_only(status)) return "文件是只读的";
  return system_error.empty() ? "写入失败" : system_error;
}

void write_one(const std::string& path, const std::string& text, std::vector<SettingsWriteFailure>& failures) {
  // A read-only file is the user's way of saying "keep this": it is not
  // replaced, on any system (write_file_atomic refuses it as Windows does).
  std::string system_error;
  if (!write_file_atomic(path, utf8_to_gbk(text), system_error))
    failures.push_back({path, why_not_written(path, system_error)});
}

}  // namespace

std::string SettingsFiles::path_of(const char* file_name) const {
  return join_path(settings_dir_, file_name);
}

SettingsTexts SettingsFiles::load() const {
  SettingsTexts texts;
  texts.account_path = load_text(path_of(kAccountPathFile));
  texts.game_path = load_text(path_of(kGamePathFile));
  texts.character_name = load_text(path_of(kCharacterNameFile));
  return texts;
}

std::string SettingsFiles::load_one(const char* file_name) const { return load_text(path_of(file_name)); }

std::vector<SettingsWriteFailure> SettingsFiles::save(const SettingsTexts& texts) const {
  std::vector<SettingsWriteFailure> failures;
  write_one(path_of(kAccountPathFile), texts.account_path, failures);
  write_one(path_of(kGamePathFile), texts.game_path, failures);
  write_one(path_of(kCharacterNameFile), texts.character_name, failures);
  return failures;
}

std::vector<SettingsWriteFailure> SettingsFiles::save_changes(const SettingsTexts& before,
                                                              const SettingsTexts& now) const {
  std::vector<SettingsWriteFailure> failures;
  if (now.account_path != before.account_path) write_one(path_of(kAccountPathFile), now.account_path, failures);
  if (now.game_path != before.game_path) write_one(path_of(kGamePathFile), now.game_path, failures);
  if (now.character_name != before.character_name)
    write_one(path_of(kCharacterNameFile), now.character_name, failures);
  return failures;
}

std::string settings_not_saved_message(const std::vector<SettingsWriteFailure>& failures) {
  std::string text = "以下设置没有保存，这次的修改会丢失：";
  for (const SettingsWriteFailure& failure : failures) text += "\n" + failure.path + "（" + failure.reason + "）";
  return text;
}

}  // namespace orvo
