#include "ui/settings_files.h"

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

namespace orvo {

namespace {

std::string load_text(const std::string& path) {
  const auto bytes = read_file(path);
  return bytes ? gbk_to_utf8(*bytes) : std::string{};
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

bool SettingsFiles::save(const SettingsTexts& texts) const {
  // Each file is tried even when an earlier one failed: losing one setting
  // is better than losing three.
  bool ok = write_file_atomic(path_of(kAccountPathFile), utf8_to_gbk(texts.account_path));
  ok = write_file_atomic(path_of(kGamePathFile), utf8_to_gbk(texts.game_path)) && ok;
  ok = write_file_atomic(path_of(kCharacterNameFile), utf8_to_gbk(texts.character_name)) && ok;
  return ok;
}

}  // namespace orvo
