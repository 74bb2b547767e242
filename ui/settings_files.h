#pragma once
// The three text boxes kept between runs, one file each in settings_dir (the
// working folder when the window was created). A file holds exactly the
// box's text in GBK: no key, no header, no line break added.
//
// The files are the user's too: an editor may have saved one as UTF-8 or
// UTF-16 (with a byte-order mark), or put in what a text box cannot hold (a
// NUL byte, a character GBK has no code for). Such a file is read as the
// account file is (decode_user_text) and written back only when the user
// changed its text box, so what the program could not show is never
// destroyed by merely closing the window.
#include <string>
#include <utility>
#include <vector>

namespace orvo {

inline constexpr const char* kAccountPathFile = "账密.ini";      // 编辑框1
inline constexpr const char* kGamePathFile = "游戏.ini";         // 编辑框2
inline constexpr const char* kCharacterNameFile = "角色取名.ini";  // 编辑框28

struct SettingsTexts {
  std::string account_path;    // full path of the account file
  std::string game_path;       // full path of the game program
  std::string character_name;  // name stem for new characters

  bool operator==(const SettingsTexts&) const = default;
};

// A settings file that could not be written, and why, in words for the user.
struct SettingsWriteFailure {
  std::string path;
  std::string reason;
};

class SettingsFiles {
 public:
  explicit SettingsFiles(std::string settings_dir) : settings_dir_(std::move(settings_dir)) {}

  const std::string& settings_dir() const { return settings_dir_; }
  std::string path_of(const char* file_name) const;

  // A missing or unreadable file gives an empty text.
  SettingsTexts load() const;
  // One settings file of the folder that no text box shows (the stop key).
  std::string load_one(const char* file_name) const;
  // Replaces all three files (each atomically, creating missing ones).
  // Returns the files that could not be written; each is tried even when an
  // earlier one failed.
  std::vector<SettingsWriteFailure> save(const SettingsTexts& texts) const;
  // Writes only the files whose text differs from before (what the text
  // boxes held after loading).
  std::vector<SettingsWriteFailure> save_changes(const SettingsTexts& before, const SettingsTexts& now) const;

 private:
  std::string settings_dir_;
};

// The message that tells the user which settings were not saved.
std::string settings_not_saved_message(const std::vector<SettingsWriteFailure>& failures);

}  // namespace orvo
