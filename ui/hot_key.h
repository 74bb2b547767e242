#pragma once
// The key that stops everything from anywhere: a global hot key for 全部停止,
// registered on the control window while it lives.
//
// The key is a setting of its own, a file beside the other settings
// ("全部停止热键.ini" in the settings folder) holding text such as
// "Ctrl+Shift+F12": modifiers Ctrl, Alt, Shift, Win and one key (F1 to F24,
// A to Z, 0 to 9, Pause, ScrollLock, Insert, Delete, Home, End, PageUp,
// PageDown), joined by "+", in any case, blanks allowed. Letters and digits
// need a modifier (alone they would be taken from every program). "无"
// registers none. Missing or empty: the default, Ctrl+Shift+F12, which
// games leave alone (they use F12 alone, for screenshots). Not Ctrl+Alt+F12:
// under Wine the X server takes Ctrl+Alt+F1..F12 for switching consoles
// and the key never arrives (some Intel graphics drivers take it on
// Windows too).
#include <optional>
#include <string>
#include <string_view>

namespace orvo {

inline constexpr const char* kStopHotKeyFile = "全部停止热键.ini";
inline constexpr std::string_view kDefaultStopHotKey = "Ctrl+Shift+F12";

// Modifier bits as RegisterHotKey takes them.
inline constexpr unsigned kHotKeyAlt = 0x1;
inline constexpr unsigned kHotKeyCtrl = 0x2;
inline constexpr unsigned kHotKeyShift = 0x4;
inline constexpr unsigned kHotKeyWin = 0x8;

struct HotKey {
  unsigned modifiers = 0;
  unsigned vk = 0;  // Windows virtual-key code
  bool operator==(const HotKey&) const = default;
};

struct HotKeySetting {
  enum class Kind { key, none, bad } kind = Kind::key;
  HotKey key;
  std::string text;  // as the user wrote it (trimmed)
};

// The setting's text: empty means the default.
HotKeySetting parse_hot_key_setting(std::string_view text);

// "Ctrl+Shift+F12": how the program names a key in its messages.
std::string hot_key_text(const HotKey& key);

// What registering the key came to (on Windows; elsewhere unsupported).
enum class HotKeyRegistration { registered, taken, failed, unsupported };

// What the user is told about the hot key at start, or nothing when it was
// registered (or is switched off). setting_path is the file to change it in.
std::optional<std::string> stop_hot_key_message(const HotKeySetting& setting, HotKeyRegistration registration,
                                                const std::string& setting_path);

}  // namespace orvo
