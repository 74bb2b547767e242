#pragma once
// The three text boxes kept between runs, one file each in settings_dir (the
// working folder when the window was created). A file holds exactly the
// box's text in GBK: no key, no header, no line break added.
#include <string>
#include <utility>

namespace orvo {

inline constexpr const char* kAccountPathFile = "账密.ini";      // 编辑框1
inline constexpr const char* kGamePathFile = "游戏.ini";         // 编辑框2
inline constexpr const char* kCharacterNameFile = "角色取名.ini";  // 编辑框28

struct SettingsTexts {
  std::string account_path;    // full path of the account file
  std::string game_path;       // full path of the game program
  std::string character_name;  // name stem for new characters
};

class SettingsFiles {
 public:
  explicit SettingsFiles(std::string settings_dir) : settings_dir_(std::move(settings_dir)) {}

  const std::string& settings_dir() const { return settings_dir_; }
  std::string path_of(const char* file_name) const;

  // A missing or unreadable file gives an empty text.
  SettingsTexts load() const;
  // Replaces all three files (each atomically, creating missing ones);
  // false when any of them could not be written.
  bool save(const SettingsTexts& texts) const;

 private:
  std::string settings_dir_;
};

}  // namespace orvo
