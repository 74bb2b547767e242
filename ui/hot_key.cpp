#include "ui/hot_key.h"

#include <array>
#include <cctype>
#include <utility>

#include "core/text.h"

namespace orvo {

namespace {

std::string trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

struct Named {
  const char* name;
  unsigned value;
};

// In the order messages write them; the last is another name for Ctrl.
constexpr std::array<Named, 5> kModifiers{
    {{"Ctrl", kHotKeyCtrl}, {"Alt", kHotKeyAlt}, {"Shift", kHotKeyShift}, {"Win", kHotKeyWin}, {"Control", kHotKeyCtrl}}};

// Keys other than letters, digits and F1..F24, as messages write them (the
// first name of a code); read in any case.
constexpr std::array<Named, 9> kKeys{{{"Pause", 0x13},
                                      {"ScrollLock", 0x91},
                                      {"Insert", 0x2D},
                                      {"Delete", 0x2E},
                                      {"Home", 0x24},
                                      {"End", 0x23},
                                      {"PageUp", 0x21},
                                      {"PageDown", 0x22},
                                      {"Del", 0x2E}}};

// A key's code; 0 when it is no key of ours.
unsigned key_code(const std::string& name) {
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
    return static_cast<unsigned char>(name[0]);
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])) &&
      name[1] != '0') {
    const int n = to_int(name.substr(1));
    if (std::to_string(n) == name.substr(1) && n >= 1 && n <= 24) return 0x70 + static_cast<unsigned>(n) - 1;
  }
  for (const Named& key : kKeys)
    if (name == upper(key.name)) return key.value;
  return 0;
}

bool letter_or_digit(unsigned vk) { return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'); }

}  // namespace

HotKeySetting parse_hot_key_setting(std::string_view text) {
  HotKeySetting setting;
  setting.text = trimmed(text);
  if (setting.text.empty()) {
    setting = parse_hot_key_setting(kDefaultStopHotKey);
    return setting;
  }
  if (setting.text == "无") {
    setting.kind = HotKeySetting::Kind::none;
    return setting;
  }
  setting.kind = HotKeySetting::Kind::bad;
  HotKey key;
  for (const std::string& piece : split(setting.text + "+", "+")) {
    const std::string name = upper(trimmed(piece));
    if (name.empty()) return setting;
    bool modifier = false;
    for (const Named& m : kModifiers) {
      if (name == upper(m.name)) {
        if (key.modifiers & m.value) return setting;  // "Ctrl+Ctrl+F1"
        key.modifiers |= m.value;
        modifier = true;
      }
    }
    if (modifier) continue;
    if (key.vk != 0) return setting;  // two keys
    key.vk = key_code(name);
    if (key.vk == 0) return setting;
  }
  if (key.vk == 0) return setting;  // modifiers only
  if (letter_or_digit(key.vk) && key.modifiers == 0) return setting;
  setting.kind = HotKeySetting::Kind::key;
  setting.key = key;
  return setting;
}

std::string hot_key_text(const HotKey& key) {
  std::string text;
  for (std::size_t i = 0; i < 4; ++i) {  // not "Control" again
    if (key.modifiers & kModifiers[i].value) text += std::string(kModifiers[i].name) + "+";
  }
  if (letter_or_digit(key.vk)) return text + static_cast<char>(key.vk);
  if (key.vk >= 0x70 && key.vk <= 0x87) return text + "F" + std::to_string(key.vk - 0x70 + 1);
  for (const Named& named : kKeys)
    if (named.value == key.vk) return text + named.name;
  return text + "?";
}

std::optional<std::string> stop_hot_key_message(const HotKeySetting& setting, HotKeyRegistration registration,
                                                const std::string& setting_path) {
  switch (setting.kind) {
    case HotKeySetting::Kind::none: return std::nullopt;
    case HotKeySetting::Kind::bad:
      return "全部停止热键没有设置：" + setting_path + " 里的“" + setting.text +
             "”不是一个热键（例如 " + std::string(kDefaultStopHotKey) + "，或写“无”不用热键）。";
    case HotKeySetting::Kind::key: break;
  }
  const std::string name = hot_key_text(setting.key);
  switch (registration) {
    case HotKeyRegistration::registered:
    case HotKeyRegistration::unsupported: return std::nullopt;
    case HotKeyRegistration::taken:
      return "全部停止热键 " + name + " 已被其他程序占用，本程序没有这个热键（“停止”按钮照常可用）。" +
             "请关掉占用它的程序，或在 " + setting_path + " 里换一个热键（例如 Ctrl+Shift+F11），然后重新打开本程序。";
    case HotKeyRegistration::failed:
      return "全部停止热键 " + name + " 无法注册，本程序没有这个热键（“停止”按钮照常可用）。" + "可在 " +
             setting_path + " 里换一个热键，然后重新打开本程序。";
  }
  return std::nullopt;
}

}  // namespace orvo
