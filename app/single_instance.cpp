#include "app/single_instance.h"

#include <cstdint>
#include <cstdio>

namespace orvo {

std::string folder_claim_name(const std::string& settings_folder) {
  std::string folder;
  for (char c : settings_folder) {
    if (c == '/') c = '\\';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    folder += c;
  }
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  // Kernel object names stop at a "\" and have a length limit: the folder
  // goes in as a hash of its normalised text.
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : folder) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("Local\\Orvo-settings-") + hex;
}

std::string already_running_message(const std::string& settings_folder) {
  return "Orvo 已经在这个文件夹里运行：" + settings_folder +
         "\n已切换到它的窗口。同一个文件夹里同时开两个，关闭时一个会把另一个的设置覆盖掉。";
}

}  // namespace orvo
